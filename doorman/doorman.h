// The doorman: the program the user starts. Its black window stays behind the suite's programs;
// it switches the display while one of them is active, starts the lobby, starts an activity when
// the lobby asks for one and the lobby again when the activity ends, and ends the suite.
#pragma once

#include "doorman/doorman_state.h"
#include "platform/win/messages.h"
#include "platform/win/types.h"
#include "platform/win/window.h"

namespace doorman {

// The program: creates the window, reads the configuration, shows the window and runs the message
// loop. Answers the exit code: 1 after the suite ended (also when the runtime folder or the
// configuration could not be had), 0 when the window could not be made. A doorman started while
// another one runs in the same home brings that one's window (and so its running program) to the
// front and answers 0.
int DoormanMain(HINSTANCE instance);

// Registers the window class and creates the window, not yet visible; null when that fails.
HWND CreateDoormanWindow(HINSTANCE instance);

LRESULT DoormanWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Messages until WM_QUIT; a left button press is dropped, everything else is translated and
// dispatched. Between messages it waits on the running program's process as well: a program that
// ends without its end notice is counted as the notice would have counted it. Answers the quit
// message's code.
int RunDoormanMessageLoop();

// Whether the runtime folder, through which the suite's programs reach one another, can be
// used; when it cannot, a message box names each folder tried and why.
bool RuntimeFolderReady();

// The lobby's command line into the record: true when it was read. Shows a message box when the
// registry key of the module list cannot be opened.
bool ReadMenuPath();
// The module command lines into the record; a missing or unusable list leaves it empty.
void ReadModuleList();

// Start the lobby (" /LM", and " /LP" after its first start) or module i (" /LM"); the lobby's
// window is closed once the module has started. Answer whether the program was started. A
// lobby's start while the lobby closed for the activity still runs waits until it has gone, or
// has been ended as a program on its way out is (see departures.h) (menuStartWaits; the message
// loop makes it then), traced as wait "<command line>", and counts as made.
bool StartMenu();
// The process of the lobby that was closed for the activity while it still runs with its titled
// window, which a new lobby would find; null when the lobby runs, or none was started, or it has
// ended or has no such window any more.
HANDLE ClosingMenu(const DoormanState& state);
bool StartModule(int module);
// WM_CLOSE is posted to the running program's titled window; a program that has none yet is
// asked to end as a host's signal asks it. False when no program runs (or it has ended).
bool CloseRunningProgram();
// The lobby's window is told that module could not be started (WM_DOORMAN_START_FAILED).
void TellMenuStartFailed(int module);

// 640 x 480 (on) or the desktop's mode (off), unless the platform, AUTORESIZE or "/r" forbid it.
void SwitchDisplayMode(bool on);
// One change of the display through the run-time lookup of USER32's entry point; 0 when there
// is none.
LONG ChangeDisplayMode(int width, int height, DWORD flags);

// The lobby's or the activity's titled window to the foreground, traced as
// front "<window title>"; nothing when the program has no such window.
void BringMenuToFront();
void BringModuleToFront();

// Enumeration callback: stores in *result (an HWND) a window whose title starts with
// "Pippin and Tasker"; always goes on, so the last such window of the thread wins.
BOOL FindTitledWindow(HWND window, LPARAM result);

}  // namespace doorman
