// Stands in for the lobby in the doorman's end-to-end tests, with the lobby's title. Its first
// start (without /LP) asks the doorman for the module its command line names ("1": module 1,
// else 0), unless its command line says "stay" (it then only plays, whatever its start); a start
// with /LP (back from an activity) is the child leaving: it reports its end (0, 0) and ends.
// Closed by the doorman, it reports its end (0, 0) as the lobby does whenever it ends.
// With "slow" the first start is slow to close: once closed it works at the test's gate (see
// gate.h) before it reports its end and ends, as a lobby still busy closing when the activity it
// was closed for has already ended; with "stuck" it waits there instead, as a lobby that hangs
// as it closes (blocked on a drive that never answers). With "again" a start with /LP keeps the
// lobby's single-instance rule (another lobby's window found: it is brought to the top and this one
// ends at once, without a word) and asks for module 1. With "gated" its first activation waits at
// the test's gate before it is reported (see standin_program.cpp). With "busy" the first start,
// once closed, writes the file "settings" in the configuration home a little at a time, as a lobby
// saving to a slow disk, until the test makes the file "written" there; then it reports its end.
// With "twice" the first start asks for its module twice at once, as a double click on a card
// that the lobby would pass on before the doorman could close it.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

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
    if (tick == 1) {
        const WPARAM module = standin::HasArgument("1") ? 1 : 0;
        PostMessage(doorman, WM_DOORMAN_START_MODULE, module, 0);
        if (standin::HasArgument("twice")) PostMessage(doorman, WM_DOORMAN_START_MODULE, module, 0);
    }
    return false;
}

// Writes a byte every 20 ms until the test says it is written.
void WriteSlowly() {
    const char* home = std::getenv("LUMEN_HOME");
    if (!home) return;
    const std::string folder = home;
    std::ofstream settings(folder + "/settings", std::ios::binary);
    std::error_code error;
    while (!std::filesystem::exists(folder + "/written", error)) {
        settings << 'x' << std::flush;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    settings << "whole\n";
}

bool Closed(HWND doorman) {
    if (!standin::HasArgument("/LP")) {
        if (standin::HasArgument("slow")) lumen::test::WorkAtGate();
        if (standin::HasArgument("stuck")) lumen::test::WaitAtGate();
    }
    if (standin::HasArgument("busy") && !standin::HasArgument("/LP")) WriteSlowly();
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
