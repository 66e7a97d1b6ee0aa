// Stands in for an activity in the doorman's end-to-end tests. It plays until a while after the
// lobby's window is gone (the doorman closes the lobby once the activity has started, and the
// lobby's own end notice comes first), then reports its end: (1, 1) when its command line says
// "leave" (the child leaves the suite), else (1, 0). With "stay" it never reports its end.
#include "engine/core/doorman_messages.h"
#include "platform/win/message_queue.h"
#include "platform/win/window.h"
#include "tests/doorman/standins/standin_program.h"

namespace {

constexpr int kPlayTicks = 5;

bool Step(HWND, HWND doorman, int tick) {
    static int lobbyGoneAt = 0;
    if (!doorman || standin::HasArgument("stay") || FindWindow(nullptr, standin::kLobbyTitle))
        return false;
    if (!lobbyGoneAt) lobbyGoneAt = tick;
    if (tick - lobbyGoneAt < kPlayTicks) return false;
    PostMessage(doorman, WM_DOORMAN_PROGRAM_ENDED, 1, standin::HasArgument("leave") ? 1 : 0);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    return standin::Run(argc, argv, {standin::kActivityTitle, Step, nullptr});
}
