// Test support for the window and message core: a scripted headless backend on the virtual
// clock, a window class that records the messages it receives, and a clean slate per test.
#pragma once

#include <string>
#include <vector>

#include "platform/backend/headless/headless_backend.h"
#include "platform/win/messages.h"
#include "tests/support/temp_home.h"

namespace lumen::test {

struct RecordedMessage {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const RecordedMessage&) const = default;
};

// Every message that reached a window of the recording class, in order.
std::vector<RecordedMessage>& Recorded();
// Only the given kinds of message, for tables of expected messages.
std::vector<RecordedMessage> RecordedOf(std::initializer_list<UINT> kinds);

// The recording class: "Recorder", with CS_DBLCLKS; its procedure records, then defaults.
// Answers to some messages can be set per test.
const char* RecorderClass();
void SetRecorderAnswer(UINT message, LRESULT answer);

// The keys down (or up) as the program sees them while it handles a key: a chord's modifiers for
// code that is called with the chord's letter directly.
void HoldKeys(std::initializer_list<UINT> keys, bool down);

// A fresh configuration home, a headless backend running script on the virtual clock reset to
// its start, a 1024 x 768 x 8 screen, and no windows.
class WindowingTest {
public:
    explicit WindowingTest(const std::string& script = std::string());
    ~WindowingTest();
    backend::HeadlessBackend& Backend() { return *m_backend; }
    TempHome& Home() { return m_home; }
    void Advance(uint64_t ms);
    // Takes and dispatches every message that is there now (never waits).
    int DispatchPending();
    // Messages that other programs post or send reach this program's windows from now on, until
    // the test is over (the program listens in this test's home).
    void ListenToOtherPrograms();
    // The lines traced so far (LUMEN_TRACE names a file of the test's home), without their time
    // and program: "display 640x480", "msgbox \"Error\" \"...\" -> ok".
    std::vector<std::string> TraceEvents() const;

private:
    TempHome m_home;
    backend::HeadlessBackend* m_backend = nullptr;
    bool m_listening = false;
};

}  // namespace lumen::test
