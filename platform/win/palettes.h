// Logical palettes and the system palette of the emulated 256-colour screen.
//
// The system palette is the screen's palette. Its entries 0-9 and 246-255 hold the 20 static
// colours, which never change. Realising a palette in the foreground rebuilds entries 10-245 in
// the palette's entry order: an entry flagged PC_RESERVED or PC_NOCOLLAPSE takes the next free
// slot; any other entry takes the slot of an equal colour when there is one (the same index
// first, then the static colours), else the next free slot; when the slots run out, the nearest
// colour. So a palette whose entries 0-9 and 246-255 are the static colours and whose other
// entries are flagged maps every entry to the slot of its own index: an identity palette.
// AnimatePalette changes PC_RESERVED entries, and the slots they took, at once: the colours on
// the screen change without a pixel being touched.
#pragma once

#include "platform/win/system_metrics.h"
#include "platform/win/types.h"

struct PALETTEENTRY {
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags;
};

// palNumEntries entries follow palVersion and palNumEntries (palPalEntry is the first of them).
struct LOGPALETTE {
    WORD palVersion;
    WORD palNumEntries;
    PALETTEENTRY palPalEntry[1];
};

using LPPALETTEENTRY = PALETTEENTRY*;
using LPLOGPALETTE = LOGPALETTE*;

constexpr BYTE PC_RESERVED = 0x01;
constexpr BYTE PC_EXPLICIT = 0x02;
constexpr BYTE PC_NOCOLLAPSE = 0x04;

constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// A colour that names an entry of the DC's palette, or the nearest entry of it to a colour.
constexpr COLORREF PALETTEINDEX(WORD index) {
    return 0x01000000 | COLORREF(index);
}
constexpr COLORREF PALETTERGB(int r, int g, int b) {
    return 0x02000000 | RGB(r, g, b);
}

// At most 256 entries; null for a null record, a version other than 0x300, or no entries.
HPALETTE CreatePalette(const LOGPALETTE* palette);
// Answers the DC's palette before, or null. A DC starts with the default palette (the static
// colours, GetStockObject(DEFAULT_PALETTE)).
HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL forceBackground);
// Maps the DC's palette onto the system palette: in the foreground on a window or screen DC
// selected without forceBackground, as the header says; otherwise (memory DCs, background) each
// entry to the nearest system colour without changing any. Answers how many system entries
// changed (0 also when the screen is not a palette device).
UINT RealizePalette(HDC dc);
// The next RealizePalette maps the palette afresh. TRUE for palettes and brushes.
BOOL UnrealizeObject(HGDIOBJ object);

// Each answers the number of entries copied; a null buffer asks for the palette's entry count.
UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries);
// Changes the entries (colours and flags); the system palette follows at the next realisation.
UINT SetPaletteEntries(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries);
// Only entries flagged PC_RESERVED in the palette take the new colours (they keep their flags);
// when the palette holds the system slots from its last foreground realisation, those slots
// change at once.
BOOL AnimatePalette(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries);
// The entry nearest to the colour (least sum of squared differences; the lowest index of equals),
// CLR_INVALID for a bad handle.
UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF color);
// The colour the DC would draw for the colour: what SetPixel would put there.
COLORREF GetNearestColor(HDC dc, COLORREF color);
// 0 on a device without a palette; a null buffer asks for the palette's size (256).
UINT GetSystemPaletteEntries(HDC dc, UINT start, UINT count, PALETTEENTRY* entries);

namespace lumen::platform {

// For tests: the system palette back to the static colours with black between, held by no
// palette.
void ResetSystemPaletteForTest();

}  // namespace lumen::platform
