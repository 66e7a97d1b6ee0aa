// The scene's statics (drawn into the background, erased from a saved copy, hit from the top
// down) and the bottom buttons, on an engine started over small generated pictures, checked on
// exact pixels and dirty rectangles.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/loaded_item_list.h"
#include "engine/graphics/dirty_rect_list.h"
#include "engine/graphics/image_cache.h"
#include "engine/graphics/lum_static.h"
#include "engine/graphics/sprite.h"
#include "engine/graphics/static_list.h"
#include "engine/graphics/toggle_button.h"
#include "platform/win/process.h"
#include "tests/engine/drawing_fixture.h"

namespace {

using lumen::test::DrawingModule;
using lumen::test::DrawingTest;
using lumen::test::Picture;
using lumen::test::SpriteItem;
using lumen::tools::ArchiveWriter;

constexpr int kWidth = 640, kHeight = 480;

// Its values run from 10 to 209, so a background pixel is never index 0 and never one of the
// square indices 220 to 222; a hole or a leftover square pixel can't pass for background. For
// example, (1, 1) gives 10 + 10 = 20.
uint8_t Background(int x, int y) {
    return uint8_t(10 + (x * 3 + y * 7) % 200);
}

// Rectangles and points are compared as "left,top,right,bottom" and "x,y" strings, so a failed
// check prints readable coordinates.
std::string Str(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
           "," + std::to_string(r.bottom);
}
std::string Str(POINT p) {
    return std::to_string(p.x) + "," + std::to_string(p.y);
}

// It exposes the engine's scene table so that tests can install a click callback; every test that
// sets a table sets it back to nullptr before the table leaves its scope.
class StaticsModule : public DrawingModule {
public:
    void SetSceneTable(SceneTable* table) { CEngineCore::m_sceneTable = table; }
};

// A started engine whose archive 0 holds the test's pictures, with a patterned background.
struct StaticsTest {
    // The order matters: the loaded items are cleared, the process path is set so that archive 0
    // is found at prog/Critter0.res, and the palette is added and the archive written before
    // InitEngine reads them. The background is filled only afterwards, once the surface exists.
    explicit StaticsTest(ArchiveWriter writer) {
        TheLoadedItemList().RemoveAll();
        std::filesystem::create_directories(t.Windowing().Home().File("prog"));
        lumen::platform::SetProcessForTest(t.Windowing().Home().File("prog/Critter"), {});
        writer.Add("PAL", 0, lumen::test::PaletteItem(lumen::test::TestColours()));
        lumen::test::WriteArchive(t.Windowing().Home().File("prog/Critter0.res"), writer);
        module.InitEngine();
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                Surface()->SetPixelAt(x, y, Background(x, y));
    }
    // The engine shuts down before the loaded item list is emptied.
    ~StaticsTest() {
        module.Shutdown();
        TheLoadedItemList().RemoveAll();
    }
    CDibG* Surface() { return &module.BackgroundSurface(); }
    CStaticList& List() { return *module.StaticList(); }
    CDirtyRectList& Dirty() { return *module.DirtyList(); }
    // Every pixel of the area as expected(x, y) says.
    void ExpectArea(const RECT& area, const std::function<uint8_t(int, int)>& expected,
                    const std::string& what) {
        // ASSERT_EQ inside this helper returns from the helper at the first wrong pixel, so one
        // bad area gives one message while the test itself goes on.
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                ASSERT_EQ(Surface()->GetPixelAt(x, y), expected(x, y))
                    << what << " at " << x << "," << y;
    }

    // Declared before module, so the drawing environment is built before the engine and torn down
    // after it.
    DrawingTest t;
    StaticsModule module;
};

// A solid picture of one index, with index 0 where hole says.
lumen::tools::IndexedPicture Solid(int width, int height, uint8_t index,
                                   const std::function<bool(int, int)>& hole = nullptr) {
    // Index 0 marks holes; the hit and toggle tests below treat index 0 pixels as transparent or,
    // when drawn opaque, as written.
    return Picture(width, height,
                   [&](int x, int y) { return hole && hole(x, y) ? uint8_t(0) : index; });
}

// Three overlapping squares of 20 x 20 at (10, 10), (20, 20), (30, 30), indices 220 to 222.
ArchiveWriter ThreeSquares() {
    ArchiveWriter writer;
    // The sprite ids are 10, 11 and 12, and square i takes index 220 + i.
    for (int i = 0; i < 3; ++i)
        writer.Add("SPR", uint16_t(10 + i), SpriteItem(Solid(20, 20, uint8_t(220 + i))));
    return writer;
}

uint8_t Square(int x, int y, int i, uint8_t under) {
    // Nesting Square calls layers the squares with the highest i on top. For example, (25, 25)
    // with i = 1 gives at = 20, which is inside, so 221.
    const int at = 10 + 10 * i;
    return x >= at && x < at + 20 && y >= at && y < at + 20 ? uint8_t(220 + i) : under;
}

TEST(Statics, RemovingTheMiddleOfThreeRestoresItsBackgroundAndRedrawsOnlyTheTopOne) {
    StaticsTest s(ThreeSquares());
    int slots[3];
    for (int i = 0; i < 3; ++i)
        slots[i] = s.List().AddStatic(s.Surface(), POINT{10 + 10 * i, 10 + 10 * i}, 10 + i,
                                      CLumStatic::kSaveBackground, true);
    const RECT area{0, 0, 70, 70};
    s.ExpectArea(
        area,
        [](int x, int y) {
            // Square 2 sits over square 1, which sits over square 0, which sits over the
            // background, matching the order of AddStatic.
            return Square(x, y, 2, Square(x, y, 1, Square(x, y, 0, Background(x, y))));
        },
        "three drawn");
    // The squares cover 10..30, 20..40 and 30..50, and their dirty marks merge into one rectangle,
    // 10,10 to 50,50.
    ASSERT_EQ(s.Dirty().Rects().size(), 1u);
    EXPECT_EQ(Str(s.Dirty().Rects().front()), Str(RECT{10, 10, 50, 50}));

    s.Dirty().RemoveAll();
    // Only the middle square's own bounds, 20,20 to 40,40, are marked. The top square is redrawn
    // over its part of them, so its pixels stay.
    s.List().RemoveStatic(slots[1], s.Surface());
    EXPECT_EQ(s.List().GetAt(slots[1]), nullptr);
    s.ExpectArea(
        area, [](int x, int y) { return Square(x, y, 2, Square(x, y, 0, Background(x, y))); },
        "middle removed");
    ASSERT_EQ(s.Dirty().Rects().size(), 1u);
    EXPECT_EQ(Str(s.Dirty().Rects().front()), Str(RECT{20, 20, 40, 40}));

    // The top one's copy now holds what lies under it without the middle one.
    s.List().RemoveStatic(slots[2], s.Surface());
    s.ExpectArea(
        area, [](int x, int y) { return Square(x, y, 0, Background(x, y)); }, "top removed");
    // Removing in the order middle, top, bottom still ends on the plain background, so each saved
    // copy was kept up to date.
    s.List().RemoveStatic(slots[0], s.Surface());
    s.ExpectArea(area, Background, "all removed");
    EXPECT_EQ(s.List().TopIndex(), -1);
}

// A static in mode 0 saves no background copy, so its removal leaves its pixels, and RemoveAll
// only empties the slots.
TEST(Statics, ModeZeroRemovalLeavesItsPixelsAndRemoveAllTouchesNoSurface) {
    StaticsTest s(ThreeSquares());
    // Sprite 10 is drawn at (10, 10) without a saved copy.
    const int kept = s.List().AddStatic(s.Surface(), POINT{10, 10}, 10, 0, true);
    const int saved =
        s.List().AddStatic(s.Surface(), POINT{30, 30}, 12, CLumStatic::kSaveBackground, true);
    // A null private surface is how a static without a saved background shows.
    EXPECT_EQ(s.List().GetStatic(kept)->PrivateSurface(), nullptr);
    s.List().RemoveStatic(kept, s.Surface());
    s.List().RemoveAll();
    EXPECT_EQ(s.List().GetAt(saved), nullptr);
    EXPECT_EQ(s.List().BottomIndex(), -1);
    s.ExpectArea(
        RECT{0, 0, 60, 60},
        [](int x, int y) { return Square(x, y, 2, Square(x, y, 0, Background(x, y))); },
        "both stay");
    // Nothing is done for a slot that holds no static.
    s.List().RemoveStatic(kept, s.Surface());
}

// It checks that drawing and saving clip to the 640 x 480 surface at both far corners.
TEST(Statics, AStaticPartlyOffTheScreenSavesDrawsAndRestoresItsOnScreenPart) {
    ArchiveWriter writer;
    writer.Add("SPR", 10,
               SpriteItem(Picture(30, 20, [](int x, int y) { return uint8_t(100 + x + y); })));
    StaticsTest s(writer);
    const POINT corners[] = {{-12, -7}, {kWidth - 10, kHeight - 5}};
    for (POINT at : corners) {
        const std::string what = std::to_string(at.x) + "," + std::to_string(at.y);
        s.Dirty().RemoveAll();
        const int slot = s.List().AddStatic(s.Surface(), at, 10, CLumStatic::kSaveBackground, true);
        // For (-12, -7) this gives 0,0,18,13; for (630, 475) it gives 630,475,640,480. Only that
        // part is marked and restored.
        const RECT onScreen{std::max<LONG>(at.x, 0), std::max<LONG>(at.y, 0),
                            std::min<LONG>(at.x + 30, kWidth), std::min<LONG>(at.y + 20, kHeight)};
        ASSERT_EQ(s.Dirty().Rects().size(), 1u) << what;
        EXPECT_EQ(Str(s.Dirty().Rects().front()), Str(onScreen)) << what;
        s.ExpectArea(
            onScreen, [&](int x, int y) { return uint8_t(100 + x - at.x + y - at.y); },
            what + " drawn");
        s.List().RemoveStatic(slot, s.Surface());
        s.ExpectArea(onScreen, Background, what + " erased");
    }
}

TEST(Statics, ItemTwoOfAnySceneGivesAListedStaticWithoutPicture) {
    ArchiveWriter writer;
    writer.Add("SPR", 12, SpriteItem(Solid(4, 4, 99)));
    StaticsTest s(writer);
    struct Case {
        int32_t id;
        bool picture;
    } cases[] = {{2, false}, {1002, false}, {65538, false}, {12, true}};
    for (const Case& c : cases) {
        s.Dirty().RemoveAll();
        const int slot = s.List().AddStatic(s.Surface(), POINT{1, 1}, c.id, 1, true);
        ASSERT_GE(slot, 0) << c.id;
        CLumStatic* item = s.List().GetStatic(slot);
        EXPECT_EQ(item->GetImage() != nullptr, c.picture) << c.id;
        EXPECT_EQ(item->PrivateSurface() != nullptr, c.picture) << c.id;
        EXPECT_EQ(s.Dirty().IsEmpty(), !c.picture) << c.id;
        EXPECT_EQ(item->ContainsPoint(POINT{2, 2}), c.picture) << c.id;
        EXPECT_EQ(s.Surface()->GetPixelAt(2, 2), c.picture ? 99 : Background(2, 2)) << c.id;
        s.List().RemoveStatic(slot, s.Surface());
    }
}

TEST(Statics, AFullListDrawsTheStaticButDoesNotListIt) {
    ArchiveWriter writer;
    writer.Add("SPR", 10, SpriteItem(Solid(2, 2, 77)));
    StaticsTest s(writer);
    // Each of the 100 calls fills the next slot, so slots 0 to 99 are taken.
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(s.List().AddStatic(s.Surface(), POINT{0, 0}, 10, 0, true), i);
    // The full list answers -1, yet the static is still drawn at (300, 200) and its 2 x 2 area is
    // marked dirty.
    EXPECT_EQ(s.List().AddStatic(s.Surface(), POINT{300, 200}, 10, 1, true), -1);
    EXPECT_EQ(s.Surface()->GetPixelAt(301, 201), 77);
    const RECT drawn{300, 200, 302, 202};
    EXPECT_TRUE(s.Dirty().Intersects(&drawn));
}

TEST(Statics, SetImageKeepsTheAnchorAndRedrawAllSavesBottomToTop) {
    ArchiveWriter writer;
    writer.Add("SPR", 10, SpriteItem(Solid(10, 10, 50)));
    writer.Add("SPR", 11, SpriteItem(Solid(4, 6, 51)));
    StaticsTest s(writer);
    // The hotspots are set on the cached images, so they also apply to the statics that AddStatic
    // creates below.
    s.module.ImageCache()->Get(10, 0)->SetHotspot(5, 5);
    s.module.ImageCache()->Get(11, 0)->SetHotspot(1, 2);
    CLumStatic item;
    item.Init(POINT{100, 100}, 10, 0);
    // Position = anchor - hotspot: 100 - 5 = 95.
    EXPECT_EQ(Str(item.GetPosition()), Str(POINT{95, 95}));
    item.SetImage(11);
    // The anchor (100, 100) is kept: 100 - 1 = 99 and 100 - 2 = 98.
    EXPECT_EQ(Str(item.GetPosition()), Str(POINT{99, 98}));

    // Redrawn over a cleared background, each static's copy holds the ones below it.
    const int below = s.List().AddStatic(s.Surface(), POINT{20, 20}, 10, 1, true);
    // The lower static covers 15..25 on both axes; the upper one, anchored at (22, 22) with
    // hotspot (1, 2), covers x 21..25 and y 20..26.
    const int above = s.List().AddStatic(s.Surface(), POINT{22, 22}, 11, 1, true);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x)
            s.Surface()->SetPixelAt(x, y, 5);
    s.Dirty().RemoveAll();
    // RedrawAll with saving goes from bottom to top: the lower copy takes the plain 5s, and the
    // upper copy takes the lower square's 50s beneath it.
    s.List().RedrawAll(s.Surface(), true);
    EXPECT_EQ(s.Dirty().Rects().size(), 1u);
    s.List().RemoveStatic(above, s.Surface());
    s.ExpectArea(
        RECT{0, 0, 60, 60},
        [](int x, int y) {
            // After the upper static goes, its area shows the lower square again; its row y = 25,
            // outside the lower square, goes back to 5.
            return x >= 15 && x < 25 && y >= 15 && y < 25 ? uint8_t(50) : uint8_t(5);
        },
        "above erased");
    s.List().RemoveStatic(below, s.Surface());
    s.ExpectArea(
        RECT{0, 0, 60, 60}, [](int, int) { return uint8_t(5); }, "both erased");
}

// The click callback of the hit tests: it records what it was asked and answers answer.
CLumStatic* g_clicked = nullptr;
int16_t g_clickedItem = 0;
int16_t g_answer = 1;
// It records the static and item it was asked about and returns g_answer, which HitTest passes on
// as the result.
int16_t OnStaticClick(CLumStatic* picture, int16_t item) {
    g_clicked = picture;
    g_clickedItem = item;
    return g_answer;
}

// No hotspot is set, so the picture spans 100..109 on both axes.
TEST(Statics, HitTestsTheExactPixelThenTheFirstRingPointInsideThePicture) {
    // 10 x 10 at (100, 100); column 0 is transparent on rows 0 to 4, row 9 transparent.
    ArchiveWriter writer;
    writer.Add(
        "SPR", 13,
        SpriteItem(Solid(10, 10, 60, [](int x, int y) { return (x == 0 && y < 5) || y == 9; })));
    StaticsTest s(writer);
    SceneTable table;
    table.onStaticClick = OnStaticClick;
    s.module.SetSceneTable(&table);
    const int slot = s.List().AddStatic(s.Surface(), POINT{100, 100}, 13, 0, true);
    CLumStatic* item = s.List().GetStatic(slot);
    struct Case {
        POINT point;
        bool tolerance;
        int16_t answer;
        int expected;
        const char* what;
    } cases[] = {
        {{105, 105}, false, 1, 1, "an opaque pixel"},
        {{105, 105}, false, 0, 0, "the callback declines"},
        {{100, 102}, false, 1, 0, "a transparent pixel"},
        {{100, 102}, true, 1, 0, "a transparent pixel, the first ring point is transparent"},
        {{105, 109}, true, 1, 1, "a transparent pixel, the first ring point is opaque"},
        {{97, 102}, true, 1, 0, "3 left, the first ring point is transparent"},
        {{97, 109}, true, 1, 1, "3 left, the first ring point is opaque"},
        {{117, 105}, true, 1, 1, "8 right"},
        {{118, 105}, true, 1, 0, "9 right"},
        {{91, 105}, true, 1, 0, "9 left"},
    };
    for (const Case& c : cases) {
        g_clicked = nullptr;
        g_answer = c.answer;
        // Points outside the picture count up to 8 pixels away, such as 117 against the right edge
        // at 109, and miss at 9. Point (91, 105) lies beside column 0, row 5, which is opaque, so
        // its miss comes from the distance alone.
        EXPECT_EQ(s.List().HitTest(c.point, c.tolerance), c.expected) << c.what;
        if (c.expected) {
            EXPECT_EQ(g_clicked, item) << c.what;
            EXPECT_EQ(g_clickedItem, 13) << c.what;
        }
    }
    // With no scene table there is no callback, and even an opaque pixel answers 0.
    s.module.SetSceneTable(nullptr);
    EXPECT_EQ(s.List().HitTest(POINT{105, 105}, false), 0);
}

TEST(Statics, AHigherStaticIsTriedFirst) {
    ArchiveWriter writer;
    writer.Add("SPR", 10, SpriteItem(Solid(10, 10, 60)));
    StaticsTest s(writer);
    SceneTable table;
    table.onStaticClick = OnStaticClick;
    s.module.SetSceneTable(&table);
    s.List().AddStatic(s.Surface(), POINT{0, 0}, 10, 0, true);
    // Both squares cover (7, 7); the one added later is asked first and answers.
    const int top = s.List().AddStatic(s.Surface(), POINT{5, 5}, 10, 0, true);
    g_answer = 1;
    ASSERT_EQ(s.List().HitTest(POINT{7, 7}, false), 1);
    EXPECT_EQ(g_clicked, s.List().GetStatic(top));
}

TEST(ToggleButtons, SetStateMarksBothPicturesSoASmallerOnePictureLeavesNoRemains) {
    ArchiveWriter writer;
    writer.Add("SPR", 100, SpriteItem(Solid(20, 10, 30, [](int x, int) { return x == 3; })));
    writer.Add("SPR", 101, SpriteItem(Solid(6, 4, 31)));
    StaticsTest s(writer);
    // The off picture at (50, 400) covers 40,395 to 60,405, and the on picture covers 47,398 to
    // 53,402.
    s.module.ImageCache()->Get(100, 0)->SetHotspot(10, 5);
    s.module.ImageCache()->Get(101, 0)->SetHotspot(3, 2);
    CToggleButton button;
    button.Init(POINT{50, 400}, 0, 100, 101, 1);
    EXPECT_FALSE(button.OffImage()->IsTransparent());
    EXPECT_FALSE(button.OnImage()->IsTransparent());

    s.Dirty().RemoveAll();
    button.SetState(1);
    ASSERT_EQ(s.Dirty().Rects().size(), 1u);
    // The mark is the union of both pictures, which here is the off picture's rectangle, so
    // turning to the smaller picture also repaints where the larger one was.
    EXPECT_EQ(Str(s.Dirty().Rects().front()), Str(RECT{40, 395, 60, 405}));

    // Drawn where the list is dirty only, opaque: the hole of the off picture shows index 0.
    s.Dirty().RemoveAll();
    button.SetState(0);
    const RECT partial{40, 395, 45, 405};
    s.Dirty().RemoveAll();
    s.Dirty().Add(&partial);
    button.Draw(s.Surface(), &s.Dirty());
    s.ExpectArea(
        RECT{35, 390, 65, 410},
        [](int x, int y) {
            if (x < 40 || x >= 45 || y < 395 || y >= 405) return Background(x, y);
            // Column 3 of the off picture is index 0, which is (43, y) on screen. Drawn opaque, it
            // writes 0 there, while pixels outside the dirty 40..45 strip stay background.
            return x == 43 ? uint8_t(0) : uint8_t(30);
        },
        "off drawn in the dirty part");

    const struct {
        POINT point;
        bool hit;
    } hits[] = {{{40, 395}, true}, {{43, 400}, true}, {{60, 400}, false}, {{50, 405}, false}};
    for (const auto& h : hits)
        EXPECT_EQ(button.HitTest(h.point), h.hit) << h.point.x << "," << h.point.y;
    button.Toggle();
    EXPECT_TRUE(button.HitTest(POINT{47, 398}));
    EXPECT_FALSE(button.HitTest(POINT{40, 395}));
}

TEST(ToggleButtons, ADisabledButtonIsNeitherDrawnNorHitAndOneWithoutPicturesNeverIs) {
    ArchiveWriter writer;
    writer.Add("SPR", 104, SpriteItem(Solid(8, 8, 40)));
    StaticsTest s(writer);
    CToggleButton button;
    // Sprite 105 is not in the archive.
    button.Init(POINT{10, 10}, 0, 104, 105, 1);  // no on picture
    EXPECT_EQ(button.OnImage(), nullptr);
    button.Disable();
    s.Dirty().RemoveAll();
    const RECT all{0, 0, kWidth, kHeight};
    s.Dirty().Add(&all);
    button.Draw(s.Surface(), &s.Dirty());
    // With the whole surface dirty, the disabled button still draws nothing.
    EXPECT_EQ(s.Surface()->GetPixelAt(12, 12), Background(12, 12));
    EXPECT_FALSE(button.HitTest(POINT{12, 12}));

    button.SetEnabled(1);
    EXPECT_TRUE(button.HitTest(POINT{12, 12}));
    button.Draw(s.Surface(), &s.Dirty());
    EXPECT_EQ(s.Surface()->GetPixelAt(12, 12), 40);
    // In state 1 the missing on picture is neither hit nor drawn nor marked.
    s.Dirty().RemoveAll();
    button.Toggle();
    EXPECT_TRUE(s.Dirty().IsEmpty());
    EXPECT_FALSE(button.HitTest(POINT{12, 12}));

    CToggleButton none;
    // Neither 108 nor 109 is in the archive, so even enabled with everything dirty this button has
    // nothing to draw or hit.
    none.Init(POINT{10, 10}, 0, 108, 109, 1);
    s.Dirty().Add(&all);
    none.SetEnabled(1);
    none.Draw(s.Surface(), &s.Dirty());
    EXPECT_FALSE(none.HitTest(POINT{10, 10}));
}

}  // namespace
