// Stands in for an activity in the doorman's end-to-end tests. It plays until a while after the
// lobby's window is gone (the doorman closes the lobby once the activity has started, and the
// lobby's own end notice comes first), then reports its end: (1, 1) when its command line says
// "leave" (the child leaves the suite), else (1, 0), and closes its window. With "stay" it never
// reports its end; with "die" it ends then without a word, as a crashed program; with
// "close-later" it reports its end but keeps its window until the test says (the file
// "close-activity" in the configuration home); with "reactivated" it waits at the test's gate
// (see gate.h) before its end, then posts an activation report and its end notice right after
// it, so that the notice waits in the doorman's queue while the doorman handles the activation.
// With "hang-leaving" it hangs as it leaves: having reported its end it waits at the test's gate,
// which the test never opens, as a program blocked on a drive that never answers. With
// "slow-teardown" it is slow to go once it has traced its exit, its window down: for
// kTeardown it does nothing the host could see, as a program waiting for its threads, its
// display connection and its sound device to close; then it traces "torn down" and ends.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "engine/core/doorman_messages.h"
#include "platform/backend/trace.h"
#include "platform/win/message_queue.h"
#include "platform/win/window.h"
#include "tests/doorman/standins/standin_program.h"
#include "tests/support/gate.h"

namespace {

constexpr int kPlayTicks = 5;
// Longer than the doorman's grace and several of its looks, well within its bound.
constexpr auto kTeardown = std::chrono::seconds(5);

bool Step(HWND, HWND doorman, int tick) {
    static int lobbyGoneAt = 0;
    static bool reported = false;
    if (reported) {
        const char* home = std::getenv("LUMEN_HOME");
        std::error_code error;
        return !home || std::filesystem::exists(std::string(home) + "/close-activity", error);
    }
    if (!doorman || standin::HasArgument("stay") || FindWindow(nullptr, standin::kLobbyTitle))
        return false;
    if (!lobbyGoneAt) lobbyGoneAt = tick;
    if (tick - lobbyGoneAt < kPlayTicks) return false;
    if (standin::HasArgument("die")) return true;
    if (standin::HasArgument("reactivated")) {
        lumen::test::WaitAtGate();
        PostMessage(doorman, WM_DOORMAN_APP_ACTIVATED, 1, 0);
    }
    PostMessage(doorman, WM_DOORMAN_PROGRAM_ENDED, 1, standin::HasArgument("leave") ? 1 : 0);
    if (standin::HasArgument("hang-leaving")) lumen::test::WaitAtGate();
    reported = true;
    return !standin::HasArgument("close-later");
}

}  // namespace

int main(int argc, char** argv) {
    const int code = standin::Run(argc, argv, {standin::kActivityTitle, Step, nullptr});
    if (standin::HasArgument("slow-teardown")) {
        std::this_thread::sleep_for(kTeardown);
        lumen::backend::Trace("torn down");
    }
    return code;
}
