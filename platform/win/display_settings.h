// The emulated display's mode: the desktop's size until ChangeDisplaySettings switches it to
// another (640 x 480 in this suite). The mode is shared by all the suite's programs, as a real
// display's is; the backend shows a switched display full screen and never changes the monitor.
#pragma once

#include <string_view>

#include "platform/win/geometry.h"
#include "platform/win/types.h"

constexpr DWORD DM_BITSPERPEL = 0x00040000;
constexpr DWORD DM_PELSWIDTH = 0x00080000;
constexpr DWORD DM_PELSHEIGHT = 0x00100000;
constexpr DWORD DM_DISPLAYFREQUENCY = 0x00400000;
constexpr DWORD DM_ORIENTATION = 0x00000001;
constexpr short DMORIENT_PORTRAIT = 1;
constexpr short DMORIENT_LANDSCAPE = 2;

constexpr DWORD CDS_UPDATEREGISTRY = 0x00000001;
constexpr DWORD CDS_TEST = 0x00000002;
constexpr DWORD CDS_FULLSCREEN = 0x00000004;

constexpr LONG DISP_CHANGE_SUCCESSFUL = 0;
constexpr LONG DISP_CHANGE_RESTART = 1;
constexpr LONG DISP_CHANGE_FAILED = -1;
constexpr LONG DISP_CHANGE_BADMODE = -2;
constexpr LONG DISP_CHANGE_BADFLAGS = -4;
constexpr LONG DISP_CHANGE_BADPARAM = -5;

constexpr size_t CCHDEVICENAME = 32;
constexpr size_t CCHFORMNAME = 32;

// The 148-byte device mode record of the platform (display and printer settings). Its layout is
// kept field by field where it is stored in files (the preferences file); here it is a plain
// record.
struct DEVMODE {
    char dmDeviceName[CCHDEVICENAME] = {};
    WORD dmSpecVersion = 0x0400;
    WORD dmDriverVersion = 0;
    WORD dmSize = 148;
    WORD dmDriverExtra = 0;
    DWORD dmFields = 0;
    short dmOrientation = 0;
    short dmPaperSize = 0;
    short dmPaperLength = 0;
    short dmPaperWidth = 0;
    short dmScale = 0;
    short dmCopies = 0;
    short dmDefaultSource = 0;
    short dmPrintQuality = 0;
    short dmColor = 0;
    short dmDuplex = 0;
    short dmYResolution = 0;
    short dmTTOption = 0;
    short dmCollate = 0;
    char dmFormName[CCHFORMNAME] = {};
    WORD dmLogPixels = 0;
    DWORD dmBitsPerPel = 0;
    DWORD dmPelsWidth = 0;
    DWORD dmPelsHeight = 0;
    DWORD dmDisplayFlags = 0;
    DWORD dmDisplayFrequency = 0;
    DWORD dmICMMethod = 0;
    DWORD dmICMIntent = 0;
    DWORD dmMediaType = 0;
    DWORD dmDitherType = 0;
    DWORD dmReserved1 = 0;
    DWORD dmReserved2 = 0;
};

// Null mode (or width and height 0): back to the desktop's mode. A size other than the desktop's
// or 640 x 480 is DISP_CHANGE_BADMODE. CDS_TEST only checks.
LONG ChangeDisplaySettings(DEVMODE* mode, DWORD flags);

namespace lumen::platform {

// The shared mode file's text (written by another program of the suite): true when it says the
// display is switched to 640 x 480, as "640 480".
bool SwitchedModeInText(std::string_view text);

// The display's size now (shared by the suite's programs).
SIZE CurrentDisplaySize();
bool DisplayIsSwitched();

// Brings this program's screen and backend in line with the shared display mode; the message pump
// calls it, and it sends WM_DISPLAYCHANGE to the program's top-level windows when the mode changed.
// The shared mode's watch is asked only when another program may have switched it: after a
// message of another program came or the thread waited (NoteOutsideNews), and before the thread
// waits (DisplayModeMayHaveChanged).
void FollowDisplayMode();
// Before the UI thread waits: true when another program has switched the display since the last
// look, so that the thread follows it (FollowDisplayMode) instead of waiting.
bool DisplayModeMayHaveChanged();
// A message of another program came, or the UI thread's wait ended (any thread): the next
// FollowDisplayMode asks whether the shared mode changed, so that a message finds any switch its
// sender made before sending it.
void NoteOutsideNews();

// From any thread: the shared mode back to the desktop's when it is switched (traced "display
// restore"), for a program whose starter switched it and can no longer restore it. This
// program's screen follows at its next look.
void RestoreSharedDisplayMode();

// Whether the shared mode is switched by this program's own ChangeDisplaySettings, not given
// back since.
bool DisplaySwitchedByThisProgram();

}  // namespace lumen::platform
