// The doorman program: the one the user starts.

#include "doorman/doorman.h"
#include "platform/win/dynamic_library.h"
#include "platform/win/process.h"

int main(int argc, char** argv) {
    lumen::platform::InitProcess(argc, argv);
    int code = doorman::DoormanMain(GetModuleHandle(nullptr));
    lumen::platform::TraceExit(code);
    return code;
}
