/*
 * Gives each WindowingTest a clean platform state. The constructor points tracing at a file in its
 * temporary home, fixes the screen settings and the virtual clock, installs a headless backend
 * that runs the parsed script, and clears the recorded messages and answers. The destructor undoes
 * these steps. The Recorder class's procedure appends every message it receives to a process-wide
 * list and returns the answer set for that message, or the default. The list and the answers are
 * shared, so each test's setup and teardown clear them.
 */
#include "tests/support/windowing.h"

#include <cstdlib>
#include <map>
#include <sstream>

#include "platform/backend/backend.h"
#include "platform/backend/clock.h"
#include "platform/backend/host_settings.h"
#include "platform/backend/screen.h"
#include "platform/win/display_settings.h"
#include "platform/win/input.h"
#include "platform/win/interprocess.h"
#include "platform/win/message_queue.h"
#include "platform/win/window.h"
#include "platform/win/window_internal.h"
#include "tests/support/file_text.h"

namespace lumen::test {
namespace {

// A function-local static, built on first use and shared by every test in the process.
std::map<UINT, LRESULT>& Answers() {
    static std::map<UINT, LRESULT> answers;
    return answers;
}

// Records before it answers, so a message with a set answer is still recorded.
LRESULT RecorderProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Recorded().push_back(RecordedMessage{hwnd, message, wParam, lParam});
    auto it = Answers().find(message);
    if (it != Answers().end()) return it->second;
    return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

// Each key becomes a synthetic WM_KEYDOWN or WM_KEYUP, with only message and wParam filled, passed
// to NoteInputTaken. Nothing is posted or dispatched.
void HoldKeys(std::initializer_list<UINT> keys, bool down) {
    for (UINT vk : keys) {
        MSG msg;
        msg.message = down ? WM_KEYDOWN : WM_KEYUP;
        msg.wParam = vk;
        platform::NoteInputTaken(msg);
    }
}

std::vector<RecordedMessage>& Recorded() {
    static std::vector<RecordedMessage> recorded;
    return recorded;
}

// Keeps the recorded order. A kind listed twice in kinds copies each matching message twice.
std::vector<RecordedMessage> RecordedOf(std::initializer_list<UINT> kinds) {
    std::vector<RecordedMessage> out;
    for (const RecordedMessage& m : Recorded())
        for (UINT k : kinds)
            if (m.message == k) out.push_back(m);
    return out;
}

// The class is registered once per process. Its name is returned even when registration failed.
const char* RecorderClass() {
    static bool registered = [] {
        WNDCLASS wc;
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = RecorderProc;
        wc.lpszClassName = "Recorder";
        return RegisterClass(&wc) != 0;
    }();
    (void)registered;
    return "Recorder";
}

void SetRecorderAnswer(UINT message, LRESULT answer) {
    Answers()[message] = answer;
}

WindowingTest::WindowingTest(const std::string& script) {
    ::setenv("LUMEN_TRACE", m_home.File("trace").c_str(), 1);
    platform::Settings().screenWidth = 1024;
    platform::Settings().screenHeight = 768;
    platform::Settings().screenBits = 8;
    platform::Settings().clock = platform::ClockKind::Virtual;
    // The settings are written before the clock choice is forgotten and the screen is reset, so
    // what is chosen next follows them.
    backend::ForgetClockChoice();
    backend::VirtualClockForTest().Reset();
    backend::TheScreen().Reset(1024, 768, 8);
    auto parsed = backend::ParseScript(script, "test script");
    auto made = std::make_unique<backend::HeadlessBackend>(
        parsed.steps, backend::VirtualClockForTest(), "test script");
    // The raw pointer is taken before ownership moves to SetBackendForTest. It stays valid until
    // the destructor passes nullptr there.
    m_backend = made.get();
    backend::SetBackendForTest(std::move(made));
    platform::ResetWindowingForTest();
    Recorded().clear();
    Answers().clear();
    RecorderClass();
}

WindowingTest::~WindowingTest() {
    // The listener is stopped only when ListenToOtherPrograms started it, and before the windowing
    // is reset.
    if (m_listening) platform::StopMessageListener();
    platform::ResetWindowingForTest();
    // A null mode restores the display mode that a test may have changed.
    ChangeDisplaySettings(nullptr, 0);
    backend::SetBackendForTest(nullptr);
    ::unsetenv("LUMEN_TRACE");
    Recorded().clear();
    Answers().clear();
}

void WindowingTest::Advance(uint64_t ms) {
    backend::VirtualClockForTest().Advance(ms);
}

std::vector<std::string> WindowingTest::TraceEvents() const {
    std::istringstream in(FileText(m_home.File("trace")));
    std::vector<std::string> events;
    std::string line;
    while (std::getline(in, line)) {
        // "<ms> <program> <event>"
        size_t first = line.find(' ');
        // For example, "120 prog display 640x480" gives "display 640x480". A line with fewer than
        // two spaces is kept whole.
        size_t second = first == std::string::npos ? first : line.find(' ', first + 1);
        events.push_back(second == std::string::npos ? line : line.substr(second + 1));
    }
    return events;
}

void WindowingTest::ListenToOtherPrograms() {
    platform::StartInterprogramMessages();
    m_listening = true;
}

int WindowingTest::DispatchPending() {
    int n = 0;
    MSG msg;
    // Ends as soon as the queue is empty. Messages posted while dispatching are taken in the same
    // call and counted.
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
        ++n;
    }
    return n;
}

}  // namespace lumen::test
