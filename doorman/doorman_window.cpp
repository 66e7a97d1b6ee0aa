// The doorman's window and program: the window procedure that answers the suite's four messages
// and its own activation, and the start-up and message loop around it.
#include <new>

#include "doorman/doorman.h"
#include "doorman/doorman_strings.h"
#include "engine/core/doorman_messages.h"
#include "platform/win/device_context.h"
#include "platform/win/icons.h"
#include "platform/win/input.h"
#include "platform/win/message_queue.h"
#include "platform/win/string_table.h"
#include "platform/win/system_metrics.h"
#include "platform/win/version.h"

namespace doorman {

HWND doormanWindow = nullptr;
bool firstActivation = true;
bool firstMenuStart = true;

namespace {

// An end notice waiting in the queue, looked at and left there. The filter may still answer
// WM_QUIT, which is never an end notice.
bool EndNoticeWaiting(HWND window) {
    MSG msg;
    return PeekMessage(&msg, window, WM_DOORMAN_PROGRAM_ENDED, WM_DOORMAN_PROGRAM_ENDED,
                       PM_NOREMOVE) &&
           msg.message == WM_DOORMAN_PROGRAM_ENDED;
}

// A program that reports its end twice is counted once.
void DiscardOneEndNotice(HWND window) {
    MSG msg;
    if (EndNoticeWaiting(window))
        PeekMessage(&msg, window, WM_DOORMAN_PROGRAM_ENDED, WM_DOORMAN_PROGRAM_ENDED, PM_REMOVE);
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

void OnActivateApp(HWND window, DoormanState& state, bool gaining) {
    if (EndNoticeWaiting(window)) state.endPending = 1;
    if (!gaining) return;
    if (firstActivation) {
        SwitchDisplayMode(true);
        firstActivation = false;
    }
    if (state.quitting || state.endPending) return;
    if (!state.menuRunning && !state.moduleRunning)
        StartMenu();
    else
        BringRunningProgramToFront(state);
}

void OnStartModule(HWND window, DoormanState& state, WPARAM module) {
    // Only a module the list names is started; the lobby never asks for another.
    if (module >= state.moduleCount || module >= state.moduleCommandLines.size() ||
        state.moduleCommandLines[module].empty())
        return;
    state.handover = 1;
    ShowWindow(window, SW_SHOW);
    StartModule(static_cast<int>(module));
}

void OnAppDeactivated(HWND window, DoormanState& state) {
    if (EndNoticeWaiting(window)) state.endPending = 1;
    if (!state.handover) SwitchDisplayMode(false);
    if (!state.endPending && GetForegroundWindow() == window) BringRunningProgramToFront(state);
}

void OnProgramEnded(HWND window, DoormanState& state, WPARAM who, LPARAM leave) {
    state.handover = 1;
    if ((state.menuRunning && !state.moduleRunning && who == 0) || leave) {
        state.menuRunning = 0;
        state.quitting = 1;
        state.endPending = 0;
        SetForegroundWindow(window);
        DestroyWindow(window);  // the record is gone from here on
    } else if (state.moduleRunning && who == 1) {
        ShowWindow(window, SW_SHOW);
        state.moduleRunning = 0;
        state.endPending = 0;
        StartMenu();
    }
    // Otherwise this is the lobby's own end notice after it was closed for an activity.
    DiscardOneEndNotice(window);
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
        case WM_DOORMAN_START_MODULE:
            OnStartModule(window, *state, wParam);
            return 0;
        case WM_DOORMAN_APP_ACTIVATED:
            state->handover = 0;
            SwitchDisplayMode(true);
            BringRunningProgramToFront(*state);
            return 0;
        case WM_DOORMAN_APP_DEACTIVATED:
            OnAppDeactivated(window, *state);
            return 0;
        case WM_DOORMAN_PROGRAM_ENDED:
            OnProgramEnded(window, *state, wParam, lParam);
            return 0;
        default:
            return DefWindowProc(window, message, wParam, lParam);
    }
}

int RunDoormanMessageLoop() {
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) {
        // A click on the black window would take the front from the running program.
        if (msg.message == WM_LBUTTONDOWN) continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return static_cast<int>(msg.wParam);
}

int DoormanMain(HINSTANCE instance) {
    RegisterDoormanResources();
    HWND window = CreateDoormanWindow(instance);
    if (!window) return 0;
    doormanWindow = window;
    if (ReadMenuPath()) {
        ReadModuleList();
        // Showing the window activates it: its first activation switches the display and starts
        // the lobby.
        ShowWindow(window, SW_SHOWNORMAL);
    } else {
        DestroyWindow(window);
    }
    return RunDoormanMessageLoop();
}

}  // namespace doorman
