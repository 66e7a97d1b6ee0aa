// The program's own identity in Windows form: its file name and its command line.
#pragma once

#include <string>
#include <vector>

#include "platform/win/types.h"

namespace lumen::platform {

// Records the program's host path (from the system, not argv[0]) and its arguments, and traces
// the program's start. Without a call the arguments are taken from the system as well.
void InitProcess(int argc, char** argv);

// For tests: a program at hostPath started with these arguments.
void SetProcessForTest(const std::string& hostPath, const std::vector<std::string>& arguments);

// The program's file in Windows form; a host program without an extension gets ".exe", so
// /opt/nursery/Critter is "C:\opt\nursery\Critter.exe".
std::string ModuleFileName();

}  // namespace lumen::platform

// The program's Windows path (quoted when it holds a blank), then the arguments, each quoted
// when it holds a blank: "C:\opt\nursery\Critter.exe /LM".
LPSTR GetCommandLine();

// Copies the program's Windows path (module must be null: the program itself), NUL-terminated and
// truncated to size; answers the characters copied (ERROR_INSUFFICIENT_BUFFER when truncated).
DWORD GetModuleFileName(HMODULE module, LPSTR fileName, DWORD size);
