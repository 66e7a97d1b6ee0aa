// Starting the lobby and the activities, closing the lobby when an activity has started, and
// bringing the running program's window to the front.
#include <cstdio>
#include <cstring>

#include "doorman/departures.h"
#include "doorman/doorman.h"
#include "doorman/doorman_strings.h"
#include "engine/core/doorman_messages.h"
#include "platform/win/message_queue.h"
#include "platform/win/process.h"
#include "platform/win/timing.h"
#include "platform/win/trace.h"

namespace doorman {
namespace {

// The last record's handles are kept until the next start of the same kind replaces them; the
// doorman never waits on them.
void Forget(PROCESS_INFORMATION& record) {
    if (record.hThread) CloseHandle(record.hThread);
    if (record.hProcess) CloseHandle(record.hProcess);
    record = PROCESS_INFORMATION();
}

bool Start(DoormanState& state, const std::string& program, const char* switches,
           PROCESS_INFORMATION& record) {
    Forget(record);
    STARTUPINFO startup;
    char commandLine[1024];
    int length = std::snprintf(commandLine, sizeof commandLine, "%s%s", program.c_str(), switches);
    if (length < 0 || static_cast<size_t>(length) >= sizeof commandLine) return false;
    if (!CreateProcess(nullptr, commandLine, nullptr, nullptr, TRUE, NORMAL_PRIORITY_CLASS, nullptr,
                       nullptr, &startup, &record))
        return false;
    state.startedProcesses.push_back(record.dwProcessId);
    return true;
}

// The titled window of the program's main thread, or null.
HWND TitledWindowOf(const PROCESS_INFORMATION& record) {
    HWND found = nullptr;
    if (!record.dwThreadId ||
        !EnumThreadWindows(record.dwThreadId, FindTitledWindow, reinterpret_cast<LPARAM>(&found)))
        return nullptr;
    return found;
}

// Puts the program's window in the foreground; the trace names the window, so a run shows
// which program the doorman brought back.
void BringToFront(HWND program) {
    if (!program || !SetForegroundWindow(program)) return;
    char title[1024];
    GetWindowText(program, title, sizeof title);
    lumen::platform::Trace("front " + lumen::platform::TraceQuoted(title));
}

}  // namespace

bool StartMenu() {
    DoormanState* state = StateOf(doormanWindow);
    if (!state) return false;
    const char* switches = firstMenuStart ? " /LM" : " /LM /LP";
    // The message loop starts it once the closing lobby has gone; the trace says it waits. A
    // closing lobby that hangs is ended once its grace has run out (see departures.h), and the
    // lobby starts a moment later whatever the closing one does.
    if (ClosingMenu(*state) && Departing(state->menuProcess.dwProcessId)) {
        if (!state->menuStartWaits) {
            lumen::platform::Trace("wait " +
                                   lumen::platform::TraceQuoted(state->menuCommandLine + switches));
            state->menuStartWaits = 1;
        }
        return true;
    }
    state->menuStartWaits = 0;
    if (!Start(*state, state->menuCommandLine, switches, state->menuProcess)) return false;
    state->menuStartedLine = state->menuCommandLine + switches;
    state->menuRunning = 1;
    firstMenuStart = false;
    return true;
}

HANDLE ClosingMenu(const DoormanState& state) {
    HANDLE previous = state.menuProcess.hProcess;
    if (state.menuRunning || !previous || WaitForSingleObject(previous, 0) != WAIT_TIMEOUT ||
        !TitledWindowOf(state.menuProcess))
        return nullptr;
    return previous;
}

bool StartModule(int module) {
    DoormanState* state = StateOf(doormanWindow);
    if (!state || module < 0 || module >= state->moduleCount ||
        static_cast<size_t>(module) >= state->moduleCommandLines.size())
        return false;
    const std::string& program = state->moduleCommandLines[static_cast<size_t>(module)];
    if (program.empty() || !Start(*state, program, " /LM", state->activityProcess)) return false;
    state->activityStartedLine = program + " /LM";
    if (HWND lobby = TitledWindowOf(state->menuProcess)) PostMessage(lobby, WM_CLOSE, 0, 0);
    Depart(state->menuProcess, state->menuStartedLine);
    state->menuRunning = 0;
    state->moduleRunning = 1;
    return true;
}

bool CloseRunningProgram() {
    DoormanState* state = StateOf(doormanWindow);
    if (!state || (!state->menuRunning && !state->moduleRunning)) return false;
    const PROCESS_INFORMATION& running =
        state->menuRunning ? state->menuProcess : state->activityProcess;
    Depart(running, state->menuRunning ? state->menuStartedLine : state->activityStartedLine);
    if (HWND program = TitledWindowOf(running)) return PostMessage(program, WM_CLOSE, 0, 0);
    // Still starting: it takes the request from its first moment and closes once it has a
    // window; one that has not yet reached its own code takes it as it gets there.
    return lumen::platform::AskProgramToEnd(running.hProcess);
}

void TellMenuStartFailed(int module) {
    DoormanState* state = StateOf(doormanWindow);
    if (!state) return;
    if (HWND lobby = TitledWindowOf(state->menuProcess))
        PostMessage(lobby, WM_DOORMAN_START_FAILED, WPARAM(module), 0);
}

BOOL FindTitledWindow(HWND window, LPARAM result) {
    char title[1024];
    if (GetWindowText(window, title, sizeof title) >= static_cast<int>(kTitlePrefixLength) &&
        std::strncmp(title, kTitlePrefix, kTitlePrefixLength) == 0)
        *reinterpret_cast<HWND*>(result) = window;
    return TRUE;
}

void BringMenuToFront() {
    if (DoormanState* state = StateOf(doormanWindow))
        BringToFront(TitledWindowOf(state->menuProcess));
}

void BringModuleToFront() {
    if (DoormanState* state = StateOf(doormanWindow))
        BringToFront(TitledWindowOf(state->activityProcess));
}

}  // namespace doorman
