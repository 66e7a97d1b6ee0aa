// The dirty-rectangle list's invariants: clipped to the screen, never overlapping.
#include <gtest/gtest.h>

#include <vector>

#include "engine/graphics/dirty_rect_list.h"

namespace {

std::vector<std::vector<LONG>> Rects(const CDirtyRectList& list) {
    std::vector<std::vector<LONG>> out;
    for (const RECT& r : list.Rects())
        out.push_back({r.left, r.top, r.right, r.bottom});
    return out;
}

TEST(DirtyRectList, AddMergesOverlapsAndClipsToTheScreen) {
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
    RECT hit = list.GetIntersection(&probe);
    EXPECT_EQ((std::vector<LONG>{hit.left, hit.top, hit.right, hit.bottom}),
              (std::vector<LONG>{5, 5, 105, 105}));
    RECT away{200, 200, 210, 210};
    EXPECT_FALSE(list.Intersects(&away));
    EXPECT_TRUE(IsRectEmpty(&(hit = list.GetIntersection(&away))));
    RECT all = list.Collapse();
    EXPECT_EQ(Rects(list), (std::vector<std::vector<LONG>>{{0, 0, 110, 110}}));
    EXPECT_EQ(all.right, 110);
    RECT clip{50, 50, 60, 200};
    list.ClipTo(&clip);
    EXPECT_EQ(Rects(list), (std::vector<std::vector<LONG>>{{50, 50, 60, 110}}));
}

}  // namespace
