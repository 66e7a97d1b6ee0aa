// A stand-in for the doorman in end-to-end tests of single programs: a window of the doorman's
// class that notes in the trace every doorman message it receives, and ends when a program
// reports that the suite ends, or when the test's configuration home is gone (the test is over;
// at most half an hour, should the test itself have been killed). With the argument "launcher"
// it also plays the outside launcher: a window titled "LMFLauncher" that notes the commands it
// receives. With "deaf" its window stays listed but nothing reaches it, as when the doorman has
// died and its window's record is still there: every post to it fails.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/core/doorman_messages.h"
#include "platform/win/interprocess.h"
#include "platform/win/message_queue.h"
#include "platform/win/process.h"
#include "platform/win/trace.h"
#include "platform/win/window.h"

namespace {

LRESULT DoormanProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message >= WM_DOORMAN_START_MODULE && message <= WM_DOORMAN_PROGRAM_ENDED) {
        char text[64];
        std::snprintf(text, sizeof text, "received 0x%X %llu %lld", message,
                      static_cast<unsigned long long>(wParam), static_cast<long long>(lParam));
        lumen::platform::Trace(text);
        if (message == WM_DOORMAN_PROGRAM_ENDED && lParam == 1) PostQuitMessage(0);
        return 0;
    }
    if (message == WM_COMMAND) {
        lumen::platform::Trace("received command " + std::to_string(LOWORD(wParam)));
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

int main(int argc, char** argv) {
    lumen::platform::InitProcess(argc, argv);
    bool launcher = false, deaf = false;
    for (int i = 1; i < argc; ++i) {
        launcher = launcher || std::strcmp(argv[i], "launcher") == 0;
        deaf = deaf || std::strcmp(argv[i], "deaf") == 0;
    }
    const char* home = std::getenv("LUMEN_HOME");
    WNDCLASS wc;
    wc.lpfnWndProc = DoormanProc;
    wc.lpszClassName = kDoormanClass;
    RegisterClass(&wc);
    HWND hwnd = CreateWindowEx(0, kDoormanClass, "Pippin and Tasker Nursery", WS_POPUP, 0, 0, 640,
                               480, nullptr, nullptr, nullptr, nullptr);
    if (!hwnd) return 1;
    if (launcher) {
        wc.lpszClassName = "LauncherStandIn";
        RegisterClass(&wc);
        CreateWindowEx(0, "LauncherStandIn", kLauncherTitle, WS_POPUP, 0, 0, 10, 10, nullptr,
                       nullptr, nullptr, nullptr);
    }
    if (deaf) {
        MSG first;
        PeekMessage(&first, nullptr, 0, 0, PM_NOREMOVE);  // the program's listener is up
        lumen::platform::StopMessageListener();
    }
    lumen::platform::Trace("ready");
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(30);
    SetTimer(hwnd, 1, 100, nullptr);
    MSG msg;
    std::error_code error;
    while (GetMessage(&msg, nullptr, 0, 0)) {
        if (!home || !std::filesystem::exists(home, error) ||
            std::chrono::steady_clock::now() > end)
            break;
        DispatchMessage(&msg);
    }
    DestroyWindow(hwnd);
    return 0;
}
