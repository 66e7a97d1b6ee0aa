// The window and message core: message order on creation, activation and destruction, the
// queue's order, filters, timers, sending between threads, and painting.
#include <gtest/gtest.h>

#include <time.h>

#include <atomic>
#include <thread>

#include "platform/backend/clock.h"
#include "platform/backend/png_writer.h"
#include "platform/backend/screen.h"
#include "platform/win/device_context.h"
#include "platform/win/input.h"
#include "platform/win/message_queue.h"
#include "platform/win/window.h"
#include "tests/support/windowing.h"

namespace {

using lumen::test::Recorded;
using lumen::test::RecordedMessage;
using lumen::test::RecordedOf;
using lumen::test::RecorderClass;
using lumen::test::SetRecorderAnswer;
using lumen::test::WindowingTest;

std::vector<UINT> Kinds(const std::vector<RecordedMessage>& messages) {
    std::vector<UINT> kinds;
    for (const auto& m : messages)
        kinds.push_back(m.message);
    return kinds;
}

HWND MakeTopLevel(DWORD style = WS_POPUP | WS_VISIBLE, const char* title = "Top") {
    return CreateWindowEx(0, RecorderClass(), title, style, 0, 0, 640, 480, nullptr, nullptr,
                          nullptr, nullptr);
}

TEST(WindowMessages, CreationSendsTheMessagesInThePlatformsOrder) {
    WindowingTest t;
    HWND hwnd = MakeTopLevel();
    ASSERT_NE(hwnd, nullptr);
    EXPECT_EQ(Kinds(Recorded()),
              (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW,
                                 WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED}));
    EXPECT_EQ(RecordedOf({WM_SIZE})[0].lParam, MAKELPARAM(640, 480));
    char title[16];
    EXPECT_EQ(GetWindowText(hwnd, title, sizeof title), 3);
    EXPECT_STREQ(title, "Top");
}

TEST(WindowMessages, ARefusedCreationDestroysTheWindow) {
    WindowingTest t;
    SetRecorderAnswer(WM_CREATE, -1);
    EXPECT_EQ(MakeTopLevel(), nullptr);
    EXPECT_EQ(Kinds(Recorded()),
              (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_DESTROY, WM_NCDESTROY}));
    EXPECT_EQ(FindWindow(RecorderClass(), nullptr), nullptr);
}

TEST(WindowMessages, ActivationAndDeactivationOfTheProgram) {
    WindowingTest t("wait 10\ndeactivate\nwait 10\nactivate\n");
    HWND hwnd = MakeTopLevel();
    Recorded().clear();
    // The headless backend gives the program the focus when its window is shown.
    t.DispatchPending();
    EXPECT_EQ(GetActiveWindow(), hwnd);
    t.Advance(10);
    t.DispatchPending();
    t.Advance(10);
    t.DispatchPending();
    std::vector<RecordedMessage> got = RecordedOf({WM_ACTIVATEAPP, WM_ACTIVATE});
    std::vector<RecordedMessage> expected = {
        {hwnd, WM_ACTIVATEAPP, TRUE, 0},     {hwnd, WM_ACTIVATE, WA_ACTIVE, 0},
        {hwnd, WM_ACTIVATE, WA_INACTIVE, 0}, {hwnd, WM_ACTIVATEAPP, FALSE, 0},
        {hwnd, WM_ACTIVATEAPP, TRUE, 0},     {hwnd, WM_ACTIVATE, WA_ACTIVE, 0},
    };
    EXPECT_EQ(got, expected);
}

// Activating the owner of a modal dialog activates the dialog, and the dialog stays in front to
// take the clicks on it; whichever way the owner is asked for, while the program is active or
// before it becomes so.
struct OwnerActivation {
    const char* name;
    bool whileInactive;
    void (*activate)(HWND owner);
};
void PrintTo(const OwnerActivation& way, std::ostream* out) {
    *out << way.name;
}

class ActivatingTheOwnerOfAModalDialog : public ::testing::TestWithParam<OwnerActivation> {};

TEST_P(ActivatingTheOwnerOfAModalDialog, ActivatesTheDialog) {
    WindowingTest t("wait 10\ndeactivate\nwait 10\nactivate\n");
    HWND owner = MakeTopLevel();
    HWND dialog = CreateWindowEx(0, RecorderClass(), "Dialog", WS_POPUP | WS_VISIBLE, 100, 100, 200,
                                 100, owner, nullptr, nullptr, nullptr);
    ASSERT_NE(dialog, nullptr);
    EnableWindow(owner, FALSE);
    t.DispatchPending();
    SetActiveWindow(dialog);
    ASSERT_EQ(GetActiveWindow(), dialog);
    if (!GetParam().whileInactive) GetParam().activate(owner);
    t.Advance(10);
    t.DispatchPending();
    if (GetParam().whileInactive) GetParam().activate(owner);
    t.Advance(10);
    t.DispatchPending();
    EXPECT_EQ(GetActiveWindow(), dialog);
    EXPECT_EQ(GetFocus(), dialog);
    EXPECT_EQ(WindowFromPoint(POINT{150, 150}), dialog);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ActivatingTheOwnerOfAModalDialog,
    ::testing::Values(
        // As a program that comes back places its frame over the screen.
        OwnerActivation{
            "MovedWhileActive", false,
            [](HWND owner) { SetWindowPos(owner, nullptr, -2, -2, 644, 484, SWP_NOZORDER); }},
        OwnerActivation{
            "MovedWhileInactive", true,
            [](HWND owner) { SetWindowPos(owner, nullptr, -2, -2, 644, 484, SWP_NOZORDER); }},
        OwnerActivation{"MadeActive", false, [](HWND owner) { SetActiveWindow(owner); }},
        // As when another program hands this one the front.
        OwnerActivation{"BroughtToTheFrontWhileInactive", true,
                        [](HWND owner) { SetForegroundWindow(owner); }}),
    [](const ::testing::TestParamInfo<OwnerActivation>& info) {
        return std::string(info.param.name);
    });

TEST(WindowMessages, TheQueueTakesPostedThenInputThenPaintThenTimers) {
    WindowingTest t("click 5 5\n");
    HWND hwnd = MakeTopLevel();
    SetTimer(hwnd, 7, 55, nullptr);
    t.Advance(60);
    PostMessage(hwnd, WM_USER + 1, 1, 0);
    PostMessage(hwnd, WM_USER + 2, 2, 0);
    std::vector<UINT> order;
    MSG msg;
    for (int i = 0; i < 10 && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
        order.push_back(msg.message);
        DispatchMessage(&msg);
    }
    EXPECT_EQ(order, (std::vector<UINT>{WM_USER + 1, WM_USER + 2, WM_MOUSEMOVE, WM_LBUTTONDOWN,
                                        WM_LBUTTONUP, WM_PAINT, WM_TIMER}));
}

TEST(WindowMessages, PeekFiltersByWindowAndRangeAndCanLeaveMessages) {
    WindowingTest t;
    HWND a = MakeTopLevel(WS_POPUP, "A");
    HWND b = MakeTopLevel(WS_POPUP, "B");
    PostMessage(a, WM_USER, 0, 0);
    PostMessage(b, WM_USER + 5, 0, 0);
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, b, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_USER + 5u);
    ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_USER + 1, WM_USER + 9, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, b);
    EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_USER + 1, WM_USER + 9, PM_REMOVE));
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, a);
}

TEST(WindowMessages, TimersFireOnTheClockAndOverdueOnesCoalesce) {
    WindowingTest t;
    HWND hwnd = MakeTopLevel(WS_POPUP);
    ASSERT_EQ(SetTimer(hwnd, 1, 55, nullptr), 1u);
    MSG msg;
    EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
    t.Advance(300);  // five intervals overdue: still one WM_TIMER
    ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 1u);
    EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
    t.Advance(55);
    EXPECT_TRUE(PeekMessage(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
    EXPECT_TRUE(KillTimer(hwnd, 1));
    t.Advance(200);
    EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
    EXPECT_FALSE(KillTimer(hwnd, 1));
}

int g_timerCalls = 0;
void CountTimer(HWND, UINT, UINT_PTR, DWORD) {
    ++g_timerCalls;
}

TEST(WindowMessages, TimerProceduresAreCalledByDispatch) {
    WindowingTest t;
    g_timerCalls = 0;
    UINT_PTR id = SetTimer(nullptr, 0, 16, CountTimer);
    ASSERT_NE(id, 0u);
    t.Advance(16);
    EXPECT_EQ(t.DispatchPending(), 1);
    EXPECT_EQ(g_timerCalls, 1);
    KillTimer(nullptr, id);
}

TEST(WindowMessages, GetMessageWaitsOnTheClockForTheNextTimer) {
    WindowingTest t;
    HWND hwnd = MakeTopLevel(WS_POPUP);
    SetTimer(hwnd, 1, 55, nullptr);
    uint64_t before = lumen::backend::CurrentClock().NowMs();
    MSG msg;
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_TIMER);
    EXPECT_GE(lumen::backend::CurrentClock().NowMs() - before, 55u);
}

// A timer whose ticks would do nothing (here: until the first click) lets the program sleep: no
// tick wakes it, and after what did wake it the ticks keep their beat (55 ms from when the timer
// was set). On the virtual clock that is only so when a test asks for it.
TEST(WindowMessages, AQuietTimerLetsTheProgramSleepAndKeepsItsBeat) {
    struct Case {
        const char* script;
        bool sleepOnVirtualClock;
        std::vector<std::pair<UINT, DWORD>> expected;  // message and its time after SetTimer
    };
    const Case cases[] = {
        {"wait 200\nclick 5 5\nwait 1000\n", true, {{WM_LBUTTONDOWN, 200}, {WM_TIMER, 220}}},
        // A tick due at the very time of the click comes after it.
        {"wait 220\nclick 5 5\nwait 1000\n", true, {{WM_LBUTTONDOWN, 220}, {WM_TIMER, 220}}},
        {"wait 200\nclick 5 5\nwait 1000\n",
         false,
         {{WM_TIMER, 55},
          {WM_TIMER, 110},
          {WM_TIMER, 165},
          {WM_LBUTTONDOWN, 200},
          {WM_TIMER, 220}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        WindowingTest t(c.script);
        lumen::platform::LetQuietTimersSleepOnTheVirtualClockForTest(c.sleepOnVirtualClock);
        HWND hwnd = MakeTopLevel();
        const DWORD start = DWORD(lumen::backend::CurrentClock().PeekMs());
        ASSERT_EQ(SetTimer(hwnd, 1, 55, nullptr), 1u);
        EXPECT_TRUE(lumen::platform::SetTimerQuietTest(hwnd, 1, [] {
            for (const RecordedMessage& m : Recorded())
                if (m.message == WM_LBUTTONDOWN) return false;
            return true;
        }));
        std::vector<std::pair<UINT, DWORD>> got;
        MSG msg;
        while (got.empty() || got.back().first != WM_TIMER || got.size() < c.expected.size()) {
            ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
            if (msg.message == WM_TIMER || msg.message == WM_LBUTTONDOWN)
                got.emplace_back(msg.message, msg.time - start);
            DispatchMessage(&msg);
        }
        lumen::platform::LetQuietTimersSleepOnTheVirtualClockForTest(false);
        EXPECT_EQ(got, c.expected);
    }
    EXPECT_FALSE(lumen::platform::SetTimerQuietTest(nullptr, 99, nullptr));
}

// A program busy with a click (reading aloud inside its handler: message waits and looks at the
// queue, no return to its loop) still presents a frame at a time of program time, so a screenshot,
// which waits until the program has taken the input before it, shows the screen at the script's
// time however fast the machine runs the program.
TEST(WindowMessages, ABusyProgramPresentsOnProgramTimeSoAScreenshotComesOnTime) {
    lumen::test::TempFolder folder;
    const std::string shot = folder.File("shot.png");
    WindowingTest t("click 5 5\nwait 40\nclick 6 6\nwait 60\nscreenshot " + shot + "\n");
    MakeTopLevel();
    MSG msg;
    do {
        ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
        DispatchMessage(&msg);
    } while (msg.message != WM_LBUTTONDOWN);
    lumen::backend::Clock& clock = lumen::backend::CurrentClock();
    lumen::backend::Screen& screen = lumen::backend::TheScreen();
    // A second of program time, each step drawing the milliseconds since the click.
    const uint64_t start = clock.PeekMs();
    for (uint64_t now = start; now - start < 1000; now = clock.PeekMs()) {
        {
            std::lock_guard lock(screen.Mutex());
            screen.Indices()[0] = uint8_t(now - start);
            screen.Indices()[1] = uint8_t((now - start) >> 8);
            screen.MarkChanged();
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 16, QS_ALLINPUT);
        PeekMessage(&msg, nullptr, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_NOREMOVE);
    }
    // Back in its loop, the program takes what came meanwhile and has nothing left to do.
    t.DispatchPending();
    WaitMessage();

    lumen::backend::PngImage image;
    std::string error;
    ASSERT_TRUE(lumen::backend::ReadPng(shot, &image, &error)) << error;
    const int taken = image.pixels[0] | image.pixels[1] << 8;
    EXPECT_NEAR(taken, 100, 16);  // within a frame of the script's time
}

// On the virtual clock only the program's own reads move time. Messages that other threads make
// at moments of their own (another program's, a device's notices) must not count as reads, or
// the program's time would depend on how the machine schedules them.
TEST(WindowMessages, MessagesMadeOnAnotherThreadLeaveTheVirtualClockAlone) {
    WindowingTest t;
    HWND hwnd = MakeTopLevel(WS_POPUP);
    t.DispatchPending();
    const uint64_t before = lumen::backend::CurrentClock().PeekMs();
    std::thread other([&] {
        for (UINT i = 0; i < 2 * lumen::backend::VirtualClock::kReadsPerStep; ++i)
            PostMessage(hwnd, WM_USER, i, 0);
    });
    other.join();
    EXPECT_EQ(lumen::backend::CurrentClock().PeekMs(), before);
}

TEST(WindowMessages, QuitComesAfterPostedMessages) {
    WindowingTest t;
    HWND hwnd = MakeTopLevel(WS_POPUP);
    PostQuitMessage(3);
    PostMessage(hwnd, WM_USER, 0, 0);
    MSG msg;
    EXPECT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_USER);
    EXPECT_FALSE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 3u);
}

TEST(WindowMessages, SendFromAnotherThreadIsAnsweredWhileTheOwnerReadsMessages) {
    WindowingTest t;
    SetRecorderAnswer(WM_USER + 3, 42);
    HWND hwnd = MakeTopLevel(WS_POPUP);
    std::atomic<LRESULT> answer{0};
    std::thread other([&] { answer = SendMessage(hwnd, WM_USER + 3, 0, 0); });
    MSG msg;
    while (answer == 0)
        PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE);
    other.join();
    EXPECT_EQ(answer.load(), 42);
    // The sent message was served, never returned by PeekMessage.
    EXPECT_EQ(RecordedOf({WM_USER + 3}).size(), 1u);
}

// A message wait ends for news only: a message of its kinds that came since the thread last
// looked at its queue. One that was looked at and left there does not end it, so a loop that
// waits between its steps sleeps even while a click it does not take waits in the queue.
TEST(WindowMessages, AMessageWaitEndsForNewMessagesOfItsKindsOrWhenItsTimeIsUp) {
    struct Case {
        const char* what;
        const char* script;  // the script's key comes 10 ms into the wait
        bool post, lookFirst;
        DWORD mask;
        DWORD result;
        uint64_t moved;
    } cases[] = {
        {"nothing comes", "", false, false, QS_ALLINPUT, WAIT_TIMEOUT, 30},
        {"a posted message", "", true, false, QS_ALLINPUT, WAIT_OBJECT_0, 0},
        {"one already looked at", "", true, true, QS_ALLINPUT, WAIT_TIMEOUT, 30},
        {"a posted message, input wanted", "", true, false, QS_INPUT, WAIT_TIMEOUT, 30},
        {"a key", "wait 10\nkey A\n", false, false, QS_INPUT, WAIT_OBJECT_0, 30},
        {"a key, posted messages wanted", "wait 10\nkey A\n", false, false, QS_POSTMESSAGE,
         WAIT_TIMEOUT, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WindowingTest t(c.script);
        HWND hwnd = MakeTopLevel();
        t.DispatchPending();
        if (c.post) PostMessage(hwnd, WM_USER, 0, 0);
        MSG msg;
        if (c.lookFirst) {
            EXPECT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
        }
        const uint64_t before = lumen::backend::CurrentClock().PeekMs();
        EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 30, c.mask), c.result);
        EXPECT_EQ(lumen::backend::CurrentClock().PeekMs() - before, c.moved);
    }
    WindowingTest t;
    HANDLE none = nullptr;
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &none, FALSE, 0, QS_ALLINPUT), WAIT_FAILED);
}

// A wait on other programs counts its limit on the host's clock: on the virtual clock it lasts its
// time in real time, the program's time passing no faster than the real pace, where a wait on
// the program's clock ends at once. It sleeps meanwhile, and a message still ends it at once.
TEST(WindowMessages, AWaitOnTheHostsClockLastsItsTimeOnTheVirtualClock) {
    WindowingTest t;
    HWND hwnd = MakeTopLevel();
    t.DispatchPending();
    ASSERT_NE(dynamic_cast<lumen::backend::VirtualClock*>(&lumen::backend::CurrentClock()),
              nullptr);
    const auto processorMs = [] {
        timespec used{};
        ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
        return double(used.tv_sec) * 1000 + double(used.tv_nsec) / 1e6;
    };
    constexpr DWORD kWaitMs = 300;
    const uint64_t hostBefore = lumen::backend::HostMonotonicMs();
    const uint64_t programBefore = lumen::backend::CurrentClock().PeekMs();
    const double usedBefore = processorMs();
    EXPECT_EQ(lumen::platform::MsgWaitOnHostClock(0, nullptr, kWaitMs, QS_ALLINPUT), WAIT_TIMEOUT);
    const uint64_t waited = lumen::backend::HostMonotonicMs() - hostBefore;
    EXPECT_GE(waited, kWaitMs);
    EXPECT_LE(lumen::backend::CurrentClock().PeekMs() - programBefore, waited);
    EXPECT_LT(processorMs() - usedBefore, double(waited) / 2);

    const uint64_t programAt = lumen::backend::CurrentClock().PeekMs();
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, kWaitMs, QS_ALLINPUT), WAIT_TIMEOUT);
    EXPECT_EQ(lumen::backend::CurrentClock().PeekMs() - programAt, kWaitMs);

    PostMessage(hwnd, WM_USER, 0, 0);
    EXPECT_EQ(lumen::platform::MsgWaitOnHostClock(0, nullptr, 60'000, QS_ALLINPUT), WAIT_OBJECT_0);
}

// Without a time limit the wait lasts until another thread posts or sends; a sent message is
// answered inside the wait.
TEST(WindowMessages, AnotherThreadsMessageEndsAMessageWaitWithoutLimit) {
    struct Case {
        bool send;
        DWORD mask;
    } cases[] = {{false, QS_POSTMESSAGE}, {true, QS_SENDMESSAGE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.send ? "sent" : "posted");
        WindowingTest t;
        SetRecorderAnswer(WM_USER + 3, 42);
        HWND hwnd = MakeTopLevel(WS_POPUP);
        t.DispatchPending();
        std::atomic<LRESULT> answer{0};
        std::thread other([&] {
            if (c.send)
                answer = SendMessage(hwnd, WM_USER + 3, 0, 0);
            else
                PostMessage(hwnd, WM_USER + 3, 0, 0);
        });
        EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, INFINITE, c.mask), WAIT_OBJECT_0);
        other.join();
        if (c.send) {
            EXPECT_EQ(answer.load(), 42);
            EXPECT_EQ(RecordedOf({WM_USER + 3}).size(), 1u);
        }
    }
}

// A program that waits on its queue and handles another program's sent message inside the wait
// may, in that handler, look at its queue for one kind of message (the doorman looks for a
// waiting end notice). Whatever was posted meanwhile (a close asked for by a signal) is then no
// news to the wait; the served message must end the wait all the same, or the post would wait
// for the next message to come, which may never come.
TEST(WindowMessages, ASentMessageEndsTheWaitEvenWhenItsHandlerLookedAtTheQueue) {
    WindowingTest t;
    WNDCLASS looking{};
    looking.lpszClassName = "LooksAtItsQueue";
    looking.lpfnWndProc = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message != WM_USER + 3) return DefWindowProc(hwnd, message, wParam, lParam);
        PostMessage(hwnd, WM_CLOSE, 0, 0);
        MSG waiting;
        PeekMessage(&waiting, hwnd, WM_USER + 9, WM_USER + 9, PM_NOREMOVE);
        return 0;
    };
    ASSERT_TRUE(RegisterClass(&looking));
    HWND hwnd = CreateWindowEx(0, "LooksAtItsQueue", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                               nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    t.DispatchPending();
    std::atomic<bool> answered{false};
    std::thread other([&] {
        SendMessage(hwnd, WM_USER + 3, 0, 0);
        answered = true;
    });
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, INFINITE, QS_ALLINPUT), WAIT_OBJECT_0);
    // The wait may also end as the message arrives, before it serves it (as the platform's wait
    // does); a look at the queue serves it then.
    MSG msg;
    while (!answered) {
        PeekMessage(&msg, hwnd, WM_USER + 9, WM_USER + 9, PM_NOREMOVE);
        std::this_thread::yield();
    }
    other.join();
    ASSERT_TRUE(PeekMessage(&msg, hwnd, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_CLOSE));
    DestroyWindow(hwnd);
    UnregisterClass("LooksAtItsQueue", nullptr);
}

TEST(WindowMessages, PaintingValidatesAndTheBackgroundSkipsChildren) {
    WindowingTest t;
    HWND parent = MakeTopLevel(WS_POPUP | WS_VISIBLE);
    HWND child = CreateWindowEx(0, RecorderClass(), "", WS_CHILD | WS_VISIBLE, 100, 100, 50, 50,
                                parent, reinterpret_cast<HMENU>(5), nullptr, nullptr);
    ASSERT_NE(child, nullptr);
    t.DispatchPending();  // both paint: the recorder's default validates
    MSG msg;
    EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE));

    HDC dc = GetDC(parent);
    RECT all{0, 0, 640, 480};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ReleaseDC(parent, dc);
    auto& screen = lumen::backend::TheScreen();
    EXPECT_EQ(screen.ColorAt(10, 10), 0xFFFFFFu);
    EXPECT_EQ(screen.ColorAt(120, 120), 0x000000u);  // the child's area is not the parent's
    EXPECT_EQ(screen.ColorAt(700, 10), 0x000000u);   // nor anything outside the window
}

// Another thread (the one that turns a signal into WM_CLOSE, the one that takes other programs'
// messages) posts to a window of the program while the program destroys it and makes the next:
// a post meets a window that is there, or one that is gone and is dropped, never one half gone.
TEST(WindowMessages, PostsFromAnotherThreadMeetWindowsAsTheyAreDestroyed) {
    WindowingTest t;
    std::atomic<HWND> current{nullptr};
    std::atomic<bool> over{false};
    std::thread poster([&] {
        while (!over)
            if (HWND hwnd = current.load()) PostMessage(hwnd, WM_CLOSE, 0, 0);
    });
    // Children, which are made and destroyed without the runtime folder's files; what the other
    // thread posted is taken at the end.
    HWND parent = MakeTopLevel();
    for (int i = 0; i < 2000; ++i) {
        HWND hwnd = CreateWindowEx(0, RecorderClass(), "Child", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10,
                                   parent, nullptr, nullptr, nullptr);
        current = hwnd;
        DestroyWindow(hwnd);
    }
    over = true;
    poster.join();
    DestroyWindow(parent);
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        EXPECT_EQ(DispatchMessage(&msg), 0);
}

TEST(WindowMessages, DestroyingAParentDestroysChildrenAndOwnedWindows) {
    WindowingTest t;
    HWND parent = MakeTopLevel(WS_POPUP);
    HWND child = CreateWindowEx(0, RecorderClass(), "", WS_CHILD, 0, 0, 10, 10, parent, nullptr,
                                nullptr, nullptr);
    HWND owned = CreateWindowEx(0, RecorderClass(), "", WS_POPUP, 0, 0, 10, 10, parent, nullptr,
                                nullptr, nullptr);
    Recorded().clear();
    EXPECT_TRUE(DestroyWindow(parent));
    EXPECT_FALSE(IsWindow(parent));
    EXPECT_FALSE(IsWindow(child));
    EXPECT_FALSE(IsWindow(owned));
    std::vector<RecordedMessage> destroys = RecordedOf({WM_DESTROY});
    ASSERT_EQ(destroys.size(), 3u);
    EXPECT_EQ(destroys[0].hwnd, owned);
    EXPECT_EQ(destroys[1].hwnd, parent);
    EXPECT_EQ(destroys[2].hwnd, child);
    EXPECT_FALSE(DestroyWindow(parent));
    EXPECT_FALSE(PostMessage(parent, WM_USER, 0, 0));
    EXPECT_EQ(SendMessage(parent, WM_USER, 0, 0), 0);
}

TEST(WindowMessages, MessagesForAWindowThatIsGoneAreDroppedButItsKeysStillCount) {
    WindowingTest t("wait 10\nkey A\n");
    HWND parent = MakeTopLevel();
    HWND child = CreateWindowEx(0, RecorderClass(), "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, parent,
                                nullptr, nullptr, nullptr);
    t.DispatchPending();
    SetFocus(child);
    t.Advance(10);
    MSG msg;
    // The key is read from the host and queued for the focus; a message is posted beside it.
    EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_USER + 9, WM_USER + 9, PM_NOREMOVE));
    ASSERT_TRUE(PostMessage(child, WM_USER, 0, 0));
    ASSERT_TRUE(DestroyWindow(child));
    std::vector<UINT> forChild;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.hwnd == child) forChild.push_back(msg.message);
        DispatchMessage(&msg);
    }
    EXPECT_EQ(forChild, std::vector<UINT>{});
    EXPECT_EQ(GetKeyState('A') & 0x8000, 0) << "the key's release still counts";
}

TEST(WindowMessages, FindWindowByClassTitleOrBoth) {
    WindowingTest t;
    HWND a = MakeTopLevel(WS_POPUP, "Pippin and Tasker Nursery Critter Kit");
    EXPECT_EQ(FindWindow(nullptr, "Pippin and Tasker Nursery Critter Kit"), a);
    EXPECT_EQ(FindWindow("recorder", nullptr), a);  // class names without regard to case
    EXPECT_EQ(FindWindow("Recorder", "Pippin and Tasker Nursery Critter Kit"), a);
    EXPECT_EQ(FindWindow("Recorder", "pippin and tasker nursery critter kit"), nullptr);
    EXPECT_EQ(FindWindow("CorvaneDoorman", nullptr), nullptr);
}

}  // namespace
