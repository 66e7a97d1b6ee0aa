// Run-time lookups of libraries and their entry points, answered from a built-in table (the
// platform functions the programs look up by name, such as "USER32"'s ChangeDisplaySettingsA).
// Tests can make a library or an entry point missing, so the "not there" branches run too.
#pragma once

#include <string>

#include "platform/win/types.h"

using FARPROC = void (*)();

HMODULE GetModuleHandle(LPCSTR name);  // null name: the program itself
HMODULE LoadLibrary(LPCSTR name);
BOOL FreeLibrary(HMODULE module);
FARPROC GetProcAddress(HMODULE module, LPCSTR name);

namespace lumen::platform {

// Adds an entry point to a built-in library ("USER32", "WING32"; names without regard to case,
// ".DLL" optional). A null function takes the entry point away again, and a library left
// without entry points is missing again.
void RegisterLibraryExport(const std::string& library, const std::string& name, FARPROC function);

// For tests: the library (or one entry point of it, when name is not empty) is missing until
// RestoreLibrariesForTest().
void HideLibraryForTest(const std::string& library, const std::string& name = std::string());
void RestoreLibrariesForTest();

}  // namespace lumen::platform
