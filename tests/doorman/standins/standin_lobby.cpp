// Stands in for the lobby in the doorman's end-to-end tests, with the lobby's title. Its first
// start (without /LP) asks the doorman for the module its command line names ("1": module 1,
// else 0), unless its command line says "stay" (it then only plays, whatever its start); a start
// with /LP (back from an activity) is the child leaving: it reports its end (0, 0) and ends.
// Closed by the doorman, it reports its end (0, 0) as the lobby does whenever it ends.
// With "slow" the first start is slow to close: it holds its end notice until the doorman has
// started the lobby again (another program has the lobby's window), as a lobby still busy
// closing when the activity it was closed for has already ended. With "again" a start with /LP
// waits until no other lobby is left and asks for module 1. With "gated" its first activation
// waits at the test's gate before it is reported (see standin_program.cpp).
#include "engine/core/doorman_messages.h"
#include "platform/win/message_queue.h"
#include "tests/doorman/standins/standin_program.h"

namespace {

bool g_closing = false;     // closed, holding its end notice
bool g_askedAgain = false;  // "again" with /LP: module 1 asked for

bool Step(HWND, HWND doorman, int tick) {
    if (!doorman || standin::HasArgument("stay")) return false;
    if (g_closing) {
        if (!standin::OtherProgramHasWindow(standin::kLobbyTitle)) return false;
        PostMessage(doorman, WM_DOORMAN_PROGRAM_ENDED, 0, 0);
        return true;
    }
    if (standin::HasArgument("/LP")) {
        if (!standin::HasArgument("again")) {
            if (tick != 1) return false;
            PostMessage(doorman, WM_DOORMAN_PROGRAM_ENDED, 0, 0);
            return true;
        }
        if (!g_askedAgain && !standin::OtherProgramHasWindow(standin::kLobbyTitle)) {
            PostMessage(doorman, WM_DOORMAN_START_MODULE, 1, 0);
            g_askedAgain = true;
        }
        return false;
    }
    if (tick == 1)
        PostMessage(doorman, WM_DOORMAN_START_MODULE, standin::HasArgument("1") ? 1 : 0, 0);
    return false;
}

bool Closed(HWND doorman) {
    if (standin::HasArgument("slow") && !standin::HasArgument("/LP")) {
        g_closing = true;
        return false;
    }
    if (doorman) PostMessage(doorman, WM_DOORMAN_PROGRAM_ENDED, 0, 0);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    return standin::Run(argc, argv, {standin::kLobbyTitle, Step, Closed});
}
