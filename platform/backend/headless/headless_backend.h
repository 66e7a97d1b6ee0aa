// The backend for tests and scripted runs: no display, no devices. Input and dialog answers come
// from a LUMEN_SCRIPT; time passes as the script says on the virtual clock.
//
// How the script runs:
//   - It starts when the program first shows its window, with one Activate event (the window has
//     the focus, as on a desktop). Until then, and after the last step, there is no input.
//   - Input steps become events that PollInput hands out in order. PollInput runs the script
//     through the steps that need no time, never past an unfinished wait.
//   - A wait step ends MS milliseconds of clock time after the script reached it, whoever moved
//     the clock (a program's busy-wait reads move the virtual clock too). WaitForInput on the
//     virtual clock jumps the clock to that end, or to the program's own due time when sooner.
//   - A screenshot step waits until the events before it were dispatched: until the program's
//     pump next presents or waits (both mean it has nothing left to do).
//   - Answer and set steps reached while no box or dialog asks are kept in order for the next one.
//   - Without a running script the program goes on at the real pace: WaitForInput waits in real
//     time (at most kLongestIdleWaitMs, ended early by Wake) and moves the virtual clock on by the
//     time waited.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/backend/clock.h"
#include "platform/backend/headless/script.h"

namespace lumen::backend {

class HeadlessBackend final : public Backend {
public:
    static constexpr uint64_t kLongestIdleWaitMs = 50;

    // Runs steps on clock (virtual or real); scriptName labels what it reports about the steps.
    HeadlessBackend(std::vector<ScriptStep> steps, Clock& clock, std::string scriptName);

    void ShowWindow(bool visible) override;
    void SetTitle(const std::string& title) override;
    void SetDisplaySwitched(bool switched) override;
    void Present(Screen& screen) override;
    std::optional<InputEvent> PollInput() override;
    void WaitForInput(uint64_t dueMs) override;
    void Wake() override;
    std::string ShowMessageBox(const MessageBoxRequest& request) override;
    std::optional<DialogAction> NextDialogAction() override;
    void Beep() override;

    // What the program did, for tests.
    std::string Title() const;
    bool Visible() const;
    bool Switched() const;
    int Beeps() const;
    int Presents() const;         // the presents that found the screen changed
    bool ScriptFinished() const;  // every step has been reached and done

private:
    struct QueuedAction {
        DialogAction action;
        int line = 0;
    };

    // The following run with m_mutex held.
    void RunScript();
    void QueueEvents(const ScriptStep& step);
    void TakeScreenshot(const ScriptStep& step);
    // Moves past the wait steps at the script's position whose end has come; false while one
    // still runs.
    bool PassFinishedWaits();
    // The step at the script's position when it is of kind a or b (for boxes and dialogs).
    const ScriptStep* NextStepIf(ScriptStep::Kind a, ScriptStep::Kind b);

    Clock& m_clock;
    VirtualClock* const m_virtual;  // null on the real clock
    const std::vector<ScriptStep> m_steps;
    const std::string m_scriptName;

    mutable std::mutex m_mutex;
    std::condition_variable m_wakeup;
    bool m_woken = false;
    bool m_started = false;             // the window was shown: the script runs
    size_t m_next = 0;                  // the step the script is at
    std::optional<uint64_t> m_waitEnd;  // when m_next is a wait that was reached
    bool m_handedOutSinceIdle = false;  // events went out since the pump last presented or waited
    std::deque<InputEvent> m_events;
    std::deque<QueuedAction> m_actions;

    std::string m_title;
    bool m_visible = false;
    bool m_switched = false;
    int m_beeps = 0;
    int m_presents = 0;
};

// A headless backend on the clock in force, with the script the environment names.
std::unique_ptr<HeadlessBackend> MakeHeadlessBackend();

}  // namespace lumen::backend
