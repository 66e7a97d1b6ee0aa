#include "tests/doorman/standins/standin_program.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/core/doorman_messages.h"
#include "platform/backend/trace.h"
#include "platform/win/end_requests.h"
#include "platform/win/interprocess.h"
#include "platform/win/message_queue.h"
#include "platform/win/process.h"
#include "platform/win/window.h"
#include "tests/support/gate.h"

namespace standin {
namespace {

constexpr UINT_PTR kTimer = 1;
// Ticks come no faster than every 20 ms: a life of at least half an hour, far beyond any test.
constexpr int kLongestLifeTicks = 30 * 60 * 1000 / 20;

const Program* g_program = nullptr;
int g_tick = 0;
int g_exitCode = 0;
bool g_reportedStart = false;

// Whether the test's configuration home is still there: the test is not over.
bool HomeLeft() {
    const char* home = std::getenv("LUMEN_HOME");
    std::error_code error;
    return home && std::filesystem::exists(home, error);
}

HWND Doorman() {
    return FindWindow(kDoormanClass, nullptr);
}

void Finish(HWND self, int code) {
    g_exitCode = code;
    DestroyWindow(self);
}

LRESULT Procedure(HWND self, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_ACTIVATEAPP:
            // "gated": the report of the start waits at the test's gate, with the window made
            // and published, so that the test chooses the moment the doorman gets it.
            if (wParam && !g_reportedStart) {
                g_reportedStart = true;
                if (HasArgument("gated")) lumen::test::WaitAtGate();
            }
            if (HWND doorman = Doorman())
                SendMessage(doorman, wParam ? WM_DOORMAN_APP_ACTIVATED : WM_DOORMAN_APP_DEACTIVATED,
                            1, 0);
            return 0;
        case WM_TIMER:
            if (++g_tick > kLongestLifeTicks || !HomeLeft())
                Finish(self, 3);
            else if (g_program->step(self, Doorman(), g_tick))
                Finish(self, 0);
            return 0;
        case WM_CLOSE:
            lumen::backend::Trace("closed");
            if (!g_program->closed || g_program->closed(Doorman())) Finish(self, 0);
            return 0;
        case WM_DESTROY:
            PostQuitMessage(g_exitCode);
            return 0;
        default:
            return DefWindowProc(self, message, wParam, lParam);
    }
}

}  // namespace

bool HasArgument(const char* word) {
    std::string line = GetCommandLine();
    size_t at = 0;
    while ((at = line.find(word, at)) != std::string::npos) {
        size_t end = at + std::strlen(word);
        if (at > 0 && line[at - 1] == ' ' && (end == line.size() || line[end] == ' ')) return true;
        at = end;
    }
    return false;
}

int Run(int argc, char** argv, const Program& program) {
    lumen::platform::InitProcess(argc, argv);
    g_program = &program;
    if (program.single && program.single())
        if (HWND running = FindWindow(nullptr, program.title.c_str())) {
            BringWindowToTop(running);
            return 0;
        }
    WNDCLASS windowClass;
    windowClass.lpfnWndProc = Procedure;
    windowClass.lpszClassName = "StandIn";
    RegisterClass(&windowClass);
    HWND self = CreateWindowEx(0, "StandIn", program.title.c_str(), WS_POPUP | WS_VISIBLE, 0, 0,
                               640, 480, nullptr, nullptr, nullptr, nullptr);
    if (!self) return 2;
    // As the suite's programs do: a signal that asks it to end closes it, as does the end of the
    // doorman that started it.
    lumen::platform::CloseOnEndSignals(self);
    SetTimer(self, kTimer, 20, nullptr);
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    int code = static_cast<int>(msg.wParam);
    lumen::backend::Trace("exit " + std::to_string(code));
    return code;
}

}  // namespace standin
