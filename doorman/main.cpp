// The doorman program: the one the user starts.

#include "doorman/doorman.h"
#include "platform/win/dynamic_library.h"
#include "platform/win/end_requests.h"
#include "platform/win/process.h"
#include "platform/win/window.h"

namespace {

// Run by the host before anything else of the program (the loader runs .preinit_array first):
// a stop from the doorman's first instant waits to be taken, before anything is written or shown.
void HoldEndSignalsAtFirstInstant(int, char**, char**) {
    lumen::platform::HoldEndSignals();
}
using PreinitFunction = void (*)(int, char**, char**);
[[gnu::used, gnu::section(".preinit_array")]] PreinitFunction g_firstInstant =
    HoldEndSignalsAtFirstInstant;

}  // namespace

int main(int argc, char** argv) {
    lumen::platform::InitProcess(argc, argv);
    // Its black window is the backdrop of the suite: the programs it starts show in front of it.
    lumen::platform::KeepWindowsBehindOtherPrograms();
    int code = doorman::DoormanMain(GetModuleHandle(nullptr));
    lumen::platform::TraceExit(code);
    return code;
}
