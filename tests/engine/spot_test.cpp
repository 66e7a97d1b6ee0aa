// The hot spots of a scene: their items (and damaged ones), hit tests with and without a mask,
// clicks that call activity code or change the scene, outlines and aligned pictures checked on
// exact pixels, and the flat calls over them; on an engine started over generated archives.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/loaded_item_list.h"
#include "engine/core/spot_api.h"
#include "engine/ext/scene_object_extras.h"
#include "engine/ext/spot_image_api.h"
#include "engine/graphics/dirty_rect_list.h"
#include "engine/graphics/lum_static.h"
#include "engine/graphics/spot.h"
#include "engine/graphics/spot_list.h"
#include "engine/graphics/static_list.h"
#include "platform/win/process.h"
#include "tests/engine/drawing_fixture.h"
#include "tools/archive/scene_items.h"

namespace {

using lumen::test::DrawingModule;
using lumen::test::DrawingTest;
using lumen::test::Picture;
using lumen::test::SpriteItem;
using lumen::tools::ArchiveWriter;
using lumen::tools::MakeSpotItem;
using lumen::tools::MakeSpotListItem;

// The tests paint the whole background over this size and scan it pixel by pixel, and the outline
// test puts spots against these edges.
constexpr int kWidth = 640, kHeight = 480;
// The scene palette's only black entry, so the outline colour.
constexpr uint8_t kBlack = 77;

// A known value for every pixel, so any pixel a test did not expect to change can be checked.
// Values run from 10 to 209, so the pattern never holds 0, the value the test picture gives its
// transparent pixel; for example (1, 0) is 13 and (0, 1) is 17.
uint8_t Background(int x, int y) {
    return uint8_t(10 + (x * 3 + y * 7) % 200);
}

// RECT has no equality or printing here, so rectangles are compared as text, which also makes a
// failure readable.
std::string Str(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
           "," + std::to_string(r.bottom);
}

// Counts scene entries and records what the spot callbacks were given.
struct Calls {
    // Raised by CountEntry, which each SpotsTest installs as the scene table's entry hook.
    int entered = 0;
    // In call order, so a test can tell which spot was offered a click first and whether a second
    // one was offered too.
    std::vector<int16_t> items;
};
// Global because the callbacks are plain functions with no context. The SpotsTest constructor
// resets it, and the looping tests clear it between cases.
Calls g_calls;

// The spot callback used throughout; it only records which item number it was given.
int16_t RecordItem(int16_t item) {
    g_calls.items.push_back(item);
    return 0;
}

void CountEntry() {
    ++g_calls.entered;
}

// GetScene answers the same table for any scene number, so every scene entry runs this table's
// hooks.
class SpotsModule : public DrawingModule {
public:
    SceneTable* GetScene(int) override { return &table; }
    // Writes the engine's scene table pointer directly, so a test can install the table whose
    // hooks HandleClick reaches.
    void SetSceneTable(SceneTable* scene) { CEngineCore::m_sceneTable = scene; }
    void SetOrigin(POINT origin) {
        // Narrowed to 16 bits, the width the spot rectangles wrap at.
        m_sceneOriginX = int16_t(origin.x);
        m_sceneOriginY = int16_t(origin.y);
    }
    SceneTable table;
};

// A started engine on scene 2, whose archive the test writes, with a patterned background.
struct SpotsTest {
    // Each step prepares what a later one needs: calls and loaded items are emptied first, archive
    // 0 with the palette sits beside the process path, the entry hook is set before InitEngine,
    // and scene 2's archive is opened last. The background is painted at the end.
    explicit SpotsTest(ArchiveWriter scene, POINT origin = {0, 0}) {
        g_calls = Calls{};
        TheLoadedItemList().RemoveAll();
        std::filesystem::create_directories(t.Windowing().Home().File("prog"));
        // Archive 0 below is found beside this path, named after it with the number added.
        lumen::platform::SetProcessForTest(t.Windowing().Home().File("prog/Critter"), {});
        std::vector<lumen::tools::Rgb> colours = lumen::test::TestColours();
        // The palette entry the outline colour is checked against.
        colours[kBlack] = {0, 0, 0};
        ArchiveWriter zero;
        zero.Add("PAL", 0, lumen::test::PaletteItem(colours));
        lumen::test::WriteArchive(t.Windowing().Home().File("prog/Critter0.res"), zero);
        module.table.onEnter = CountEntry;
        module.InitEngine();
        module.SetCurrentScene(2);
        // Where scene entry finds the scene's archive again.
        module.SetResourcePath(lumen::platform::HostToWindowsPath(t.Windowing().Home().Path()) +
                               "\\");
        // Written next to the home directory's root, which the resource path above points at, so
        // scene entry can open it again.
        const std::string path =
            lumen::test::WriteArchive(t.Windowing().Home().File("Critter2.res"), scene);
        EXPECT_TRUE(module.GetResourceFile(2000)->Open(path.c_str()));
        module.SetOrigin(origin);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                Surface()->SetPixelAt(x, y, Background(x, y));
    }
    // Empties the loaded items again so the next test starts with none.
    ~SpotsTest() {
        module.Shutdown();
        TheLoadedItemList().RemoveAll();
    }
    CDibG* Surface() { return &module.BackgroundSurface(); }
    CSpotList& Spots() { return *module.SpotList(); }
    // Null for an id the loaded list lacks, which the tests use to check a spot was left out.
    CSpot* Spot(int32_t id) { return Spots().FindById(id); }
    void LoadSpots() { ASSERT_TRUE(Spots().Load(2000)); }
    // In the list's order, which follows the order the spot list item names them.
    std::vector<int32_t> Ids() {
        std::vector<int32_t> ids;
        for (CSpot* spot : Spots().Spots())
            ids.push_back(spot->Id());
        return ids;
    }

    // Declared before the module, so the test environment is set up before the module is built and
    // torn down after it.
    DrawingTest t;
    SpotsModule module;
};

// A spot item with a mask where inside(x, y) says, over the item's rectangle.
std::vector<uint8_t> MaskedSpot(int16_t left, int16_t top, int16_t right, int16_t bottom,
                                const std::function<bool(int, int)>& inside) {
    // Bounds are inclusive, row by row: MaskedSpot(0, 0, 20, 3, ...) gives 4 rows of 21 values.
    std::vector<bool> mask;
    for (int y = 0; y <= bottom - top; ++y)
        for (int x = 0; x <= right - left; ++x)
            mask.push_back(inside(x, y));
    return MakeSpotItem(left, top, right, bottom, mask);
}

TEST(Spots, LoadKeepsTheListedOrderAndLeavesOutSpotsWhoseItemIsMissingOrDamaged) {
    std::vector<uint8_t> shortMask = MaskedSpot(0, 0, 20, 3, [](int, int) { return true; });
    shortMask.pop_back();  // rows of 4 bytes: one byte short of 16
    std::vector<uint8_t> shortItem = MakeSpotItem(0, 0, 5, 5);
    shortItem.pop_back();
    // Left lies right of right, so the rectangle holds no pixels.
    std::vector<uint8_t> inverted = MakeSpotItem(10, 10, 5, 20);
    inverted.push_back(0xFF);  // a mask over no pixels
    ArchiveWriter writer;
    // 2005 is listed but never written, so it is missing rather than damaged.
    writer.Add("SP#", 2000, MakeSpotListItem({2007, 2001, 2002, 2003, 2004, 2005, 2006, 2008}));
    writer.Add("SPT", 2001, MakeSpotItem(1, 2, 3, 4));                                // good
    writer.Add("SPT", 2002, shortMask);                                               // refused
    writer.Add("SPT", 2003, shortItem);                                               // refused
    writer.Add("SPT", 2004, inverted);                                                // refused
    writer.Add("SPT", 2006, MaskedSpot(0, 0, 20, 3, [](int, int) { return true; }));  // good
    writer.Add("SPT", 2007, MakeSpotItem(5, 5, 1, 1));  // good: hit nowhere, but listed
    std::vector<uint8_t> longMask = MaskedSpot(0, 0, 7, 0, [](int, int) { return true; });
    longMask.insert(longMask.end(), {1, 2, 3});
    writer.Add("SPT", 2008, longMask);  // good: bytes past the mask are not read
    SpotsTest s(writer);
    s.LoadSpots();
    // The listed order, with the missing and refused items dropped and the rest kept in place.
    EXPECT_EQ(s.Ids(), (std::vector<int32_t>{2007, 2001, 2006, 2008}));
    EXPECT_TRUE(s.Spot(2006)->HasMask());
    EXPECT_FALSE(s.Spot(2001)->HasMask());
    EXPECT_EQ(s.Spot(2005), nullptr);
    for (CSpot* spot : s.Spots().Spots()) {
        EXPECT_FALSE(spot->Outlined()) << spot->Id();
        EXPECT_TRUE(spot->CallbackEnabled()) << spot->Id();
        EXPECT_EQ(spot->PictureSlot(), -1) << spot->Id();
        EXPECT_EQ(spot->Scene(), 0) << spot->Id();
    }
    // Loading again replaces the spots rather than adding them twice.
    s.LoadSpots();
    EXPECT_EQ(s.Ids().size(), 4u);
}

TEST(Spots, ASpotListItemThatIsMissingShortOrOddListsWhatItHolds) {
    struct Case {
        const char* what;
        std::vector<uint8_t> item;  // empty: no item
        bool loads;
        std::vector<int32_t> ids;
    } cases[] = {
        {"no item", {}, false, {}},
        {"one byte", {7}, false, {}},
        {"only the unused value", {0, 0}, true, {}},
        {"an odd last byte", {0, 0, 0xD1, 0x07, 0xD2}, true, {2001}},
        {"a listed id the archive lacks", MakeSpotListItem({2009, 2001}), true, {2001}},
    };
    // Each case gets its own archive and engine, so no spot survives from an earlier case.
    for (Case& c : cases) {
        ArchiveWriter writer;
        writer.Add("SPT", 2001, MakeSpotItem(1, 2, 3, 4));
        writer.Add("SPT", 2002, MakeSpotItem(1, 2, 3, 4));
        // An empty item in the table stands for no list item at all.
        if (!c.item.empty()) writer.Add("SP#", 2000, c.item);
        SpotsTest s(writer);
        EXPECT_EQ(s.Spots().Load(2000), c.loads) << c.what;
        EXPECT_EQ(s.Ids(), c.ids) << c.what;
    }
}

// With origin (64, 69), 2001's (10, 20, 110, 60) becomes (74, 89, 174, 129). 2002's left 32760 +
// 64 = 32824 wraps to 32824 - 65536 = -32712, and its right 32767 + 64 wraps to -32705.
TEST(Spots, TheRectangleIsMovedByTheSceneOriginAndWrapsAtSixteenBits) {
    ArchiveWriter writer;
    writer.Add("SP#", 2000, MakeSpotListItem({2001, 2002}));
    writer.Add("SPT", 2001, MakeSpotItem(10, 20, 110, 60));
    writer.Add("SPT", 2002, MakeSpotItem(32760, -32760, 32767, 5));
    SpotsTest s(writer, POINT{64, 69});
    s.LoadSpots();
    EXPECT_EQ(Str(s.Spot(2001)->Rect()), Str(RECT{74, 89, 174, 129}));
    EXPECT_EQ(Str(s.Spot(2002)->Rect()), Str(RECT{-32712, -32691, -32705, 74}));
    // The flat call answers the item's values again.
    int16_t left = 0, top = 0, right = 0, bottom = 0;
    // Spot 1 and spot 2002 name the same kind of spot, one by item number and one by absolute id.
    // The answer is the item's values, without the origin.
    GetSpotRect(1, &left, &top, &right, &bottom);
    EXPECT_EQ(Str(RECT{left, top, right, bottom}), Str(RECT{10, 20, 110, 60}));
    GetSpotRect(2002, &left, &top, &right, &bottom);
    EXPECT_EQ(Str(RECT{left, top, right, bottom}), Str(RECT{32760, -32760, 32767, 5}));
    // An unknown spot writes zeros rather than leaving the previous call's values.
    GetSpotRect(5, &left, &top, &right, &bottom);
    EXPECT_EQ(Str(RECT{left, top, right, bottom}), Str(RECT{0, 0, 0, 0}));
    // A null pointer skips that side, and the others are still filled.
    GetSpotRect(1, nullptr, &top, nullptr, nullptr);
    EXPECT_EQ(top, 20);
}

TEST(Spots, ARectangleIsHitExceptOnItsRightColumnAndBottomRowAndAMaskOnlyOnSetBits) {
    // A circle of radius 10 round (12, 12) in a 25 x 25 mask, whose rows of 4 bytes end in
    // padding.
    auto circle = [](int x, int y) { return (x - 12) * (x - 12) + (y - 12) * (y - 12) <= 100; };
    ArchiveWriter writer;
    writer.Add("SP#", 2000, MakeSpotListItem({2001, 2002}));
    writer.Add("SPT", 2001, MakeSpotItem(100, 50, 110, 55));
    writer.Add("SPT", 2002, MaskedSpot(200, 300, 224, 324, circle));
    SpotsTest s(writer);
    s.LoadSpots();
    CSpot* plain = s.Spot(2001);
    // Scans a margin of 5 round the plain rectangle: x from 100 to 109 and y from 50 to 54 hit,
    // and x = 110 and y = 55 miss.
    for (int y = 45; y < 60; ++y)
        for (int x = 95; x < 115; ++x)
            ASSERT_EQ(plain->HitTest(POINT{x, y}), x >= 100 && x < 110 && y >= 50 && y < 55)
                << x << "," << y;
    // The mask's last row and column lie outside the exclusive rectangle and are never hit.
    CSpot* masked = s.Spot(2002);
    for (int y = 295; y < 330; ++y)
        for (int x = 195; x < 230; ++x) {
            // The mask is 25 x 25 over 200..224 inclusive, but the hit rectangle stops before 224,
            // so column and row 24 of the mask never count.
            const bool inRect = x >= 200 && x < 224 && y >= 300 && y < 324;
            ASSERT_EQ(masked->HitTest(POINT{x, y}), inRect && circle(x - 200, y - 300))
                << x << "," << y;
        }
}

TEST(Spots, AClickCallsTheFirstEnabledSpotWithItsItemNumber) {
    // Three spots over one another; the second has a mask that leaves (5, 5) out.
    ArchiveWriter writer;
    writer.Add("SP#", 2000, MakeSpotListItem({2001, 2002, 2003}));
    writer.Add("SPT", 2001, MakeSpotItem(0, 0, 20, 20));
    writer.Add("SPT", 2002, MaskedSpot(0, 0, 20, 20, [](int x, int) { return x > 5; }));
    writer.Add("SPT", 2003, MakeSpotItem(0, 0, 20, 20));
    SpotsTest s(writer);
    s.LoadSpots();
    struct Case {
        const char* what;
        std::function<void()> setUp;
        POINT point;
        bool handled;
        std::vector<int16_t> items;
    } cases[] = {
        {"no callbacks", [] {}, {10, 10}, false, {}},
        {"the first of two",
         [] {
             SetSpotCallback(1, RecordItem);
             SetSpotCallback(3, RecordItem);
         },
         {10, 10},
         true,
         {1}},
        {"the first switched off", [] { SetSpotValue(1, 0); }, {10, 10}, true, {3}},
        {"the second's callback, its mask hit",
         [] { SetSpotCallback(2002, RecordItem); },
         {10, 10},
         true,
         {2}},
        {"the second's mask missed", [] {}, {5, 5}, true, {3}},
        {"all switched off",
         [] {
             // Spot 1 is still off from the earlier case, so no spot is left to take the click.
             SetSpotValue(2, 0);
             SetSpotValue(3, 0);
         },
         {10, 10},
         false,
         {}},
        {"switched on again by any non-zero value",
         [] { SetSpotValue(1, int16_t(0x8000)); },
         {10, 10},
         true,
         {1}},
        {"outside every spot", [] {}, {20, 10}, false, {}},
        {"a spot the scene lacks changes nothing",
         [] {
             SetSpotCallback(9, nullptr);
             SetSpotValue(9, 0);
         },
         {10, 10},
         true,
         {1}},
    };
    // Items are cleared after setUp, so only the callbacks the hit test makes are recorded.
    for (Case& c : cases) {
        c.setUp();
        g_calls.items.clear();
        EXPECT_EQ(s.Spots().HitTest(c.point), c.handled) << c.what;
        EXPECT_EQ(g_calls.items, c.items) << c.what;
    }
}

TEST(Spots, ASwitchedOffSpotLeavesTheClickToTheTolerantTestOfAStatic) {
    ArchiveWriter writer;
    writer.Add("SP#", 2000, MakeSpotListItem({2001}));
    writer.Add("SPT", 2001, MakeSpotItem(100, 100, 140, 140));
    writer.Add("SPR", 2010, SpriteItem(Picture(10, 10, [](int, int) { return uint8_t(60); })));
    SpotsTest s(writer);
    s.LoadSpots();
    // Static so the lambda can count without a capture.
    static int staticClicks;
    staticClicks = 0;
    s.module.table.onStaticClick = [](CLumStatic*, int16_t) -> int16_t {
        ++staticClicks;
        return 1;
    };
    s.module.SetSceneTable(&s.module.table);
    s.module.StaticList()->AddStatic(s.Surface(), POINT{100, 100}, 2010, 0, true);
    SetSpotCallback(1, RecordItem);
    // 3 pixels right of the picture, inside the spot.
    const POINT point{112, 105};
    // While spot 1 is enabled it takes the click, and the static never hears of it.
    s.module.HandleClick(point);
    EXPECT_EQ(g_calls.items, std::vector<int16_t>{1});
    EXPECT_EQ(staticClicks, 0);
    SetSpotValue(1, 0);
    // With the spot off, the click falls to the static, even though the point lies 3 pixels
    // outside its picture.
    s.module.HandleClick(point);
    EXPECT_EQ(g_calls.items, std::vector<int16_t>{1});
    EXPECT_EQ(staticClicks, 1);
}

// Leaving and entering scene 2 reloads the spots, so the spot that called this is freed before the
// hit test returns.
int16_t EnterSceneTwo(int16_t item) {
    g_calls.items.push_back(item);
    g_engine->LeaveScene(true);
    g_engine->GoToScene(2, true);
    return 0;
}

TEST(Spots, ASpotThatChangesTheSceneEndsTheWalkAndIsNotUsedOnceFreed) {
    // Two spots over one another: the second must not be offered the click.
    ArchiveWriter writer;
    writer.Add("SP#", 2000, MakeSpotListItem({2001, 2002}));
    writer.Add("SPT", 2001, MakeSpotItem(0, 0, 50, 50));
    writer.Add("SPT", 2002, MakeSpotItem(0, 0, 50, 50));
    writer.Add("PNT", 2000, lumen::tools::MakePointItem(0, 0));
    SpotsTest s(writer);
    // Running, so that the scene entries below draw rather than start the engine.
    s.module.StartEngine();
    struct Case {
        const char* what;
        std::function<void(CSpot*)> setUp;
        std::vector<int16_t> items;
    } cases[] = {
        {"a scene number", [](CSpot* spot) { spot->SetScene(2); }, {}},
        {"a scene number with a callback",
         [](CSpot* spot) {
             spot->SetScene(2);
             spot->SetCallback(RecordItem);
         },
         {}},
        {"a callback that enters a scene",
         [](CSpot* spot) { spot->SetCallback(EnterSceneTwo); },
         {1}},
    };
    for (Case& c : cases) {
        // The previous case's scene entry replaced the spots, so they are loaded again and set up
        // afresh.
        s.LoadSpots();
        // Gives the lower spot a callback, so any offer of the click to it would show up in the
        // recorded items.
        SetSpotCallback(2, RecordItem);
        c.setUp(s.Spot(2001));
        // Reset after the setup, so only the entry and calls caused by the click are counted.
        g_calls = Calls{};
        EXPECT_TRUE(s.Spots().HitTest(POINT{10, 10})) << c.what;
        EXPECT_EQ(g_calls.entered, 1) << c.what;
        EXPECT_EQ(g_calls.items, c.items) << c.what;
        // The scene's spots are new ones, with their defaults.
        ASSERT_EQ(s.Ids(), (std::vector<int32_t>{2001, 2002})) << c.what;
        EXPECT_EQ(s.Spot(2001)->Scene(), 0) << c.what;
        EXPECT_EQ(s.Spot(2002)->Callback(), nullptr) << c.what;
    }
}

// Whether (x, y) belongs to the frame two pixels wide round the rectangle (right and bottom
// exclusive).
bool InFrame(const RECT& r, int x, int y) {
    // Two pixels on each side, inclusive: for (300, 200, 304, 203) the ring spans x 298..305 and y
    // 198..204.
    const bool ring = x >= r.left - 2 && x <= r.right + 1 && y >= r.top - 2 && y <= r.bottom + 1;
    const bool inside = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
    return ring && !inside;
}

TEST(Spots, OutlinesAreTwoPixelsWideOutsideTheRectangleAndStopAtTheScreenEdge) {
    ArchiveWriter writer;
    writer.Add("SP#", 2000, MakeSpotListItem({2001, 2002, 2003, 2004}));
    // At the corner only the right and bottom parts of the frame are on screen.
    writer.Add("SPT", 2001, MakeSpotItem(0, 0, 10, 10));  // top-left corner
    writer.Add("SPT", 2002,
               MakeSpotItem(kWidth - 10, kHeight - 6, kWidth, kHeight));  // bottom-right
    writer.Add("SPT", 2003, MakeSpotItem(300, 200, 304, 203));            // inside
    // Right is -1, so the frame's columns are -1 and 0, and only column 0 is drawn.
    writer.Add("SPT", 2004, MakeSpotItem(-40, 100, -1, 120));  // one column of frame on screen
    SpotsTest s(writer);
    s.LoadSpots();
    CDibG* surface = s.Surface();
    for (int32_t id : {2001, 2002, 2003, 2004}) {
        const RECT rect = s.Spot(id)->Rect();
        s.Spot(id)->DrawOutline(surface);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                ASSERT_EQ(surface->GetPixelAt(x, y),
                          InFrame(rect, x, y) ? kBlack : Background(x, y))
                    << id << " at " << x << "," << y;
        // The background is restored so the next spot's outline is checked alone.
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                surface->SetPixelAt(x, y, Background(x, y));
    }

    // The list outlines only the outlined spots whose rectangle is dirty (2001 is not outlined,
    // though the last case makes it dirty).
    s.Spot(2003)->SetState(1);
    struct Case {
        const char* what;
        RECT dirty;
        bool drawn;
    } cases[] = {
        {"dirty over the spot", {302, 201, 303, 202}, true},
        {"dirty only over its frame", {298, 198, 300, 210}, false},
        {"dirty elsewhere", {0, 0, 5, 5}, false},
    };
    for (const Case& c : cases) {
        CDirtyRectList dirty;
        dirty.SetScreenSize(kWidth, kHeight);
        dirty.Add(&c.dirty);
        s.Spots().DrawOutlines(surface, &dirty);
        // (298, 198) is the top-left corner of spot 2003's frame, drawn only when its rectangle
        // itself is dirty.
        EXPECT_EQ(surface->GetPixelAt(298, 198), c.drawn ? kBlack : Background(298, 198)) << c.what;
        // (9, 11) lies on the bottom of 2001's frame, and it stays untouched even when the dirty
        // rectangle covers 2001.
        EXPECT_EQ(surface->GetPixelAt(9, 11), Background(9, 11)) << c.what;
        // Restored so each case sees only its own drawing.
        surface->SetPixelAt(298, 198, Background(298, 198));
    }
}

// The spot's picture: 11 x 7, its top-left pixel transparent.
uint8_t PicturePixel(int x, int y) {
    // Each visible pixel is distinct, from 101 to 176, so a misplaced picture shows up.
    return x == 0 && y == 0 ? uint8_t(0) : uint8_t(100 + x + 11 * y);
}

// Centred: x is 105 + (61 - 11) / 2 = 130 and y is 107 + (41 - 7) / 2 = 124. Bottom-right: 166 -
// 11 = 155 and 148 - 7 = 141.
TEST(Spots, APictureSitsInTheSpotAsAlignedAndANewOneErasesTheOldFirst) {
    ArchiveWriter writer;
    writer.Add("SP#", 2000, MakeSpotListItem({2001}));
    // On the screen (105, 107) to (166, 148): 61 x 41.
    writer.Add("SPT", 2001, MakeSpotItem(100, 100, 161, 141));
    writer.Add("SPR", 2010, SpriteItem(Picture(11, 7, PicturePixel)));
    SpotsTest s(writer, POINT{5, 7});
    s.LoadSpots();
    CSpot* spot = s.Spot(2001);
    struct Case {
        const char* what;
        int32_t alignment;
        int16_t image;
        POINT at;  // x -1: no picture
    } cases[] = {
        {"centred", 0, 10, {130, 124}},
        {"top-left", CSpot::kAlignLeft | CSpot::kAlignTop, 10, {105, 107}},
        {"bottom-right", CSpot::kAlignRight | CSpot::kAlignBottom, 10, {155, 141}},
        {"right wins over left", CSpot::kAlignLeft | CSpot::kAlignRight, 10, {155, 124}},
        {"bottom wins over top", CSpot::kAlignTop | CSpot::kAlignBottom, 10, {130, 141}},
        {"left, centred vertically", CSpot::kAlignLeft, 2010, {105, 124}},
        {"item 2 only erases", 0, 2, {-1, 0}},
        {"centred again", 0, 10, {130, 124}},
        {"an image the archive lacks only erases", 0, 11, {-1, 0}},
    };
    // The spot keeps its picture between cases, so each expectation also checks that the previous
    // picture was erased.
    for (const Case& c : cases) {
        spot->SetAlignment(c.alignment);
        // Image 10 and absolute 2010 name the same picture; the spot is named by item number 1.
        SetSpotImage(c.image, 1);
        // A slot of -1 means no picture is shown.
        EXPECT_EQ(spot->PictureSlot() >= 0, c.at.x >= 0) << c.what;
        for (int y = 90; y < 160; ++y)
            for (int x = 90; x < 180; ++x) {
                // The picture's pixel under (x, y) when one is drawn at c.at; its transparent
                // corner shows the background.
                const int px = x - c.at.x, py = y - c.at.y;
                const bool on = c.at.x >= 0 && px >= 0 && px < 11 && py >= 0 && py < 7 &&
                                PicturePixel(px, py) != 0;
                ASSERT_EQ(s.Surface()->GetPixelAt(x, y),
                          on ? PicturePixel(px, py) : Background(x, y))
                    << c.what << " at " << x << "," << y;
            }
    }
    SetSpotImage(10, 1);
    HideSpotImage(1);
    EXPECT_EQ(spot->PictureSlot(), -1);
    EXPECT_EQ(s.Surface()->GetPixelAt(135, 127), Background(135, 127));
}

TEST(Spots, ShowingASpotsPictureOutlinesItAndMarksItWithItsFrameOnlyWhenItChanges) {
    ArchiveWriter writer;
    writer.Add("SP#", 2000, MakeSpotListItem({2001, 2002}));
    writer.Add("SPT", 2001, MakeSpotItem(10, 20, 50, 40));
    writer.Add("SPT", 2002, MakeSpotItem(100, 100, 120, 110));
    writer.Add("SP#", 2005, MakeSpotListItem({2002}));
    // Origin (4, 6) moves 2001's (10, 20, 50, 40) to (14, 26, 54, 46); the two-pixel frame makes
    // (12, 24, 56, 48).
    SpotsTest s(writer, POINT{4, 6});
    // List 0 names item 2000, as list 5 names 2005 further on.
    LoadSpotList(0);
    ASSERT_EQ(s.Ids(), (std::vector<int32_t>{2001, 2002}));
    CDirtyRectList& dirty = *s.module.DirtyList();
    // Cleared so only the marks made by the calls below are seen.
    dirty.RemoveAll();
    // Answers the marked rectangles as text and clears them, so each check sees only the latest
    // call.
    auto marked = [&] {
        std::vector<std::string> rects;
        for (const RECT& r : dirty.Rects())
            rects.push_back(std::to_string(r.left) + "," + std::to_string(r.top) + "," +
                            std::to_string(r.right) + "," + std::to_string(r.bottom));
        dirty.RemoveAll();
        return rects;
    };
    ShowSpotPicture(1);
    EXPECT_TRUE(s.Spot(2001)->Outlined());
    EXPECT_TRUE(s.module.SpotDrawing());
    // The rectangle (moved by the origin) with the frame two pixels around it.
    EXPECT_EQ(marked(), std::vector<std::string>{"12,24,56,48"});
    // Already outlined: nothing changes, so nothing is marked.
    ShowSpotPicture(1);
    EXPECT_TRUE(marked().empty());
    HideSpotPicture(1);
    EXPECT_FALSE(s.Spot(2001)->Outlined());
    EXPECT_EQ(marked(), std::vector<std::string>{"12,24,56,48"});
    // Spots the scene does not have are left alone.
    ShowSpotPicture(9);
    HideSpotPicture(9);
    int16_t x = -1, y = -1;
    // Unlike GetSpotRect, an unknown spot leaves the outputs as they were.
    GetSpotPos(9, &x, &y);
    EXPECT_EQ(x, -1);
    GetSpotPos(2, &x, &y);
    // The item's position, without the scene origin.
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 100);
    // Another list replaces the spots.
    LoadSpotList(5);
    EXPECT_EQ(s.Ids(), std::vector<int32_t>{2002});
}

// The item number of the picture a spot shows, whichever way it stopped showing one.
TEST(Spots, ASpotAnswersTheItemNumberOfThePictureItShows) {
    ArchiveWriter writer;
    writer.Add("SP#", 2000, MakeSpotListItem({2001}));
    writer.Add("SPT", 2001, MakeSpotItem(100, 100, 161, 141));
    writer.Add("SPR", 2045, SpriteItem(Picture(11, 7, PicturePixel)));
    SpotsTest s(writer);
    s.LoadSpots();
    // A reference, so the lambdas below can reach the static behind the spot's picture.
    CStaticList& statics = *s.module.StaticList();
    struct Case {
        const char* what;
        std::function<void()> change;
        int16_t answer;
    } cases[] = {
        {"before any picture", [] {}, 0},
        {"a picture shown", [] { SetSpotImage(45, 1); }, 45},
        {"hidden", [] { HideSpotImage(1); }, 0},
        {"shown by its absolute id", [] { SetSpotImage(2045, 1); }, 45},
        {"an image the archive lacks", [] { SetSpotImage(46, 1); }, 0},
        {"its static without a picture",
         [&] {
             SetSpotImage(45, 1);
             // The spot answers its static's current image, even one changed behind the spot's
             // back.
             statics.GetStatic(s.Spot(2001)->PictureSlot())->SetImage(2);
         },
         2},
        {"its static slot emptied under it",
         [&] { statics.RemoveStatic(s.Spot(2001)->PictureSlot(), s.Surface()); }, 0},
    };
    for (const Case& c : cases) {
        c.change();
        EXPECT_EQ(GetSpotImage(1), c.answer) << c.what;
        // The spot named by absolute id gives the same answer as by item number.
        EXPECT_EQ(GetSpotImage(2001), c.answer) << c.what;
    }
    EXPECT_EQ(GetSpotImage(9), 0);  // no such spot
}

}  // namespace
