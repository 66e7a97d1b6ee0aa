// The doorman's window and program: the window procedure that answers the suite's four messages
// and its own activation, and the start-up and message loop around it.
#include <algorithm>
#include <new>

#include "doorman/departures.h"
#include "doorman/doorman.h"
#include "doorman/doorman_strings.h"
#include "engine/core/doorman_messages.h"
#include "platform/win/config_home.h"
#include "platform/win/device_context.h"
#include "platform/win/end_requests.h"
#include "platform/win/icons.h"
#include "platform/win/input.h"
#include "platform/win/last_error.h"
#include "platform/win/message_queue.h"
#include "platform/win/mutexes.h"
#include "platform/win/process.h"
#include "platform/win/string_table.h"
#include "platform/win/system_metrics.h"
#include "platform/win/version.h"

namespace doorman {

HWND doormanWindow = nullptr;
bool firstActivation = true;
bool firstMenuStart = true;

namespace {

// Whose message the doorman is handling.
enum class Sender {
    Running,  // the running program: the lobby or the activity
    // A program this doorman started that is no longer the running one: a lobby closed for an
    // activity, or an activity whose end was counted. Whatever it says now is its own late word.
    Earlier,
    Unknown,  // the doorman itself, or a program it did not start: counted by what it says
};

Sender SenderOf(const DoormanState& state, DWORD process) {
    if (process == 0) return Sender::Unknown;
    if ((state.menuRunning && process == state.menuProcess.dwProcessId) ||
        (state.moduleRunning && process == state.activityProcess.dwProcessId))
        return Sender::Running;
    const std::vector<DWORD>& started = state.startedProcesses;
    return std::find(started.begin(), started.end(), process) != started.end() ? Sender::Earlier
                                                                               : Sender::Unknown;
}

// The first end notice waiting in the queue, looked at and left there; *who gets its wParam and
// *sender its sender's process. The filter may still answer WM_QUIT, which is never an end notice.
bool EndNoticeWaiting(HWND window, WPARAM* who = nullptr, DWORD* sender = nullptr) {
    MSG msg;
    if (!PeekMessage(&msg, window, WM_DOORMAN_PROGRAM_ENDED, WM_DOORMAN_PROGRAM_ENDED,
                     PM_NOREMOVE) ||
        msg.message != WM_DOORMAN_PROGRAM_ENDED)
        return false;
    if (who) *who = msg.wParam;
    if (sender) *sender = msg.senderProcess;
    return true;
}

// The late end notices of earlier programs that wait ahead of any other go, as handling them
// would take them (see OnProgramEnded): they change nothing, but a look at the first notice
// would find one of them and miss the running program's own behind it (a lobby closed for an
// activity that ends at once reports its end after the activity has started).
void DropLateEndNotices(HWND window, DoormanState& state) {
    DWORD sender = 0;
    bool dropped = false;
    MSG msg;
    while (EndNoticeWaiting(window, nullptr, &sender) &&
           SenderOf(state, sender) == Sender::Earlier) {
        PeekMessage(&msg, window, WM_DOORMAN_PROGRAM_ENDED, WM_DOORMAN_PROGRAM_ENDED, PM_REMOVE);
        dropped = true;
    }
    if (dropped && !EndNoticeWaiting(window)) state.endPending = 0;
}

// An end notice waits that will count: not the late word of an earlier program.
bool CountingEndNoticeWaiting(HWND window, DoormanState& state) {
    DropLateEndNotices(window, state);
    return EndNoticeWaiting(window);
}

// A program that reports its end twice is counted once. Only a copy from the same program goes:
// an activity's notice waiting behind the closed lobby's late one is the activity's own end, and
// dropping it would leave the child at the black window. Answers whether a copy was removed.
bool DiscardOneEndNotice(HWND window, WPARAM who, DWORD sender) {
    WPARAM waiting = 0;
    DWORD waitingSender = 0;
    if (!EndNoticeWaiting(window, &waiting, &waitingSender) || waiting != who ||
        waitingSender != sender)
        return false;
    MSG msg;
    PeekMessage(&msg, window, WM_DOORMAN_PROGRAM_ENDED, WM_DOORMAN_PROGRAM_ENDED, PM_REMOVE);
    return true;
}

void BringRunningProgramToFront(const DoormanState& state) {
    if (state.menuRunning)
        BringMenuToFront();
    else
        BringModuleToFront();
}

LRESULT OnCreate(HWND window, const CREATESTRUCT* create) {
    auto* state = new (std::nothrow) DoormanState;
    if (!state) return -1;
    state->instance = create ? create->hInstance : nullptr;
    state->version.value = GetVersion();
    SetWindowLongPtr(window, 0, reinterpret_cast<LONG_PTR>(state));
    return 0;
}

void OnDestroy(HWND window, DoormanState* state) {
    SwitchDisplayMode(false);
    for (PROCESS_INFORMATION* record : {&state->menuProcess, &state->activityProcess}) {
        if (record->hThread) CloseHandle(record->hThread);
        if (record->hProcess) CloseHandle(record->hProcess);
    }
    SetWindowLongPtr(window, 0, 0);
    delete state;
    PostQuitMessage(1);
}

// The display is restored and the doorman ends; the record is gone afterwards.
void EndSuite(HWND window, DoormanState& state) {
    // Whatever of them still runs is waited for, for a while, as the doorman ends.
    Depart(state.menuProcess, state.menuStartedLine);
    Depart(state.activityProcess, state.activityStartedLine);
    state.menuRunning = 0;
    state.quitting = 1;
    state.endPending = 0;
    SetForegroundWindow(window);
    DestroyWindow(window);
}

// The doorman is asked to end (a signal: a session that ends, "kill", Ctrl+C; or its window
// closed): the suite ends as when the child leaves it. The running program is closed first, so
// that it ends as when it is closed, and its end then ends the suite; without one the suite ends
// at once; one still starting is asked to end as a signal asks it. A program that never ends
// is ended once its grace has run out (see departures.h), and its end then ends the suite; a
// second signal of the kind ends the doorman at once, the display given back, and the programs
// it started with it.
void OnClose(HWND window, DoormanState& state) {
    if (state.quitting) return;
    state.quitting = 1;
    if (CloseRunningProgram()) return;
    EndSuite(window, state);
}

// An end notice from the program whose process is sender. A notice is counted for the program
// that sent it: the running program's ends it, an earlier program's changes nothing (the closed
// lobby's late notice may come after the lobby was started again for an activity that ended at
// once). A notice from a program the doorman did not start is counted by what it says.
void OnProgramEnded(HWND window, DoormanState& state, WPARAM who, LPARAM leave, DWORD sender) {
    const Sender from = SenderOf(state, sender);
    if (from == Sender::Earlier) {
        if (!CountingEndNoticeWaiting(window, state)) state.endPending = 0;
        return;
    }
    if (from == Sender::Running) who = state.menuRunning ? 0 : 1;
    // The shutdown report (1, 1) of an activity whose Exit's (1, 0) already brought the lobby
    // back: the same end told twice, come too late to be dropped as a waiting copy (the programs'
    // notices cross between processes and need not be queued together). It is not the child
    // leaving the suite from the lobby.
    bool lateCopy = who == 1 && leave && !state.moduleRunning && state.activityEndCounted;
    if (lateCopy) {
        state.activityEndCounted = 0;
    } else {
        state.handover = 1;
        // Once the doorman was asked to end, the running program's end ends the suite.
        if ((state.menuRunning && !state.moduleRunning && who == 0) || leave || state.quitting) {
            EndSuite(window, state);  // the record is gone from here on
            DiscardOneEndNotice(window, who, sender);
            return;
        }
        if (state.moduleRunning && who == 1) {
            // It closes now; one that hangs on its way is ended.
            Depart(state.activityProcess, state.activityStartedLine);
            ShowWindow(window, SW_SHOW);
            state.moduleRunning = 0;
            state.endPending = 0;
            state.activityEndCounted = 1;
            StartMenu();
        }
        // Otherwise this is the lobby's own end notice after it was closed for an activity.
        if (DiscardOneEndNotice(window, who, sender) && who == 1) state.activityEndCounted = 0;
    }
    // Once the notices that were waiting are handled, none is pending: a stale flag would keep
    // the doorman's activation from bringing the running program back.
    if (!CountingEndNoticeWaiting(window, state)) state.endPending = 0;
}

// The next program is active. Once the activity whose end was counted has gone and no notice
// waits, nothing more can come from it. (Its shutdown report may still wait while it runs, or
// after it: sent messages such as this activation are served before posted ones.)
void ForgetEndedActivity(HWND window, DoormanState& state) {
    if (state.activityEndCounted && state.activityProcess.hProcess &&
        WaitForSingleObject(state.activityProcess.hProcess, 0) == WAIT_OBJECT_0 &&
        !EndNoticeWaiting(window))
        state.activityEndCounted = 0;
}

// The record of the running program: the lobby's or the activity's; null when none runs.
const PROCESS_INFORMATION* RunningProgram(const DoormanState& state) {
    if (state.menuRunning) return &state.menuProcess;
    if (state.moduleRunning) return &state.activityProcess;
    return nullptr;
}

// The running program's process has ended. One that ends without a word (killed, crashed, or
// ended by the system for want of memory) would leave the child at the black window with the
// display switched and nothing to click: its end is counted as its notice would have counted it,
// the lobby coming back after an activity and the suite ending after the lobby. A program's posts
// are queued before its end is seen, so a notice or request of its own that waits is handled
// first, in its turn; the end is looked at again afterwards.
void OnRunningProgramGone(HWND window, DoormanState& state) {
    MSG waiting;
    if (PeekMessage(&waiting, window, WM_DOORMAN_START_MODULE, WM_DOORMAN_PROGRAM_ENDED,
                    PM_NOREMOVE))
        return;
    if (const PROCESS_INFORMATION* running = RunningProgram(state))
        OnProgramEnded(window, state, state.menuRunning ? 0 : 1, 0, running->dwProcessId);
}

void OnActivateApp(HWND window, DoormanState& state, bool gaining) {
    if (CountingEndNoticeWaiting(window, state)) state.endPending = 1;
    if (!gaining) return;
    // A doorman asked to end before its first activation is about to close: it switches nothing.
    if (firstActivation && !lumen::platform::EndRequested()) {
        SwitchDisplayMode(true);
        firstActivation = false;
    }
    if (state.quitting || state.endPending) return;
    if (!state.menuRunning && !state.moduleRunning)
        StartMenu();
    else
        BringRunningProgramToFront(state);
}

// The start requests of the running menu that wait behind one it has just been answered: the
// extra clicks of a double click on a card, made before the card came back. They go unanswered,
// as the lobby takes its card back once, on the first answer.
void DropWaitingStartRequests(HWND window, const DoormanState& state) {
    MSG msg;
    while (
        PeekMessage(&msg, window, WM_DOORMAN_START_MODULE, WM_DOORMAN_START_MODULE, PM_NOREMOVE) &&
        msg.message == WM_DOORMAN_START_MODULE &&
        msg.senderProcess == state.menuProcess.dwProcessId)
        PeekMessage(&msg, window, WM_DOORMAN_START_MODULE, WM_DOORMAN_START_MODULE, PM_REMOVE);
}

// A request to start a module counts only from the running menu, while no activity runs: a
// lobby closed for a card still has the extra clicks of a double click on it to say, and they
// arrive after the card's program has started, or after it has ended and the menu came back;
// acted on, each would start the card again.
void OnStartModule(HWND window, DoormanState& state, WPARAM module, DWORD sender) {
    // The lobby asked before it was closed for the suite's end.
    if (state.quitting) return;
    if (!state.menuRunning || state.moduleRunning || SenderOf(state, sender) == Sender::Earlier)
        return;
    // Only a module the list names is started; the lobby is told when there is none to start or
    // its program does not start, so that it takes its pressed item back.
    if (module >= state.moduleCount || module >= state.moduleCommandLines.size() ||
        state.moduleCommandLines[module].empty()) {
        DropWaitingStartRequests(window, state);
        TellMenuStartFailed(static_cast<int>(module));
        return;
    }
    state.handover = 1;
    ShowWindow(window, SW_SHOW);
    if (StartModule(static_cast<int>(module))) return;
    state.handover = 0;
    DropWaitingStartRequests(window, state);
    TellMenuStartFailed(static_cast<int>(module));
    BringMenuToFront();
}

// A program lost the activation. The display and the front belong to the running program: an
// earlier program going away changes neither, nor does the running program when its own end
// notice is already waiting (it posts that before its window goes, and the next program takes
// over once the notice is handled). Otherwise the user switched to another application: the
// desktop's mode comes back, and the running program is put back in front when the doorman's
// own window came to the front.
void OnAppDeactivated(HWND window, DoormanState& state, DWORD sender) {
    const Sender from = SenderOf(state, sender);
    if (from == Sender::Earlier) return;
    DropLateEndNotices(window, state);
    DWORD waitingSender = 0;
    const bool waiting = EndNoticeWaiting(window, nullptr, &waitingSender);
    if (waiting) state.endPending = 1;
    if (from == Sender::Running && waiting && waitingSender == sender) return;
    if (!state.handover) SwitchDisplayMode(false);
    if (!state.endPending && GetForegroundWindow() == window) BringRunningProgramToFront(state);
}

}  // namespace

DoormanState* StateOf(HWND window) {
    return window ? reinterpret_cast<DoormanState*>(GetWindowLongPtr(window, 0)) : nullptr;
}

HWND CreateDoormanWindow(HINSTANCE instance) {
    char className[32];
    if (LoadString(instance, IDS_CLASS_NAME, className, sizeof className) == 0) return nullptr;
    WNDCLASS windowClass;
    windowClass.style = 0;
    windowClass.lpfnWndProc = DoormanWndProc;
    windowClass.cbClsExtra = 0;
    windowClass.cbWndExtra = sizeof(DoormanState*);
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIcon(instance, MAKEINTRESOURCE(IDI_DOORMAN));
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszMenuName = nullptr;
    windowClass.lpszClassName = className;
    if (!RegisterClass(&windowClass)) return nullptr;
    return CreateWindowEx(0, className, kWindowTitle, WS_POPUP | WS_CLIPCHILDREN, 0, 0,
                          GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr,
                          nullptr, instance, nullptr);
}

LRESULT DoormanWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) return OnCreate(window, reinterpret_cast<CREATESTRUCT*>(lParam));
    DoormanState* state = StateOf(window);
    if (!state) return DefWindowProc(window, message, wParam, lParam);
    switch (message) {
        case WM_DESTROY:
            OnDestroy(window, state);
            return 0;
        case WM_ACTIVATEAPP:
            OnActivateApp(window, *state, wParam != 0);
            return 0;
        case WM_LBUTTONDOWN:
            return 0;
        case WM_CLOSE:
            OnClose(window, *state);
            return 0;
        case WM_DOORMAN_START_MODULE:
            OnStartModule(window, *state, wParam, GetMessageSenderProcess());
            return 0;
        case WM_DOORMAN_APP_ACTIVATED:
            // An earlier program's activation (a closed lobby that a window manager brought up
            // once more) neither ends the handover nor takes the front.
            // Nor does a program's while the suite is ending.
            if (state->quitting || SenderOf(*state, GetMessageSenderProcess()) == Sender::Earlier)
                return 0;
            state->handover = 0;
            ForgetEndedActivity(window, *state);
            SwitchDisplayMode(true);
            BringRunningProgramToFront(*state);
            return 0;
        case WM_DOORMAN_APP_DEACTIVATED:
            OnAppDeactivated(window, *state, GetMessageSenderProcess());
            return 0;
        case WM_DOORMAN_PROGRAM_ENDED:
            OnProgramEnded(window, *state, wParam, lParam, GetMessageSenderProcess());
            // Its sender is on its way out now, if it ever will be: it said so.
            HeardEndNotice(GetMessageSenderProcess());
            return 0;
        default:
            return DefWindowProc(window, message, wParam, lParam);
    }
}

// While the lobby's start waits for the closing lobby: how often its window is looked for.
constexpr DWORD kClosingMenuLookMs = 100;

int RunDoormanMessageLoop() {
    MSG msg;
    for (;;) {
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) return static_cast<int>(msg.wParam);
            // A click on the black window would take the front from the running program.
            if (msg.message == WM_LBUTTONDOWN) continue;
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
        // The running program's end wakes the loop as a message does: nothing else would tell
        // of an end without a notice. So does the end of a closing lobby that a start waits for;
        // the start is looked at again each time the loop comes here.
        DoormanState* state = StateOf(doormanWindow);
        const PROCESS_INFORMATION* program = state ? RunningProgram(*state) : nullptr;
        HANDLE waited = program ? program->hProcess : nullptr;
        const bool startWaits = !waited && state && state->menuStartWaits;
        if (startWaits) {
            StartMenu();
            if (!state->menuStartWaits || !(waited = ClosingMenu(*state))) continue;
        }
        const DWORD count = waited ? 1 : 0;
        // A closing lobby may take its window down before it ends, and may hang: looked at
        // again now and then. A program on its way out is ended when its time runs out. Both
        // are times of other programs: the host's, which the virtual clock cannot hurry.
        const DWORD limit =
            std::min(startWaits ? kClosingMenuLookMs : INFINITE, LookAtDepartures());
        if (lumen::platform::MsgWaitOnHostClock(count, &waited, limit, QS_ALLINPUT) ==
                WAIT_OBJECT_0 &&
            count == 1 && !startWaits)
            OnRunningProgramGone(doormanWindow, *state);
    }
}

int DoormanMain(HINSTANCE instance) {
    // Asked to end before it has made anything (its end signals are taken from its first
    // instant): it ends with nothing written or shown.
    if (lumen::platform::EndRequested()) return 1;
    RegisterDoormanResources();
    // One doorman per home. A second one (a child double-clicking the icon) would start a lobby
    // of its own, which the running lobby refuses, and stay as a black window. The home itself is
    // held, whatever runtime folder each doorman was given (a desktop session's and an ssh start's
    // differ); the name in the runtime folder keeps the rule where the home cannot be locked. Both
    // are taken before any window is made, so of two started at once exactly one goes on.
    const lumen::platform::HomeHold home = lumen::platform::HoldConfigHome();
    HANDLE only = home == lumen::platform::HomeHold::HeldElsewhere
                      ? nullptr
                      : CreateMutex(nullptr, TRUE, kDoormanClass);
    if (home == lumen::platform::HomeHold::HeldElsewhere ||
        (only && GetLastError() == ERROR_ALREADY_EXISTS)) {
        // The first doorman's window, once it has one, brings its running program to the front
        // when it comes to the front itself; until then it is still starting and will show its
        // program anyway. A first doorman with another runtime folder publishes its window
        // where this one cannot look: nothing comes forward, the suite runs on there.
        if (HWND first = FindWindow(kDoormanClass, kWindowTitle)) SetForegroundWindow(first);
        if (only) CloseHandle(only);
        return 0;
    }
    HWND window = CreateDoormanWindow(instance);
    int code = 0;
    if (window) {
        doormanWindow = window;
        // A session that ends, "kill" or Ctrl+C ends the suite as leaving it does.
        lumen::platform::CloseOnEndSignals(window);
        // Its start-up boxes go as cancelled when it is asked to end while they are up; one
        // asked before them shows none, nor its window.
        if (!lumen::platform::EndRequested() && RuntimeFolderReady() && ReadMenuPath()) {
            ReadModuleList();
            // Showing the window activates it: its first activation switches the display and
            // starts the lobby.
            ShowWindow(window, SW_SHOWNORMAL);
        } else {
            DestroyWindow(window);
        }
        code = RunDoormanMessageLoop();
        // Nothing of the suite outlives the doorman.
        SeeDeparturesOut();
    }
    if (only) CloseHandle(only);
    return code;
}

}  // namespace doorman
