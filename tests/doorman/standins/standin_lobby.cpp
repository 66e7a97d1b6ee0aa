// Stands in for the lobby in the doorman's end-to-end tests, with the lobby's title. Its first
// start (without /LP) asks the doorman for the module its command line names ("1": module 1,
// else 0), unless its command line says "stay" (it then only plays, whatever its start); a start
// with /LP (back from an activity) is the child leaving: it reports its end (0, 0) and ends.
// Closed by the doorman, it reports its end (0, 0) as the lobby does whenever it ends.
// With "slow" the first start is slow to close: once closed it waits at the test's gate (see
// gate.h) before it reports its end and ends, as a lobby still busy closing when the activity it
// was closed for has already ended. With "again" a start with /LP keeps the lobby's
// single-instance rule (another lobby's window found: it is brought to the top and this one ends
// at once, without a word) and asks for module 1. With "gated" its first activation waits at the
// test's gate before it is reported (see standin_program.cpp).
#include "engine/core/doorman_messages.h"
#include "platform/win/message_queue.h"
#include "platform/win/window.h"
#include "tests/doorman/standins/standin_program.h"
#include "tests/support/gate.h"

namespace {

bool g_askedAgain = false;  // "again" with /LP: module 1 asked for

bool Step(HWND, HWND doorman, int tick) {
    if (!doorman || standin::HasArgument("stay")) return false;
    if (standin::HasArgument("/LP")) {
        if (!standin::HasArgument("again")) {
            if (tick != 1) return false;
            PostMessage(doorman, WM_DOORMAN_PROGRAM_ENDED, 0, 0);
            return true;
        }
        if (!g_askedAgain) {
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
    if (standin::HasArgument("slow") && !standin::HasArgument("/LP")) lumen::test::WaitAtGate();
    if (doorman) PostMessage(doorman, WM_DOORMAN_PROGRAM_ENDED, 0, 0);
    return true;
}

}  // namespace

bool Single() {
    return standin::HasArgument("again") && standin::HasArgument("/LP");
}

int main(int argc, char** argv) {
    return standin::Run(argc, argv, {standin::kLobbyTitle, Step, Closed, Single});
}
