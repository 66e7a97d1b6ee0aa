/*
 * Answers GetVersion and GetVersionEx from one table row per WindowsVersion, picked on each call
 * by the version in the host settings, and builds the three platform tests on GetVersion's packed
 * value. Each FactsFor row holds both the fields GetVersionEx writes and the DWORD GetVersion
 * returns, so the two calls report the same version.
 */
#include "platform/win/version.h"

#include <cstring>

#include "platform/backend/host_settings.h"
#include "platform/win/last_error.h"

namespace {

using lumen::platform::WindowsVersion;

struct VersionFacts {
    DWORD major;
    DWORD minor;
    DWORD build;  // as GetVersionEx reports it
    DWORD platformId;
    DWORD packed;  // as GetVersion reports it
};

// Win95 breaks out to the return after the switch, which also serves any value the switch does not
// name.
VersionFacts FactsFor(WindowsVersion version) {
    switch (version) {
        case WindowsVersion::NT4:
            return {4, 0, 1381, VER_PLATFORM_WIN32_NT, 0x05650004};
        case WindowsVersion::NT351:
            return {3, 51, 1057, VER_PLATFORM_WIN32_NT, 0x04213303};
        case WindowsVersion::Win32s:
            return {3, 10, 0, VER_PLATFORM_WIN32s, 0x80000A03};
        case WindowsVersion::Win95:
            break;
    }
    return {4, 0, 0x040003B6, VER_PLATFORM_WIN32_WINDOWS, 0xC3B60004};
}

constexpr DWORD kNotNtBit = 0x80000000;

}  // namespace

DWORD GetVersion() {
    return FactsFor(lumen::platform::Settings().version).packed;
}

BOOL GetVersionEx(OSVERSIONINFO* info) {
    if (!info) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (info->dwOSVersionInfoSize != sizeof(OSVERSIONINFO)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    VersionFacts facts = FactsFor(lumen::platform::Settings().version);
    info->dwMajorVersion = facts.major;
    info->dwMinorVersion = facts.minor;
    info->dwBuildNumber = facts.build;
    info->dwPlatformId = facts.platformId;
    std::memset(info->szCSDVersion, 0, sizeof(info->szCSDVersion));
    return TRUE;
}

namespace lumen::platform {

bool IsWindows95() {
    DWORD v = GetVersion();
    // Win32s' packed 0x80000A03 has the top bit set and low byte 3, so it fails here and passes
    // IsWin32s.
    return (v & kNotNtBit) != 0 && LOBYTE(v) >= 4;
}

bool IsWindowsNT() {
    return (GetVersion() & kNotNtBit) == 0;
}

bool IsWin32s() {
    DWORD v = GetVersion();
    return (v & kNotNtBit) != 0 && LOBYTE(v) < 4;
}

}  // namespace lumen::platform
