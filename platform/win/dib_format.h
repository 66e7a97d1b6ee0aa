// Device-independent bitmaps as programs hand them to the GDI: the header, the colour table, and
// the checks that keep a bad header from making a blit read or write out of bounds.
#pragma once

#include "platform/win/types.h"

struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};

struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;  // positive: rows bottom-up in memory; negative: top-down
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);

// The colour table follows the header (biSize bytes after its start). Callers with a full table
// declare their own record of a header and 256 entries and pass it as a BITMAPINFO.
struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};

constexpr DWORD BI_RGB = 0;

// What a DIB's colour table holds: colours, or 16-bit indexes into the DC's selected palette.
constexpr UINT DIB_RGB_COLORS = 0;
constexpr UINT DIB_PAL_COLORS = 1;

namespace lumen::platform {

// A checked DIB: 8 bits per pixel, uncompressed, a colour table of 1 to 256 entries.
struct DibLayout {
    int width = 0;
    int height = 0;  // always positive
    bool bottomUp = true;
    int stride = 0;               // bytes per row: the width rounded up to 4
    size_t imageSize = 0;         // stride x height
    int colorCount = 0;           // entries in the colour table
    const BYTE* table = nullptr;  // the colour table: RGBQUADs, or WORDs with DIB_PAL_COLORS
};

// Limits on either side of a bitmap the GDI makes or accepts, so that sizes never overflow.
constexpr int kMaxBitmapSide = 32767;
constexpr size_t kMaxBitmapBytes = size_t(1) << 28;

// False (nothing to draw) for a null header, a header size other than 40, 108 or 124, a width
// or height of 0, a negative width, one plane other than 1, a depth other than 8, compression,
// more than 256 colours, a declared image size smaller than the rows, a usage other than the
// two, or a picture past the size limits.
bool ReadDibLayout(const BITMAPINFO* info, UINT usage, DibLayout& layout);

}  // namespace lumen::platform
