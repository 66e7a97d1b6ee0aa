// The version information of program files (GetFileVersionInfo, VerQueryValue). Only the
// program's own file carries one here: its file version string, which the program declares
// (SetProgramFileVersion). Every other file, and a program that declared none, has no version
// information (0 and FALSE with ERROR_RESOURCE_TYPE_NOT_FOUND).
#pragma once

#include "platform/win/types.h"

// The size of the file's version block; *handle is set to 0.
DWORD GetFileVersionInfoSize(LPCSTR fileName, DWORD* handle);
// Copies the block into data (size bytes; ERROR_INSUFFICIENT_BUFFER when it does not fit).
BOOL GetFileVersionInfo(LPCSTR fileName, DWORD handle, DWORD size, LPVOID data);
// "\StringFileInfo\040904b0\FileVersion" (letter case ignored): *buffer points at the string
// inside the block, *length is its length in characters with the terminating zero. Any other
// value: FALSE.
BOOL VerQueryValue(LPCVOID block, LPCSTR subBlock, LPVOID* buffer, UINT* length);

namespace lumen::platform {

// The file version string of the program's own file (GetModuleFileName); null or empty: none.
void SetProgramFileVersion(const char* version);

}  // namespace lumen::platform
