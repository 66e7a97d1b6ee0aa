// The display mode through the run-time lookup of USER32, system metrics that follow it,
// message boxes and their trace, menus and the system menu.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/backend/program_name.h"
#include "platform/backend/screen.h"
#include "platform/win/device_context.h"
#include "platform/win/display_settings.h"
#include "platform/win/dynamic_library.h"
#include "platform/win/menus.h"
#include "platform/win/message_box.h"
#include "platform/win/message_queue.h"
#include "platform/win/process.h"
#include "platform/win/system_metrics.h"
#include "platform/win/window.h"
#include "platform/win/window_handle.h"
#include "platform/win/windows_path.h"
#include "tests/support/waiting.h"
#include "tests/support/windowing.h"

namespace {

// Started as a probe by a test below, this test program is another program of the suite: it
// switches the shared display to 640 x 480, posts WM_USER to the window whose handle value
// LUMEN_DISPLAY_PROBE names (nothing for "-"), and ends before any test runs.
[[maybe_unused]] const bool kRanAsDisplayProbe = [] {
    // Runs during static setup, before any test. Without the variable it returns false and the
    // program runs its tests as usual. With it, the program switches the display, posts WM_USER to
    // the named window, and leaves through _exit, so no test runs; its exit code, checked by the
    // test that starts it, is 0 only if the switch succeeded.
    const char* target = std::getenv("LUMEN_DISPLAY_PROBE");
    if (!target) return false;
    DEVMODE mode;
    mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
    mode.dmPelsWidth = 640;
    mode.dmPelsHeight = 480;
    const bool switched = ChangeDisplaySettings(&mode, CDS_FULLSCREEN) == DISP_CHANGE_SUCCESSFUL;
    unsigned long long window = 0;
    // "-" does not parse as a number, so nothing is posted.
    if (std::sscanf(target, "%llu", &window) == 1)
        PostMessage(lumen::platform::WindowHandleFromValue(window), WM_USER, 0, 0);
    ::_exit(switched ? 0 : 1);
}();

using lumen::test::RecordedOf;
using lumen::test::RecorderClass;
using lumen::test::WindowingTest;

using ChangeDisplay = LONG (*)(DEVMODE*, DWORD);

// Loads USER32 by name and asks for the ANSI entry first, then the plain name; the result is null
// if the library or both names are missing.
ChangeDisplay LookUpChangeDisplaySettings() {
    HMODULE user = LoadLibrary("USER32");
    if (!user) return nullptr;
    FARPROC f = GetProcAddress(user, "ChangeDisplaySettingsA");
    if (!f) f = GetProcAddress(user, "ChangeDisplaySettings");
    return reinterpret_cast<ChangeDisplay>(f);
}

TEST(Display, SwitchingTo640x480ResizesTheScreenAndIsTraced) {
    WindowingTest t;
    HWND frame = CreateWindowEx(0, RecorderClass(), "F", WS_POPUP | WS_VISIBLE, 0, 0, 1024, 768,
                                nullptr, nullptr, nullptr, nullptr);
    ChangeDisplay change = LookUpChangeDisplaySettings();
    ASSERT_NE(change, nullptr);
    DEVMODE mode;
    mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
    mode.dmPelsWidth = 640;
    mode.dmPelsHeight = 480;
    // After the switch the metrics, device caps and backend screen must all read 640, and the
    // frame, the only window, gets exactly one WM_DISPLAYCHANGE.
    EXPECT_EQ(change(&mode, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 640);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 480);
    EXPECT_EQ(GetDeviceCaps(nullptr, HORZRES), 640);
    EXPECT_EQ(lumen::backend::TheScreen().Width(), 640);
    EXPECT_TRUE(t.Backend().Switched());
    ASSERT_EQ(RecordedOf({WM_DISPLAYCHANGE}).size(), 1u);
    EXPECT_EQ(RecordedOf({WM_DISPLAYCHANGE})[0].hwnd, frame);

    // A null mode with no flags restores the starting 1024-wide screen.
    EXPECT_EQ(change(nullptr, 0), DISP_CHANGE_SUCCESSFUL);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
    EXPECT_FALSE(t.Backend().Switched());

    mode.dmPelsWidth = 800;
    mode.dmPelsHeight = 600;
    // 800 x 600 is refused, and the trace shows that the refusal adds no event.
    EXPECT_EQ(change(&mode, 0), DISP_CHANGE_BADMODE);
    EXPECT_EQ(t.TraceEvents(), (std::vector<std::string>{"display 640x480", "display restore"}));
}

// Another program switches the display: this one follows (its screen, WM_DISPLAYCHANGE) before
// it takes the first message that program posts after the switch, and by the end of a wait that
// the other program's end ended, when it posts nothing.
TEST(Display, AnotherProgramsSwitchIsFollowedByItsNextMessageOrTheEndOfAWait) {
    // When posts is true the probe posts WM_USER to frame after switching; when false it posts
    // nothing and only ends.
    for (bool posts : {true, false}) {
        SCOPED_TRACE(posts ? "then posts" : "then ends");
        WindowingTest t;
        // Lets the other program's switch reach this one.
        t.ListenToOtherPrograms();
        HWND frame = CreateWindowEx(0, RecorderClass(), "F", WS_POPUP | WS_VISIBLE, 0, 0, 1024, 768,
                                    nullptr, nullptr, nullptr, nullptr);
        t.DispatchPending();
        ASSERT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
        // The frame's handle value in decimal, which the probe reads back with %llu.
        const std::string target =
            posts ? std::to_string(lumen::platform::WindowHandleValue(frame)) : "-";
        ::setenv("LUMEN_DISPLAY_PROBE", target.c_str(), 1);
        // The command line is this test program's own file, so the child runs as the probe above.
        std::string line = lumen::platform::HostToWindowsPath(lumen::backend::ProgramFile());
        STARTUPINFO startup;
        PROCESS_INFORMATION info;
        const bool started = CreateProcess(nullptr, line.data(), nullptr, nullptr, FALSE, 0,
                                           nullptr, nullptr, &startup, &info);
        ::unsetenv("LUMEN_DISPLAY_PROBE");
        ASSERT_TRUE(started);
        if (posts) {
            // Busy meanwhile: messages are taken as they come, and the thread never waits.
            int widthAtPost = 0;
            // The width is read at the moment WM_USER is taken, before anything else is
            // dispatched, and must already be 640.
            EXPECT_TRUE(lumen::test::WaitFor("the other program's post", [&] {
                MSG msg;
                while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
                    if (msg.message == WM_USER) {
                        widthAtPost = GetSystemMetrics(SM_CXSCREEN);
                        return true;
                    }
                    DispatchMessage(&msg);
                }
                return false;
            }));
            EXPECT_EQ(widthAtPost, 640);
        }
        // Waits for the child to end; in both cases the switch has been followed by now, with one
        // WM_DISPLAYCHANGE.
        EXPECT_EQ(MsgWaitForMultipleObjects(1, &info.hProcess, FALSE, INFINITE, 0), WAIT_OBJECT_0);
        EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 640);
        EXPECT_EQ(RecordedOf({WM_DISPLAYCHANGE}).size(), 1u);
        DWORD code = 0;
        EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
        // 0 means the probe's switch succeeded.
        EXPECT_EQ(code, 0u);
        CloseHandle(info.hThread);
        CloseHandle(info.hProcess);
    }
}

TEST(Display, TheLookupCanBeMadeToFail) {
    WindowingTest t;
    // Hiding only the ANSI name is expected to make the whole lookup fail, fallback name included.
    lumen::platform::HideLibraryForTest("USER32", "ChangeDisplaySettingsA");
    EXPECT_EQ(LookUpChangeDisplaySettings(), nullptr);
    // Hiding user32.dll also hides USER32, so the name matches without the extension and
    // regardless of case.
    lumen::platform::HideLibraryForTest("user32.dll");
    EXPECT_EQ(LoadLibrary("USER32"), nullptr);
    lumen::platform::RestoreLibrariesForTest();
    EXPECT_NE(LookUpChangeDisplaySettings(), nullptr);
    // Other libraries, here WING32, stay loadable; an unknown name gives null.
    EXPECT_NE(LoadLibrary("WING32"), nullptr);
    EXPECT_EQ(LoadLibrary("NOSUCH32"), nullptr);
}

TEST(Display, ColourDepthAndPlanesAreSettable) {
    WindowingTest t;
    // At 4 bits per pixel the screen has no palette; at 8 it has one of 256 entries, 20 of them
    // reserved, on a single plane.
    lumen::backend::TheScreen().Reset(1024, 768, 4);
    EXPECT_EQ(GetDeviceCaps(nullptr, BITSPIXEL), 4);
    EXPECT_EQ(GetDeviceCaps(nullptr, RASTERCAPS) & RC_PALETTE, 0);
    lumen::backend::TheScreen().Reset(1024, 768, 8);
    EXPECT_EQ(GetDeviceCaps(nullptr, BITSPIXEL), 8);
    EXPECT_EQ(GetDeviceCaps(nullptr, PLANES), 1);
    EXPECT_NE(GetDeviceCaps(nullptr, RASTERCAPS) & RC_PALETTE, 0);
    EXPECT_EQ(GetDeviceCaps(nullptr, SIZEPALETTE), 256);
    EXPECT_EQ(GetDeviceCaps(nullptr, NUMRESERVED), 20);
}

TEST(MessageBoxes, AnswersComeFromTheScriptOrTheDefaultAndAreTraced) {
    // The scripted answers are used in order by the first two boxes; the later boxes find none
    // left and take their default button.
    WindowingTest t("answer cancel\nanswer no\n");
    HWND frame = CreateWindowEx(0, RecorderClass(), "F", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480,
                                nullptr, nullptr, nullptr, nullptr);
    (void)frame;
    t.DispatchPending();
    EXPECT_EQ(MessageBox(nullptr, "Insert CD\nplease", "Pippin", MB_OKCANCEL), IDCANCEL);
    EXPECT_EQ(MessageBox(nullptr, "Sure?", "Q", MB_YESNO | MB_DEFBUTTON2), IDNO);
    // MB_DEFBUTTON2 of retry/cancel is cancel, which becomes the answer once no scripted answer is
    // left.
    EXPECT_EQ(MessageBox(nullptr, "Again?", "Q", MB_RETRYCANCEL | MB_DEFBUTTON2), IDCANCEL);
    // A null caption is traced as "Error", and the text's line break is traced as \n.
    EXPECT_EQ(MessageBox(nullptr, "Hello", nullptr, MB_OK | MB_ICONINFORMATION), IDOK);
    EXPECT_EQ(t.TraceEvents(), (std::vector<std::string>{
                                   "msgbox \"Pippin\" \"Insert CD\\nplease\" -> cancel",
                                   "msgbox \"Q\" \"Sure?\" -> no",
                                   "msgbox \"Q\" \"Again?\" -> cancel",
                                   "msgbox \"Error\" \"Hello\" -> ok",
                               }));
}

TEST(Menus, TheSystemMenuCanLoseItemsAndCheckThem) {
    WindowingTest t;
    HWND frame = CreateWindowEx(0, RecorderClass(), "F", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr,
                                nullptr, nullptr);
    // Asked for twice without reverting, the same menu handle comes back.
    HMENU system = GetSystemMenu(frame, FALSE);
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(GetSystemMenu(frame, FALSE), system);
    EXPECT_TRUE(DeleteMenu(system, SC_MOVE, MF_BYCOMMAND));
    EXPECT_TRUE(DeleteMenu(system, SC_SIZE, MF_BYCOMMAND));
    EXPECT_TRUE(DeleteMenu(system, SC_RESTORE, MF_BYCOMMAND));
    // A second delete of the same command fails, and a deleted command's state reads 0xFFFFFFFF;
    // four items remain.
    EXPECT_FALSE(DeleteMenu(system, SC_RESTORE, MF_BYCOMMAND));
    EXPECT_EQ(GetMenuState(system, SC_MOVE, MF_BYCOMMAND), 0xFFFFFFFFu);
    EXPECT_EQ(GetMenuItemCount(system), 4);
    // An item 16 added by a program, checked and read back.
    EXPECT_TRUE(AppendMenu(system, MF_STRING, 16, "Always on top"));
    // CheckMenuItem returns the item's previous check state, and 0xFFFFFFFF for a command the menu
    // lacks.
    EXPECT_EQ(CheckMenuItem(system, 16, MF_BYCOMMAND | MF_CHECKED), MF_UNCHECKED);
    EXPECT_EQ(GetMenuState(system, 16, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
    EXPECT_EQ(CheckMenuItem(system, 99, MF_BYCOMMAND | MF_CHECKED), 0xFFFFFFFFu);

    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    AppendMenu(file, MF_STRING, 57665, "E&xit");
    AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
    EXPECT_TRUE(SetMenu(frame, bar));
    EXPECT_EQ(GetMenu(frame), bar);
    EXPECT_EQ(GetMenuState(bar, 57665, MF_BYCOMMAND), MF_STRING);
    EXPECT_TRUE(SetMenu(frame, nullptr));
    EXPECT_TRUE(DestroyMenu(bar));
    EXPECT_EQ(GetMenuItemCount(file), -1);  // destroyed with its menu bar
}

}  // namespace
