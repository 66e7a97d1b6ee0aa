// The grown-ups' slider over a scroll bar control: its geometry from the control's size and
// range, positions set from code and from outside, the mouse (drag and snap, clicks beside the
// thumb), the arrow keys, the messages to the parent, and what it paints.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/slider_bar.h"
#include "platform/win/dialog_controls.h"
#include "platform/win/gdi.h"
#include "platform/win/input.h"
#include "platform/win/window.h"
#include "tests/support/windowing.h"

namespace {

using lumen::test::RecordedMessage;
using lumen::test::RecordedOf;
using lumen::test::WindowingTest;

constexpr int kBar = 209;
constexpr int kBarX = 10, kBarY = 10;

// A parent that records what the slider tells it, at the screen's top-left corner, and a
// scroll bar of the given size at (10, 10) in it.
struct SliderScene {
    explicit SliderScene(int width = 100, int height = 40) {
        lumen::platform::RegisterControlClasses();
        parent = CreateWindowEx(0, lumen::test::RecorderClass(), "", WS_POPUP | WS_VISIBLE, 0, 0,
                                300, 200, nullptr, nullptr, nullptr, nullptr);
        bar = CreateWindowEx(0, "SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_HORZ, kBarX, kBarY,
                             width, height, parent, reinterpret_cast<HMENU>(uintptr_t(kBar)),
                             nullptr, nullptr);
        t.DispatchPending();
        lumen::test::Recorded().clear();
    }
    ~SliderScene() { DestroyWindow(parent); }
    BOOL Create(int min, int max, int initial, int step = 1, BOOL notify = TRUE) {
        return slider.Create(kBar, CWnd::FromHandle(parent), min, max, initial, step, notify);
    }
    // Client coordinates of the slider at a track offset, in the thumb's middle row.
    LPARAM At(int offset, int dy = 8) const {
        return MAKELPARAM(slider.TrackLeft() + offset, slider.TrackTop() + dy);
    }
    std::vector<WPARAM> Notified() const {
        std::vector<WPARAM> positions;
        for (const RecordedMessage& m : RecordedOf({WM_SLIDER_POSCHANGED}))
            positions.push_back(m.wParam);
        return positions;
    }

    WindowingTest t;
    HWND parent = nullptr;
    HWND bar = nullptr;
    CSliderBar slider;
};

TEST(SliderBar, TheTrackIsAWholeNumberOfPixelsPerUnitCentredInTheControl) {
    struct Case {
        int width, min, max, initial;
        BOOL created;
        int scale, track, left, position;
    } cases[] = {
        {100, 0, 7, 0, TRUE, 1300, 91, 0, 0},
        {100, 0, 7, 4, TRUE, 1300, 91, 0, 4},
        {100, 0, 28, 12, TRUE, 300, 84, 4, 12},
        {100, 5, 10, 0, TRUE, 1800, 90, 1, 5},  // 0 is outside the range: the start is min
        {100, 0, 7, 11, TRUE, 1300, 91, 0, 0},  // beyond max: min
        {100, 0, 7, -3, TRUE, 1300, 91, 0, 0},  // below min: min
        {100, 3, 3, 3, FALSE, 0, 0, 0, 0},      // an empty range makes no slider
        {100, 7, 0, 3, FALSE, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << " from " << c.initial);
        SliderScene s(c.width);
        ASSERT_EQ(s.Create(c.min, c.max, c.initial), c.created);
        if (!c.created) continue;
        EXPECT_EQ(s.slider.Scale(), c.scale);
        EXPECT_EQ(s.slider.TrackLength(), c.track);
        EXPECT_EQ(s.slider.TrackLeft(), c.left);
        EXPECT_EQ(s.slider.TrackTop(), (40 - 21) / 2);
        EXPECT_EQ(s.slider.GetPos(), c.position);
        int lo = -1, hi = -1;
        GetScrollRange(s.bar, SB_CTL, &lo, &hi);
        EXPECT_EQ(lo, c.min);
        EXPECT_EQ(hi, c.max);
    }
}

TEST(SliderBar, AMissingControlMakesNoSlider) {
    SliderScene s;
    EXPECT_FALSE(s.slider.Create(kBar + 1, CWnd::FromHandle(s.parent), 0, 7, 0, 1, TRUE));
}

TEST(SliderBar, SetPosRefusesPositionsOutsideTheRange) {
    struct Case {
        int position, answer, after;
    } cases[] = {{3, 2, 3}, {7, 2, 7}, {0, 2, 0}, {11, -1, 2}, {-1, -1, 2}, {8, -1, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        SliderScene s;
        ASSERT_TRUE(s.Create(0, 7, 2));
        EXPECT_EQ(s.slider.SetPos(c.position, TRUE), c.answer);
        EXPECT_EQ(s.slider.GetPos(), c.after);
        EXPECT_EQ(s.slider.ThumbOffset(), c.after * 13);
        EXPECT_TRUE(s.Notified().empty());  // setting it from code tells nobody
    }
}

TEST(SliderBar, DraggingTheThumbSnapsToTheNearestUnitOnRelease) {
    // 13 pixels a unit; the thumb of position 2 lies at offsets 26-34.
    struct Case {
        int moveTo;  // the track offset the thumb's left edge is dragged to
        int position;
    } cases[] = {
        {39, 3}, {45, 3}, {46, 4}, {32, 2}, {-50, 0}, {500, 7}, {91, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moveTo);
        SliderScene s;
        ASSERT_TRUE(s.Create(0, 7, 2));
        // Taken 4 pixels in from the thumb's left edge.
        SendMessage(s.bar, WM_LBUTTONDOWN, MK_LBUTTON, s.At(26 + 4));
        EXPECT_EQ(GetCapture(), s.bar);
        SendMessage(s.bar, WM_MOUSEMOVE, MK_LBUTTON, s.At(c.moveTo + 4));
        EXPECT_EQ(s.slider.GetPos(), 2);  // not before the release
        SendMessage(s.bar, WM_LBUTTONUP, 0, s.At(c.moveTo + 4));
        EXPECT_EQ(GetCapture(), nullptr);
        EXPECT_EQ(s.slider.GetPos(), c.position);
        EXPECT_EQ(s.slider.ThumbOffset(), c.position * 13);
        EXPECT_EQ(s.Notified(), std::vector<WPARAM>{WPARAM(c.position)});
    }
}

TEST(SliderBar, AClickBesideTheThumbMovesOneUnitAndNotifiesOnRelease) {
    struct Case {
        int start, clickAt, dy, position;
        BOOL notify;
        std::vector<WPARAM> notified;
    } cases[] = {
        {2, 80, 8, 3, TRUE, {3}},  // right of the thumb
        {2, 5, 8, 1, TRUE, {1}},   // left of it
        {0, 0, 20, 0, TRUE, {0}},  // left of the thumb is nothing at min: still told
        {7, 91 + 5, 8, 7, TRUE, {7}}, {2, 80, 28, 3, TRUE, {3}},  // the tick row still counts
        {2, 80, 29, 2, TRUE, {2}},                                // below it nothing moves
        {2, 80, 8, 3, FALSE, {}},  // without notify the parent hears nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " click " << c.clickAt << "," << c.dy);
        SliderScene s;
        ASSERT_TRUE(s.Create(0, 7, c.start, 1, c.notify));
        SendMessage(s.bar, WM_LBUTTONDOWN, MK_LBUTTON, s.At(c.clickAt, c.dy));
        EXPECT_EQ(GetFocus(), s.bar);
        EXPECT_EQ(s.slider.GetPos(), c.position);
        EXPECT_TRUE(s.Notified().empty());
        SendMessage(s.bar, WM_LBUTTONUP, 0, s.At(c.clickAt, c.dy));
        EXPECT_EQ(s.Notified(), c.notified);
    }
}

TEST(SliderBar, ArrowKeysMoveWithinTheRangeAndUpDownAskTheParent) {
    struct Case {
        int start;
        UINT key;
        int position;
    } cases[] = {
        {3, VK_RIGHT, 4}, {3, VK_LEFT, 2}, {7, VK_RIGHT, 7}, {0, VK_LEFT, 0}, {3, VK_HOME, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " key " << c.key);
        SliderScene s;
        ASSERT_TRUE(s.Create(0, 7, c.start));
        SendMessage(s.bar, WM_KEYDOWN, c.key, 0);
        EXPECT_EQ(s.slider.GetPos(), c.position);
        EXPECT_TRUE(s.Notified().empty());
    }
    SliderScene s;
    ASSERT_TRUE(s.Create(0, 7, 3));
    lumen::test::SetRecorderAnswer(WM_SLIDER_UPDOWN, 77);
    EXPECT_EQ(SendMessage(s.bar, WM_KEYDOWN, VK_UP, 0), 77);
    EXPECT_EQ(SendMessage(s.bar, WM_KEYDOWN, VK_DOWN, 0), 77);
    lumen::test::SetRecorderAnswer(WM_SLIDER_UPDOWN, 0);
    EXPECT_EQ(RecordedOf({WM_SLIDER_UPDOWN}).size(), 2u);
    EXPECT_EQ(s.slider.GetPos(), 3);
    EXPECT_EQ(SendMessage(s.bar, WM_GETDLGCODE, 0, 0) & DLGC_WANTARROWS, DLGC_WANTARROWS);
}

TEST(SliderBar, TakingTheFocusTellsTheParent) {
    SliderScene s;
    ASSERT_TRUE(s.Create(0, 7, 3));
    SetFocus(s.bar);
    EXPECT_EQ(RecordedOf({WM_SLIDER_FOCUSED}),
              (std::vector<RecordedMessage>{{s.parent, WM_SLIDER_FOCUSED, 0, 0}}));
}

TEST(SliderBar, APositionSetFromOutsideIsADropThere) {
    struct Case {
        int position;
        BOOL notify;
        int after;
        std::vector<WPARAM> notified;
    } cases[] = {{5, TRUE, 5, {5}}, {5, FALSE, 5, {}}, {9, TRUE, 2, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        SliderScene s;
        ASSERT_TRUE(s.Create(0, 7, 2, 1, c.notify));
        EXPECT_EQ(SendMessage(s.bar, SBM_SETPOS, WPARAM(c.position), TRUE), 2);
        EXPECT_EQ(s.slider.GetPos(), c.after);
        EXPECT_EQ(SendMessage(s.bar, SBM_GETPOS, 0, 0), c.after);
        EXPECT_EQ(s.Notified(), c.notified);
    }
}

COLORREF ScreenColor(int x, int y) {
    HDC screen = GetDC(nullptr);
    COLORREF c = GetPixel(screen, x, y);
    ReleaseDC(nullptr, screen);
    return c;
}

TEST(SliderBar, PaintsTheThumbAtItsPositionOnTheGrooveAndTicks) {
    const COLORREF black = RGB(0, 0, 0), face = GetSysColor(COLOR_BTNFACE),
                   shadow = GetSysColor(COLOR_BTNSHADOW);
    for (int position : {0, 3, 7}) {
        SCOPED_TRACE(position);
        SliderScene s;
        ASSERT_TRUE(s.Create(0, 7, position));
        InvalidateRect(s.bar, nullptr, TRUE);
        UpdateWindow(s.bar);
        const int left = kBarX + s.slider.TrackLeft(), top = kBarY + s.slider.TrackTop();
        const int thumb = left + position * 13;
        // The thumb's right edge is black down its body; its corner beside the point shows the
        // button face, not the bitmap's own background.
        EXPECT_EQ(ScreenColor(thumb + 8, top + 5), black);
        EXPECT_EQ(ScreenColor(thumb, top + 15), face);
        // The groove's upper edge where the thumb is not, and a tick under every unit.
        const int elsewhere = position == 0 ? left + 60 : left + 2;
        EXPECT_EQ(ScreenColor(elsewhere + 4, top + 3), black);
        for (int v = 0; v <= 7; ++v) {
            EXPECT_EQ(ScreenColor(left + 4 + v * 13, top + 18), black) << v;
            EXPECT_EQ(ScreenColor(left + 5 + v * 13, top + 18), shadow) << v;
        }
        // The frame of the control.
        EXPECT_EQ(ScreenColor(kBarX, kBarY + 2), shadow);
    }
}

// Where the thumb's point leaves its 9 x 16 box, the box shows the button face, in both bottom
// corners of the normal, the focused and the held thumb.
TEST(SliderBar, TheThumbsCornersShowTheButtonFaceInEveryFrame) {
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    enum class Frame { Normal, Focused, Held };
    // A point inside each frame's body that tells it from the others.
    struct Case {
        Frame frame;
        int x, y;
        COLORREF inside;
    } cases[] = {{Frame::Normal, 2, 5, face},
                 {Frame::Focused, 2, 5, GetSysColor(COLOR_BTNSHADOW)},
                 {Frame::Held, 4, 4, RGB(255, 255, 255)}};
    for (const Case& c : cases) {
        const Frame frame = c.frame;
        SCOPED_TRACE(int(frame));
        SliderScene s;
        ASSERT_TRUE(s.Create(0, 7, 3));
        InvalidateRect(s.bar, nullptr, TRUE);
        UpdateWindow(s.bar);
        if (frame == Frame::Focused) SetFocus(s.bar);
        if (frame == Frame::Held) SendMessage(s.bar, WM_LBUTTONDOWN, MK_LBUTTON, s.At(3 * 13 + 4));
        const int thumb = kBarX + s.slider.TrackLeft() + 3 * 13, top = kBarY + s.slider.TrackTop();
        EXPECT_EQ(ScreenColor(thumb, top + 15), face);
        EXPECT_EQ(ScreenColor(thumb + 8, top + 15), face);
        EXPECT_EQ(ScreenColor(thumb + c.x, top + c.y), c.inside);
    }
}

TEST(SliderBar, ADisabledSliderDrawsItsTicksInShadow) {
    SliderScene s;
    ASSERT_TRUE(s.Create(0, 7, 7));
    EnableWindow(s.bar, FALSE);
    InvalidateRect(s.bar, nullptr, TRUE);
    UpdateWindow(s.bar);
    const int left = kBarX + s.slider.TrackLeft(), top = kBarY + s.slider.TrackTop();
    EXPECT_EQ(ScreenColor(left + 4, top + 18), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(ScreenColor(left + 5, top + 18), GetSysColor(COLOR_BTNHIGHLIGHT));
}

}  // namespace
