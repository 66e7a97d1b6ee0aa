// The dirty-rectangle list's invariants: clipped to the screen, never overlapping.
#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <random>
#include <vector>

#include "engine/graphics/dirty_rect_list.h"

namespace {

// The rectangles are flattened in list order, so each comparison checks their order as well as
// their values.
std::vector<std::vector<LONG>> Rects(const CDirtyRectList& list) {
    std::vector<std::vector<LONG>> out;
    for (const RECT& r : list.Rects())
        out.push_back({r.left, r.top, r.right, r.bottom});
    return out;
}

TEST(DirtyRectList, AddMergesOverlapsAndClipsToTheScreen) {
    // In the last case, the fourth rectangle overlaps the first and grows to (0, 0, 14, 25), which
    // now overlaps the other two and ends as (0, 0, 20, 30); in "touching edges stay apart", the
    // two rectangles share only x = 20, which is outside the right-exclusive one.
    struct Case {
        const char* name;
        std::vector<RECT> added;
        std::vector<std::vector<LONG>> expected;
    } cases[] = {
        {"overlap merges", {{0, 0, 10, 10}, {5, 5, 20, 20}}, {{0, 0, 20, 20}}},
        {"touching edges stay apart",
         {{0, 0, 10, 10}, {5, 5, 20, 20}, {20, 0, 30, 10}},
         {{0, 0, 20, 20}, {20, 0, 30, 10}}},
        {"a bridge joins two", {{0, 0, 10, 10}, {50, 0, 60, 10}, {5, 5, 55, 8}}, {{0, 0, 60, 10}}},
        {"off the screen", {{700, 0, 710, 10}, {-20, -20, -1, -1}}, {}},
        {"cut at the edge", {{630, 470, 650, 490}}, {{630, 470, 640, 480}}},
        {"empty ignored", {{5, 5, 5, 20}}, {}},
        {"a merge that then overlaps another",
         {{0, 0, 10, 10}, {12, 0, 20, 10}, {8, 20, 14, 30}, {8, 0, 14, 25}},
         {{0, 0, 20, 30}}},
    };
    for (const Case& c : cases) {
        CDirtyRectList list;
        list.SetScreenSize(640, 480);
        for (const RECT& r : c.added)
            list.Add(&r);
        EXPECT_EQ(Rects(list), c.expected) << c.name;
    }
}

// A cut that covers no whole side of a rectangle leaves it unchanged, in the way SubtractRect
// does, which the random test below relies on.
TEST(DirtyRectList, SubtractTakesOutWholeSidesOnly) {
    struct Case {
        RECT cut;
        std::vector<std::vector<LONG>> expected;
    } cases[] = {
        {{0, 0, 50, 100}, {{50, 0, 100, 100}}},  // the left half
        {{0, 60, 100, 200}, {{0, 0, 100, 60}}},  // the bottom
        {{40, 40, 60, 60}, {{0, 0, 100, 100}}},  // the middle: unchanged
        {{-10, -10, 200, 200}, {}},              // all of it
    };
    for (const Case& c : cases) {
        CDirtyRectList list;
        RECT r{0, 0, 100, 100};
        list.Add(&r);
        list.Subtract(&c.cut);
        EXPECT_EQ(Rects(list), c.expected);
    }
}

TEST(DirtyRectList, IntersectionsCollapseAndClip) {
    CDirtyRectList list;
    RECT a{0, 0, 10, 10}, b{100, 100, 110, 110};
    list.Add(&a);
    list.Add(&b);
    RECT probe{5, 5, 105, 105};
    EXPECT_TRUE(list.Intersects(&probe));
    // The result bounds every part that overlaps: (5, 5, 10, 10) and (100, 100, 105, 105) give (5,
    // 5, 105, 105).
    RECT hit = list.GetIntersection(&probe);
    EXPECT_EQ((std::vector<LONG>{hit.left, hit.top, hit.right, hit.bottom}),
              (std::vector<LONG>{5, 5, 105, 105}));
    RECT away{200, 200, 210, 210};
    EXPECT_FALSE(list.Intersects(&away));
    EXPECT_TRUE(IsRectEmpty(&(hit = list.GetIntersection(&away))));
    // Collapse replaces the list with one bounding rectangle and returns it.
    RECT all = list.Collapse();
    EXPECT_EQ(Rects(list), (std::vector<std::vector<LONG>>{{0, 0, 110, 110}}));
    EXPECT_EQ(all.right, 110);
    RECT clip{50, 50, 60, 200};
    // ClipTo intersects each rectangle with the clip: (0, 0, 110, 110) against (50, 50, 60, 200)
    // leaves (50, 50, 60, 110).
    list.ClipTo(&clip);
    EXPECT_EQ(Rects(list), (std::vector<std::vector<LONG>>{{50, 50, 60, 110}}));
}

// The list's rule stated plainly: merge with the first overlapping rectangle, then look again
// from the start. The grid the list builds once it holds many must give the very same list.
class PlainList {
public:
    void Add(RECT copy) {
        RECT screen{0, 0, 640, 480};
        // An empty rectangle, or one wholly off the screen, is dropped; any other rectangle is cut
        // to the screen first.
        if (IsRectEmpty(&copy) || !IntersectRect(&copy, &copy, &screen)) return;
        // After each merge the search starts again from the front, since the grown rectangle may
        // now overlap one it has already passed.
        for (bool merged = true; merged;) {
            merged = false;
            for (auto it = rects.begin(); it != rects.end(); ++it) {
                RECT common;
                if (IntersectRect(&common, &*it, &copy)) {
                    UnionRect(&copy, &copy, &*it);
                    rects.erase(it);
                    merged = true;
                    break;
                }
            }
        }
        // The merged result always goes to the back, so the order of the list is part of what is
        // compared.
        rects.push_back(copy);
    }
    std::vector<std::vector<LONG>> Listed() const {
        std::vector<std::vector<LONG>> out;
        for (const RECT& r : rects)
            out.push_back({r.left, r.top, r.right, r.bottom});
        return out;
    }
    std::list<RECT> rects;
};

TEST(DirtyRectList, ManyRectanglesMergeAsFewDo) {
    // Small rectangles (the grid is built), the odd large one (it swallows many and the grid may
    // be dropped again), some off the screen; queries and cuts in between.
    std::mt19937 random(7);
    auto upTo = [&](int n) { return int(random() % unsigned(n)); };
    CDirtyRectList list;
    list.SetScreenSize(640, 480);
    PlainList plain;
    for (int step = 0; step < 3000; ++step) {
        RECT r;
        // About one rectangle in 40 is large and may reach off the screen.
        if (upTo(40) == 0) {
            const int x = upTo(700) - 30, y = upTo(540) - 30;
            r = RECT{x, y, x + 20 + upTo(300), y + 20 + upTo(200)};
        } else {
            const int x = upTo(660) - 10, y = upTo(500) - 10;
            r = RECT{x, y, x + 1 + upTo(12), y + 1 + upTo(12)};
        }
        list.Add(&r);
        plain.Add(r);
        ASSERT_EQ(Rects(list), plain.Listed()) << "after step " << step;

        const int x = upTo(640), y = upTo(480);
        RECT probe{x, y, x + 1 + upTo(60), y + 1 + upTo(60)};
        // The expected answer bounds the overlaps of the probe with each plain rectangle, starting
        // from an empty rectangle.
        RECT expected{0, 0, 0, 0};
        for (const RECT& listed : plain.rects) {
            RECT common;
            if (IntersectRect(&common, &listed, &probe)) UnionRect(&expected, &expected, &common);
        }
        RECT got = list.GetIntersection(&probe);
        ASSERT_TRUE(EqualRect(&got, &expected)) << "after step " << step;
        ASSERT_EQ(list.Intersects(&probe), !IsRectEmpty(&expected)) << "after step " << step;

        // A cut comes after steps 499, 999 and so on, six times in all.
        if (step % 500 == 499) {
            // A cut shrinks rectangles in place; what stays must still be found and merged.
            RECT cut{upTo(320), 0, 640, 480};
            list.Subtract(&cut);
            for (auto it = plain.rects.begin(); it != plain.rects.end();)
                it = SubtractRect(&*it, &*it, &cut) ? std::next(it) : plain.rects.erase(it);
            ASSERT_EQ(Rects(list), plain.Listed()) << "after the cut at step " << step;
        }
    }
    // After RemoveAll, a single added rectangle is listed as it is, with nothing left over from
    // before.
    list.RemoveAll();
    EXPECT_TRUE(list.IsEmpty());
    RECT again{1, 1, 5, 5};
    list.Add(&again);
    EXPECT_EQ(Rects(list), (std::vector<std::vector<LONG>>{{1, 1, 5, 5}}));
}

}  // namespace
