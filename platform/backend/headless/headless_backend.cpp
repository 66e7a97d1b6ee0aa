/*
 * Runs the program against a script instead of a desktop. ShowWindow starts the ScriptRunner,
 * PollInput and NextDialogAction take from it, and WaitForInput lets due steps run before it
 * waits. Wake and WaitForInput share m_woken under m_mutex, so a Wake that comes before the wait
 * still ends it. On a virtual clock the wait itself moves the clock; the getters report what the
 * program did, for tests.
 */
#include "platform/backend/headless/headless_backend.h"

#include <algorithm>
#include <chrono>

#include "platform/backend/screen.h"

namespace lumen::backend {

HeadlessBackend::HeadlessBackend(std::vector<ScriptStep> steps, Clock& clock,
                                 std::string scriptName)
    : m_clock(clock),
      m_virtual(dynamic_cast<VirtualClock*>(&clock)),
      m_script(std::move(steps), clock, std::move(scriptName)) {}

void HeadlessBackend::ShowWindow(bool visible) {
    {
        std::lock_guard lock(m_mutex);
        m_visible = visible;
        // Only the first show starts the script; hiding and showing again does not restart it.
        if (!visible || m_shown) return;
        m_shown = true;
    }
    // Started outside m_mutex, and Activate is queued first so it comes ahead of any scripted
    // input.
    m_script.Start();
    InputEvent activate;
    activate.kind = InputEvent::Kind::Activate;
    m_script.QueueFirst(activate);
}

void HeadlessBackend::SetTitle(const std::string& title) {
    std::lock_guard lock(m_mutex);
    m_title = title;
}

void HeadlessBackend::SetDisplaySwitched(bool switched) {
    std::lock_guard lock(m_mutex);
    m_switched = switched;
}

void HeadlessBackend::Present(Screen& screen) {
    bool changed;
    {
        std::lock_guard screenLock(screen.Mutex());
        changed = screen.TakeChanges();
    }
    // The screen's lock is released before the script is told, so the two locks are never held
    // together here.
    m_script.NoteIdle();
    std::lock_guard lock(m_mutex);
    if (changed) ++m_presents;
}

std::optional<InputEvent> HeadlessBackend::PollInput() {
    return m_script.Poll();
}

void HeadlessBackend::WaitForInput(uint64_t dueMs) {
    m_script.NoteIdle();
    // A step that ran may have changed what the program has to do: it looks again first.
    const bool stepped = m_script.RunDue();
    {
        std::lock_guard lock(m_mutex);
        // A Wake that arrived before this call is consumed here, so it ends this call rather than
        // a later wait.
        if (stepped || m_woken) {
            m_woken = false;
            return;
        }
    }
    uint64_t wakeAt = 0;
    // wakeAt, when left nonzero, bounds the wait below; a true answer ends the call without
    // waiting.
    if (m_script.PassWaitTime(dueMs, &wakeAt)) return;

    std::unique_lock lock(m_mutex);
    const uint64_t now = m_clock.PeekMs();
    // On the real clock nothing needs waking but a due time or a Wake; the virtual clock moves
    // only as this thread waits, so there the wait is kept short.
    uint64_t timeout = m_virtual ? kLongestIdleWaitMs : kLongestRealWaitMs;
    if (wakeAt != 0) {
        // A wake time already passed means no wait at all.
        if (wakeAt <= now) return;
        timeout = std::min(timeout, wakeAt - now);
    }
    const auto start = std::chrono::steady_clock::now();
    const bool woken =
        m_wakeup.wait_for(lock, std::chrono::milliseconds(timeout), [this] { return m_woken; });
    m_woken = false;
    lock.unlock();
    if (m_virtual) {
        // Time passes at the real pace. A wait that ran its course counts in full, so the clock
        // lands exactly on the program's deadline.
        uint64_t waited = timeout;
        if (woken) {
            auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now() - start);
            // A 30 ms wait woken after 12 ms moves the clock on 12 ms; one that times out moves it
            // the full 30.
            waited = std::min(timeout, uint64_t(elapsed.count()));
        }
        m_virtual->AdvanceTo(now + waited);
    }
}

void HeadlessBackend::Wake() {
    {
        std::lock_guard lock(m_mutex);
        m_woken = true;
    }
    m_wakeup.notify_all();
}

std::string HeadlessBackend::ShowMessageBox(const MessageBoxRequest& request) {
    if (std::optional<std::string> answer = m_script.AnswerBox(request)) return *answer;
    // A request whose cancelled flag is set answers "cancel" without taking the default.
    if (request.cancelled && request.cancelled->load()) return "cancel";
    m_script.SpaceDefaultAnswer(request);
    if (request.buttons.empty()) return "ok";
    const size_t index = size_t(request.defaultButton);
    // A default index out of range, including a negative one cast to size_t, picks the first
    // button: buttons yes and no with default 5 give "yes".
    return request.buttons[index < request.buttons.size() ? index : 0];
}

void HeadlessBackend::WakeMessageBox() {
    m_script.WakeBox();
}

std::optional<DialogAction> HeadlessBackend::NextDialogAction() {
    return m_script.NextDialogAction();
}

void HeadlessBackend::Beep() {
    std::lock_guard lock(m_mutex);
    ++m_beeps;
}

void HeadlessBackend::SetCursor(const CursorShape& shape) {
    std::lock_guard lock(m_mutex);
    m_cursor = shape;
}

CursorShape HeadlessBackend::Cursor() const {
    std::lock_guard lock(m_mutex);
    return m_cursor;
}

std::string HeadlessBackend::Title() const {
    std::lock_guard lock(m_mutex);
    return m_title;
}

bool HeadlessBackend::Visible() const {
    std::lock_guard lock(m_mutex);
    return m_visible;
}

bool HeadlessBackend::Switched() const {
    std::lock_guard lock(m_mutex);
    return m_switched;
}

int HeadlessBackend::Beeps() const {
    std::lock_guard lock(m_mutex);
    return m_beeps;
}

int HeadlessBackend::Presents() const {
    std::lock_guard lock(m_mutex);
    return m_presents;
}

bool HeadlessBackend::ScriptFinished() const {
    return m_script.Finished();
}

std::unique_ptr<HeadlessBackend> MakeHeadlessBackend() {
    ScriptFile script = ScriptFileNamedByEnvironment();
    return std::make_unique<HeadlessBackend>(std::move(script.steps), CurrentClock(),
                                             std::move(script.name));
}

}  // namespace lumen::backend
