// What the doorman keeps: the program-wide values and the record its window holds (the flags of
// the running programs, their process records, the lobby's and the modules' command lines).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win/process.h"
#include "platform/win/types.h"

namespace doorman {

// The value GetVersion answered, with the tests every program of the suite makes on it.
struct WinVersion {
    DWORD value = 0;

    bool IsNT() const { return (value & 0x80000000u) == 0; }
    BYTE Major() const { return LOBYTE(value); }
    bool IsWindows95() const { return !IsNT() && Major() >= 4; }
    // The module list and the lobby's command line come from the registry; else (Win32s) from
    // the INI file.
    bool IsRegistryPlatform() const { return IsNT() || Major() >= 4; }
};

// One per doorman window, made at WM_CREATE and freed at WM_DESTROY.
struct DoormanState {
    int32_t moduleRunning = 0;  // an activity was started and has not reported its end
    int32_t menuRunning = 0;    // the lobby was started and has not been replaced or ended
    int32_t handover = 0;       // from one program to the next: deactivation keeps the display
    int32_t quitting = 0;
    // An end notice was found waiting while an activation or deactivation was handled; cleared
    // once no notice waits after one was handled.
    int32_t endPending = 0;
    // An activity's end was counted and the lobby restarted; the activity's shutdown report
    // (1, 1) that follows its Exit's (1, 0) may still be on its way. Cleared by that report, or
    // at the next program's activation once the activity has gone and no notice waits.
    int32_t activityEndCounted = 0;
    // The lobby's start waits for the lobby that was closed for the activity to be gone: the
    // single-instance rule would have the new lobby find the closing one's window and end.
    int32_t menuStartWaits = 0;
    HINSTANCE instance = nullptr;
    WinVersion version;
    PROCESS_INFORMATION activityProcess;
    PROCESS_INFORMATION menuProcess;
    // Every program this doorman started, by process id: a notice from one of them that is no
    // longer the running program is that program's own late word, never its successor's.
    std::vector<DWORD> startedProcesses;
    uint16_t moduleCount = 0;
    // Entry i is the command line of value "Module" + i, empty when that value is missing.
    std::vector<std::string> moduleCommandLines;
    std::string menuCommandLine;
    std::string menuStartedLine;      // the whole command line of the lobby started last
    std::string activityStartedLine;  // and of the activity started last
};

// The doorman's window, set by DoormanMain once the window exists.
extern HWND doormanWindow;
// Cleared at the first activation of the doorman's window: only that one switches the display.
extern bool firstActivation;
// Cleared by the first successful start of the lobby: later starts skip the lobby's opening.
extern bool firstMenuStart;

// The record of the doorman's window (null before WM_CREATE and after WM_DESTROY).
DoormanState* StateOf(HWND window);

}  // namespace doorman
