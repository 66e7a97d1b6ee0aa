// Host input to window messages: clicks, double clicks, parent notification, keys and their
// state, characters, accelerators and the close request.
#include <gtest/gtest.h>

#include "platform/win/accelerators.h"
#include "platform/win/input.h"
#include "platform/win/message_queue.h"
#include "platform/win/system_metrics.h"
#include "platform/win/window.h"
#include "tests/support/windowing.h"

namespace {

using lumen::test::Recorded;
using lumen::test::RecordedMessage;
using lumen::test::RecordedOf;
using lumen::test::RecorderClass;
using lumen::test::WindowingTest;

// A full-screen frame with a child view at (50, 40), as the programs have.
struct FrameAndView {
    // A borderless popup at the origin, so its client coordinates equal the screen coordinates the
    // scripts use.
    HWND frame = CreateWindowEx(0, RecorderClass(), "Frame", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480,
                                nullptr, nullptr, nullptr, nullptr);
    // A child whose client area starts at screen (50, 40) and spans 400 x 300. Its id travels in
    // the menu argument.
    HWND view = CreateWindowEx(0, RecorderClass(), "", WS_CHILD | WS_VISIBLE, 50, 40, 400, 300,
                               frame, reinterpret_cast<HMENU>(0xE900), nullptr, nullptr);
};

// Each round dispatches what is pending and then moves the test clock on by 10, so the default 50
// rounds cover 500 of script time.
void RunScript(WindowingTest& t, int rounds = 50) {
    for (int i = 0; i < rounds; ++i) {
        t.DispatchPending();
        t.Advance(10);
    }
}

TEST(Input, AClickOnAChildTellsTheParentFirstInItsOwnCoordinates) {
    // A click at screen (60, 45) lies inside the view, 10 right of and 5 below its corner.
    WindowingTest t("click 60 45\n");
    FrameAndView w;
    Recorded().clear();
    RunScript(t, 3);
    // The frame's WM_PARENTNOTIFY comes before the view's button-down and carries (60, 45), since
    // the frame sits at the origin. The down holds MK_LBUTTON and the up holds no flags.
    std::vector<RecordedMessage> got = RecordedOf({WM_PARENTNOTIFY, WM_LBUTTONDOWN, WM_LBUTTONUP});
    std::vector<RecordedMessage> expected = {
        {w.frame, WM_PARENTNOTIFY, WM_LBUTTONDOWN, MAKELPARAM(60, 45)},
        {w.view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 5)},
        {w.view, WM_LBUTTONUP, 0, MAKELPARAM(10, 5)},
    };
    EXPECT_EQ(got, expected);
}

TEST(Input, SwappedButtonsMakeTheOtherButtonsMessagesWhileKeyStatesStayPhysical) {
    struct Case {
        bool swapped;
        const char* script;
        std::vector<UINT> messages;
        bool leftHeld, rightHeld;  // GetAsyncKeyState after the script
    } cases[] = {
        {false, "down 60 45\nwait 100\nup 60 45\n", {WM_LBUTTONDOWN}, true, false},
        {true, "down 60 45\nwait 100\nup 60 45\n", {WM_RBUTTONDOWN}, true, false},
        {true, "rclick 60 45\n", {WM_LBUTTONDOWN, WM_LBUTTONUP}, false, false},
        {false, "rclick 60 45\n", {WM_RBUTTONDOWN, WM_RBUTTONUP}, false, false},
    };
    for (const Case& c : cases) {
        WindowingTest t(c.script);
        // Returns the previous setting, and each new WindowingTest starts unswapped.
        EXPECT_FALSE(SwapMouseButton(c.swapped));
        EXPECT_EQ(GetSystemMetrics(SM_SWAPBUTTON), c.swapped ? 1 : 0);
        FrameAndView w;
        Recorded().clear();
        // Three rounds reach only time 30, before the script's up at 100, so in the held-button
        // cases a button is still down.
        RunScript(t, 3);
        std::vector<UINT> got;
        for (const RecordedMessage& m :
             RecordedOf({WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONDOWN, WM_RBUTTONUP}))
            if (m.hwnd == w.view) got.push_back(m.message);
        EXPECT_EQ(got, c.messages) << c.script << c.swapped;
        // Key states follow the physical button. The left button is held in both of the first two
        // cases, whichever message it produced.
        EXPECT_EQ((GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0, c.leftHeld) << c.script;
        EXPECT_EQ((GetAsyncKeyState(VK_RBUTTON) & 0x8000) != 0, c.rightHeld) << c.script;
        // The state as of the messages taken follows the physical buttons as well.
        EXPECT_EQ((GetKeyState(VK_LBUTTON) & 0x8000) != 0, c.leftHeld) << c.script;
        RunScript(t, 20);  // lets a held button go
        EXPECT_EQ(GetAsyncKeyState(VK_LBUTTON) & 0x8000, 0) << c.script;
        // Restores the unswapped state, and its return value shows the swap held until now.
        EXPECT_EQ(SwapMouseButton(FALSE), c.swapped ? TRUE : FALSE);
    }
}

TEST(Input, DoubleClicksNeedTheClassStyleTheTimeAndTheDistance) {
    // Two clicks 100 apart and 1 pixel off make the second a WM_LBUTTONDBLCLK. Clicks 600 apart or
    // 10 pixels off give two plain downs, and a third quick click after a double click starts over
    // with a plain down.
    struct Case {
        const char* script;
        std::vector<UINT> downs;
    } cases[] = {
        {"click 100 100\nwait 100\nclick 101 101\n", {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}},
        {"click 100 100\nwait 600\nclick 100 100\n", {WM_LBUTTONDOWN, WM_LBUTTONDOWN}},
        {"click 100 100\nwait 100\nclick 110 100\n", {WM_LBUTTONDOWN, WM_LBUTTONDOWN}},
        {"click 100 100\nclick 100 100\nclick 100 100\n",
         {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN}},
    };
    for (const Case& c : cases) {
        WindowingTest t(c.script);
        FrameAndView w;
        Recorded().clear();
        // 80 rounds reach time 800, past the slow case's wait of 600.
        RunScript(t, 80);
        std::vector<UINT> downs;
        for (const RecordedMessage& m : RecordedOf({WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}))
            downs.push_back(m.message);
        EXPECT_EQ(downs, c.downs) << c.script;
    }
}

TEST(Input, KeysGoToTheFocusWithTheirModifiersDown) {
    WindowingTest t("wait 10\nkey X +ctrl\nkey F5 +alt\nkey A +shift\n");
    FrameAndView w;
    t.DispatchPending();  // activation gives the frame the focus; the program moves it on
    SetFocus(w.view);
    Recorded().clear();
    bool controlSeenDown = false;
    MSG msg;
    for (int i = 0; i < 40; ++i) {
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // Read while the X key-down is taken, so it shows the state as of that message rather
            // than at the script's end.
            if (msg.message == WM_KEYDOWN && msg.wParam == 'X')
                controlSeenDown = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
            // TranslateMessage is what adds the WM_CHAR entries expected below.
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
        t.Advance(10);
    }
    EXPECT_TRUE(controlSeenDown);
    std::vector<std::pair<UINT, WPARAM>> keys;
    for (const RecordedMessage& m : RecordedOf({WM_KEYDOWN, WM_SYSKEYDOWN, WM_CHAR}))
        if (m.hwnd == w.view) keys.emplace_back(m.message, m.wParam);
    // Control with X gives character 24 ('X' is 88, less 64). Alt turns both key-downs into
    // WM_SYSKEYDOWN and adds no character, and Shift with A gives 'A'.
    std::vector<std::pair<UINT, WPARAM>> expected = {
        {WM_KEYDOWN, VK_CONTROL}, {WM_KEYDOWN, 'X'},      {WM_CHAR, 24},
        {WM_SYSKEYDOWN, VK_MENU}, {WM_SYSKEYDOWN, VK_F5}, {WM_KEYDOWN, VK_SHIFT},
        {WM_KEYDOWN, 'A'},        {WM_CHAR, 'A'},
    };
    EXPECT_EQ(keys, expected);
    // By the script's end Control has been let go again.
    EXPECT_EQ(GetAsyncKeyState(VK_CONTROL) & 0x8000, 0);
}

TEST(Input, AcceleratorsMatchTheModifiersExactly) {
    // Ctrl+X and Ctrl+Shift+X give the same command. An entry matches only with exactly its
    // modifiers, so Ctrl+Alt+X and plain X give none.
    const ACCEL table[] = {
        {FVIRTKEY | FCONTROL, 'X', 57665},
        {FVIRTKEY | FCONTROL | FSHIFT, 'X', 57665},
        {FVIRTKEY | FCONTROL, 'D', 53251},
    };
    struct Case {
        const char* script;
        std::vector<WPARAM> commands;
    } cases[] = {
        {"key X +ctrl\n", {MAKEWPARAM(57665, 1)}},
        {"key X +ctrl +shift\n", {MAKEWPARAM(57665, 1)}},
        {"key X\n", {}},
        {"key X +ctrl +alt\n", {}},
        {"key D +ctrl\n", {MAKEWPARAM(53251, 1)}},
    };
    for (const Case& c : cases) {
        WindowingTest t(c.script);
        FrameAndView w;
        // A new table for each case, destroyed once its commands are counted.
        HACCEL accel = CreateAcceleratorTable(table, 3);
        Recorded().clear();
        MSG msg;
        for (int i = 0; i < 20; ++i) {
            while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
                if (!TranslateAccelerator(w.frame, accel, &msg)) DispatchMessage(&msg);
            t.Advance(10);
        }
        std::vector<WPARAM> commands;
        for (const RecordedMessage& m : RecordedOf({WM_COMMAND}))
            commands.push_back(m.wParam);
        // Each expected command carries 1 in the high word of wParam, as an accelerator's
        // WM_COMMAND does.
        EXPECT_EQ(commands, c.commands) << c.script;
        DestroyAcceleratorTable(accel);
    }
}

TEST(Input, QuitClosesTheMainWindow) {
    WindowingTest t("wait 20\nquit\n");
    FrameAndView w;
    // The script's quit at 20 must lead to exactly one WM_CLOSE and a destroyed frame within the
    // 100 these rounds cover.
    RunScript(t, 10);
    EXPECT_FALSE(IsWindow(w.frame));
    EXPECT_EQ(RecordedOf({WM_CLOSE}).size(), 1u);
}

TEST(Input, CaptureSendsTheMouseToOneWindow) {
    WindowingTest t("down 300 300\nmove 600 400\nup 600 400\n");
    FrameAndView w;
    // Captured before the script runs, so every mouse message goes to the view, even those outside
    // it.
    SetCapture(w.view);
    Recorded().clear();
    RunScript(t, 3);
    for (const RecordedMessage& m : RecordedOf({WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP}))
        EXPECT_EQ(m.hwnd, w.view);
    std::vector<RecordedMessage> up = RecordedOf({WM_LBUTTONUP});
    ASSERT_EQ(up.size(), 1u);
    // The release at screen (600, 400) comes in view coordinates, 600 - 50 and 400 - 40, giving
    // (550, 360), beyond the view's 400 x 300.
    EXPECT_EQ(up[0].lParam, MAKELPARAM(550, 360));
    ReleaseCapture();
    EXPECT_EQ(GetCapture(), nullptr);
}

}  // namespace

TEST(Input, MapVirtualKeyGivesTheUnshiftedCharacterOfAUsKeyboard) {
    struct Case {
        UINT vk;
        UINT type;
        UINT expected;
    } cases[] = {
        {'Q', MAPVK_VK_TO_CHAR, 'Q'},         {'7', MAPVK_VK_TO_CHAR, '7'},
        {VK_OEM_7, MAPVK_VK_TO_CHAR, '\''},   {VK_OEM_5, MAPVK_VK_TO_CHAR, '\\'},
        {VK_OEM_PLUS, MAPVK_VK_TO_CHAR, '='}, {VK_SPACE, MAPVK_VK_TO_CHAR, ' '},
        {VK_DIVIDE, MAPVK_VK_TO_CHAR, '/'},   {VK_F1, MAPVK_VK_TO_CHAR, 0},
        {VK_DELETE, MAPVK_VK_TO_CHAR, 0},     {'Q', 0, 0},
    };
    // Letters and digits map to themselves and punctuation keys to their unshifted US character.
    // Keys with no character, such as F1 and Delete, give 0, and so does a type other than
    // MAPVK_VK_TO_CHAR, here 0.
    for (const Case& c : cases)
        EXPECT_EQ(MapVirtualKey(c.vk, c.type), c.expected) << c.vk;
}
