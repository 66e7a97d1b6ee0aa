#include "platform/backend/headless/headless_backend.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/input_events.h"

#include "platform/backend/host_settings.h"
#include "platform/backend/png_writer.h"
#include "platform/backend/screen.h"
#include "platform/win/multimedia_timer.h"
#include "platform/win/virtual_keys.h"
#include "tests/support/temp_home.h"
#include "tests/support/waiting.h"

namespace {

using lumen::backend::DialogAction;
using lumen::backend::HeadlessBackend;
using lumen::backend::InputEvent;
using lumen::backend::MessageBoxRequest;
using lumen::backend::ParseScript;
using lumen::backend::VirtualClock;

constexpr uint64_t kStart = VirtualClock::kStartMs;

std::unique_ptr<HeadlessBackend> Backend(const std::string& script, lumen::backend::Clock& clock) {
    lumen::backend::ParsedScript parsed = ParseScript(script, "test.script");
    EXPECT_TRUE(parsed.problems.empty()) << parsed.problems.front();
    return std::make_unique<HeadlessBackend>(std::move(parsed.steps), clock, "test.script");
}

// Hands out what there is, each event stamped with the milliseconds since the clock's start.
void Drain(HeadlessBackend& backend, VirtualClock& clock, std::vector<std::string>* seen) {
    while (std::optional<InputEvent> event = backend.PollInput())
        seen->push_back(std::to_string(clock.PeekMs() - kStart) + " " +
                        lumen::test::DescribeInputEvent(*event));
}

// A pump with nothing of its own to do: takes the input, then waits, until the script ends.
std::vector<std::string> Pump(HeadlessBackend& backend, VirtualClock& clock) {
    std::vector<std::string> seen;
    backend.ShowWindow(true);
    for (int round = 0; round < 100; ++round) {
        Drain(backend, clock, &seen);
        if (backend.ScriptFinished()) break;
        backend.WaitForInput(0);
    }
    return seen;
}

TEST(HeadlessBackendTest, ScriptsBecomeEventsAtTheirTimes) {
    const std::string ctrl = std::to_string(VK_CONTROL), shift = std::to_string(VK_SHIFT),
                      alt = std::to_string(VK_MENU);
    struct Case {
        std::string script;
        std::vector<std::string> events;
    };
    const std::vector<Case> cases = {
        {"", {"0 activate"}},
        {"click 10 20", {"0 activate", "0 move 10,20", "0 down L 10,20", "0 up L 10,20"}},
        {"rclick 3 4", {"0 activate", "0 move 3,4", "0 down R 3,4", "0 up R 3,4"}},
        {"down 1 2\nmove 5 6\nup 7 8",
         {"0 activate", "0 move 1,2", "0 down L 1,2", "0 move 5,6", "0 move 7,8", "0 up L 7,8"}},
        {"wait 100\nkey F1\nwait 50\nwait 0\nkey x +alt +ctrl",
         {"0 activate", "100 keydown 112", "100 keyup 112", "150 keydown " + ctrl,
          "150 keydown " + alt, "150 keydown 88", "150 keyup 88", "150 keyup " + alt,
          "150 keyup " + ctrl}},
        {"key 1 +shift +ctrl +alt",
         {"0 activate", "0 keydown " + ctrl, "0 keydown " + shift, "0 keydown " + alt,
          "0 keydown 49", "0 keyup 49", "0 keyup " + alt, "0 keyup " + shift, "0 keyup " + ctrl}},
        {"deactivate\nwait 5\nactivate\nquit",
         {"0 activate", "0 deactivate", "5 activate", "5 close"}},
        // Dialog steps make no input and take no time.
        {"answer ok\nset 5 1\nwait 10\nclick 1 1",
         {"0 activate", "10 move 1,1", "10 down L 1,1", "10 up L 1,1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        VirtualClock clock;
        auto backend = Backend(c.script, clock);
        EXPECT_EQ(Pump(*backend, clock), c.events);
        EXPECT_TRUE(backend->ScriptFinished());
    }
}

TEST(HeadlessBackendTest, TheScriptStartsWhenTheWindowIsShown) {
    VirtualClock clock;
    auto backend = Backend("click 1 1\nwait 100\nkey A", clock);
    // Before the window: no input, and time passes at the real pace rather than the script's.
    EXPECT_EQ(backend->PollInput(), std::nullopt);
    backend->WaitForInput(kStart + 2);
    EXPECT_EQ(clock.PeekMs(), kStart + 2);

    clock.Advance(38);
    std::vector<std::string> seen = Pump(*backend, clock);
    // The wait counts from when the script reached it, 40 ms after the clock's start.
    EXPECT_EQ(seen, (std::vector<std::string>{"40 activate", "40 move 1,1", "40 down L 1,1",
                                              "40 up L 1,1", "140 keydown 65", "140 keyup 65"}));
    backend->ShowWindow(false);
    backend->ShowWindow(true);  // shown again: no second activation
    EXPECT_EQ(backend->PollInput(), std::nullopt);
}

TEST(HeadlessBackendTest, WaitingStopsAtTheProgramsDueTime) {
    VirtualClock clock;
    auto backend = Backend("wait 100\nclick 1 1", clock);
    backend->ShowWindow(true);
    ASSERT_EQ(backend->PollInput()->kind, InputEvent::Kind::Activate);
    backend->WaitForInput(kStart + 30);  // a timer due before the step's end
    EXPECT_EQ(clock.PeekMs(), kStart + 30);
    EXPECT_EQ(backend->PollInput(), std::nullopt);
    backend->WaitForInput(kStart + 20);  // already due: no time passes
    EXPECT_EQ(clock.PeekMs(), kStart + 30);
    backend->WaitForInput(kStart + 500);  // due after the step's end
    EXPECT_EQ(clock.PeekMs(), kStart + 100);
    ASSERT_EQ(backend->PollInput()->kind, InputEvent::Kind::MouseMove);
}

TEST(HeadlessBackendTest, AWaitEndsWhenABusyLoopMovesTheClock) {
    VirtualClock clock;
    auto backend = Backend("wait 100\nkey A", clock);
    backend->ShowWindow(true);
    ASSERT_EQ(backend->PollInput()->kind, InputEvent::Kind::Activate);
    EXPECT_EQ(backend->PollInput(), std::nullopt);
    // A program spinning on the clock, polling for input, never waiting.
    uint64_t reads = 0;
    std::optional<InputEvent> event;
    while (!event && reads < 100000) {
        clock.NowMs();
        ++reads;
        event = backend->PollInput();
    }
    ASSERT_TRUE(event);
    EXPECT_EQ(event->vk, unsigned('A'));
    EXPECT_EQ(clock.PeekMs(), kStart + 100);
    EXPECT_EQ(reads, 100u * VirtualClock::kReadsPerStep);  // the polls themselves read nothing
}

class HeadlessIdleTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_backend = Backend("click 1 1", m_clock);
        Pump(*m_backend, m_clock);
        ASSERT_TRUE(m_backend->ScriptFinished());
        m_now = m_clock.PeekMs();
    }
    VirtualClock m_clock;
    std::unique_ptr<HeadlessBackend> m_backend;
    uint64_t m_now = 0;
};

TEST_F(HeadlessIdleTest, AfterTheScriptTimePassesAtTheRealPace) {
    m_backend->WaitForInput(m_now + 3);  // 3 ms of real time, then exactly the due time
    EXPECT_EQ(m_clock.PeekMs(), m_now + 3);
    m_backend->WaitForInput(m_now);  // already due
    EXPECT_EQ(m_clock.PeekMs(), m_now + 3);
}

TEST_F(HeadlessIdleTest, AWakeFromAnotherThreadEndsTheWait) {
    std::thread([this] { m_backend->Wake(); }).join();
    m_backend->WaitForInput(0);  // woken before it began: returns at once
    EXPECT_EQ(m_clock.PeekMs(), m_now);
    EXPECT_EQ(m_backend->PollInput(), std::nullopt);

    // Woken while it waits: a wait ends before its longest time has passed. A waker that the
    // machine's load keeps off the processor for that long lets a wait run its course, so the
    // waits go on until one ends early.
    std::atomic<bool> done{false};
    std::thread waker([&] {
        while (!done)
            m_backend->Wake();
    });
    uint64_t longest = 0;
    EXPECT_TRUE(lumen::test::WaitFor(
        "a wait ended by a wake",
        [&] {
            const uint64_t before = m_clock.PeekMs();
            m_backend->WaitForInput(0);
            const uint64_t waited = m_clock.PeekMs() - before;
            longest = std::max(longest, waited);
            return waited < HeadlessBackend::kLongestIdleWaitMs;
        },
        [&] { return "every wait lasted " + std::to_string(longest) + " ms"; }));
    done = true;
    waker.join();
}

struct BoxCase {
    const char* name;
    std::string script;
    bool pollFirst;  // the pump took the input before the box asked
    std::vector<std::string> buttons;
    int defaultButton;
    std::string answer;
};

TEST(HeadlessBackendTest, MessageBoxesTakeTheScriptsAnswers) {
    const std::vector<BoxCase> cases = {
        {"queued before the box", "answer no\nclick 1 1", true, {"yes", "no"}, 0, "no"},
        {"the next step", "answer no\nclick 1 1", false, {"yes", "no"}, 0, "no"},
        {"no script", "", true, {"ok", "cancel"}, 1, "cancel"},
        {"default out of range", "", true, {"retry", "cancel"}, 5, "retry"},
        {"not one of the buttons", "answer retry", true, {"yes", "no"}, 1, "no"},
        {"buttons in any case", "answer cancel", true, {"OK", "Cancel"}, 0, "Cancel"},
        {"a set step goes first", "set 5 1\nanswer cancel", true, {"ok", "cancel"}, 0, "ok"},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        VirtualClock clock;
        auto backend = Backend(c.script, clock);
        backend->ShowWindow(true);
        if (c.pollFirst) {
            while (backend->PollInput()) {
            }
        }
        MessageBoxRequest box;
        box.caption = "Question";
        box.buttons = c.buttons;
        box.defaultButton = c.defaultButton;
        EXPECT_EQ(backend->ShowMessageBox(box), c.answer);
    }
}

// A box has no window and nothing to dispatch: the script runs on while it is up, its waits
// moving the clock, until an answer for it comes or the steps run out.
TEST(HeadlessBackendTest, ABoxWaitsForTheScriptsAnswer) {
    struct Case {
        const char* name;
        std::string script;
        bool windowShown;  // the box came after the program's window, not before it
        uint64_t clockAfter;
        std::string answer;
        std::vector<std::string> eventsAfter;  // the input the program takes once the box is gone
    };
    const std::vector<Case> cases = {
        {"a retry box before the window", "wait 3000\nanswer cancel", false, 3000, "cancel", {}},
        {"in a wait after the window", "wait 100\nanswer no", true, 100, "no", {}},
        {"input reached meanwhile",
         "click 1 1\nwait 40\nkey A\nanswer no",
         false,
         40,
         "no",
         {"40 move 1,1", "40 down L 1,1", "40 up L 1,1", "40 keydown 65", "40 keyup 65"}},
        {"no answer left", "wait 100\nkey A", true, 100, "yes", {"100 keydown 65", "100 keyup 65"}},
        {"a set step is a dialog's", "wait 10\nset 5 1\nanswer no", true, 10, "yes", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VirtualClock clock;
        auto backend = Backend(c.script, clock);
        if (c.windowShown) {
            backend->ShowWindow(true);
            while (backend->PollInput()) {
            }
        }
        MessageBoxRequest box;
        box.caption = "Nursery";
        box.buttons = {"yes", "no", "cancel"};
        EXPECT_EQ(backend->ShowMessageBox(box), c.answer);
        EXPECT_EQ(clock.PeekMs(), kStart + c.clockAfter);
        backend->ShowWindow(true);
        std::vector<std::string> seen;
        Drain(*backend, clock, &seen);
        if (!c.windowShown) {  // the window gains the focus before it takes the input
            ASSERT_FALSE(seen.empty());
            EXPECT_EQ(seen.front(), std::to_string(c.clockAfter) + " activate");
            seen.erase(seen.begin());
        }
        EXPECT_EQ(seen, c.eventsAfter);
    }
}

// Once the script has nothing more to say, a box that comes back at once, again and again (a
// retry box answered OK), is held back: program time moves on at the real pace between them.
TEST(HeadlessBackendTest, DefaultAnswersToABoxThatComesBackAreSpacedInTime) {
    VirtualClock clock;
    auto backend = Backend("", clock);
    backend->ShowWindow(true);
    MessageBoxRequest box;
    box.buttons = {"ok", "cancel"};
    const uint64_t spacing = lumen::backend::ScriptRunner::kDefaultAnswerSpacingMs;
    std::vector<uint64_t> answeredAt;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(backend->ShowMessageBox(box), "ok");
        answeredAt.push_back(clock.PeekMs() - kStart);
    }
    EXPECT_EQ(answeredAt, (std::vector<uint64_t>{0, spacing, 2 * spacing}));
    // A box long after the last one is answered at once.
    clock.Advance(spacing * 10);
    const uint64_t later = clock.PeekMs();
    EXPECT_EQ(backend->ShowMessageBox(box), "ok");
    EXPECT_EQ(clock.PeekMs(), later);
}

TEST(HeadlessBackendTest, AnswersWaitInOrderForTheirBoxOrDialog) {
    VirtualClock clock;
    auto backend = Backend(
        "wait 100\nanswer no\nanswer 7\nset 12 1\nset 3 some text\nwait 10\n"
        "set 4 2\nanswer cancel",
        clock);
    MessageBoxRequest box;
    box.buttons = {"yes", "no"};
    auto describe = [](const std::optional<DialogAction>& a) -> std::string {
        if (!a) return "none";
        if (a->kind == DialogAction::Kind::Answer) return "answer " + a->word;
        return "set " + std::to_string(a->control) + " [" + a->value + "]";
    };
    backend->ShowWindow(true);
    while (backend->PollInput()) {
    }
    // During the wait a dialog finds nothing yet; a box waits the wait out for its answer.
    EXPECT_EQ(describe(backend->NextDialogAction()), "none");
    EXPECT_EQ(backend->ShowMessageBox(box), "no");
    EXPECT_EQ(clock.PeekMs(), kStart + 100);
    EXPECT_EQ(describe(backend->NextDialogAction()), "answer 7");
    while (backend->PollInput()) {  // the script runs on to the next wait, keeping the steps
    }
    EXPECT_EQ(describe(backend->NextDialogAction()), "set 12 [1]");
    EXPECT_EQ(describe(backend->NextDialogAction()), "set 3 [some text]");
    EXPECT_EQ(describe(backend->NextDialogAction()), "none");
    backend->WaitForInput(0);
    // The wait is over though nothing polled since: the next steps are the dialog's.
    EXPECT_EQ(describe(backend->NextDialogAction()), "set 4 [2]");
    EXPECT_EQ(describe(backend->NextDialogAction()), "answer cancel");
    EXPECT_EQ(describe(backend->NextDialogAction()), "none");
    EXPECT_TRUE(backend->ScriptFinished());
}

void WakeTheBackend(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
    reinterpret_cast<HeadlessBackend*>(user)->Wake();
}

// The thread that moves the virtual clock waits for the timer callbacks that come due meanwhile;
// a callback that wakes the backend (any message posted to the program does) must not find it
// locked by the wait that moved the clock, in the pump or in a box.
TEST(HeadlessBackendTest, ATimerCallbackMayWakeTheBackendWhileTheScriptMovesTheClock) {
    VirtualClock& clock = lumen::backend::VirtualClockForTest();  // the one the timer follows
    ASSERT_EQ(&lumen::backend::CurrentClock(), &clock);
    for (bool box : {false, true}) {
        SCOPED_TRACE(box ? "a box" : "the pump");
        auto backend = Backend("wait 100\nanswer ok", clock);
        backend->ShowWindow(true);
        while (backend->PollInput()) {
        }
        const uint64_t start = clock.PeekMs();
        const UINT event = timeSetEvent(50, 1, WakeTheBackend,
                                        reinterpret_cast<DWORD_PTR>(backend.get()), TIME_ONESHOT);
        ASSERT_NE(event, 0u);
        if (box) {
            MessageBoxRequest request;
            request.buttons = {"ok", "cancel"};
            EXPECT_EQ(backend->ShowMessageBox(request), "ok");
        } else {
            backend->WaitForInput(0);
        }
        EXPECT_EQ(clock.PeekMs(), start + 100);
        timeKillEvent(event);
    }
}

// The process's screen at a small size for one test, then back as the settings have it.
class HeadlessScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& screen = lumen::backend::TheScreen();
        m_palette = screen.Palette();
        screen.Reset(4, 3, 8);
        const lumen::backend::PaletteColor green{0, 200, 0, 0};
        screen.SetPaletteEntries(77, 1, &green);
        screen.Indices()[5] = 77;
    }
    void TearDown() override {
        auto& screen = lumen::backend::TheScreen();
        const auto& settings = lumen::platform::Settings();
        screen.Reset(settings.screenWidth, settings.screenHeight, settings.screenBits);
        screen.SetPaletteEntries(0, 256, m_palette.data());
    }
    std::array<lumen::backend::PaletteColor, 256> m_palette{};
    lumen::test::TempFolder m_folder;
};

TEST_F(HeadlessScreenshotTest, TakenOnceTheInputBeforeItWasDispatched) {
    const std::string shot = m_folder.File("shot one.png");
    VirtualClock clock;
    auto backend = Backend("click 1 1\nscreenshot " + shot + "\nscreenshot " +
                               m_folder.File("missing/x.png") + "\nkey A",
                           clock);
    backend->ShowWindow(true);
    for (int i = 0; i < 4; ++i)  // activate, move, down, up
        ASSERT_TRUE(backend->PollInput());
    EXPECT_EQ(backend->PollInput(), std::nullopt);  // the pump has not been idle yet
    EXPECT_FALSE(std::filesystem::exists(shot));

    lumen::backend::TheScreen().Indices()[6] = 77;  // the program draws what the click did
    backend->Present(lumen::backend::TheScreen());
    // The second screenshot cannot be written; the script goes on.
    std::optional<InputEvent> key = backend->PollInput();
    ASSERT_TRUE(key);
    EXPECT_EQ(key->vk, unsigned('A'));

    lumen::backend::PngImage image;
    std::string error;
    ASSERT_TRUE(lumen::backend::ReadPng(shot, &image, &error)) << error;
    ASSERT_TRUE(image.indexed);
    EXPECT_EQ(image.pixels, (std::vector<uint8_t>{0, 0, 0, 0, 0, 77, 77, 0, 0, 0, 0, 0}));
    EXPECT_EQ(image.palette[77].green, 200);
}

TEST_F(HeadlessScreenshotTest, WaitingCountsAsIdle) {
    const std::string shot = m_folder.File("shot.png");
    VirtualClock clock;
    auto backend = Backend("key A\nscreenshot " + shot, clock);
    backend->ShowWindow(true);
    while (backend->PollInput()) {
    }
    EXPECT_FALSE(std::filesystem::exists(shot));
    backend->WaitForInput(0);
    EXPECT_TRUE(std::filesystem::exists(shot));
    EXPECT_TRUE(backend->ScriptFinished());
}

// A screenshot takes no script time: however long the program kept it waiting, the wait after it
// counts from when the script reached it.
TEST_F(HeadlessScreenshotTest, LaterStepsKeepTheScriptsTimeAsWritten) {
    VirtualClock clock;
    auto backend = Backend("wait 50\nclick 1 1\nscreenshot " + m_folder.File("shot.png") +
                               "\nwait 100\nkey A\nwait 100\nkey B",
                           clock);
    backend->ShowWindow(true);
    std::vector<std::string> seen;
    Drain(*backend, clock, &seen);
    backend->WaitForInput(0);
    Drain(*backend, clock, &seen);  // the click, at 50
    clock.Advance(70);              // the program is busy with it until 120, then idle
    backend->Present(lumen::backend::TheScreen());
    Drain(*backend, clock, &seen);
    EXPECT_TRUE(std::filesystem::exists(m_folder.File("shot.png")));
    backend->WaitForInput(0);
    Drain(*backend, clock, &seen);  // A at 150, as written
    clock.Advance(130);             // busy again, past B's time: B comes at once
    Drain(*backend, clock, &seen);
    EXPECT_EQ(seen, (std::vector<std::string>{"0 activate", "50 move 1,1", "50 down L 1,1",
                                              "50 up L 1,1", "150 keydown 65", "150 keyup 65",
                                              "280 keydown 66", "280 keyup 66"}));
}

TEST(HeadlessBackendTest, RecordsWhatTheProgramDid) {
    VirtualClock clock;
    auto backend = Backend("", clock);
    backend->SetTitle("Critter");
    backend->ShowWindow(true);
    backend->SetDisplaySwitched(true);
    backend->Beep();
    backend->Beep();
    lumen::backend::Screen screen;
    screen.Reset(2, 2, 8);
    backend->Present(screen);
    backend->Present(screen);  // unchanged: nothing to show
    screen.MarkChanged();
    backend->Present(screen);
    EXPECT_EQ(backend->Title(), "Critter");
    EXPECT_TRUE(backend->Visible());
    EXPECT_TRUE(backend->Switched());
    EXPECT_EQ(backend->Beeps(), 2);
    EXPECT_EQ(backend->Presents(), 2);
    backend->ShowWindow(false);
    backend->SetDisplaySwitched(false);
    EXPECT_FALSE(backend->Visible());
    EXPECT_FALSE(backend->Switched());
}

TEST(CurrentBackendTest, HeadlessByTheSettingsAndReplaceableForTests) {
    auto& settings = lumen::platform::Settings();
    const auto saved = settings.backend;
    settings.backend = lumen::platform::BackendKind::Headless;
    lumen::backend::SetBackendForTest(nullptr);
    EXPECT_NE(dynamic_cast<HeadlessBackend*>(&lumen::backend::CurrentBackend()), nullptr);

    VirtualClock clock;
    auto replacement = Backend("", clock);
    HeadlessBackend* raw = replacement.get();
    lumen::backend::SetBackendForTest(std::move(replacement));
    EXPECT_EQ(&lumen::backend::CurrentBackend(), raw);

    lumen::backend::SetBackendForTest(nullptr);
    settings.backend = saved;
}

}  // namespace
