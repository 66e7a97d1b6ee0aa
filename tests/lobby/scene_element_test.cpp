// The menu's elements: hit tests on their pictures, glides, show and hide, buttons that act once,
// shared generated pictures, scripts and cues read from outside data, press tracking, and the
// pointer tracking that a resting pointer leaves with nothing to do.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/anim_api.h"
#include "engine/core/engine_api.h"
#include "engine/core/idle_list.h"
#include "engine/graphics/lum_anim.h"
#include "lobby/lobby_scene_table.h"
#include "lobby/menu_runtime.h"
#include "lobby/runtime/timed_event.h"
#include "lobby/scene_element.h"
#include "lobby/scene_stack.h"
#include "platform/win/input.h"
#include "platform/win/window.h"
#include "tests/lobby/runtime_scene.h"
#include "tests/support/windowing.h"
#include "tools/archive/anim_script_item.h"
#include "tools/archive/narration_items.h"

namespace {

using lumen::test::RuntimeScene;
using lumen::tools::ArchiveWriter;

// Picture 50: 4 x 4, its top-left pixel transparent.
ArchiveWriter FourByFour() {
    // Picture 50 is 4 x 4 in colour 20 with its (0, 0) pixel transparent. Picture 51 is filled
    // with colour 30.
    ArchiveWriter scene;
    scene.Add("SPR", 2050, lumen::test::SpriteItem(lumen::test::Picture(4, 4, [](int x, int y) {
                  return uint8_t(x == 0 && y == 0 ? 0 : 20);
              })));
    scene.Add(
        "SPR", 2051,
        lumen::test::SpriteItem(lumen::test::Picture(4, 4, [](int, int) { return uint8_t(30); })));
    return scene;
}

// What the element was asked to run.
class RecordingElement : public SceneElement {
public:
    using SceneElement::SceneElement;
    // Logs opcode:operand, then passes the call on so the element still runs it. The other
    // overrides work the same way.
    void AddInstr(int16_t opcode, int32_t operand) override {
        steps.push_back(std::to_string(opcode) + ":" + std::to_string(operand));
        SceneElement::AddInstr(opcode, operand);
    }
    int16_t SetImage(int16_t id, bool share) override {
        steps.push_back("image " + std::to_string(id));
        return SceneElement::SetImage(id, share);
    }
    void MoveBy(ShortPoint delta) override {
        moves.push_back(delta);
        SceneElement::MoveBy(delta);
    }
    std::vector<std::string> steps;
    std::vector<ShortPoint> moves;
};

class Notified : public SceneNode {
public:
    // Keeps every notification code and answers 1.
    int16_t OnNotify(int16_t code, void*) override {
        codes.push_back(code);
        return 1;
    }
    std::vector<int16_t> codes;
};

// The element sits at (10, 10), so picture 50 covers screen x and y from 10 to 13. The clip is in
// picture coordinates and half-open. (12, 12) is picture (2, 2), inside {1, 1, 3, 3}, while (13,
// 13) is picture (3, 3), outside it.
TEST(SceneElement, HitTestsTheVisiblePartOfThePictureOnOpaquePixels) {
    RuntimeScene s(FourByFour());
    struct Case {
        const char* what;
        ShortPoint offset;
        ShortRect clip;
        bool hidden;
        ShortPoint point;
        bool hit;
    } cases[] = {
        {"an opaque pixel", {}, kRuntimeScreen, false, {11, 11}, true},
        {"the transparent pixel", {}, kRuntimeScreen, false, {10, 10}, false},
        {"past the picture", {}, kRuntimeScreen, false, {14, 11}, false},
        {"hidden", {}, kRuntimeScreen, true, {11, 11}, false},
        {"inside the clip", {}, {1, 1, 3, 3}, false, {12, 12}, true},
        {"outside the clip", {}, {1, 1, 3, 3}, false, {13, 13}, false},
        // Moved by its offset, the visible part reaches past the picture's pixels.
        {"offset, beyond the pixels", {3, 0}, kRuntimeScreen, false, {15, 11}, false},
        {"offset, on the pixels", {3, 0}, kRuntimeScreen, false, {13, 11}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneElement e(nullptr, {10, 10}, -1, 50, false);
        e.SetOffset(c.offset);
        e.SetClip(c.clip, false);
        if (c.hidden) e.Hide(0);
        EXPECT_EQ(e.HitTest(c.point), c.hit);
    }
}

TEST(SceneElement, GlidesInTenTruncatedStepsAndOneForTheRest) {
    RuntimeScene s(FourByFour());
    // Glide splits the distance into ten steps of distance / 10, cut toward zero. The remainder
    // goes in an eleventh step. For (25, -7): ten steps of (2, 0), then (25 - 20, -7 - 0) = (5,
    // -7).
    RecordingElement e(nullptr, {100, 100}, -1, 50, false);
    e.Glide({25, -7});
    std::vector<ShortPoint> expected(10, ShortPoint{2, 0});
    expected.push_back({5, -7});
    EXPECT_EQ(e.moves, expected);
    EXPECT_EQ(e.GetPoint(), (ShortPoint{125, 93}));
    e.moves.clear();
    e.Glide({0, 0});
    EXPECT_TRUE(e.moves.empty());
    // From (125, 93) to (125, 103) is (0, 10). It divides evenly, so there is no eleventh step.
    e.GlideTo({125, 103});
    EXPECT_EQ(e.moves, std::vector<ShortPoint>(10, ShortPoint{0, 1})) << "no remainder";
}

TEST(SceneElement, ShowingAShownElementOrHidingAHiddenOneAddsNothing) {
    RuntimeScene s(FourByFour());
    RecordingElement e(nullptr, {10, 10}, -1, 50, false);
    // Already shown, so Show adds no instruction. Likewise the second Hide adds nothing.
    e.Show(0);
    EXPECT_TRUE(e.steps.empty());
    e.Hide(0);
    e.Hide(0);
    EXPECT_EQ(e.steps, std::vector<std::string>{"1:2"});
    e.Show(0);
    // Showing again adds opcode 1 with the element's picture id, 50.
    EXPECT_EQ(e.steps, (std::vector<std::string>{"1:2", "1:50"}));
    EXPECT_TRUE(e.IsShown());
}

TEST(ButtonElement, ActsOnceThenDeclinesClicksAndScanning) {
    RuntimeScene s(FourByFour());
    // The scene stack has to exist for the button's end-of-scene request.
    CreateSceneStack();
    Notified owner;
    ExitButton button(&owner, {10, 10}, -1, 50, 51, 2, false);
    EXPECT_GE(button.AddScanTarget({0, 0}, 1), 0);
    // A click on an opaque pixel shows the pressed picture 51, asks for the scene's end and
    // notifies the owner with 101.
    EXPECT_EQ(button.OnClickAt({11, 11}, 0), 1);
    EXPECT_EQ(GetAnimImage(button.Anim()), 51) << "shows its pressed picture";
    EXPECT_EQ(SceneRequestValue(), kSceneRequestEnd);
    EXPECT_EQ(owner.codes, std::vector<int16_t>{101});
    // After acting once, the button answers 0 to clicks and refuses to become a scan target.
    EXPECT_EQ(button.OnClickAt({11, 11}, 0), 0);
    EXPECT_EQ(owner.codes.size(), 1u);
    EXPECT_EQ(button.AddScanTarget({0, 0}, 1), -1);
    ClearSceneStack();
}

TEST(SceneElement, IdenticalGeneratedPicturesMadeWithShareEndUpAsOne) {
    RuntimeScene s;
    CreateMenuRuntime();
    const int16_t first = CreateImage(4, 4, 1), second = CreateImage(4, 4, 1);
    ASSERT_GT(second, 0);
    {
        // Both elements ask to share identical generated pictures, so b is handed first and second
        // is freed.
        SceneElement a(nullptr, {0, 0}, -1, first, true);
        SceneElement b(nullptr, {0, 0}, -1, second, true);
        EXPECT_EQ(b.Image(), first);
        EXPECT_EQ(IsGeneratedImage(second), 0) << "the second picture is freed";
        EXPECT_EQ(IsGeneratedImage(first), 1);
    }
    // Leaving the block destroys both elements. The picture is freed when its last user goes.
    EXPECT_EQ(IsGeneratedImage(first), 0) << "freed with its last user";
    DestroyMenuRuntime();
}

TEST(SceneElement, AGeneratedPictureLeftByItsLastUserGoesWithTheSwapThatStopsShowingIt) {
    RuntimeScene s(FourByFour());
    CreateMenuRuntime();
    const int16_t made = CreateImage(4, 4, 1);
    ASSERT_GT(made, 0);
    {
        SceneElement e(nullptr, {0, 0}, -1, made, true);
        // Runs the pending animation steps, so the element is showing made before the swap is
        // queued.
        e.WaitAnim();
        e.SetImage(50, true);
        EXPECT_EQ(IsGeneratedImage(made), 1) << "still shown until the swap runs";
        e.WaitAnim();
        EXPECT_EQ(GetAnimImage(e.Anim()), 50);
        EXPECT_EQ(IsGeneratedImage(made), 0) << "freed by the swap";
    }
    DestroyMenuRuntime();
}

// Builds a raw item from bytes, for data that MakeAnimScriptItem would not produce.
std::vector<uint8_t> Bytes(std::initializer_list<uint8_t> bytes) {
    return bytes;
}

TEST(SceneElement, ScriptsStopAtTheEndMarkOrTheItemsEnd) {
    using lumen::tools::MakeAnimScriptItem;
    struct Case {
        const char* what;
        std::vector<uint8_t> item;
        std::vector<std::string> steps;
    } cases[] = {
        {"pictures become picture changes; a last wait gets an end",
         MakeAnimScriptItem({{1, 51}, {3, 10}, {21, 50}, {3, 4}}),
         {"image 51", "1:51", "3:10", "image 50", "1:50", "3:4", "0:0"}},
        {"a move ends the script as it is",
         MakeAnimScriptItem({{2, lumen::tools::AnimScriptPoint(5, -1)}}),
         {"2:" + std::to_string(lumen::tools::AnimScriptPoint(5, -1))}},
        {"the end mark first: nothing", MakeAnimScriptItem({}), {}},
        {"no end mark: the records the item holds",
         Bytes({3, 0, 7, 0, 0, 0, 3, 0, 9, 0, 0}),
         {"3:7", "0:0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ArchiveWriter scene = FourByFour();
        scene.Add("ANI", 2060, c.item);
        RuntimeScene s(scene);
        RecordingElement e(nullptr, {10, 10}, -1, 50, false);
        // Only script 60 exists. Ids -1 and 61 must add no steps.
        e.RunScript(60);
        e.RunScript(-1);
        e.RunScript(61);  // missing
        EXPECT_EQ(e.steps, c.steps);
    }
}

TEST(SceneElement, ACueSetsTheLastMarkedPictureUnlessItsCountOverrunsTheItem) {
    // Of the four entries, the last one marked 1 names 2052, which the element takes. With the
    // count overrunning the item, the list is rejected and the picture stays 50.
    std::vector<uint8_t> good = *lumen::tools::MakeCueListItem(
        {{0, 1, 2051}, {100, 0, 2050}, {200, 1, 2052}, {300, 0, 2050}});
    std::vector<uint8_t> overrun = good;
    overrun[0] = 9;  // nine entries said, four there
    struct Case {
        const char* what;
        std::vector<uint8_t> item;
        int16_t image;
    } cases[] = {
        {"the last entry marked 1 wins", good, 2052},
        {"a count beyond the item: no list", overrun, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ArchiveWriter scene = FourByFour();
        scene.Add("CUE", 2070, c.item);
        RuntimeScene s(scene);
        SceneElement e(nullptr, {10, 10}, -1, 50, false);
        e.Hide(0);  // a hidden element plays the sound alone (none before the runtime is ready)
        EXPECT_EQ(e.PlayCue(70, 1), 0);
        EXPECT_EQ(e.Image(), c.image);
    }
}

// The hand on the button during a press: what it does at each engine tick.
struct Hand {
    int releaseAtTick = 0;
    int leaveAtTick = -1;  // moves the pointer off the scene
    int backAtTick = -1;   // and back over it
    int ticks = 0;
    POINT inside{}, outside{};
};
// A global, because the engine's tick hook is a plain function with no context.
Hand g_hand;

// Runs on every engine tick: moves the cursor off or back, and releases the button at
// releaseAtTick.
void MoveHand() {
    ++g_hand.ticks;
    if (g_hand.ticks == g_hand.leaveAtTick) SetCursorPos(g_hand.outside.x, g_hand.outside.y);
    if (g_hand.ticks == g_hand.backAtTick) SetCursorPos(g_hand.inside.x, g_hand.inside.y);
    if (g_hand.ticks == g_hand.releaseAtTick) lumen::test::HoldKeys({VK_LBUTTON}, false);
}

TEST(SceneElement, TrackingAPressKeepsTheProgramRunningUntilTheRelease) {
    struct Case {
        const char* what;
        int leaveAt, backAt;
        int16_t answer;
    } cases[] = {
        {"released over the element", -1, -1, 1},
        {"dragged off and released outside", 3, -1, 0},
        {"dragged off and back", 3, 6, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Two pictures as large as the scene, so that any point of the view is over them.
        ArchiveWriter archive;
        for (uint16_t id : {2052, 2053})
            archive.Add("SPR", id,
                        lumen::test::SpriteItem(lumen::test::Picture(
                            640, 480, [id](int, int) { return uint8_t(id - 2030); })));
        RuntimeScene s(archive);
        CreateMenuRuntime();
        CreateSceneStack();
        g_hand = Hand{};
        g_hand.leaveAtTick = c.leaveAt;
        g_hand.backAtTick = c.backAt;
        g_hand.releaseAtTick = 10;
        // The screen point of scene point (100, 100).
        GetCursorPos(&g_hand.inside);
        const ShortPoint seen = LobbyPointer::GetPointerPoint();
        // GetPointerPoint reports the cursor in scene coordinates. The difference from (100, 100)
        // shifts the screen cursor onto that scene point.
        g_hand.inside.x += 100 - seen.x;
        g_hand.inside.y += 100 - seen.y;
        // 2000 pixels further on lies outside the 640 x 480 scene and the 100 x 100 window.
        g_hand.outside = POINT{g_hand.inside.x + 2000, g_hand.inside.y + 2000};
        SetCursorPos(g_hand.inside.x, g_hand.inside.y);
        lumen::test::g_archiveTestScene.onTick = MoveHand;
        SceneNode scene;
        RecordingElement e(&scene, {0, 0}, -1, 52, false);
        lumen::test::HoldKeys({VK_LBUTTON}, true);
        // TrackPress shows 53 while the press is over the element and returns 1 only if the button
        // comes up over it. Otherwise the element goes back to 52.
        EXPECT_EQ(e.TrackPress(53, 52), c.answer);
        EXPECT_GE(g_hand.ticks, 10) << "the engine ticked on while the button was held";
        EXPECT_EQ(GetAnimImage(e.Anim()), c.answer ? 53 : 52);
        lumen::test::g_archiveTestScene.onTick = nullptr;
        ClearSceneStack();
        DestroyMenuRuntime();
    }
}

// Puts the pointer at the scene point.
void PointAt(int x, int y) {
    POINT screen;
    GetCursorPos(&screen);
    // The same mapping: shifts the screen cursor by the scene point's difference from where the
    // pointer is seen.
    const ShortPoint seen = LobbyPointer::GetPointerPoint();
    SetCursorPos(screen.x + x - seen.x, screen.y + y - seen.y);
}

class PointerLog : public SceneNode {
public:
    int16_t OnPointerEnter(void* sender, ShortPoint) override {
        log.push_back("enter " + Name(sender));
        return 1;
    }
    int16_t OnPointerMove(void* sender, ShortPoint) override {
        log.push_back("move " + Name(sender));
        return 1;
    }
    int16_t OnPointerLeave(void* sender) override {
        log.push_back("leave " + Name(sender));
        return 1;
    }
    // Tells the two elements apart by the sender pointer, which is compared with first.
    std::string Name(void* sender) const { return sender == first ? "first" : "second"; }
    void* first = nullptr;
    std::vector<std::string> log;
};

TEST(SceneElement, ThePointerEntersMovesOverAndLeavesTheElementsItIsOver) {
    // Picture 52 fills the scene's left half, 53 its right half.
    ArchiveWriter archive;
    archive.Add("SPR", 2052, lumen::test::SpriteItem(lumen::test::Picture(320, 480, [](int, int) {
                    return uint8_t(22);
                })));
    archive.Add("SPR", 2053, lumen::test::SpriteItem(lumen::test::Picture(320, 480, [](int, int) {
                    return uint8_t(23);
                })));
    RuntimeScene s(archive);
    CreateMenuRuntime();
    PointerLog owner;
    SceneElement left(&owner, {0, 0}, -1, 52, false);
    SceneElement right(&owner, {320, 0}, -1, 53, false);
    // Senders arrive as HotSpotElement pointers, so first is stored through the same cast.
    owner.first = static_cast<HotSpotElement*>(&left);
    auto pointAt = [](int x, int y) {
        PointAt(x, y);
        HotSpotElement::TrackPointer();
    };
    // The log expects enter on the first point, move on the second, then leave and enter at x =
    // 400 on the right half.
    pointAt(100, 100);
    pointAt(110, 100);
    pointAt(400, 100);
    left.Hide(0);
    left.WaitAnim();    // its picture goes with its next step
    pointAt(100, 100);  // over nothing shown: the right one is left
    right.Hide(0);      // not focused any more: nothing
    EXPECT_EQ(owner.log, (std::vector<std::string>{"enter first", "move first", "leave first",
                                                   "enter second", "leave second"}));
    // Leaving the right element over empty space clears the focus, so the Hide after it has
    // nothing to leave.
    EXPECT_EQ(HotSpotElement::Focused(), nullptr);
    right.Show(0);
    pointAt(400, 100);
    EXPECT_EQ(HotSpotElement::Focused(), &right);
    right.Hide(0);
    EXPECT_EQ(owner.log.back(), "leave second") << "hiding the focused element leaves it";
    EXPECT_EQ(HotSpotElement::Focused(), nullptr);
    DestroyMenuRuntime();
}

// The scene's tick has something to do only when a tracking would see something new (the
// pointer moved, or an element came or went) or a timed event is scheduled: a menu at rest lets
// the program sleep through its ticks.
TEST(SceneElement, APointerAtRestOverTheSameElementsLeavesTheScenesTickNothingToDo) {
    RuntimeScene s(FourByFour());
    CreateMenuRuntime();
    // Installs the tracking and the at-rest check that TickAtRest consults.
    SetPointerTracker(&HotSpotElement::TrackPointer, &HotSpotElement::PointerAtRest);
    SceneNode scene;
    SceneElement element(&scene, {10, 10}, -1, 50, false);
    EXPECT_FALSE(scene.TickAtRest()) << "nothing tracked yet";
    scene.Tick();
    // After one tick has tracked the pointer over the same elements, nothing is new.
    EXPECT_TRUE(scene.TickAtRest());
    std::unique_ptr<SceneElement> other;
    TimedEvent event(&scene);
    struct Case {
        const char* what;
        std::function<void()> change;
        bool afterATick;
        std::function<void()> undo;
    };
    // A pointer move or an element coming or going is absorbed by one tick. A scheduled event,
    // even 600 ticks away, keeps the tick busy until it is unscheduled.
    const Case cases[] = {
        {"the pointer moved",
         [] {
             POINT p;
             GetCursorPos(&p);
             SetCursorPos(p.x + 3, p.y + 1);
         },
         true, [] {}},
        {"an element came",
         [&] {
             other = std::make_unique<SceneElement>(&scene, ShortPoint{20, 20}, -1, 51, false);
         },
         true, [] {}},
        {"an element went", [&] { other.reset(); }, true, [] {}},
        {"a timed event is scheduled", [&] { event.Start(600, int32_t(GetTicks())); }, false,
         [&] { event.Unschedule(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        EXPECT_FALSE(scene.TickAtRest());
        scene.Tick();
        EXPECT_EQ(scene.TickAtRest(), c.afterATick);
        c.undo();
        scene.Tick();
        EXPECT_TRUE(scene.TickAtRest());
    }
    SetPointerTracker(nullptr, nullptr);
    DestroyMenuRuntime();
}

// An element that moves under a resting pointer is seen by the tracking, as one that comes is:
// the scene's tick does not rest through the move, and the element takes the focus.
TEST(SceneElement, AnElementThatMovesUnderARestingPointerIsFocused) {
    RuntimeScene s(FourByFour());
    // The menu's callback hands the elements their animation signals.
    SceneTable menu{};
    // Fills the scene table, whose animation callback is then routed to the test scene so the
    // element receives its animation signals.
    InstallLobbySceneTable(&menu);
    lumen::test::g_archiveTestScene.onAnimCallback = menu.onAnimCallback;
    CreateMenuRuntime();
    SetPointerTracker(&HotSpotElement::TrackPointer, &HotSpotElement::PointerAtRest);
    SceneNode scene;
    SceneElement element(&scene, {10, 10}, -1, 50, false);
    PointAt(100, 100);
    scene.Tick();
    ASSERT_TRUE(scene.TickAtRest());
    ASSERT_EQ(HotSpotElement::Focused(), nullptr);
    // Puts 4 x 4 picture 50 over x and y from 99 to 102, so the resting pointer at (100, 100)
    // lands on its opaque pixel (1, 1).
    element.MoveTo({99, 99});
    element.WaitAnim();
    // As the engine does: the scene ticks only while its tick has something to do.
    for (int i = 0; i < 3 && !scene.TickAtRest(); ++i)
        scene.Tick();
    EXPECT_EQ(HotSpotElement::Focused(), static_cast<HotSpotElement*>(&element));
    SetPointerTracker(nullptr, nullptr);
    DestroyMenuRuntime();
}

}  // namespace
