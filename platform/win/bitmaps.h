// Device-dependent bitmaps: the ones compatible with the screen (system palette indexes on a
// palette device, 32-bit colours otherwise) and monochrome ones. Their rows are 2-byte aligned,
// as GetBitmapBits and SetBitmapBits see them; a monochrome row has the leftmost pixel in the
// top bit of its first byte, and a set bit is white.
#pragma once

#include "platform/win/types.h"

struct BITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;  // WinG bitmaps only
};

// The screen's format for a window, screen or null DC; for a memory DC the format of the bitmap
// selected into it (monochrome while it holds its initial bitmap). Pixels start at 0 (black).
// Null for a width or height outside 1..32767.
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
// One plane of 1 bit per pixel, or of the screen's depth; bits (may be null) holds the rows.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
// Each answers the bytes copied: at most count, at most the bitmap's size.
LONG GetBitmapBits(HBITMAP bitmap, LONG count, void* bits);
LONG SetBitmapBits(HBITMAP bitmap, DWORD count, const void* bits);
