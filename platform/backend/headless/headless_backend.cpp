#include "platform/backend/headless/headless_backend.h"

#include <strings.h>
#include <algorithm>
#include <chrono>
#include <cstdio>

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

HeadlessBackend::HeadlessBackend(std::vector<ScriptStep> steps, Clock& clock,
                                 std::string scriptName)
    : m_clock(clock),
      m_virtual(dynamic_cast<VirtualClock*>(&clock)),
      m_steps(std::move(steps)),
      m_scriptName(std::move(scriptName)) {}

void HeadlessBackend::ShowWindow(bool visible) {
    std::lock_guard lock(m_mutex);
    m_visible = visible;
    if (visible && !m_started) {
        m_started = true;
        m_events.push_back(Plain(InputEvent::Kind::Activate));
    }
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
    std::lock_guard lock(m_mutex);
    if (changed) ++m_presents;
    m_handedOutSinceIdle = false;
}

std::optional<InputEvent> HeadlessBackend::PollInput() {
    std::lock_guard lock(m_mutex);
    if (m_events.empty()) RunScript();
    if (m_events.empty()) return std::nullopt;
    InputEvent event = m_events.front();
    m_events.pop_front();
    m_handedOutSinceIdle = true;
    return event;
}

void HeadlessBackend::WaitForInput(uint64_t dueMs) {
    std::unique_lock lock(m_mutex);
    m_handedOutSinceIdle = false;
    const size_t before = m_next;
    RunScript();
    // A step that ran may have changed what the program has to do: it looks again first.
    if (m_next != before || !m_events.empty() || m_woken) {
        m_woken = false;
        return;
    }
    const uint64_t now = m_clock.PeekMs();
    const bool scriptWaits = m_started && m_next < m_steps.size() && m_waitEnd;
    if (m_virtual && scriptWaits) {
        // The script says how much time passes; the program's own deadline may come first.
        uint64_t target = *m_waitEnd;
        if (dueMs != 0 && dueMs < target) target = dueMs;
        m_virtual->AdvanceTo(target);
        return;
    }

    uint64_t timeout = kLongestIdleWaitMs;
    if (dueMs != 0) {
        if (dueMs <= now) return;
        timeout = std::min(timeout, dueMs - now);
    }
    if (scriptWaits) {  // the real clock: wake in time for the step's end
        if (*m_waitEnd <= now) return;
        timeout = std::min(timeout, *m_waitEnd - now);
    }
    const auto start = std::chrono::steady_clock::now();
    const bool woken =
        m_wakeup.wait_for(lock, std::chrono::milliseconds(timeout), [this] { return m_woken; });
    m_woken = false;
    if (m_virtual) {
        // Time passes at the real pace. A wait that ran its course counts in full, so the clock
        // lands exactly on the program's deadline.
        uint64_t waited = timeout;
        if (woken) {
            auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now() - start);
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
    std::lock_guard lock(m_mutex);
    std::string fallback = "ok";
    if (!request.buttons.empty()) {
        size_t index = size_t(request.defaultButton);
        fallback = request.buttons[index < request.buttons.size() ? index : 0];
    }
    // Steps are taken in order: a queued set step ahead is for a dialog, not for this box.
    std::optional<QueuedAction> answer;
    if (!m_actions.empty()) {
        if (m_actions.front().action.kind == DialogAction::Kind::Answer) {
            answer = m_actions.front();
            m_actions.pop_front();
        }
    } else if (const ScriptStep* step =
                   NextStepIf(ScriptStep::Kind::Answer, ScriptStep::Kind::Answer)) {
        answer = QueuedAction{{DialogAction::Kind::Answer, step->word, 0, {}}, step->line};
        ++m_next;
    }
    if (!answer) return fallback;
    for (const std::string& button : request.buttons) {
        if (::strcasecmp(button.c_str(), answer->action.word.c_str()) == 0) return button;
    }
    std::fprintf(stderr,
                 "%s:%d: the message box \"%s\" has no button \"%s\"; it gets its default, %s\n",
                 m_scriptName.c_str(), answer->line, request.caption.c_str(),
                 answer->action.word.c_str(), fallback.c_str());
    return fallback;
}

std::optional<DialogAction> HeadlessBackend::NextDialogAction() {
    std::lock_guard lock(m_mutex);
    if (!m_actions.empty()) {
        DialogAction action = std::move(m_actions.front().action);
        m_actions.pop_front();
        return action;
    }
    const ScriptStep* step = NextStepIf(ScriptStep::Kind::Answer, ScriptStep::Kind::Set);
    if (!step) return std::nullopt;
    ++m_next;
    if (step->kind == ScriptStep::Kind::Answer)
        return DialogAction{DialogAction::Kind::Answer, step->word, 0, {}};
    return DialogAction{DialogAction::Kind::Set, {}, step->control, step->value};
}

void HeadlessBackend::Beep() {
    std::lock_guard lock(m_mutex);
    ++m_beeps;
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
    std::lock_guard lock(m_mutex);
    return m_next >= m_steps.size();
}

bool HeadlessBackend::PassFinishedWaits() {
    while (m_next < m_steps.size() && m_steps[m_next].kind == ScriptStep::Kind::Wait) {
        if (!m_waitEnd) m_waitEnd = m_clock.PeekMs() + m_steps[m_next].ms;
        if (m_clock.PeekMs() < *m_waitEnd) return false;
        m_waitEnd.reset();
        ++m_next;
    }
    return true;
}

const ScriptStep* HeadlessBackend::NextStepIf(ScriptStep::Kind a, ScriptStep::Kind b) {
    // A wait whose time has come is behind the script, whether or not the pump has polled since.
    if (m_started) PassFinishedWaits();
    if (m_next >= m_steps.size()) return nullptr;
    const ScriptStep& step = m_steps[m_next];
    return step.kind == a || step.kind == b ? &step : nullptr;
}

void HeadlessBackend::RunScript() {
    if (!m_started) return;
    using Kind = ScriptStep::Kind;
    while (PassFinishedWaits() && m_next < m_steps.size()) {
        const ScriptStep& step = m_steps[m_next];
        switch (step.kind) {
            case Kind::Screenshot:
                // The picture should show what the program made of the input before it.
                if (m_handedOutSinceIdle || !m_events.empty()) return;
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
        ++m_next;
    }
}

void HeadlessBackend::QueueEvents(const ScriptStep& step) {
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

void HeadlessBackend::TakeScreenshot(const ScriptStep& step) {
    Screen& screen = TheScreen();
    std::string error;
    bool written;
    {
        std::lock_guard screenLock(screen.Mutex());
        written = WriteScreenPng(screen, step.file, &error);
    }
    if (!written) {
        std::fprintf(stderr, "%s:%d: no screenshot: %s\n", m_scriptName.c_str(), step.line,
                     error.c_str());
    }
}

std::unique_ptr<HeadlessBackend> MakeHeadlessBackend() {
    std::string file = ScriptFileFromEnvironment();
    std::vector<ScriptStep> steps;
    if (!file.empty()) steps = LoadScriptFile(file);
    return std::make_unique<HeadlessBackend>(std::move(steps), CurrentClock(), file);
}

}  // namespace lumen::backend
