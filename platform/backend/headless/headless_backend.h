// The backend for tests and scripted runs: no display, no devices. Input and dialog answers come
// from a LUMEN_SCRIPT (platform/backend/script_runner.h says how it runs); time passes as the
// script says on the virtual clock.
//
//   - The script starts when the program first shows its window, with one Activate event (the
//     window has the focus, as on a desktop) ahead of any scripted input.
//   - WaitForInput on the virtual clock jumps the clock to the end of the script's wait, or to the
//     program's own due time when sooner.
//   - A message box the script does not answer gets its default button.
//   - Without a running script the program goes on at the real pace: WaitForInput waits in real
//     time (at most kLongestIdleWaitMs, ended early by Wake) and moves the virtual clock on by the
//     time waited. On the real clock a wait lasts until the due time or a Wake.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/backend/clock.h"
#include "platform/backend/headless/script.h"
#include "platform/backend/script_runner.h"

namespace lumen::backend {

class HeadlessBackend final : public Backend {
public:
    static constexpr uint64_t kLongestIdleWaitMs = 50;
    // On the real clock a wait with nothing due is ended by a Wake; this only bounds it.
    static constexpr uint64_t kLongestRealWaitMs = 60'000;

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
    void WakeMessageBox() override;
    std::optional<DialogAction> NextDialogAction() override;
    void Beep() override;
    void SetCursor(const CursorShape& shape) override;

    // What the program did, for tests.
    std::string Title() const;
    bool Visible() const;
    bool Switched() const;
    int Beeps() const;
    int Presents() const;         // the presents that found the screen changed
    CursorShape Cursor() const;   // the shape the pointer has now
    bool ScriptFinished() const;  // every step has been reached and done

private:
    Clock& m_clock;
    VirtualClock* const m_virtual;  // null on the real clock
    ScriptRunner m_script;

    mutable std::mutex m_mutex;
    std::condition_variable m_wakeup;
    bool m_woken = false;
    bool m_shown = false;  // the window was shown once

    std::string m_title;
    bool m_visible = false;
    bool m_switched = false;
    int m_beeps = 0;
    int m_presents = 0;
    CursorShape m_cursor;
};

// A headless backend on the clock in force, with the script the environment names.
std::unique_ptr<HeadlessBackend> MakeHeadlessBackend();

}  // namespace lumen::backend
