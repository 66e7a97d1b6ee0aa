// The switch scanner over statics, on an engine started over small generated pictures and on the
// virtual clock: its pace, its walk, the switch, removals from inside a callback, and the
// highlight's pixels on the work surface.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/adult_settings.h"
#include "engine/core/anim_api.h"
#include "engine/core/loaded_item_list.h"
#include "engine/core/scan_api.h"
#include "engine/core/scan_target.h"
#include "engine/core/scanner.h"
#include "engine/core/spot_api.h"
#include "engine/ext/scan_switching.h"
#include "engine/graphics/dib_surface.h"
#include "engine/graphics/dirty_rect_list.h"
#include "engine/graphics/image_cache.h"
#include "engine/graphics/lum_anim.h"
#include "engine/graphics/lum_anim_list.h"
#include "engine/graphics/lum_static.h"
#include "engine/graphics/palette_item.h"
#include "engine/graphics/spot_list.h"
#include "engine/graphics/sprite.h"
#include "engine/graphics/static_list.h"
#include "platform/win/input.h"
#include "platform/win/process.h"
#include "platform/win/virtual_keys.h"
#include "tests/engine/drawing_fixture.h"
#include "tools/archive/scene_items.h"

namespace {

using lumen::test::DrawingModule;
using lumen::test::DrawingTest;
using lumen::test::Picture;
using lumen::test::SpriteItem;
using lumen::tools::ArchiveWriter;

// Tests the switch scanner by building a real engine for each case. ScannerTest writes a small
// archive: a palette, a hollow highlight frame as image 1 and three solid squares as images 10 to
// 12. It then starts the engine with scanning on and paints a pattern on the background surface,
// and each test adds statics, anims or spots and their scan targets. Time moves only when a test
// advances the virtual clock and runs one engine tick, so each step of the walk is placed to the
// millisecond. The scene's static click callback records every click and may run a per-test
// action, which lets tests act from inside a target's activation. Screen tests compare the work
// surface pixel by pixel with an image computed from the same geometry.
uint8_t Background(int x, int y) {
    return uint8_t(10 + (x * 3 + y * 7) % 200);
}

// The highlight: a 10 x 8 frame of index 200, transparent inside, placed by its middle.
constexpr int kFrameWidth = 10, kFrameHeight = 8, kFrameHotX = 5, kFrameHotY = 4;
constexpr uint8_t kFrameIndex = 200;
// True on the one-pixel border of the frame, in frame coordinates: (0, 3) and (9, 7) are on it,
// while (4, 3) is inside and left at 0.
bool OnFrame(int x, int y) {
    return x == 0 || y == 0 || x == kFrameWidth - 1 || y == kFrameHeight - 1;
}

// The statics' pictures: item 10 + i is a 20 x 20 square of index 220 + i.
constexpr int kSquare = 20;
// Squares sit in one row 100 pixels apart: square 0 at (100, 100), 1 at (200, 100) and 2 at (300,
// 100). Background yields only 10 to 209, so the squares' indices 220 to 222 never match a
// background pixel.
POINT SquareAt(int i) {
    return POINT{100 + 100 * i, 100};
}
// Where a static target with no offset points. Square 0 gives (110, 110), and with the hotspot (5,
// 4) the highlight's top-left lands at (105, 106).
POINT Centre(int i) {
    return POINT{SquareAt(i).x + kSquare / 2, SquareAt(i).y + kSquare / 2};
}

// Formats a point as text so point comparisons print readably in failure messages.
std::string Str(POINT p) {
    return std::to_string(p.x) + "," + std::to_string(p.y);
}

// The scene's static click callback: it records each call and then runs the test's action.
struct Click {
    CLumStatic* picture;
    int16_t item;
};
// Every call of OnStaticClick, in order; each ScannerTest clears it, so counts cover one case
// only.
std::vector<Click> g_clicks;
// Optional action run after the click is recorded; tests set lambdas that capture the fixture by
// reference.
std::function<void()> g_onClick;
int16_t OnStaticClick(CLumStatic* picture, int16_t item) {
    g_clicks.push_back(Click{picture, item});
    if (g_onClick) g_onClick();
    // Returns 1 for every click; the tests check only what was recorded.
    return 1;
}

class ScannerModule : public DrawingModule {
public:
    // The scene is shown: ticks, renders and the scene's callbacks run.
    void Enter(SceneTable* table) {
        CEngineCore::m_sceneTable = table;
        m_running = 1;
    }
};

// A started engine showing a patterned background, whose archive 0 holds the highlight (image
// 1) and the statics' pictures; scanning is on at rate 4 with automatic progression.
struct ScannerTest {
    explicit ScannerTest(const std::function<void(ArchiveWriter&)>& moreItems = {}) {
        // Resets the global click record and action, and drops loaded items, so nothing from an
        // earlier case leaks into this one.
        g_clicks.clear();
        g_onClick = nullptr;
        TheLoadedItemList().RemoveAll();
        // The process is made to look like prog/Critter under the test home, and the archive
        // Critter0.res is written next to it below, so the engine starts with it as archive 0.
        std::filesystem::create_directories(t.Windowing().Home().File("prog"));
        lumen::platform::SetProcessForTest(t.Windowing().Home().File("prog/Critter"), {});
        ArchiveWriter writer;
        writer.Add("PAL", 0, lumen::test::PaletteItem(lumen::test::TestColours()));
        // Image 1 is drawn from OnFrame: 200 on the border and 0 elsewhere.
        writer.Add("SPR", 1, SpriteItem(Picture(kFrameWidth, kFrameHeight, [](int x, int y) {
                       return OnFrame(x, y) ? kFrameIndex : uint8_t(0);
                   })));
        // Images 10, 11 and 12 are solid squares of 220, 221 and 222; AddStatic(i) picks image 10
        // + i.
        for (int i = 0; i < 3; ++i)
            writer.Add(
                "SPR", uint16_t(10 + i),
                SpriteItem(Picture(kSquare, kSquare, [i](int, int) { return uint8_t(220 + i); })));
        // Extra items go in before the archive is written, since InitEngine below starts the
        // engine over it.
        if (moreItems) moreItems(writer);
        lumen::test::WriteArchive(t.Windowing().Home().File("prog/Critter0.res"), writer);
        module.InitEngine();
        // The hotspot (5, 4) makes the frame's middle land on a target's point, as Expected
        // assumes.
        module.ImageCache()->Get(1, 1)->SetHotspot(kFrameHotX, kFrameHotY);
        table.onStaticClick = OnStaticClick;
        module.Enter(&table);
        // Paints the pattern onto the background surface, so every later screen check has a known
        // picture under the squares and the highlight.
        for (int y = 0; y < module.ScreenHeight(); ++y)
            for (int x = 0; x < module.ScreenWidth(); ++x)
                module.BackgroundSurface().SetPixelAt(x, y, Background(x, y));
        // Scanning goes on here, before any target exists, so pointer counts read by tests are
        // taken with the pointer already hidden.
        Apply(4, true);
        // A null dirty rectangle and then an update bring the work surface to the painted
        // background before any test looks at it.
        module.AddDirtyRect(nullptr);
        module.UpdateScreen();
    }
    ~ScannerTest() {
        // Cleared before Shutdown so a lambda referring to this fixture cannot run while the
        // fixture is torn down.
        g_onClick = nullptr;
        module.Shutdown();
        TheLoadedItemList().RemoveAll();
    }

    CScanner& Scanner() { return *module.Scanner(); }
    // Passing on as false clears switchInput, which switches scanning off. ApplySettings turns
    // rate and automatic progression into the scanner's pace and walk mode.
    void Apply(int16_t rate, bool automatic, bool on = true) {
        AdultSettings settings;
        settings.switchInput = on ? 1 : 0;
        settings.scanRate = rate;
        settings.automaticProgression = automatic ? 1 : 0;
        Scanner().ApplySettings(settings);
    }
    // Static i of the squares (or another picture id) at square i's place: its number.
    int16_t AddStatic(int i, int32_t imageId = -1) {
        // The static list's slot is zero-based, while the returned number is one-based, so callers
        // pass number - 1 back to the list. Image id 2 is not in the archive and gives a static
        // without picture.
        const int slot = module.StaticList()->AddStatic(&module.BackgroundSurface(), SquareAt(i),
                                                        imageId < 0 ? 10 + i : imageId, 0, true);
        return int16_t(slot + 1);
    }
    // Statics 0 to 2 and a target on each, in that order.
    void AddThree() {
        // ASSERT inside this void helper returns only from AddThree on failure. Restart then puts
        // the highlight on the first enabled target, square 0.
        for (int i = 0; i < 3; ++i)
            ASSERT_GE(AddScanTargetStatic(-1, AddStatic(i), 0, 0, 0, 1), 0);
        Scanner().Restart();
    }
    CLumStatic* StaticOfTarget(int slot) {
        // Assumes the target in that slot is a static target; anim and spot targets must not go
        // through here.
        auto* target = static_cast<CScanTargetStatic*>(Scanner().GetTarget(slot));
        return module.StaticList()->GetStatic(target->StaticSlot());
    }
    // The highlighted static's place among the squares, -1 for none.
    int CurrentSquare() {
        const int current = Scanner().Current();
        if (current < 0) return -1;
        const POINT at = StaticOfTarget(current)->GetPosition();
        // Squares start at x = 100 and are 100 apart, so x 100, 200 and 300 map to 0, 1 and 2.
        return int((at.x - 100) / 100);
    }
    // The clock moves on, then one engine tick.
    void TickAfter(uint32_t ms) {
        t.Windowing().Advance(ms);
        module.Tick();
    }
    // One step of the walk at the current pace, the first after a restart included.
    void StepOnce(bool afterRestart = false) {
        // Advances one interval plus a millisecond past the due time. Right after a restart the
        // first step also waits the 3000 ms pause, so rate 4 gives 3000 + 600 + 1 = 3601 ms.
        TickAfter((afterRestart ? 3000u : 0u) + uint32_t(Scanner().Interval()) + 1u);
    }
    uint8_t Pixel(int x, int y) { return module.WorkSurface().GetPixelAt(x, y); }
    // What the work surface shows: the background, the squares, and the highlight frame around
    // the centre of square `highlighted` (none for -1), moved by offset.
    uint8_t Expected(int x, int y, int squares, int highlighted, POINT offset = {}) {
        // The highlight is checked first because it is drawn over the squares. Its top-left is the
        // centre plus the offset minus the hotspot, so Expected(105, 106, 3, 0) is 200 and
        // Expected(110, 110, 3, 0) falls through to 220.
        if (highlighted >= 0) {
            const int fx = x - (Centre(highlighted).x + offset.x - kFrameHotX);
            const int fy = y - (Centre(highlighted).y + offset.y - kFrameHotY);
            if (fx >= 0 && fx < kFrameWidth && fy >= 0 && fy < kFrameHeight && OnFrame(fx, fy))
                return kFrameIndex;
        }
        // Later squares would win where squares overlap; with 100-pixel spacing they never do.
        for (int i = squares - 1; i >= 0; --i) {
            const POINT at = SquareAt(i);
            if (x >= at.x && x < at.x + kSquare && y >= at.y && y < at.y + kSquare)
                return uint8_t(220 + i);
        }
        return Background(x, y);
    }
    // The band of the screen that holds the squares, checked pixel by pixel.
    void ExpectScreen(int squares, int highlighted, const std::string& what, POINT offset = {}) {
        // Rows 80 to 139 and columns 80 to 439 hold all three squares and every highlight the
        // tests place, offsets included. ASSERT_EQ stops at the first wrong pixel, so one fault
        // gives one message.
        for (int y = 80; y < 140; ++y)
            for (int x = 80; x < 440; ++x)
                ASSERT_EQ(Pixel(x, y), Expected(x, y, squares, highlighted, offset))
                    << what << " at " << x << "," << y;
    }

    DrawingTest t;
    ScannerModule module;
    SceneTable table;
};

// The mouse pointer's display counter.
int CursorCount() {
    // ShowCursor returns the new counter. Raising it by one and dropping it back reads the value
    // without changing it, hence count - 1.
    const int count = ShowCursor(TRUE);
    ShowCursor(FALSE);
    return count - 1;
}

// Milliseconds of slack kept before each due time in the pace test.
constexpr uint32_t kClockMargin = 3;

TEST(Scanner, StepsAtTheRatesPaceAfterAPauseOnRestart) {
    struct Case {
        int16_t rate;
        int interval;
        uint32_t firstStep;  // after switching on
        const char* what;
    } cases[] = {
        {4, 600, 3600, "rate 4"},
        {0, 500, 3500, "rate 0 gives the default pace"},
        {1, 150, 3150, "the fastest rate"},
        {14, 2100, 2100, "a pace of 2 s or more has no restart pause"},
        {-3, 500, 3500, "a negative rate from a damaged file gives the default pace"},
    };
    for (const Case& c : cases) {
        ScannerTest s;
        s.AddThree();
        s.Apply(c.rate, true);
        // Across the rates shown the interval is 150 ms per rate step (1 gives 150, 4 gives 600,
        // 14 gives 2100), while 0 and negative rates give 500.
        EXPECT_EQ(s.Scanner().Interval(), c.interval) << c.what;
        ASSERT_EQ(s.CurrentSquare(), 0) << c.what;
        // The virtual clock creeps on by a millisecond now and then as it is read, hence the
        // margin before each due time.
        s.TickAfter(1);
        EXPECT_EQ(s.CurrentSquare(), 0) << c.what << ": at once";
        // Worked for rate 4: 1 ms and then 3596 ms reach 3597 ms, still short of 3600; the next 4
        // ms reach 3601.
        s.TickAfter(c.firstStep - kClockMargin - 1);
        EXPECT_EQ(s.CurrentSquare(), 0) << c.what << ": not yet";
        s.TickAfter(kClockMargin + 1);
        EXPECT_EQ(s.CurrentSquare(), 1) << c.what << ": the first step";
        // The second step is due one interval after the first, so 597 ms more stays short and 4 ms
        // more passes it.
        s.TickAfter(uint32_t(c.interval) - kClockMargin);
        EXPECT_EQ(s.CurrentSquare(), 1) << c.what << ": not yet again";
        s.TickAfter(kClockMargin + 1);
        EXPECT_EQ(s.CurrentSquare(), 2) << c.what << ": the second step";
    }
}

TEST(Scanner, TheHighlightStaysWhileTheEngineIsBusyOrScanningIsOff) {
    struct Case {
        int busy;
        bool on;
        int expected;
        const char* what;
    } cases[] = {
        {0, true, 1, "at rest"},
        {1, true, 0, "busy"},
        {0, false, 0, "scanning off"},
    };
    for (const Case& c : cases) {
        ScannerTest s;
        s.AddThree();
        s.Apply(4, true, c.on);
        s.module.SetBusyCount(c.busy);
        // Straight to the scanner: the engine's tick leaves it alone while scanning is off.
        s.t.Windowing().Advance(3601);
        s.Scanner().Step();
        s.module.SetBusyCount(0);
        EXPECT_EQ(s.CurrentSquare(), c.expected) << c.what;
    }
}

TEST(Scanner, TheWalkSkipsADisabledTargetAndMakesOnePassWithoutAutomaticProgression) {
    enum class Disabled { Flag, NoPicture, StaticRemoved, PictureTakenAway };
    struct Way {
        Disabled how;
        const char* what;
    } ways[] = {
        {Disabled::Flag, "enabled flag 0"},
        {Disabled::NoPicture, "a static without picture"},
        {Disabled::StaticRemoved, "the static removed"},
        {Disabled::PictureTakenAway, "the static's picture taken away"},
    };
    for (const Way& way : ways) {
        for (bool automatic : {true, false}) {
            const std::string what =
                std::string(way.what) + (automatic ? ", automatic" : ", one pass");
            ScannerTest s;
            s.Apply(4, automatic);
            const int16_t a = s.AddStatic(0);
            // Image 2 is not in the archive, so that way makes the middle static one without
            // picture.
            const int16_t b = s.AddStatic(1, way.how == Disabled::NoPicture ? 2 : 11);
            const int16_t c = s.AddStatic(2);
            AddScanTargetStatic(-1, a, 0, 0, 0, 1);
            AddScanTargetStatic(-1, b, 0, 0, 0, way.how == Disabled::Flag ? 0 : 1);
            AddScanTargetStatic(-1, c, 0, 0, 0, 1);
            if (way.how == Disabled::StaticRemoved)
                s.module.StaticList()->RemoveStatic(b - 1, nullptr);
            if (way.how == Disabled::PictureTakenAway)
                s.module.StaticList()->GetStatic(b - 1)->SetImage(2);
            s.Scanner().Restart();

            std::vector<int> visited{s.CurrentSquare()};
            s.StepOnce(true);
            visited.push_back(s.CurrentSquare());
            for (int i = 0; i < 3; ++i) {
                s.StepOnce();
                visited.push_back(s.CurrentSquare());
            }
            const std::vector<int> expected =
                automatic ? std::vector<int>{0, 2, 0, 2, 0} : std::vector<int>{0, 2, -1, -1, -1};
            EXPECT_EQ(visited, expected) << what;
            // A switch press with nothing highlighted starts the walk again at the first.
            s.Scanner().Activate();
            // In the automatic case square 0 is still highlighted, so the press clicks it once and
            // the walk restarts at square 0 as well. In the one-pass case nothing is clicked.
            EXPECT_EQ(s.CurrentSquare(), 0) << what;
            EXPECT_EQ(g_clicks.size(), automatic ? 1u : 0u) << what;
        }
    }
}

TEST(Scanner, TheSwitchClicksTheHighlightedStaticAtItsHighlightPointThenRestarts) {
    struct Case {
        int16_t dx, dy;
        int steps;  // from the first target
        int expectedSquare;
        const char* what;
    } cases[] = {
        {0, 0, 0, 0, "the first"},
        {0, 0, 2, 2, "the third"},
        {-7, 3, 1, 1, "the second, with an offset"},
    };
    for (const Case& c : cases) {
        ScannerTest s;
        for (int i = 0; i < 3; ++i)
            AddScanTargetStatic(-1, s.AddStatic(i), c.dx, c.dy, 0, 1);
        s.Scanner().Restart();
        for (int i = 0; i < c.steps; ++i)
            s.StepOnce(i == 0);
        const int slot = s.Scanner().Current();
        ASSERT_GE(slot, 0) << c.what;
        CLumStatic* picture = s.StaticOfTarget(slot);
        // A point no target uses, so the later check shows that Activate set the last click.
        s.module.SetLastClick(POINT{1, 1});
        g_onClick = [&] {
            // The switch is not taken again while the target acts.
            EXPECT_FALSE(s.Scanner().IsShown()) << c.what;
            // This nested press must be ignored, which the click count of 1 confirms.
            s.Scanner().Activate();
        };
        s.Scanner().Activate();
        ASSERT_EQ(g_clicks.size(), 1u) << c.what;
        EXPECT_EQ(g_clicks[0].picture, picture) << c.what;
        EXPECT_EQ(g_clicks[0].item, 10 + c.expectedSquare) << c.what;
        const POINT centre = Centre(c.expectedSquare);
        EXPECT_EQ(Str(s.module.LastClick()), Str(POINT{centre.x + c.dx, centre.y + c.dy}))
            << c.what;
        // After the target has acted, the highlight is shown again and the walk starts over from
        // square 0, whichever square was pressed.
        EXPECT_TRUE(s.Scanner().IsShown()) << c.what;
        EXPECT_EQ(s.CurrentSquare(), 0) << c.what << ": the walk restarts";
    }
}

TEST(Scanner, TheSwitchDoesNothingButRestartWithoutAnEnabledTarget) {
    ScannerTest s;
    // Target 0 is disabled by its flag, and target 1's static has image 2, which the archive does
    // not hold, so no target can be highlighted.
    AddScanTargetStatic(-1, s.AddStatic(0), 0, 0, 0, 0);
    AddScanTargetStatic(-1, s.AddStatic(1, 2), 0, 0, 0, 1);
    s.Scanner().Restart();
    s.module.UpdateScreen();
    EXPECT_EQ(s.Scanner().Current(), -1);
    s.StepOnce(true);
    EXPECT_EQ(s.Scanner().Current(), -1);
    s.Scanner().Activate();
    EXPECT_TRUE(g_clicks.empty());
    EXPECT_EQ(s.Scanner().Current(), -1);
    // The press restarts with nothing to highlight, so no rectangle is marked dirty.
    EXPECT_TRUE(s.module.DirtyList()->IsEmpty()) << "no highlight to draw";
    // Only square 0 shows, because square 1's static has no picture.
    s.ExpectScreen(1, -1, "no highlight");
}

TEST(Scanner, StaticTargetsFollowTheirStatic) {
    struct Case {
        int32_t imageId;  // -1: the slot is empty
        int16_t enabled;
        int isEnabled;
        POINT point;
        int16_t clickedItem;  // -1: not clicked
        const char* what;
    } cases[] = {
        {10, 1, 1, {110 + 4, 110 - 2}, 10, "a picture"},
        {10, 0, 0, {110 + 4, 110 - 2}, 10, "a picture, disabled"},
        {2, 1, 0, {100 + 4, 100 - 2}, 2, "no picture: its position"},
        {-1, 1, 0, {0, 0}, -1, "an empty slot"},
    };
    // Expected points: with a picture, square 0's centre (110, 110) plus the offset (4, -2) gives
    // (114, 108). Without one, its position (100, 100) plus the offset gives (104, 98). An empty
    // slot gives (0, 0).
    for (const Case& c : cases) {
        ScannerTest s;
        const int16_t number = s.AddStatic(0, c.imageId < 0 ? 10 : c.imageId);
        if (c.imageId < 0) s.module.StaticList()->RemoveStatic(number - 1, nullptr);
        // Built directly rather than through the scanner: static slot number - 1, offset (4, -2),
        // hide 0 and the case's enabled flag.
        CScanTargetStatic target(number - 1, 4, -2, 0, c.enabled);
        EXPECT_EQ(target.GetKind(), CScanTarget::kStatic) << c.what;
        EXPECT_EQ(target.IsEnabled(), c.isEnabled) << c.what;
        EXPECT_EQ(Str(target.GetPoint()), Str(c.point)) << c.what;
        // Of these cases only the empty slot is not clicked; a flag of 0 or a static without
        // picture still passes the click through.
        target.Activate();
        if (c.clickedItem < 0) {
            EXPECT_TRUE(g_clicks.empty()) << c.what;
        } else {
            ASSERT_EQ(g_clicks.size(), 1u) << c.what;
            EXPECT_EQ(g_clicks[0].picture, s.module.StaticList()->GetStatic(number - 1));
            EXPECT_EQ(g_clicks[0].item, c.clickedItem) << c.what;
        }
    }
}

TEST(Scanner, HideHighlightRedrawsTheScreenWithoutItBeforeTheTargetActs) {
    for (int16_t hide : {int16_t(0), int16_t(1)}) {
        ScannerTest s;
        // The fifth argument is the hide flag under test; the target is enabled.
        AddScanTargetStatic(-1, s.AddStatic(0), 0, 0, hide, 1);
        s.Scanner().Restart();
        s.module.UpdateScreen();
        s.ExpectScreen(1, 0, "before the switch");
        // The check runs inside the click, so it sees the work surface as it is while the target
        // acts.
        g_onClick = [&] {
            s.ExpectScreen(1, hide ? -1 : 0, hide ? "hidden while acting" : "kept while acting");
        };
        s.Scanner().Activate();
        ASSERT_EQ(g_clicks.size(), 1u);
        // After the click the walk restarts on square 0, and an update draws the highlight there
        // again in both cases.
        s.module.UpdateScreen();
        s.ExpectScreen(1, 0, "after acting");
    }
}

TEST(Scanner, TheCallbackMayChangeTheTargetsOrTryToSwitchScanningOff) {
    enum class Action { RemoveOwn, RemoveAnother, ClearAll, ReplaceOwn, SwitchOff };
    struct Case {
        Action action;
        int actOn;      // the square whose target is highlighted when the switch is pressed
        int expected;   // the square highlighted afterwards
        int afterStep;  // and after the next step
        const char* what;
    } cases[] = {
        {Action::RemoveOwn, 0, 1, 2, "removes its own target"},
        {Action::RemoveAnother, 1, 1, 2, "removes the first target"},
        {Action::ClearAll, 1, -1, -1, "clears every target"},
        {Action::ReplaceOwn, 0, 1, 2, "stores a disabled target in its own slot"},
        {Action::SwitchOff, 0, 0, 1, "switches scanning off: no effect"},
    };
    for (const Case& c : cases) {
        ScannerTest s;
        // Read after the fixture has switched scanning on, so this is the hidden pointer's count.
        const int cursor = CursorCount();
        s.AddThree();
        // Slot of square 0's target, used by the RemoveAnother action.
        const int first = s.Scanner().Current();
        for (int i = 0; i < c.actOn; ++i)
            s.StepOnce(i == 0);
        const int slot = s.Scanner().Current();
        g_onClick = [&] {
            switch (c.action) {
                case Action::RemoveOwn:
                    s.Scanner().RemoveTarget(slot);
                    break;
                case Action::RemoveAnother:
                    s.Scanner().RemoveTarget(first);
                    break;
                case Action::ClearAll:
                    ClearScanTargets();
                    break;
                case Action::ReplaceOwn:
                    // Replacing keeps the slot number, and the new target is disabled, so the walk
                    // cannot stop on it.
                    EXPECT_EQ(AddScanTargetStatic(int16_t(slot), s.AddStatic(0), 0, 0, 0, 0), slot);
                    break;
                case Action::SwitchOff:
                    s.Scanner().SetActive(false);
                    break;
            }
        };
        // RemoveOwn and ReplaceOwn on square 0 leave square 1 as the first enabled target.
        // RemoveAnother removes square 0's target while square 1 is highlighted, so the restart
        // also lands on square 1. SwitchOff is not honoured inside the callback.
        s.Scanner().Activate();
        ASSERT_EQ(g_clicks.size(), 1u) << c.what;
        EXPECT_EQ(s.CurrentSquare(), c.expected) << c.what;
        EXPECT_TRUE(s.Scanner().IsActive()) << c.what;
        EXPECT_TRUE(s.Scanner().IsShown()) << c.what;
        EXPECT_EQ(CursorCount(), cursor) << c.what << ": the pointer stays hidden";
        // The press restarted the walk, so the next step waits the pause.
        s.StepOnce(true);
        EXPECT_EQ(s.CurrentSquare(), c.afterStep) << c.what << ": the walk goes on";
    }
}

TEST(Scanner, TheHighlightIsDrawnAtEachStepAndErasedWhereItWas) {
    ScannerTest s;
    s.AddThree();
    s.module.UpdateScreen();
    s.ExpectScreen(3, 0, "on the first");
    s.StepOnce(true);
    s.ExpectScreen(3, 1, "moved to the second");
    const POINT offset{3, -6};
    // The same frame image with the offset (3, -6); UpdateScreen redraws it at the moved place.
    s.Scanner().SetHighlight(s.module.ImageCache()->Get(1, 1), offset.x, offset.y);
    s.module.UpdateScreen();
    s.ExpectScreen(3, 1, "moved by the highlight offset", offset);
    // No pause here: the walk did not restart, so one interval is enough.
    s.StepOnce();
    s.ExpectScreen(3, 2, "moved to the third", offset);
    // Switching off erases the highlight at the next update.
    s.Scanner().SetActive(false);
    s.module.UpdateScreen();
    s.ExpectScreen(3, -1, "scanning off");
}

TEST(Scanner, TheHighlightIsDrawnOnlyWhereTheDirtyRectanglesMeetIt) {
    // The first square's highlight covers (105, 106) to (115, 114).
    struct Case {
        RECT dirty;
        bool on;
        RECT drawn;  // empty: nothing drawn
        const char* what;
    } cases[] = {
        {{0, 0, 640, 480}, true, {105, 106, 115, 114}, "the whole screen dirty"},
        {{110, 100, 200, 200}, true, {110, 106, 115, 114}, "its right half dirty"},
        {{200, 100, 300, 200}, true, {}, "elsewhere dirty"},
        {{0, 0, 640, 480}, false, {}, "scanning off"},
    };
    // The frame spans x 105 to 114 and y 106 to 113 inclusive, which is the RECT {105, 106, 115,
    // 114}. A dirty rectangle starting at x = 110 clips it to {110, 106, 115, 114}.
    for (const Case& c : cases) {
        ScannerTest s;
        s.AddThree();
        if (!c.on) s.Scanner().SetActive(false);
        // A separate surface filled with the same pattern, so only DrawHighlight's writes can
        // differ from Background.
        CDibSurface surface;
        surface.Create(640, 480, s.module.ScenePalette()->GetPalId());
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                surface.SetPixelAt(x, y, Background(x, y));
        CDirtyRectList dirty;
        dirty.Add(&c.dirty);
        s.Scanner().DrawHighlight(&surface, &dirty);
        // Checks a margin around the frame (x 95 to 124, y 96 to 123), so pixels drawn outside the
        // clip are caught.
        for (int y = 96; y < 124; ++y)
            for (int x = 95; x < 125; ++x) {
                // An empty drawn RECT contains no point, so those cases expect the pattern
                // everywhere.
                const bool drawn = PtInRect(&c.drawn, POINT{x, y}) && OnFrame(x - 105, y - 106);
                ASSERT_EQ(surface.GetPixelAt(x, y), drawn ? kFrameIndex : Background(x, y))
                    << c.what << " at " << x << "," << y;
            }
    }
}

TEST(Scanner, SwitchingOnHidesThePointerOnceAndOffShowsItAgain) {
    ScannerTest s;  // on
    s.AddThree();
    const int hidden = CursorCount();
    // Switching on again must not hide the pointer a second time; the counter moves only when
    // scanning actually changes state.
    s.Scanner().SetActive(true);
    EXPECT_EQ(CursorCount(), hidden) << "already on";
    s.Scanner().SetActive(false);
    EXPECT_EQ(CursorCount(), hidden + 1);
    s.Scanner().SetActive(false);
    EXPECT_EQ(CursorCount(), hidden + 1) << "already off";
    EXPECT_FALSE(s.Scanner().IsShown());
    // With scanning off, the switch clicks nothing.
    s.Scanner().Activate();
    EXPECT_TRUE(g_clicks.empty());
    // Applying settings with switch input on turns scanning back on and hides the pointer again.
    s.Apply(4, true);
    EXPECT_EQ(CursorCount(), hidden);
    EXPECT_TRUE(s.Scanner().IsShown());
}

TEST(Scanner, AddingIntoAnOccupiedSlotKeepsItsPlaceAndAFullTableRefuses) {
    ScannerTest s;
    const int16_t square[3] = {s.AddStatic(0), s.AddStatic(1), s.AddStatic(2)};
    std::vector<int> slots;
    // The first seven targets are enabled and the rest disabled. The asserts below show that -1
    // fills an empty table in slot order 0, 1, 2 and on.
    for (int i = 0; i < CScanner::kCapacity; ++i)
        slots.push_back(AddScanTargetStatic(-1, square[i % 3], 0, 0, 0, i < 7 ? 1 : 0));
    for (int i = 0; i < CScanner::kCapacity; ++i)
        ASSERT_EQ(slots[size_t(i)], i);
    struct Case {
        int16_t slot;
        int16_t square;
        int result;
        const char* what;
    } cases[] = {
        {-1, 0, -1, "a full table"},
        {5, 1, 5, "slot 5 replaced"},
        {100, 0, -1, "past the table"},
        {-2, 0, -1, "a negative slot"},
    };
    // A full table, a slot past the table and a slot below -1 all give -1; an explicit slot inside
    // the table is replaced in place.
    for (const Case& c : cases)
        EXPECT_EQ(AddScanTargetStatic(c.slot, square[c.square], 0, 0, 0, 1), c.result) << c.what;
    // Slot 5 now scans square 1, still between slots 4 and 6.
    s.Scanner().Restart();
    // Slots 0 to 6 hold squares i % 3, with slot 5 now on square 1, so the walk is 0, 1, 2, 0, 1,
    // 1, 0. It then skips the disabled slots from 7 on and wraps to slot 0.
    std::vector<int> visited{s.CurrentSquare()};
    for (int i = 0; i < 7; ++i) {
        s.StepOnce(i == 0);
        visited.push_back(s.CurrentSquare());
    }
    EXPECT_EQ(visited, (std::vector<int>{0, 1, 2, 0, 1, 1, 0, 0}));
    // A freed slot takes a new target again; the new one is visited last.
    s.Scanner().RemoveTarget(2);
    EXPECT_EQ(AddScanTargetStatic(-1, square[2], 0, 0, 0, 1), 2);
}

TEST(Scanner, KeypadKeysChangeThePaceWithinItsBounds) {
    struct Case {
        int from;
        UINT key;
        int presses;
        int to;
        const char* what;
    } cases[] = {
        {500, VK_ADD, 40, 20, "plus from 500 stops at 20"},
        {380, VK_SUBTRACT, 5, 395, "minus from 380 stops at 395"},
        {35, VK_ADD, 1, 20, "35 is above 30"},
        {30, VK_ADD, 1, 30, "30 is not above 30"},
    };
    for (const Case& c : cases) {
        ScannerTest s;
        // Each plus press shortens the pace and each minus press lengthens it. The cases bound it:
        // plus stops at 20 and leaves 30 as it is, while minus stops at 395.
        s.Scanner().SetInterval(c.from);
        for (int i = 0; i < c.presses; ++i)
            s.module.HandleKey(c.key);
        EXPECT_EQ(s.Scanner().Interval(), c.to) << c.what;
    }
}

// Anims and hot spots as targets: highlighted at their picture's or rectangle's centre plus the
// offset, activated through the scene's anim callback or the spot's own action.
int16_t g_spotCalls = 0;
// These are globals because the callbacks below are lambdas without captures and can report only
// through them.
CLumAnim* g_clickedAnim = nullptr;
TEST(Scanner, AnimAndSpotTargetsPointAtTheirCentresAndActAsAClick) {
    ScannerTest s([](ArchiveWriter& w) {
        // Spot list 0 holds spot 7, whose rectangle (300, 200)-(340, 260) has its centre at (320,
        // 230).
        w.Add("SP#", 0, lumen::tools::MakeSpotListItem({7}));
        w.Add("SPT", 7, lumen::tools::MakeSpotItem(300, 200, 340, 260));
    });
    ASSERT_TRUE(s.module.SpotList()->Load(0));
    g_spotCalls = 0;
    g_clickedAnim = nullptr;
    SetSpotCallback(7, [](int16_t item) -> int16_t { return g_spotCalls = item; });
    s.table.onAnimClick = [](CLumAnim* anim, int16_t) -> int16_t {
        g_clickedAnim = anim;
        return 1;
    };
    // Image 11 is a 20 x 20 square. StepAll gives the anim its picture, and only then is the
    // hotspot set to (4, 6).
    CLumAnim* anim = AddAnimAt(400, 300, 11);
    s.module.AnimList()->StepAll();
    ASSERT_NE(anim->GetImage(), nullptr);
    anim->GetImage()->SetHotspot(4, 6);
    // Emptied first so the two new targets take fresh slots and no static target is mixed in.
    ClearScanTargets();
    const int animSlot = AddScanTargetAnim(-1, anim, 2, 3, 0, 1);
    const int spotSlot = AddScanTargetSpot(-1, 7, -1, 1, 0, 1);
    ASSERT_GE(animSlot, 0);
    ASSERT_GE(spotSlot, 0);
    CScanTarget* animTarget = s.Scanner().GetTarget(animSlot);
    CScanTarget* spotTarget = s.Scanner().GetTarget(spotSlot);
    // Anim point: position minus hotspot plus half the picture plus the offset, so 400 - 4 + 10 +
    // 2 = 408 and 300 - 6 + 10 + 3 = 307.
    EXPECT_EQ(Str(animTarget->GetPoint()),
              Str(POINT{400 + kSquare / 2 - 4 + 2, 300 + kSquare / 2 - 6 + 3}));
    // Spot point: the rectangle's centre (320, 230) plus the offset (-1, 1).
    EXPECT_EQ(Str(spotTarget->GetPoint()), Str(POINT{320 - 1, 230 + 1}));
    animTarget->Activate();
    EXPECT_EQ(g_clickedAnim, anim);
    spotTarget->Activate();
    // The spot callback stores the item it is called with, so 7 shows that the spot's own action
    // ran.
    EXPECT_EQ(g_spotCalls, 7);
    // A spot switched off, and an anim without a picture, are passed over.
    SetSpotValue(7, 0);
    EXPECT_EQ(spotTarget->IsEnabled(), 0);
    AnimSetImage(anim, 2);
    s.module.AnimList()->StepAll();
    EXPECT_EQ(animTarget->IsEnabled(), 0);
    // Without a picture, the anim's point falls back to its bare position, and the offset is not
    // added.
    EXPECT_EQ(Str(animTarget->GetPoint()), Str(POINT{400, 300}));
    // Removing the anim takes its target with it.
    RemoveAnim(anim);
    EXPECT_EQ(s.Scanner().GetTarget(animSlot), nullptr);
}

TEST(Scanner, ASingleTargetCanBeSwitchedOffAndAnEmptySlotIsLeftAlone) {
    ScannerTest s;
    s.AddThree();
    // Slot 1 holds square 1's target. Slots 50 and -1 hold none and are left as they are.
    EnableScanTarget(1, 0);
    EnableScanTarget(50, 0);  // holds none
    EnableScanTarget(-1, 0);
    EXPECT_EQ(s.Scanner().GetTarget(50), nullptr);
    s.Scanner().Restart();
    std::vector<int> walk;
    for (int i = 0; i < 3; ++i) {
        walk.push_back(s.CurrentSquare());
        s.StepOnce(i == 0);
    }
    // Square 1 is skipped: 0, 2, then a wrap back to 0.
    EXPECT_EQ(walk, (std::vector<int>{0, 2, 0}));
    EnableScanTarget(1, 1);
    EXPECT_TRUE(s.Scanner().GetTarget(1)->IsEnabled());
}

std::vector<int16_t> g_scanNotices;

TEST(Scanner, SuspendingHoldsScanningOffOnlyWhenItMayAndResumingUndoesOnlyASuspension) {
    struct Case {
        const char* what;
        bool switchInput, locked, scanning;
        bool suspended;
    };
    const Case cases[] = {
        {"switch input allowed, scanning on", true, false, true, true},
        {"switch input not allowed", false, false, true, false},
        {"the scan chord locked", true, true, true, false},
        {"scanning switched off by the user", true, false, false, false},
    };
    for (const Case& c : cases) {
        ScannerTest s;
        g_scanNotices.clear();
        // Records each code; here a suspension reports 3 and the following resume reports 2.
        s.table.onScanModeChange = [](int16_t code) { g_scanNotices.push_back(code); };
        s.module.Settings().switchInput = c.switchInput ? 1 : 0;
        s.module.SetScanToggleLock(c.locked);
        s.Scanner().SetActive(c.scanning);
        // Suspends only in the first case, where switch input is allowed, the chord is not locked
        // and scanning is on.
        SuspendScanning();
        EXPECT_EQ(IsScanning(), c.scanning && !c.suspended ? 1 : 0) << c.what;
        ResumeScanning();
        // Resuming brings scanning back to its state before the suspend in every case.
        EXPECT_EQ(IsScanning(), c.scanning ? 1 : 0) << c.what;
        const std::vector<int16_t> notices =
            c.suspended ? std::vector<int16_t>{3, 2} : std::vector<int16_t>{};
        EXPECT_EQ(g_scanNotices, notices) << c.what;
        // A second resume finds nothing suspended.
        s.Scanner().SetActive(false);
        ResumeScanning();
        EXPECT_EQ(IsScanning(), 0) << c.what;
    }
}

}  // namespace
