// Runs a LUMEN_SCRIPT (platform/backend/headless/script.h) for a backend: both backends hand out
// its input, let its time pass and answer boxes and dialogs from it.
//
// How the script runs:
//   - It starts when the program first shows its window, or a message box before that (the box
//     is then the first thing the program shows), and first runs when the program next asks for
//     input or waits. Until then there is no scripted input.
//   - Input steps become events that Poll hands out in order. Poll runs the script through the
//     steps that need no time, never past an unfinished wait.
//   - A wait step ends MS milliseconds of clock time after the script reached it, whoever moved
//     the clock (a program's busy-wait reads move the virtual clock too). Waits in a row add up
//     exactly: each counts from the end of the one before.
//   - A screenshot step waits until the events before it were dispatched: until the program's
//     pump next presents or waits (both mean it has nothing left to do). It takes no script
//     time: the wait after it counts from when the script reached the screenshot, so however
//     long the program kept it waiting, later steps keep the times the script gives them.
//   - Answer and set steps reached while no box or dialog asks are kept in order for the next one.
//   - A message box waits for the script: while it is up the script runs on, its waits moving
//     the clock, until an answer step comes for it. A box has no window, so input steps reached
//     meanwhile reach the program after the box is gone, and a screenshot is taken at once. A set
//     step ahead of any answer belongs to a dialog: the box then gets its default at once, as it
//     does when the script has no steps left.
//   - A box answered by its default less than kDefaultAnswerSpacingMs of program time after the
//     one before it waits out the rest of that time at the real pace (the virtual clock moving
//     with it), so a box that comes back at once again and again (a retry box) never spins.
//   - Dialogs take their answer and set steps from NextDialogAction while their loop runs: as the
//     loop waits, the script runs, its waits moving the clock; a dialog is a window, so input steps
//     reach it. After the last step a dialog stays open, as a window would.
// Poll, NoteIdle, RunDue, AnswerBox and NextDialogAction are for the program's thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/backend/clock.h"
#include "platform/backend/headless/script.h"

namespace lumen::backend {

// A script file's steps, and its name to label what is reported about them.
struct ScriptFile {
    std::string name;
    std::vector<ScriptStep> steps;
};

// The script file the environment names for this program (ScriptFileFromEnvironment), read and
// reported on; no name and no steps when none is named.
ScriptFile ScriptFileNamedByEnvironment();

class ScriptRunner {
public:
    static constexpr uint64_t kDefaultAnswerSpacingMs = 50;

    // Runs steps on clock (virtual or real); scriptName labels what it reports about the steps.
    ScriptRunner(std::vector<ScriptStep> steps, Clock& clock, std::string scriptName);
    ScriptRunner(ScriptFile script, Clock& clock)
        : ScriptRunner(std::move(script.steps), clock, std::move(script.name)) {}

    // Writes a screenshot step's PNG to path; false, saying why in *error, when it cannot.
    using ScreenshotWriter = std::function<bool(const std::string& path, std::string* error)>;
    // A backend whose window shows something other than the emulated screen itself writes the
    // screenshots (called on the program's thread, with the runner's lock held). By default a
    // screenshot is the emulated screen (WriteScreenPng).
    void SetScreenshotWriter(ScreenshotWriter writer) { m_screenshotWriter = std::move(writer); }

    // The program shows its window: the script runs from now on (the first call only counts).
    void Start();
    bool Finished() const;  // every step has been reached and done
    // An event of the backend's own, handed out ahead of the script's input (the headless
    // window's first activation).
    void QueueFirst(const InputEvent& event);

    // The next scripted input event, if there is one now.
    std::optional<InputEvent> Poll();
    // The program's pump has nothing left to dispatch (it presents, or is about to wait).
    void NoteIdle();
    // Runs the steps now due. True when that gave the program something to look at (a step was
    // done or input is waiting): the pump should look again before it waits.
    bool RunDue();
    // The pump is about to wait until dueMs (0: no deadline). On the virtual clock, while the
    // script is in a wait, the clock jumps to the wait's end or dueMs, whichever comes first, and
    // the answer is true: the pump looks again. Otherwise false, and *wakeAt is the time the pump
    // should look again at the latest: dueMs or the end of the script's wait (0: no deadline).
    bool PassWaitTime(uint64_t dueMs, uint64_t* wakeAt);

    // The script's answer for a message box (one of request.buttons), after the steps before it
    // ran; none when the box gets its default (the caller then calls SpaceDefaultAnswer) or is
    // cancelled (request.cancelled set; the wait for the script's answer ends at once).
    std::optional<std::string> AnswerBox(const MessageBoxRequest& request);
    // Before a box gets its default: waits out what is left of kDefaultAnswerSpacingMs since the
    // last default answer, at the real pace, or until the box is cancelled.
    void SpaceDefaultAnswer(const MessageBoxRequest& request);
    // From any thread: a box's wait above ends if its request was cancelled.
    void WakeBox();
    // The next scripted action for an open dialog, if the script has one now.
    std::optional<DialogAction> NextDialogAction();

private:
    struct QueuedAction {
        DialogAction action;
        int line = 0;
    };

    // The following run with m_mutex held.
    void RunSteps();
    // Moves on to the next step, reached now.
    void Advance();
    void QueueEvents(const ScriptStep& step);
    void TakeScreenshot(const ScriptStep& step);
    // Moves past the wait steps at the script's position whose end has come; false while one
    // still runs.
    bool PassFinishedWaits();
    // The end of the wait step the script is at, if it is at one.
    std::optional<uint64_t> WaitEnd() const;
    // The step at the script's position when it is of kind a or b (for boxes and dialogs).
    const ScriptStep* NextStepIf(ScriptStep::Kind a, ScriptStep::Kind b);
    // Lets program time pass until the clock reads `until`, with m_mutex released: the virtual
    // clock jumps there (or, at the real pace, follows real time); the real clock is slept on.
    // A sleep ends early once *cancelled is set (WakeBox); the clock then reads what it reads.
    void PassTimeUntil(std::unique_lock<std::mutex>& lock, uint64_t until, bool realPace,
                       const std::atomic<bool>* cancelled = nullptr);

    Clock& m_clock;
    VirtualClock* const m_virtual;  // null on the real clock
    const std::vector<ScriptStep> m_steps;
    const std::string m_scriptName;

    mutable std::mutex m_mutex;
    std::condition_variable m_boxWake;  // a box's sleep ends early: WakeBox
    bool m_started = false;
    size_t m_next = 0;                  // the step the script is at
    std::optional<uint64_t> m_reached;  // when the script reached step m_next
    bool m_handedOutSinceIdle = false;  // events went out since the pump last presented or waited
    bool m_boxUp = false;               // a message box is waiting for the script
    std::optional<uint64_t> m_lastDefaultAnswer;  // when a box last got its default
    std::deque<InputEvent> m_events;
    std::deque<QueuedAction> m_actions;
    ScreenshotWriter m_screenshotWriter;
};

}  // namespace lumen::backend
