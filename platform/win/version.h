// GetVersion and GetVersionEx for the Windows version in force (Settings().version, from
// LUMEN_WINVER), and the three tests on GetVersion that every program of the suite makes.
#pragma once

#include "platform/win/types.h"

constexpr DWORD VER_PLATFORM_WIN32s = 0;
constexpr DWORD VER_PLATFORM_WIN32_WINDOWS = 1;
constexpr DWORD VER_PLATFORM_WIN32_NT = 2;

struct OSVERSIONINFO {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    CHAR szCSDVersion[128];
};
using LPOSVERSIONINFO = OSVERSIONINFO*;

// Low byte the major version, next byte the minor, high word the build; the top bit is set on
// Windows 95 and Win32s and clear on NT. Windows 95 0xC3B60004, NT 4 0x05650004 (4.0.1381),
// NT 3.51 0x04213303 (3.51.1057), Win32s 0x80000A03 (3.10, no build).
DWORD GetVersion();

// Fills *info for the version in force. dwOSVersionInfoSize must be sizeof(OSVERSIONINFO): else
// FALSE with ERROR_INSUFFICIENT_BUFFER (null: ERROR_INVALID_PARAMETER). As on the platform,
// Windows 95 puts the version in the high word of dwBuildNumber (0x040003B6).
BOOL GetVersionEx(OSVERSIONINFO* info);

namespace lumen::platform {

// The programs' own test on GetVersion(): high bit set and major >= 4.
bool IsWindows95();
// High bit clear.
bool IsWindowsNT();
// High bit set and major < 4.
bool IsWin32s();

}  // namespace lumen::platform
