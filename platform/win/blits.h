// Copying pixels: between device contexts (BitBlt, StretchBlt), from DIBs in memory
// (StretchDIBits, SetDIBitsToDevice), with a brush alone (PatBlt), and single pixels.
//
// A raster operation combines pattern (the DC's brush), source and destination bit by bit; on a
// palette device that is done on the system palette indexes, which is why the static colours sit
// at complementary ends of the palette. Every one of the 256 operations works.
//
// Stretching picks the nearest source pixel. A negative width or height starts at the given
// edge pixel and runs the other way (x, x - 1, ... x + width + 1); when source and destination
// run opposite ways the picture is mirrored. Source pixels outside the source are not drawn.
#pragma once

#include "platform/win/dib_format.h"
#include "platform/win/system_metrics.h"
#include "platform/win/types.h"

constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr DWORD SRCPAINT = 0x00EE0086;
constexpr DWORD SRCAND = 0x008800C6;
constexpr DWORD SRCINVERT = 0x00660046;
constexpr DWORD SRCERASE = 0x00440328;
constexpr DWORD NOTSRCCOPY = 0x00330008;
constexpr DWORD NOTSRCERASE = 0x001100A6;
constexpr DWORD MERGECOPY = 0x00C000CA;
constexpr DWORD MERGEPAINT = 0x00BB0226;
constexpr DWORD PATCOPY = 0x00F00021;
constexpr DWORD PATPAINT = 0x00FB0A09;
constexpr DWORD PATINVERT = 0x005A0049;
constexpr DWORD DSTINVERT = 0x00550009;
constexpr DWORD BLACKNESS = 0x00000042;
constexpr DWORD WHITENESS = 0x00FF0062;

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int xSource, int ySource,
            DWORD rop);
BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int xSource, int ySource,
                int widthSource, int heightSource, DWORD rop);
// FALSE for an operation that needs a source.
BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);

// The source rectangle is in the DIB's own coordinates: from its bottom-left corner for bottom-up
// rows, from its top-left corner for top-down rows. Answers the source rows drawn, or 0 when the
// header or the DC is bad (nothing drawn). bits holds the whole image.
int StretchDIBits(HDC dc, int x, int y, int width, int height, int xSource, int ySource,
                  int widthSource, int heightSource, const void* bits, const BITMAPINFO* info,
                  UINT usage, DWORD rop);
// Unstretched, SRCCOPY; bits holds only the rows startScan .. startScan + scans - 1 (counted the
// DIB's way). Answers scans, or 0 when the header, the band or the DC is bad.
int SetDIBitsToDevice(HDC dc, int x, int y, DWORD width, DWORD height, int xSource, int ySource,
                      UINT startScan, UINT scans, const void* bits, const BITMAPINFO* info,
                      UINT usage);

// CLR_INVALID outside the area the DC draws on.
COLORREF GetPixel(HDC dc, int x, int y);
// Answers the colour set (what GetNearestColor says), or CLR_INVALID.
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);
