// WinG: fast blits of 8-bit DIBs whose pixels the program writes directly. The ten entry points
// are reached at run time through LoadLibrary("WING32.DLL") and GetProcAddress, as the library
// was; the environment variable LUMEN_NO_WING=1 makes the library missing for a whole program
// (HideLibraryForTest("WING32") does it in-process).
//
// A WinG DC is a memory DC; a WinG bitmap is an 8-bit DIB with its own colour table, rows
// top-down or bottom-up as its header says. Blitting it to a window DC maps the colour table
// through the window DC's palette, so with an identity palette realised every index reaches the
// screen unchanged.
#pragma once

#include "platform/win/dib_format.h"
#include "platform/win/system_metrics.h"
#include "platform/win/types.h"

enum WING_DITHER_TYPE { WING_DISPERSED_4x4, WING_DISPERSED_8x8, WING_CLUSTERED_4x4 };

HDC WinGCreateDC();
// Fills the header (only the 40 bytes of it): 8 bits per pixel, rows top-down (height -1).
BOOL WinGRecommendDIBFormat(BITMAPINFO* format);
// The header must be an 8-bit uncompressed DIB (as StretchDIBits checks it); its colours become
// the bitmap's table. *bits (when bits is not null) receives the pixels' address.
HBITMAP WinGCreateBitmap(HDC dc, const BITMAPINFO* header, void** bits);
// The pixels' address; the header (40 bytes, when given) is filled in.
void* WinGGetDIBPointer(HBITMAP bitmap, BITMAPINFO* header);
// The colour table of the WinG bitmap selected into the DC; each answers the entries copied.
UINT WinGGetDIBColorTable(HDC dc, UINT start, UINT count, RGBQUAD* colors);
UINT WinGSetDIBColorTable(HDC dc, UINT start, UINT count, const RGBQUAD* colors);
// The static colours at both ends, a 6 x 6 x 6 colour cube and greys between, flagged
// PC_NOCOLLAPSE.
HPALETTE WinGCreateHalftonePalette();
// A solid brush of the nearest colour of the halftone palette (no dithering).
HBRUSH WinGCreateHalftoneBrush(HDC dc, COLORREF color, WING_DITHER_TYPE dither);
BOOL WinGBitBlt(HDC dest, int x, int y, int width, int height, HDC source, int xSource,
                int ySource);
BOOL WinGStretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int xSource,
                    int ySource, int widthSource, int heightSource);

// The entry points' types, for GetProcAddress.
using WinGCreateDCProc = HDC (*)();
using WinGRecommendDIBFormatProc = BOOL (*)(BITMAPINFO*);
using WinGCreateBitmapProc = HBITMAP (*)(HDC, const BITMAPINFO*, void**);
using WinGGetDIBPointerProc = void* (*)(HBITMAP, BITMAPINFO*);
using WinGGetDIBColorTableProc = UINT (*)(HDC, UINT, UINT, RGBQUAD*);
using WinGSetDIBColorTableProc = UINT (*)(HDC, UINT, UINT, const RGBQUAD*);
using WinGCreateHalftonePaletteProc = HPALETTE (*)();
using WinGCreateHalftoneBrushProc = HBRUSH (*)(HDC, COLORREF, WING_DITHER_TYPE);
using WinGBitBltProc = BOOL (*)(HDC, int, int, int, int, HDC, int, int);
using WinGStretchBltProc = BOOL (*)(HDC, int, int, int, int, HDC, int, int, int, int);

namespace lumen::platform {

// Makes the ten entry points known as "WING32", unless LUMEN_NO_WING is 1 (a value other than
// 1 or 0 is reported on stderr and leaves them). Runs at start-up.
bool RegisterWinGLibrary();

}  // namespace lumen::platform
