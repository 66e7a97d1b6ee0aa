// Switching the display to 640 x 480 while a program of the suite is active, and back to the
// desktop's mode. Only Windows 95 and NT 4 can change the mode; a person can forbid it with
// AUTORESIZE=OFF (registry or CORVANE.INI) or "/r" on the doorman's command line.
#include <cstring>

#include "doorman/doorman.h"
#include "doorman/doorman_strings.h"
#include "platform/win/display_settings.h"
#include "platform/win/dynamic_library.h"
#include "platform/win/process.h"
#include "platform/win/profile.h"
#include "platform/win/registry.h"
#include "platform/win/string_table.h"
#include "platform/win/system_metrics.h"
#include "platform/win/text_functions.h"

namespace doorman {
namespace {

using ChangeDisplaySettingsProc = LONG (*)(DEVMODE*, DWORD);

bool SaysOff(const char* text) {
    return lstrcmpi(text, "OFF") == 0;
}

bool AutoResizeOff(const DoormanState& state) {
    char keyName[MAX_PATH];
    LoadString(state.instance, IDS_SWITCH_KEY, keyName, sizeof keyName);
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, keyName, 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
        char value[MAX_PATH + 1] = {};
        DWORD size = MAX_PATH;
        DWORD type = REG_NONE;
        bool off = RegQueryValueEx(key, "AUTORESIZE", nullptr, &type,
                                   reinterpret_cast<BYTE*>(value), &size) == ERROR_SUCCESS &&
                   SaysOff(value);
        RegCloseKey(key);
        if (off) return true;
    }
    char value[MAX_PATH];
    GetPrivateProfileString("COMMON", "AUTORESIZE", "ON", value, sizeof value, kSwitchIniFile);
    if (SaysOff(value)) return true;
    const char* commandLine = GetCommandLine();
    return std::strstr(commandLine, "/R") || std::strstr(commandLine, "/r");
}

}  // namespace

void SwitchDisplayMode(bool on) {
    DoormanState* state = StateOf(doormanWindow);
    if (!state) return;
    const WinVersion& version = state->version;
    // The doorman's window reaches past the screen by its frame, so no edge of it shows.
    int dx, dy;
    if (version.IsWindows95()) {
        dx = 2 * GetSystemMetrics(SM_CXEDGE) + GetSystemMetrics(SM_CXFRAME) +
             GetSystemMetrics(SM_CXBORDER);
        dy = 2 * GetSystemMetrics(SM_CYEDGE) + GetSystemMetrics(SM_CYFRAME) +
             GetSystemMetrics(SM_CYBORDER);
    } else {
        dx = GetSystemMetrics(SM_CXFRAME) + GetSystemMetrics(SM_CXBORDER);
        dy = GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYBORDER);
    }
    if (!version.IsWindows95() && !(version.IsNT() && version.Major() >= 4)) return;
    if (on && AutoResizeOff(*state)) on = false;
    if (on) {
        ChangeDisplayMode(640, 480, CDS_FULLSCREEN);
        int width = GetSystemMetrics(SM_CXSCREEN);
        int height = GetSystemMetrics(SM_CYSCREEN);
        SetWindowPos(doormanWindow, nullptr, -dx - 2, -dy - 2, width + 2 * dx, height + 2 * dy,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        ChangeDisplayMode(0, 0, 0);
    }
}

LONG ChangeDisplayMode(int width, int height, DWORD flags) {
    HMODULE user = GetModuleHandle("USER32");
    if (!user) return 0;
    FARPROC entry = GetProcAddress(user, "ChangeDisplaySettingsA");
    if (!entry) entry = GetProcAddress(user, "ChangeDisplaySettings");
    if (!entry) return 0;
    DEVMODE mode;  // all zero but its size, the fields and the size of the screen
    mode.dmSpecVersion = 0;
    mode.dmSize = 148;
    mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
    mode.dmPelsWidth = static_cast<DWORD>(width);
    mode.dmPelsHeight = static_cast<DWORD>(height);
    return reinterpret_cast<ChangeDisplaySettingsProc>(entry)(&mode, flags);
}

}  // namespace doorman
