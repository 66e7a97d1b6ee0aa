#include "platform/backend/script_runner.h"

#include <strings.h>
#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/backend/png_writer.h"
#include "platform/backend/screen.h"
#include "platform/win/virtual_keys.h"

namespace lumen::backend {

namespace {

InputEvent Mouse(InputEvent::Kind kind, int x, int y, int button = 0) {
    InputEvent event;
    event.kind = kind;
    event.x = x;
    event.y = y;
    event.button = button;
    return event;
}

InputEvent Key(InputEvent::Kind kind, unsigned vk) {
    InputEvent event;
    event.kind = kind;
    event.vk = vk;
    return event;
}

InputEvent Plain(InputEvent::Kind kind) {
    InputEvent event;
    event.kind = kind;
    return event;
}

}  // namespace

ScriptRunner::ScriptRunner(std::vector<ScriptStep> steps, Clock& clock, std::string scriptName)
    : m_clock(clock),
      m_virtual(dynamic_cast<VirtualClock*>(&clock)),
      m_steps(std::move(steps)),
      m_scriptName(std::move(scriptName)) {}

void ScriptRunner::Start() {
    std::lock_guard lock(m_mutex);
    m_started = true;
}

bool ScriptRunner::Finished() const {
    std::lock_guard lock(m_mutex);
    return m_next >= m_steps.size();
}

void ScriptRunner::QueueFirst(const InputEvent& event) {
    std::lock_guard lock(m_mutex);
    m_events.push_front(event);
}

std::optional<InputEvent> ScriptRunner::Poll() {
    std::lock_guard lock(m_mutex);
    if (m_events.empty()) RunSteps();
    if (m_events.empty()) return std::nullopt;
    InputEvent event = m_events.front();
    m_events.pop_front();
    m_handedOutSinceIdle = true;
    return event;
}

void ScriptRunner::NoteIdle() {
    std::lock_guard lock(m_mutex);
    m_handedOutSinceIdle = false;
}

bool ScriptRunner::RunDue() {
    std::lock_guard lock(m_mutex);
    const size_t before = m_next;
    RunSteps();
    return m_next != before || !m_events.empty();
}

bool ScriptRunner::PassWaitTime(uint64_t dueMs, uint64_t* wakeAt) {
    std::unique_lock lock(m_mutex);
    if (m_started) PassFinishedWaits();
    const std::optional<uint64_t> end = WaitEnd();
    if (end && m_virtual) {
        // The script says how much time passes; the program's own deadline may come first.
        PassTimeUntil(lock, dueMs != 0 && dueMs < *end ? dueMs : *end, false);
        return true;
    }
    *wakeAt = dueMs;
    if (end && (dueMs == 0 || *end < dueMs)) *wakeAt = *end;
    return false;
}

std::optional<std::string> ScriptRunner::AnswerBox(const MessageBoxRequest& request) {
    std::unique_lock lock(m_mutex);
    m_started = true;
    m_boxUp = true;
    std::optional<QueuedAction> answer;
    const auto cancelled = [&] { return request.cancelled && request.cancelled->load(); };
    for (;;) {
        if (cancelled()) break;
        if (!m_actions.empty()) {
            // Steps are taken in order: a set step ahead is for a dialog, not for this box.
            if (m_actions.front().action.kind == DialogAction::Kind::Answer) {
                answer = std::move(m_actions.front());
                m_actions.pop_front();
            }
            break;
        }
        const size_t before = m_next;
        RunSteps();
        if (m_next != before || !m_actions.empty()) continue;
        const std::optional<uint64_t> end = WaitEnd();
        if (!end) break;  // the script has no steps left
        PassTimeUntil(lock, *end, false, request.cancelled);
    }
    m_boxUp = false;
    if (!answer) return std::nullopt;
    for (const std::string& button : request.buttons) {
        if (::strcasecmp(button.c_str(), answer->action.word.c_str()) == 0) return button;
    }
    std::fprintf(
        stderr, "%s:%d: the message box \"%s\" has no button \"%s\"; it gets its default\n",
        m_scriptName.c_str(), answer->line, request.caption.c_str(), answer->action.word.c_str());
    return std::nullopt;
}

void ScriptRunner::SpaceDefaultAnswer(const MessageBoxRequest& request) {
    std::unique_lock lock(m_mutex);
    if (m_lastDefaultAnswer)
        PassTimeUntil(lock, *m_lastDefaultAnswer + kDefaultAnswerSpacingMs, true,
                      request.cancelled);
    m_lastDefaultAnswer = m_clock.PeekMs();
}

std::optional<DialogAction> ScriptRunner::NextDialogAction() {
    std::lock_guard lock(m_mutex);
    if (!m_actions.empty()) {
        DialogAction action = std::move(m_actions.front().action);
        m_actions.pop_front();
        return action;
    }
    const ScriptStep* step = NextStepIf(ScriptStep::Kind::Answer, ScriptStep::Kind::Set);
    if (!step) return std::nullopt;
    Advance();
    if (step->kind == ScriptStep::Kind::Answer)
        return DialogAction{DialogAction::Kind::Answer, step->word, 0, {}};
    return DialogAction{DialogAction::Kind::Set, {}, step->control, step->value};
}

bool ScriptRunner::PassFinishedWaits() {
    // The first step is reached when the script first runs.
    if (!m_reached) m_reached = m_clock.PeekMs();
    while (m_next < m_steps.size() && m_steps[m_next].kind == ScriptStep::Kind::Wait) {
        const uint64_t end = *m_reached + m_steps[m_next].ms;
        if (m_clock.PeekMs() < end) return false;
        // The next step is reached when this wait ends, so that waits in a row add up exactly.
        m_reached = end;
        ++m_next;
    }
    return true;
}

std::optional<uint64_t> ScriptRunner::WaitEnd() const {
    if (!m_started || m_next >= m_steps.size() || m_steps[m_next].kind != ScriptStep::Kind::Wait)
        return std::nullopt;
    return m_reached ? std::optional<uint64_t>(*m_reached + m_steps[m_next].ms) : std::nullopt;
}

const ScriptStep* ScriptRunner::NextStepIf(ScriptStep::Kind a, ScriptStep::Kind b) {
    // A wait whose time has come is behind the script, whether or not the pump has polled since.
    if (m_started) PassFinishedWaits();
    if (m_next >= m_steps.size()) return nullptr;
    const ScriptStep& step = m_steps[m_next];
    return step.kind == a || step.kind == b ? &step : nullptr;
}

void ScriptRunner::PassTimeUntil(std::unique_lock<std::mutex>& lock, uint64_t until, bool realPace,
                                 const std::atomic<bool>* cancelled) {
    const uint64_t now = m_clock.PeekMs();
    if (until <= now) return;
    if (!m_virtual || realPace) {
        // The mutex is released while it sleeps.
        const bool woken = m_boxWake.wait_for(lock, std::chrono::milliseconds(until - now),
                                              [&] { return cancelled && cancelled->load(); });
        if (woken) return;
    }
    // Released: threads that the clock's move sets going (the timer thread's callbacks, which
    // may post messages and so wake the backend) must not wait for the script.
    lock.unlock();
    if (m_virtual) m_virtual->AdvanceTo(until);
    lock.lock();
}

void ScriptRunner::WakeBox() {
    // Under the mutex, so that a sleep that is about to begin sees the cancel first.
    std::lock_guard lock(m_mutex);
    m_boxWake.notify_all();
}

void ScriptRunner::RunSteps() {
    if (!m_started) return;
    using Kind = ScriptStep::Kind;
    while (PassFinishedWaits() && m_next < m_steps.size()) {
        const ScriptStep& step = m_steps[m_next];
        switch (step.kind) {
            case Kind::Screenshot:
                // The picture should show what the program made of the input before it; while a
                // box is up the program can make nothing more of it.
                if (!m_boxUp && (m_handedOutSinceIdle || !m_events.empty())) return;
                TakeScreenshot(step);
                break;
            case Kind::Answer:
                m_actions.push_back({{DialogAction::Kind::Answer, step.word, 0, {}}, step.line});
                break;
            case Kind::Set:
                m_actions.push_back(
                    {{DialogAction::Kind::Set, {}, step.control, step.value}, step.line});
                break;
            default:
                QueueEvents(step);
                break;
        }
        // A screenshot takes no script time: it may have waited for the program, and the step
        // after it counts from when the script reached it, not from when it was taken.
        if (step.kind == Kind::Screenshot)
            ++m_next;
        else
            Advance();
    }
}

void ScriptRunner::Advance() {
    ++m_next;
    m_reached = m_clock.PeekMs();
}

void ScriptRunner::QueueEvents(const ScriptStep& step) {
    using In = InputEvent::Kind;
    using Kind = ScriptStep::Kind;
    switch (step.kind) {
        case Kind::Click:
        case Kind::RightClick: {
            int button = step.kind == Kind::Click ? 0 : 1;
            m_events.push_back(Mouse(In::MouseMove, step.x, step.y));
            m_events.push_back(Mouse(In::ButtonDown, step.x, step.y, button));
            m_events.push_back(Mouse(In::ButtonUp, step.x, step.y, button));
            break;
        }
        case Kind::Down:
        case Kind::Up:
            m_events.push_back(Mouse(In::MouseMove, step.x, step.y));
            m_events.push_back(
                Mouse(step.kind == Kind::Down ? In::ButtonDown : In::ButtonUp, step.x, step.y));
            break;
        case Kind::Move:
            m_events.push_back(Mouse(In::MouseMove, step.x, step.y));
            break;
        case Kind::Key: {
            std::vector<unsigned> modifiers;
            if (step.ctrl) modifiers.push_back(VK_CONTROL);
            if (step.shift) modifiers.push_back(VK_SHIFT);
            if (step.alt) modifiers.push_back(VK_MENU);
            for (unsigned vk : modifiers)
                m_events.push_back(Key(In::KeyDown, vk));
            m_events.push_back(Key(In::KeyDown, step.vk));
            m_events.push_back(Key(In::KeyUp, step.vk));
            for (auto vk = modifiers.rbegin(); vk != modifiers.rend(); ++vk)
                m_events.push_back(Key(In::KeyUp, *vk));
            break;
        }
        case Kind::Activate:
            m_events.push_back(Plain(In::Activate));
            break;
        case Kind::Deactivate:
            m_events.push_back(Plain(In::Deactivate));
            break;
        case Kind::Quit:
            m_events.push_back(Plain(In::Close));
            break;
        default:
            break;
    }
}

void ScriptRunner::TakeScreenshot(const ScriptStep& step) {
    std::string error;
    bool written;
    if (m_screenshotWriter) {
        written = m_screenshotWriter(step.file, &error);
    } else {
        Screen& screen = TheScreen();
        std::lock_guard screenLock(screen.Mutex());
        written = WriteScreenPng(screen, step.file, &error);
    }
    if (!written) {
        std::fprintf(stderr, "%s:%d: no screenshot: %s\n", m_scriptName.c_str(), step.line,
                     error.c_str());
    }
}

ScriptFile ScriptFileNamedByEnvironment() {
    ScriptFile script;
    script.name = ScriptFileFromEnvironment();
    if (!script.name.empty()) script.steps = LoadScriptFile(script.name);
    return script;
}

}  // namespace lumen::backend
