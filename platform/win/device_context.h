// Device contexts: those of windows and of the screen (GetDC, BeginPaint, CreateDC "DISPLAY"),
// memory DCs that draw into a bitmap, the objects selected into them, and the device's
// capabilities. The drawing calls themselves live in shapes.h and blits.h.
#pragma once

#include "platform/win/gdi_objects.h"
#include "platform/win/geometry.h"
#include "platform/win/shapes.h"
#include "platform/win/system_metrics.h"
#include "platform/win/types.h"

struct PAINTSTRUCT {
    HDC hdc = nullptr;
    BOOL fErase = FALSE;
    RECT rcPaint;
    BOOL fRestore = FALSE;
    BOOL fIncUpdate = FALSE;
    BYTE rgbReserved[32] = {};
};

HDC GetDC(HWND hwnd);  // null or the desktop window: the whole screen
HDC GetWindowDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC dc);  // the DCs of GetDC and GetWindowDC only (EndPaint its own)
// The DC draws only inside the update rectangle it answers in rcPaint.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint);

// A memory DC (compatible with the screen whatever DC is given), holding a 1 x 1 monochrome
// bitmap until another is selected.
HDC CreateCompatibleDC(HDC dc);
// "DISPLAY" as driver or device gives a DC of the whole screen (CreateIC one that answers
// questions but does not draw); CreateDC of a printer gives its DC (platform/win/printing.h);
// anything else null.
HDC CreateDC(LPCSTR driver, LPCSTR device, LPCSTR port, const void* devMode);
HDC CreateIC(LPCSTR driver, LPCSTR device, LPCSTR port, const void* devMode);
BOOL DeleteDC(HDC dc);  // the DCs of the three calls above; their bitmap is deselected
// Drawing is never batched: TRUE at once.
BOOL GdiFlush();

// Answers the object of that kind selected before (null on failure). Bitmaps go into memory DCs
// only, and into one DC at a time. A palette is selected as SelectPalette does in the
// foreground; a region becomes the clip region, and the answer is its kind (clipping.h).
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);

constexpr int TECHNOLOGY = 2;
constexpr int HORZSIZE = 4;
constexpr int VERTSIZE = 6;
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;
constexpr int PLANES = 14;
constexpr int NUMCOLORS = 24;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
constexpr int RASTERCAPS = 38;
constexpr int SIZEPALETTE = 104;
constexpr int NUMRESERVED = 106;
constexpr int COLORRES = 108;
constexpr int DT_RASDISPLAY = 1;
constexpr int RC_BITBLT = 0x0001;
constexpr int RC_BITMAP64 = 0x0008;
constexpr int RC_DI_BITMAP = 0x0080;
constexpr int RC_PALETTE = 0x0100;
constexpr int RC_DIBTODEV = 0x0200;
constexpr int RC_STRETCHBLT = 0x0800;
constexpr int RC_STRETCHDIB = 0x2000;

// A printer's for its DC; the screen's for every other DC (a null DC too).
int GetDeviceCaps(HDC dc, int index);
