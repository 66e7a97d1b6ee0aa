// The doorman program: the one the user starts.

#include "doorman/doorman.h"
#include "platform/win/dynamic_library.h"
#include "platform/win/process.h"
#include "platform/win/window.h"

int main(int argc, char** argv) {
    lumen::platform::InitProcess(argc, argv);
    // Its black window is the backdrop of the suite: the programs it starts show in front of it.
    lumen::platform::KeepWindowsBehindOtherPrograms();
    int code = doorman::DoormanMain(GetModuleHandle(nullptr));
    lumen::platform::TraceExit(code);
    return code;
}
