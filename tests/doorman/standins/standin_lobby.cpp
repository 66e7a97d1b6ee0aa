// Stands in for the lobby in the doorman's end-to-end tests, with the lobby's title. Its first
// start (without /LP) asks the doorman for the module its command line names ("1": module 1,
// else 0), unless its command line says "stay" (it then only plays); a start with /LP (back
// from an activity) is the child leaving: it reports its end (0, 0) and ends. Closed by the
// doorman, it reports its end (0, 0) as the lobby does whenever it ends.
#include "engine/core/doorman_messages.h"
#include "platform/win/message_queue.h"
#include "tests/doorman/standins/standin_program.h"

namespace {

bool Step(HWND, HWND doorman, int tick) {
    if (tick != 1 || !doorman) return false;
    if (standin::HasArgument("/LP")) {
        PostMessage(doorman, WM_DOORMAN_PROGRAM_ENDED, 0, 0);
        return true;
    }
    if (!standin::HasArgument("stay"))
        PostMessage(doorman, WM_DOORMAN_START_MODULE, standin::HasArgument("1") ? 1 : 0, 0);
    return false;
}

void Closed(HWND doorman) {
    if (doorman) PostMessage(doorman, WM_DOORMAN_PROGRAM_ENDED, 0, 0);
}

}  // namespace

int main(int argc, char** argv) {
    return standin::Run(argc, argv, {standin::kLobbyTitle, Step, Closed});
}
