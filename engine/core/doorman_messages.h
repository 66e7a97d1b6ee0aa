// The private window messages between the suite's programs and the doorman (window class
// "CorvaneDoorman"). Header only: the doorman speaks the same protocol without the engine.
#pragma once

#include "platform/win/types.h"

constexpr UINT WM_DOORMAN_START_MODULE = 0x8100;     // wParam: module index
constexpr UINT WM_DOORMAN_APP_ACTIVATED = 0x8101;    // wParam 1, lParam 0
constexpr UINT WM_DOORMAN_APP_DEACTIVATED = 0x8102;  // wParam 1, lParam 0
constexpr UINT WM_DOORMAN_PROGRAM_ENDED = 0x8103;    // wParam 0 lobby, 1 activity; lParam 1: leave
// From the doorman to the lobby's window: the module the lobby asked for (wParam, its index) could
// not be started, so the lobby takes its pressed item back and lets the child choose again.
constexpr UINT WM_DOORMAN_START_FAILED = 0x8104;  // wParam: module index

constexpr const char* kDoormanClass = "CorvaneDoorman";
constexpr const char* kPorterClass = "CorvanePorter";

// The outside launcher window and the command it is sent when a program exits.
constexpr const char* kLauncherTitle = "LMFLauncher";
constexpr UINT ID_LAUNCHER_PROGRAM_EXIT = 666;
