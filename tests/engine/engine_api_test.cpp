// The flat engine calls on a started engine whose scene 2 is drawn from small generated pictures
// with its origin at (30, 20): busy stretches and queued input, waits and engine ticks, screen
// updates, statics, images made at run time, items, scene ids, switches and idle callbacks.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/engine_api.h"
#include "engine/core/idle_list.h"
#include "engine/core/loaded_item_list.h"
#include "engine/graphics/dirty_rect_list.h"
#include "engine/graphics/image_cache.h"
#include "engine/graphics/lum_static.h"
#include "engine/graphics/sprite.h"
#include "engine/graphics/static_list.h"
#include "platform/win/input.h"
#include "platform/win/message_queue.h"
#include "platform/win/process.h"
#include "tests/engine/api_scene.h"
#include "tests/engine/drawing_fixture.h"

namespace {

using namespace lumen::test::api_scene;

// Each step posts a mouse press, a key press and a WM_USER message, then makes the call. BeginBusy
// leaves all three queued, while EndBusy drops the two input messages and keeps WM_USER. The
// counts go 1, 2, 1, 0, and the arrow only comes back once the count is 0 again.
TEST(EngineApi, BusyStretchesNestShowTheWaitCursorAndEachEndDropsQueuedInput) {
    ApiScene s;
    ASSERT_EQ(s.module.BusyCount(), 0);
    const HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW), wait = LoadCursor(nullptr, IDC_WAIT);
    // One row of the table: the call to make, the busy count expected after it, and the cursor
    // expected after it.
    struct Step {
        void (*call)();
        int count;
        HCURSOR cursor;
    } steps[] = {
        {BeginBusy, 1, wait}, {BeginBusy, 2, wait}, {EndBusy, 1, wait}, {EndBusy, 0, arrow}};
    for (const Step& step : steps) {
        // Input is queued before every call, so each step shows on its own whether that call
        // flushed input.
        PostMessage(s.window, WM_LBUTTONDOWN, 0, 0);
        PostMessage(s.window, WM_KEYDOWN, 'A', 0);
        PostMessage(s.window, WM_USER, 0, 0);
        step.call();
        EXPECT_EQ(s.module.BusyCount(), step.count);
        EXPECT_EQ(GetCursor(), step.cursor) << step.count;
        const std::vector<UINT> left = s.TakeQueued();
        // The expectation is chosen by comparing function pointers: only EndBusy steps expect the
        // input messages to be gone.
        const bool ended = step.call == EndBusy;
        EXPECT_EQ(left.size(), ended ? 1u : 3u) << step.count;
        EXPECT_EQ(left.back(), UINT(WM_USER)) << step.count;
    }
    // An end without its begin (a scene change in between set the counter to 0) leaves the
    // counter at 0, so the next stretch is busy again.
    EndBusy();
    EXPECT_EQ(s.module.BusyCount(), 0);
    EXPECT_EQ(GetCursor(), arrow);
    BeginBusy();
    EXPECT_EQ(s.module.BusyCount(), 1);
    EXPECT_EQ(GetCursor(), wait);
}

// Non-null cursors from SetCursors are used by SetWaitCursor and SetArrowCursor in place of the
// system wait and arrow cursors. Passing null for both makes SetWaitCursor show IDC_WAIT again.
TEST(EngineApi, CustomCursorsReplaceTheSystemOnesWhileSet) {
    ApiScene s;
    const HCURSOR cross = LoadCursor(nullptr, IDC_CROSS), no = LoadCursor(nullptr, IDC_NO);
    s.module.SetCursors(cross, no);
    SetWaitCursor();
    EXPECT_EQ(GetCursor(), no);
    SetArrowCursor();
    EXPECT_EQ(GetCursor(), cross);
    s.module.SetCursors(nullptr, nullptr);
    SetWaitCursor();
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_WAIT));
}

// FlushInput is checked with three masks. A zero mask keeps every posted message, and both 6 and
// 0xFFFF drop the whole input list. The messages in the other list stay in every case, and the
// call returns 0 each time.
TEST(EngineApi, FlushInputDropsEveryMouseAndKeyMessageForAnyNonZeroMask) {
    ApiScene s;
    const std::vector<UINT> input = {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_RBUTTONUP, WM_MBUTTONDBLCLK,
                                     WM_KEYDOWN,   WM_CHAR,        WM_SYSKEYUP,  0x108};
    // Just outside both ranges.
    const std::vector<UINT> other = {WM_USER, 0x109, WM_MBUTTONDBLCLK + 1, WM_TIMER};
    // Both the input and the other messages are posted again for each mask, because TakeQueued
    // drains the queue at the end of every round.
    for (uint16_t mask : {uint16_t(0), uint16_t(6), uint16_t(0xFFFF)}) {
        for (UINT kind : input)
            PostMessage(s.window, kind, 0, 0);
        for (UINT kind : other)
            PostMessage(s.window, kind, 0, 0);
        EXPECT_EQ(FlushInput(mask), 0);
        std::vector<UINT> left = s.TakeQueued();
        std::vector<UINT> expected = other;
        // With mask 0 nothing is flushed, so the input messages are expected to remain as well.
        if (mask == 0) expected.insert(expected.begin(), input.begin(), input.end());
        // Both lists are sorted so they compare as multisets; the test makes no claim about the
        // order of what is left.
        std::sort(left.begin(), left.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(left, expected) << "mask " << mask;
    }
}

// The press is posted before the release. PeekClick answers 1 whenever a press is waiting. With a
// non-zero remove it takes the press and the release, and a lone release is taken too, leaving 0
// messages. With remove 0, both stay queued, which gives the 2 in the first row.
TEST(EngineApi, PeekClickAnswersForAWaitingPressAndTakesPressAndReleaseWhenAsked) {
    ApiScene s;
    // Fields: whether a release and a press are posted, the remove flag, the expected answer, and
    // the number of messages left.
    struct Case {
        bool up, down;
        uint16_t remove;
        int16_t answer;
        size_t left;
    } cases[] = {
        {true, true, 0, 1, 2},  {true, true, 1, 1, 0},   {true, false, 1, 0, 0},
        {false, true, 1, 1, 0}, {false, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        if (c.down) PostMessage(s.window, WM_LBUTTONDOWN, 0, 0);
        if (c.up) PostMessage(s.window, WM_LBUTTONUP, 0, 0);
        EXPECT_EQ(PeekClick(c.remove), c.answer) << c.up << c.down << c.remove;
        EXPECT_EQ(s.TakeQueued().size(), c.left) << c.up << c.down << c.remove;
    }
}

// Posts three activation notices: each engine tick takes one.
int TicksRunBy(ApiScene& s, void (*wait)()) {
    // The lParam values 0x7000 to 0x7002 mark each notice's place in the queue, so the count below
    // can see which ones were dispatched, and in what order.
    for (LPARAM i = 0; i < 3; ++i)
        PostMessage(s.window, WM_ACTIVATEAPP, 1, 0x7000 + i);
    // The recorder is cleared so that only messages dispatched inside wait() are counted.
    lumen::test::Recorded().clear();
    wait();
    int ticks = 0;
    // Ticks are counted only while the recorded notices come in sequence: a notice whose lParam is
    // not 0x7000 plus the current count is not counted.
    for (const auto& m : lumen::test::RecordedOf({WM_ACTIVATEAPP}))
        if (m.hwnd == s.window && m.lParam == 0x7000 + ticks) ++ticks;
    // Notices the wait did not reach are drained, so the next call starts from an empty queue.
    s.TakeQueued();
    return ticks;
}

// WaitTicks(0) runs exactly one engine tick. WaitTicks(2) runs at least one, and returns only
// after GetTicks has grown by 2 or more since before the call.
TEST(EngineApi, WaitTicksRunsOneTickForZeroAndTicksUntilTheCountHasGrown) {
    ApiScene s;
    EXPECT_EQ(TicksRunBy(s, [] { WaitTicks(0); }), 1);
    const uint32_t before = GetTicks();
    const int ticks = TicksRunBy(s, [] { WaitTicks(2); });
    EXPECT_GE(GetTicks(), before + 2);
    EXPECT_GE(ticks, 1);
}

// RequestBack sets the back flag and drops the queued press straight away. The quit only happens
// on the next tick, which also clears the flag.
TEST(EngineApi, ABackRequestDropsQueuedInputAndTheNextTickGoesBack) {
    ApiScene s;
    PostMessage(s.window, WM_LBUTTONDOWN, 0, 0);
    RequestBack();
    EXPECT_TRUE(s.module.BackRequested());
    EXPECT_TRUE(s.TakeQueued().empty());
    EXPECT_EQ(s.module.quits, 0);
    WaitTicks(0);  // on the first scene going back quits
    EXPECT_EQ(s.module.quits, 1);
    EXPECT_FALSE(s.module.BackRequested());
}

// Puts index 200 into a small area of the background and marks it dirty.
constexpr RECT kChanged{100, 100, 110, 104};
// The area is 10 by 4 pixels, with (105, 102) inside it. That point is what the screen-update test
// checks.
void ChangeBackground(ApiScene& s, bool markDirty) {
    for (int y = kChanged.top; y < kChanged.bottom; ++y)
        for (int x = kChanged.left; x < kChanged.right; ++x)
            s.BackgroundSurface()->SetPixelAt(x, y, 200);
    // When markDirty is false, the change is only in the background surface, and no update is
    // asked for.
    if (markDirty) s.module.AddDirtyRect(&kChanged);
}

// Codes 0, 3, 6, -1 and 11 all put the change on the screen and in the work surface. Code 5
// composes into the work surface only. An empty dirty list, or a scene that is leaving, draws
// nothing anywhere. The dirty list is emptied by the update except when leaving.
TEST(EngineApi, UpdateScreenWithDrawsPlainlyForUnknownCodesAndOnlyComposesForFive) {
    struct Case {
        int16_t code;
        bool dirty;
        bool leaving;
        bool onScreen;
        bool composed;
    } cases[] = {
        {0, true, false, true, true},    {3, true, false, true, true},
        {6, true, false, true, true},    {-1, true, false, true, true},
        {11, true, false, true, true},   {5, true, false, false, true},
        {0, false, false, false, false}, {0, true, true, false, false},
    };
    for (const Case& c : cases) {
        // A new scene for each case, so no earlier update has already drawn the change.
        ApiScene s;
        // Precondition: the sample point shows the background before the change, so a 200 there
        // can only come from this update.
        ASSERT_EQ(lumen::test::ScreenIndex(105, 102), Background(105, 102));
        // The dirty list is emptied so that kChanged is the only dirty area, and only when the
        // case asks for it.
        s.Dirty().RemoveAll();
        ChangeBackground(s, c.dirty);
        s.module.SetLeaving(c.leaving);
        UpdateScreenWith(c.code);
        // Leaving is turned off again at once, so it can only have affected the one update being
        // tested.
        s.module.SetLeaving(false);
        const std::string what = "code " + std::to_string(c.code) + (c.dirty ? "" : " clean") +
                                 (c.leaving ? " leaving" : "");
        EXPECT_EQ(lumen::test::ScreenIndex(105, 102), c.onScreen ? 200 : Background(105, 102))
            << what;
        EXPECT_EQ(s.module.WorkSurface().GetPixelAt(105, 102),
                  c.composed ? 200 : Background(105, 102))
            << what;
        // In the clean cases the dirty list was empty from the start, which still matches
        // !leaving.
        EXPECT_EQ(s.Dirty().IsEmpty(), !c.leaving) << what;
    }
}

// RedrawAll refills the background surface with the palette's white and draws the statics on it.
// It empties the dirty list but draws nothing, so the screen keeps what the earlier
// UpdateScreenWith(0) put there.
TEST(EngineApi, RedrawAllRebuildsTheBackgroundInWhiteWithTheStaticsAndDrawsNothing) {
    ArchiveWriter scene;
    scene.Add("SPR", 2010, Solid(6, 4, 77));
    ApiScene s(scene);
    // Image 10 finds picture 2010. The static sits at scene (5, 6), so it covers screen x from
    // kOriginX + 5 to + 10 and y from kOriginY + 6 to + 9.
    ASSERT_EQ(AddStaticAt(10, 5, 6, 0), 1);
    UpdateScreenWith(0);
    RedrawAll();
    EXPECT_TRUE(s.Dirty().IsEmpty());
    // White is looked up among palette indexes 10 to 245; the assertion below only requires the
    // answer to be at least 10.
    const int white = s.module.NearestPaletteIndex(RGB(255, 255, 255), 10, 245);
    ASSERT_GE(white, 10);
    // Only every third pixel in each direction is sampled.
    for (int y = 0; y < kHeight; y += 3)
        for (int x = 0; x < kWidth; x += 3) {
            const bool inStatic =
                x >= kOriginX + 5 && x < kOriginX + 11 && y >= kOriginY + 6 && y < kOriginY + 10;
            ASSERT_EQ(s.BackgroundSurface()->GetPixelAt(x, y), inStatic ? 77 : white)
                << x << "," << y;
            // The static's area shows 77 on screen because the update before RedrawAll drew it;
            // everywhere else the screen still shows the original background.
            ASSERT_EQ(lumen::test::ScreenIndex(x, y), inStatic ? 77 : Background(x, y))
                << x << "," << y;
        }
}

// Statics are numbered in the order they are added. Their positions are given in scene coordinates
// and land at the origin plus (x, y) on the background. Their images are reported by the number
// they were added with.
TEST(EngineApi, StaticsAreNumberedFromOneAndPlacedAndReportedInSceneCoordinates) {
    ArchiveWriter scene;
    scene.Add("SPR", 2010, Solid(6, 4, 77));
    scene.Add("SPR", 2011, Solid(3, 3, 78));
    ApiScene s(scene);
    EXPECT_EQ(AddStaticAt(10, 5, 6, 1), 1);
    EXPECT_EQ(AddStaticAt(2011, -2, 40, 1), 2);
    EXPECT_EQ(AddStaticAt(2, 9, 9, 0), 3);  // listed without a picture
    EXPECT_EQ(s.BackgroundSurface()->GetPixelAt(kOriginX + 5, kOriginY + 6), 77);
    EXPECT_EQ(s.BackgroundSurface()->GetPixelAt(kOriginX - 2, kOriginY + 40), 78);
    EXPECT_EQ(CountStatics(), 3);
    // The list's GetStatic(1) is the second static added, so the list counts from 0 while static
    // numbers count from 1.
    EXPECT_EQ(GetStaticNumber(s.module.StaticList()->GetStatic(1)), 2);
    EXPECT_EQ(GetStaticNumber(nullptr), 0);

    struct Info {
        int16_t result, image, x, y;
        bool operator==(const Info&) const = default;
    };
    std::vector<Info> walk;
    // Number 4 holds no static, so GetStaticInfo returns 0 and leaves the -9 values unwritten.
    for (int16_t n = 1; n <= 4; ++n) {
        Info info{0, -9, -9, -9};
        info.result = GetStaticInfo(n, &info.image, &info.x, &info.y);
        walk.push_back(info);
    }
    const std::vector<Info> expected = {
        {1, 10, 5, 6}, {1, 11, -2, 40}, {1, 2, 9, 9}, {0, -9, -9, -9}};
    EXPECT_EQ(walk, expected);

    // Numbers that hold no static are refused: nothing is written or deleted.
    for (int16_t number : {int16_t(0), int16_t(-1), int16_t(4), int16_t(101), int16_t(32767)}) {
        int16_t x = -9, y = -9;
        GetStaticPos(number, &x, &y);
        EXPECT_EQ(x, -9) << number;
        EXPECT_EQ(y, -9) << number;
        DeleteStatic(number);
    }
    EXPECT_EQ(CountStatics(), 3);
    int16_t x = 0, y = 0;
    GetStaticPos(2, &x, &y);
    EXPECT_EQ(x, -2);
    EXPECT_EQ(y, 40);

    // Deleting a static puts the background back under it.
    DeleteStatic(1);
    EXPECT_EQ(CountStatics(), 2);
    EXPECT_EQ(s.BackgroundSurface()->GetPixelAt(kOriginX + 5, kOriginY + 6),
              Background(kOriginX + 5, kOriginY + 6));
    // ClearStatics restores the background under each static that is left.
    ClearStatics();
    EXPECT_EQ(CountStatics(), 0);
    EXPECT_EQ(s.BackgroundSurface()->GetPixelAt(kOriginX - 2, kOriginY + 40),
              Background(kOriginX - 2, kOriginY + 40));
    // With no static at number 1, null output pointers are accepted.
    EXPECT_EQ(GetStaticInfo(1, nullptr, nullptr, nullptr), 0);
}

// The list holds 100 statics; the 101st add answers 0 instead of a number.
TEST(EngineApi, AFullStaticListAnswersZero) {
    ArchiveWriter scene;
    scene.Add("SPR", 2010, Solid(2, 2, 77));
    ApiScene s(scene);
    for (int i = 1; i <= 100; ++i)
        ASSERT_EQ(AddStaticAt(10, 0, 0, 0), i);
    EXPECT_EQ(AddStaticAt(10, 0, 0, 0), 0);
}

// A static is found when its overlap with the rectangle covers at least half of the rectangle's
// area or half of the static's. For example, {5, 0, 15, 10} overlaps static 1 by 5 x 10 = 50,
// which is half of both. {6, 0, 16, 10} overlaps by only 40. {60, 0, 119, 40} overlaps static 2 by
// 19 x 40 = 760, which is below half the rectangle (1180) and half the static (800).
TEST(EngineApi, FindStaticInRectWantsHalfOfTheRectangleOrHalfOfTheStatic) {
    ArchiveWriter scene;
    scene.Add("SPR", 2010, Solid(10, 10, 77));
    scene.Add("SPR", 2011, Solid(40, 40, 78));
    ApiScene s(scene);
    ASSERT_EQ(AddStaticAt(10, 0, 0, 0), 1);     // (0, 0) - (10, 10)
    ASSERT_EQ(AddStaticAt(11, 100, 0, 0), 2);   // (100, 0) - (140, 40)
    ASSERT_EQ(AddStaticAt(2, 300, 300, 0), 3);  // no picture: never found
    struct Case {
        RECT rect;
        int16_t found;
    } cases[] = {
        {{0, 0, 10, 10}, 1},   {{5, 0, 15, 10}, 1},      // half of both
        {{6, 0, 16, 10}, 0},   {{-10, -10, 30, 30}, 1},  // all of the static
        {{10, 0, 20, 10}, 0},  {{110, 10, 115, 15}, 2},  // touching; all of the rectangle
        {{60, 0, 119, 40}, 0}, {{300, 300, 310, 310}, 0}, {{5, 5, 5, 5}, 0},
    };
    for (const Case& c : cases) {
        // The rectangle is passed as four int16 values: left, top, right, bottom.
        const int16_t rect[4] = {int16_t(c.rect.left), int16_t(c.rect.top), int16_t(c.rect.right),
                                 int16_t(c.rect.bottom)};
        EXPECT_EQ(FindStaticInRect(rect), c.found)
            << c.rect.left << "," << c.rect.top << "," << c.rect.right << "," << c.rect.bottom;
    }
    EXPECT_EQ(FindStaticInRect(nullptr), 0);
}

// The search starts at the lower of 989 and limit - 1, and moves down past numbers already listed
// as 2000 + n. Limit 995 starts at 989, which is listed, so it gives 988. Limit 500 starts at 499.
// Numbers 1 and 2 are never given out, so a limit of 5 yields 3 and then -1, and limits of 3 or
// below yield -1 straight away.
TEST(EngineApi, NewBlankImageTakesTheHighestFreeNumberBelowTheLocalLimit) {
    struct Case {
        std::vector<uint16_t> items;
        int16_t limit;
        std::vector<int16_t> numbers;
    } cases[] = {
        {{}, 1000, {989, 988}}, {{2989, 2988}, 1000, {987, 986}},
        {{2989}, 995, {988}},   {{}, 500, {499, 498}},
        {{2004}, 5, {3, -1}},  // 2 and 1 never name an image of their own
        {{}, 3, {-1}},          {{}, 0, {-1}},
        {{}, -7, {-1}},
    };
    for (const Case& c : cases) {
        ArchiveWriter scene;
        // Run-time numbers are tested against the archive's 2000 + n names, so listing 2989 takes
        // number 989.
        for (uint16_t id : c.items)
            scene.Add("SPR", id, Solid(2, 2, 60));
        ApiScene s(scene);
        SetLocalIdLimit(c.limit);
        std::vector<int16_t> numbers;
        for (size_t i = 0; i < c.numbers.size(); ++i)
            numbers.push_back(NewBlankImage(1));
        EXPECT_EQ(numbers, c.numbers) << "limit " << c.limit;
    }
}

// The loop runs twice. Freeing the image at the end makes 989 free again, so the second round gets
// the same number with the other transparency.
TEST(EngineApi, ABlankImageGrowsByStampingAndIsGoneWhenFreed) {
    ArchiveWriter scene;
    scene.Add("SPR", 2010, SpriteItem(Picture(5, 3, [](int x, int y) {
                  return uint8_t(x == 0 ? 0 : 100 + x + 10 * y);
              })));
    ApiScene s(scene);
    for (int16_t transparent : {int16_t(0), int16_t(1)}) {
        const int16_t blank = NewBlankImage(transparent);
        ASSERT_EQ(blank, 989);
        // The blank image is in the cache under 2989, which is 2000 plus its number.
        CSprite* image = s.module.ImageCache()->Get(2989, 1);
        ASSERT_NE(image, nullptr) << "a blank image counts as loaded";
        EXPECT_EQ(image->IsTransparent(), transparent != 0);
        EXPECT_TRUE(image->IsComposed());
        int16_t w = -1, h = -1;
        GetImageSize(blank, &w, &h);
        EXPECT_EQ(w, 0);
        EXPECT_EQ(h, 0);

        // In the image's own pixels: the origin is not added.
        StampImageAt(blank, 10, 2, 1);
        GetImageSize(blank, &w, &h);
        EXPECT_EQ(w, 7);
        EXPECT_EQ(h, 4);
        // Growing the image keeps the same cached object.
        ASSERT_EQ(s.module.ImageCache()->Get(2989, 1), image);
        EXPECT_EQ(image->Bits()[1 * image->Stride() + 3], 101);
        EXPECT_EQ(image->Bits()[3 * image->Stride() + 6], 124);
        // Stamping a missing image, or into item 2, does nothing.
        StampImageAt(blank, 55, 0, 0);
        StampImageAt(2, 10, 0, 0);
        GetImageSize(blank, &w, &h);
        EXPECT_EQ(w, 7);

        // Once freed, the image has zero size and can no longer be preloaded.
        FreeImage(blank);
        GetImageSize(blank, &w, &h);
        EXPECT_EQ(w, 0);
        EXPECT_EQ(PreloadImage(blank), 0);
    }
}

// CreateImage(5, 3, 0) gives 5 by 3 pixels, with rows 8 bytes apart, 24 bytes in all, every byte
// 0. A 0 flag means not transparent. Only images made this way count as generated: a blank image,
// an archive picture and a number with no image all answer 0.
TEST(EngineApi, CreateImageMakesZeroedGeneratedPixels) {
    ArchiveWriter scene;
    scene.Add("SPR", 2010, Solid(2, 2, 60));
    ApiScene s(scene);
    const int16_t made = CreateImage(5, 3, 0);
    ASSERT_EQ(made, 989);
    CSprite* image = s.module.ImageCache()->Get(2989, 1);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Stride(), 8);
    EXPECT_EQ(image->Size(), 24);
    EXPECT_EQ(std::count(image->Bits(), image->Bits() + 24, 0), 24);
    EXPECT_FALSE(image->IsTransparent());
    EXPECT_EQ(IsGeneratedImage(made), 1);
    EXPECT_EQ(IsGeneratedImage(NewBlankImage(1)), 0);
    EXPECT_EQ(IsGeneratedImage(10), 0);
    EXPECT_EQ(IsGeneratedImage(77), 0);
    // A zero width, a negative height and a 32767 x 32767 size are each refused with -1.
    for (auto size : {std::pair<int16_t, int16_t>{0, 3}, {5, -1}, {32767, 32767}})
        EXPECT_EQ(CreateImage(size.first, size.second, 1), -1) << size.first << "x" << size.second;
    // 989 and 988 are already used by the two images above, so 987 is the next free number.
    EXPECT_EQ(CreateImage(1, 1, 1), 987) << "a refused size leaves its number free";
}

// A picture the archive lists keeps its number even when it cannot be loaded, and the search
// loads no picture to find a free number.
TEST(EngineApi, ARunTimeImageTakesANumberNoPictureHasWithoutLoadingAny) {
    ArchiveWriter scene;
    scene.Add("SPR", 2989, {1, 2, 3});  // damaged
    scene.Add("SPR", 2988, Solid(2, 2, 60));
    ApiScene s(scene);
    // 2989 and 2988 are both listed, so 989 and 988 are taken even though 2989 cannot be decoded.
    EXPECT_EQ(CreateImage(4, 4, 1), 987);
    EXPECT_EQ(s.module.ImageCache()->Find(2988), nullptr) << "nothing was loaded";
    EXPECT_EQ(s.module.ImageCache()->Find(2989), nullptr);
    // A picture asked for that no archive has is no picture: its number is free.
    EXPECT_EQ(PreloadImage(986), 0);
    // 987 went to the image created above, so the blank image gets 986.
    EXPECT_EQ(NewBlankImage(1), 986);
    int16_t width = 0, height = 0;
    GetImageSize(988, &width, &height);
    EXPECT_EQ(width, 2) << "the archive's picture is still itself";
    EXPECT_EQ(IsGeneratedImage(988), 0);
    EXPECT_EQ(IsGeneratedImage(987), 1);
}

// Both the number 10 and the full name 2010 find the 7 by 9 picture. Number 11 is not in the
// archive, item 2 is never an image, and -10 is not found. In each of these cases the size comes
// back as 0 by 0.
TEST(EngineApi, ImageQueriesAnswerZeroForMissingImagesAndItemTwo) {
    ArchiveWriter scene;
    scene.Add("SPR", 2010, Solid(7, 9, 60));
    ApiScene s(scene);
    struct Case {
        int16_t id;
        int16_t exists, width, height;
    } cases[] = {{10, 1, 7, 9}, {2010, 1, 7, 9}, {11, 0, 0, 0}, {2, 0, 0, 0}, {-10, 0, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(PreloadImage(c.id), c.exists) << c.id;
        int16_t w = -1, h = -1;
        GetImageSize(c.id, &w, &h);
        EXPECT_EQ(w, c.width) << c.id;
        EXPECT_EQ(h, c.height) << c.id;
    }
    // Null output pointers are accepted for an existing image.
    GetImageSize(10, nullptr, nullptr);
}

// SetSceneBackground(11) paints picture 2011 as the new background, draws the 4 by 4 static back
// on top of it, and marks the screen dirty.
TEST(EngineApi, SetSceneBackgroundDrawsTheNewPictureUnderTheStatics) {
    ArchiveWriter scene;
    scene.Add("SPR", 2010, Solid(4, 4, 77));
    scene.Add("SPR", 2011, Solid(kWidth, kHeight, 33));
    ApiScene s(scene);
    ASSERT_EQ(AddStaticAt(10, 0, 0, 1), 1);
    s.Dirty().RemoveAll();
    SetSceneBackground(11);
    EXPECT_EQ(s.BackgroundSurface()->GetPixelAt(kOriginX + 1, kOriginY + 1), 77);
    EXPECT_EQ(s.BackgroundSurface()->GetPixelAt(kOriginX + 5, kOriginY + 1), 33);
    EXPECT_FALSE(s.Dirty().IsEmpty());
    // The static's saved copy now holds the new background.
    DeleteStatic(1);
    EXPECT_EQ(s.BackgroundSurface()->GetPixelAt(kOriginX + 1, kOriginY + 1), 33);
}

// A bare number such as 5 resolves to item 2005 under the same tag. The empty item 2006 is found,
// with size 0. A wrong tag, a missing number, a negative number and 12005 are not found. When
// nothing is found, ReadItem returns null and still writes 0 to the size.
TEST(EngineApi, ItemsAreFoundAndReadWholeByTagAndResolvedId) {
    ArchiveWriter scene;
    const std::vector<uint8_t> bytes = lumen::test::Bytes(37, 5);
    scene.Add("AN_", 2005, bytes);
    scene.Add("AN_", 2006, {});
    ApiScene s(scene);
    const int32_t tag = MakeResTag("AN_");
    struct Case {
        int32_t tag;
        int16_t id;
        std::vector<uint8_t> bytes;
        bool found;
    } cases[] = {
        {tag, 5, bytes, true},   {tag, 2005, bytes, true},
        {tag, 6, {}, true},      {MakeResTag("SPR"), 5, {}, false},
        {tag, 7, {}, false},     {tag, -5, {}, false},
        {tag, 12005, {}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ItemExists(c.tag, c.id), c.found ? 1 : 0) << c.id;
        int32_t size = -1;
        // The -1 start value shows that ReadItem writes the size in every case.
        void* block = ReadItem(c.tag, c.id, &size);
        EXPECT_EQ(block != nullptr, c.found) << c.id;
        EXPECT_EQ(size, int32_t(c.bytes.size())) << c.id;
        if (block && size > 0) {
            const auto* data = static_cast<const uint8_t*>(block);
            EXPECT_EQ(std::vector<uint8_t>(data, data + size), c.bytes) << c.id;
        }
        // FreeItem is also called with the null block from the cases that find nothing.
        FreeItem(block);
    }
}

// With limit 500 and base 3000, number 520 reads 3520 from the secondary archive (width 3). Number
// 480 is below the limit and reads 2480. Number 995 is above 989 and reads 2995. The full names
// 3520 and 2520 are read as given.
TEST(EngineApi, LocalIdsFromTheLimitUpTo989ComeFromTheSecondaryScene) {
    ArchiveWriter scene, secondary;
    for (uint16_t id : {2480, 2520, 2995})
        scene.Add("SPR", id, Solid(1, 1, 60));
    secondary.Add("SPR", 3520, Solid(3, 2, 61));
    ApiScene s(scene, secondary);
    SetLocalIdLimit(500);
    SetSecondaryScene(3000);
    ASSERT_TRUE(s.module.GetResourceFile(3000)->IsOpen());
    struct Case {
        int16_t id;
        int16_t width;
    } cases[] = {{520, 3}, {480, 1}, {995, 1}, {3520, 3}, {2520, 1}};
    for (const Case& c : cases) {
        int16_t w = 0, h = 0;
        GetImageSize(c.id, &w, &h);
        EXPECT_EQ(w, c.width) << c.id;
    }
    // Entering the scene again sets both back, and closes the secondary archive; it also sets the
    // default delay and the busy counter back.
    SetAnimDelay(7);
    BeginBusy();
    RestartScene();
    EXPECT_EQ(s.module.LocalIdLimit(), 1000);
    EXPECT_EQ(s.module.SecondaryIdBase(), 0);
    EXPECT_EQ(GetAnimDelay(), 2);
    EXPECT_EQ(s.module.BusyCount(), 0);
    EXPECT_FALSE(s.module.GetResourceFile(3000)->IsOpen());
    int16_t w = 0, h = 0;
    // With the limit back at 1000, number 520 reads 2520 from the scene again, at width 1.
    GetImageSize(520, &w, &h);
    EXPECT_EQ(w, 1);
}

// With limit 500, numbers 600 and 989 are sent to the secondary base. None of these bases opens an
// archive, and the scene's own 2600 is not used in its place. The full name 2600 still loads.
TEST(EngineApi, SecondaryBasesOutsideTheArchivesOpenNothingAndFindNothing) {
    ArchiveWriter scene;
    scene.Add("SPR", 2600, Solid(1, 1, 60));
    ApiScene s(scene);
    SetLocalIdLimit(500);
    for (int16_t base : {int16_t(15000), int16_t(-3000), int16_t(32000), int16_t(0)}) {
        SetSecondaryScene(base);
        for (int16_t id : {int16_t(600), int16_t(989)}) {
            EXPECT_EQ(PreloadImage(id), 0) << base << " " << id;
            EXPECT_EQ(ItemExists(MakeResTag("SPR"), id), 0) << base << " " << id;
        }
    }
    EXPECT_EQ(PreloadImage(2600), 1);
}

// Codes 1, 2, 6, 7, 8, 9, 12, 13 and 14 each map to a fixed colour, and any other code gives
// black. The third value is stored as given.
TEST(EngineApi, TextColoursAreGivenAsColourCodesAndUnknownCodesAreBlack) {
    ApiScene s;
    struct Case {
        int16_t code;
        COLORREF colour;
    } cases[] = {{1, RGB(255, 255, 0)},  {2, RGB(255, 0, 0)},      {6, RGB(255, 0, 255)},
                 {7, RGB(0, 0, 255)},    {8, RGB(0, 255, 0)},      {9, RGB(0, 128, 0)},
                 {12, RGB(0, 255, 255)}, {13, RGB(128, 128, 128)}, {14, RGB(255, 255, 255)},
                 {0, RGB(0, 0, 0)},      {3, RGB(0, 0, 0)},        {-14, RGB(0, 0, 0)},
                 {270, RGB(0, 0, 0)}};
    for (const Case& c : cases) {
        // The foreground gets the code under test, the background gets 15 - code, and the third
        // value gets -code.
        SetTextColours(c.code, int16_t(15 - c.code), int16_t(-c.code));
        EXPECT_EQ(s.module.TextForeColour(), c.colour) << c.code;
        EXPECT_EQ(s.module.TextThirdValue(), -c.code) << c.code;
        // The code is now given as the background, so both slots are checked against the same
        // table.
        SetTextColours(14, c.code, 0);
        EXPECT_EQ(s.module.TextBackColour(), c.colour) << c.code;
    }
}

// GetRandom(n) stays from 0 to |n| - 1, and gives 0 for both 0 and 1. For -32768 the upper end is
// 32767, whose magnitude still fits in 16 bits.
TEST(EngineApi, GetRandomStaysBelowTheMagnitudeOfItsArgument) {
    ApiScene s;
    struct Case {
        int16_t n;
        int16_t low, high;
    } cases[] = {{0, 0, 0}, {1, 0, 0}, {-4, 0, 3}, {7, 0, 6}, {-32768, 0, 32767}};
    for (const Case& c : cases)
        for (int i = 0; i < 200; ++i) {
            const int16_t r = GetRandom(c.n);
            ASSERT_GE(r, c.low) << c.n;
            ASSERT_LE(r, c.high) << c.n;
        }
}

// The clip rectangle is in scene coordinates and the click is in screen coordinates. A click
// outside the rectangle beeps, and a rectangle with zero width or height turns clipping off. A
// click that is accepted is stored with the origin subtracted.
TEST(EngineApi, ClicksOutsideTheClipRectangleOnlyBeep) {
    ApiScene s;
    auto& backend = s.t.Windowing().Backend();
    struct Case {
        RECT clip;    // scene coordinates
        POINT click;  // screen
        bool beeps;
    } cases[] = {
        {{10, 10, 50, 50}, {kOriginX + 10, kOriginY + 10}, false},
        {{10, 10, 50, 50}, {kOriginX + 50, kOriginY + 20}, true},
        {{10, 10, 50, 50}, {15, 15}, true},
        {{10, 10, 10, 50}, {600, 400}, false},  // empty: no clip
        {{0, 0, 0, 0}, {600, 400}, false},
    };
    for (const Case& c : cases) {
        SetClipRect(int16_t(c.clip.left), int16_t(c.clip.top), int16_t(c.clip.right),
                    int16_t(c.clip.bottom));
        const int beeps = backend.Beeps();
        s.module.HandleClick(c.click);
        EXPECT_EQ(backend.Beeps() - beeps, c.beeps ? 1 : 0) << c.click.x << "," << c.click.y;
        // A beeping click leaves the last click point unchecked.
        if (c.beeps) continue;
        int16_t x = 0, y = 0;
        GetLastClickPoint(&x, &y);
        EXPECT_EQ(x, c.click.x - kOriginX);
        EXPECT_EQ(y, c.click.y - kOriginY);
    }
}

// Any non-zero flag turns a switch on, -1 and 2 included. The quit key is given the opposite flag
// in each round.
TEST(EngineApi, TheKeySwitchesTakeAnyNonZeroFlag) {
    ApiScene s;
    for (int16_t flag : {int16_t(0), int16_t(-1), int16_t(0), int16_t(2)}) {
        EnableAdultChord(flag);
        EnableQuitKey(int16_t(flag ? 0 : 1));
        EXPECT_EQ(s.module.OptionsChordEnabled(), flag != 0);
        EXPECT_EQ(s.module.CtrlQEnabled(), flag == 0);
    }
}

// The display is large when it is wider than 512 or higher than 342. 512x342 is class 0, 512x384
// is class 1, 640x400 is class 2, 640x480 is class 3, and other sizes are -1. The rectangle gives
// the screen with the origin subtracted, so its left and top are negative.
TEST(EngineApi, DisplayQueriesClassifyTheScreenAndGiveItInSceneCoordinates) {
    ApiScene s;
    struct Case {
        int width, height;
        int16_t large, sizeClass;
    } cases[] = {{512, 342, 0, 0}, {512, 343, 1, -1}, {513, 342, 1, -1}, {512, 384, 1, 1},
                 {640, 400, 1, 2}, {640, 480, 1, 3},  {800, 600, 1, -1}};
    for (const Case& c : cases) {
        s.module.SetScreen(c.width, c.height);
        EXPECT_EQ(IsLargeDisplay(), c.large) << c.width << "x" << c.height;
        int16_t rect[4] = {};
        EXPECT_EQ(GetDisplaySizeClass(rect), c.sizeClass) << c.width << "x" << c.height;
        EXPECT_EQ(rect[0], -kOriginX);
        EXPECT_EQ(rect[1], -kOriginY);
        EXPECT_EQ(rect[2], c.width - kOriginX);
        EXPECT_EQ(rect[3], c.height - kOriginY);
        // A null rectangle is accepted, and the class is still returned.
        EXPECT_EQ(GetDisplaySizeClass(nullptr), c.sizeClass);
    }
    // The screen size is set back to the scene's own size.
    s.module.SetScreen(kWidth, kHeight);
}

// Mask bit 1 matches a playpen user and bit 2 a network user, and the answer is 1 when any masked
// bit matches. For example, network with mask 1 answers 0, and with mask 3 it answers 1.
TEST(EngineApi, SettingsQueriesAndThePerUserMode) {
    ApiScene s;
    s.module.Settings().printingOn = 1;
    s.module.Settings().exitAllowed = 0;
    EXPECT_EQ(IsPrintingEnabled(), 1);
    EXPECT_EQ(IsExitAllowed(), 0);
    int16_t size = 0;
    EXPECT_NE(GetModuleSettings(&size), nullptr);
    // The settings block is 44 bytes long.
    EXPECT_EQ(size, 44);
    EXPECT_EQ(SaveModuleSettings(), 1);
    struct Case {
        bool playpen, network;
        int16_t mask, mode;
    } cases[] = {{true, false, 1, 1}, {false, true, 1, 0},  {false, true, 3, 1},
                 {true, true, 2, 1},  {false, false, 3, 0}, {true, false, 2, 0}};
    for (const Case& c : cases) {
        s.module.SetUser(c.playpen, c.network);
        EXPECT_EQ(IsPerUserMode(c.mask), c.mode) << c.playpen << c.network << c.mask;
    }
    s.module.SetUser(true, false);
    EXPECT_EQ(IsUnderPlaypen(), 1);
    s.module.SetUser(false, false);
}

// The idle callbacks of the tests record their runs here.
std::vector<std::string> g_runs;
void IdleA() {
    g_runs.push_back("a");
}
void IdleB() {
    g_runs.push_back("b");
}
void IdleWaits() {
    g_runs.push_back("wait begins");
    WaitTicks(1);
    g_runs.push_back("wait ends");
}
void IdleRearms() {
    g_runs.push_back("rearm");
    // The callback re-arms itself only while fewer than three runs have been recorded, which stops
    // the chain after three.
    if (g_runs.size() < 3) SetIdleCallback(1, IdleRearms);
}

// A period is n x 16 ms, so 300 gives 4,800 ms. The callback runs once when due and is then
// removed from the list, so later ticks do not run it again.
TEST(EngineApi, AnIdleCallbackRunsOnceWhenDueAndRearmingRestartsItsOwnPeriod) {
    ApiScene s;
    g_runs.clear();
    SetIdleCallback(300, IdleA);  // 4,800 ms
    s.Advance(1000);
    SetIdleCallback(5, IdleA);  // again: the 4,800 ms start from now, the new period is not used
    EXPECT_EQ(s.module.IdleList()->Count(), 1u);
    // 4,700 ms after the restart, so 100 ms before it is due.
    s.Advance(4700);
    s.module.Tick();
    EXPECT_TRUE(g_runs.empty());
    // 4,900 ms have now passed since the restart, which is past the 4,800 ms period.
    s.Advance(200);
    s.module.Tick();
    s.Advance(10000);
    s.module.Tick();
    EXPECT_EQ(g_runs, std::vector<std::string>{"a"});
    EXPECT_EQ(s.module.IdleList()->Count(), 0u);
    RemoveIdleCallback(IdleA);  // not listed: nothing
    RemoveIdleCallback(nullptr);
    // A null callback is not added to the list.
    SetIdleCallback(1, nullptr);
    EXPECT_EQ(s.module.IdleList()->Count(), 0u);

    // A callback that re-arms itself runs again one period later.
    g_runs.clear();
    // With a 16 ms period and 16 ms between ticks, each run re-arms in time for a later tick.
    // After three runs the callback stops re-arming, so the remaining ticks run nothing.
    SetIdleCallback(1, IdleRearms);
    for (int i = 0; i < 10; ++i) {
        s.Advance(16);
        s.module.Tick();
    }
    EXPECT_EQ(g_runs, (std::vector<std::string>{"rearm", "rearm", "rearm"}));
}

// The period is n x 16 ms in full: it does not wrap at 16 bits (n = 2048 would be -32,768 ms),
// also when the entry is restarted.
TEST(EngineApi, AnIdleCallbackKeepsItsWholePeriod) {
    struct Case {
        int16_t n;
        uint32_t ms;
    } cases[] = {{2047, 32752}, {2048, 32768}, {3000, 48000}, {32767, 524272}};
    for (const Case& c : cases) {
        ApiScene s;
        g_runs.clear();
        SetIdleCallback(c.n, IdleA);
        s.Advance(1000);
        SetIdleCallback(c.n, IdleA);  // restarted with its stored period
        // 100 ms before the full period has run out since the restart, so nothing may run yet.
        s.Advance(c.ms - 100);
        s.module.Tick();
        EXPECT_TRUE(g_runs.empty()) << c.n;
        s.Advance(200);
        s.module.Tick();
        EXPECT_EQ(g_runs, std::vector<std::string>{"a"}) << c.n;
    }
}

// A's period is 144 ms and B's is 32 ms. Both are due at 500 ms, and they run in the order they
// were armed, not by period.
TEST(EngineApi, DueIdleCallbacksRunInTheOrderTheyWereArmed) {
    ApiScene s;
    g_runs.clear();
    SetIdleCallback(9, IdleA);
    SetIdleCallback(2, IdleB);
    s.Advance(500);
    s.module.Tick();
    EXPECT_EQ(g_runs, (std::vector<std::string>{"a", "b"}));
}

// The waiting callback and B have 32 ms periods, and A has 48 ms, so only the first two are due at
// 40 ms. B runs only after the wait has ended, and A runs on the next tick, at 80 ms.
TEST(EngineApi, AnIdleCallbackThatWaitsRunsNoOtherInsideItsWait) {
    ApiScene s;
    g_runs.clear();
    SetIdleCallback(2, IdleWaits);
    SetIdleCallback(2, IdleB);
    SetIdleCallback(3, IdleA);
    s.Advance(40);
    s.module.Tick();
    EXPECT_EQ(g_runs, (std::vector<std::string>{"wait begins", "wait ends", "b"}));
    s.Advance(40);
    s.module.Tick();
    EXPECT_EQ(g_runs.back(), "a");
}

// RestartScene empties the idle list, so the callback that was due never runs.
TEST(EngineApi, LeavingTheSceneDropsPendingIdleCallbacksUnrun) {
    ApiScene s;
    g_runs.clear();
    SetIdleCallback(2, IdleA);
    RestartScene();
    s.Advance(1000);
    s.module.Tick();
    EXPECT_TRUE(g_runs.empty());
    EXPECT_EQ(s.module.IdleList()->Count(), 0u);
}

// With no engine, every call returns its empty answer: 0, -1 or null. GetImageSize writes 0.
// GetDisplaySizeClass answers -1.
TEST(EngineApi, WithoutAnEngineEveryCallDoesNothing) {
    ASSERT_EQ(g_engine, nullptr);
    BeginBusy();
    EndBusy();
    WaitTicks(3);
    UpdateScreenWith(0);
    RedrawAll();
    EXPECT_EQ(AddStaticAt(10, 0, 0, 0), 0);
    DeleteStatic(1);
    EXPECT_EQ(NewBlankImage(1), -1);
    EXPECT_EQ(CreateImage(4, 4, 1), -1);
    int16_t w = -1, h = -1;
    GetImageSize(10, &w, &h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(ReadItem(MakeResTag("AN_"), 5), nullptr);
    EXPECT_EQ(ItemExists(MakeResTag("AN_"), 5), 0);
    EXPECT_EQ(GetStaticInfo(1, nullptr, nullptr, nullptr), 0);
    SetIdleCallback(1, IdleA);
    EXPECT_EQ(GetDisplaySizeClass(nullptr), -1);
}

}  // namespace
