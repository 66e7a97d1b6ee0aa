// The name this program goes by in traces and in the per-program script variable: the base name
// of its host file ("Critter", "doorman").
#pragma once

#include <string>

namespace lumen::backend {

// Read from /proc/self/exe on first use.
std::string ProgramName();

// The path of this program's file, and the folder it lies in; empty when the host does not say.
std::string ProgramFile();
std::string ProgramFolder();

// For tests: answer name from now on; an empty name goes back to the host file's.
void SetProgramNameForTest(const std::string& name);

}  // namespace lumen::backend
