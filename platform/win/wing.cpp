/*
 * Provides the WinG entry points on top of the emulated GDI. A WinG DC is a plain memory DC, and a
 * WinG bitmap is a GdiBitmap flagged wing, with 8-bit pixels and its own 256-entry colour table.
 * The colour-table calls reach the bitmap through the DC it is selected into, under the GDI lock.
 * Both blits forward to BitBlt or StretchBlt with SRCCOPY. RegisterWinGLibrary publishes the ten
 * functions under "WING32" so programs find them by name. The halftone palette and the halftone
 * brush share one table built by HalftoneColors.
 */
#include "platform/win/wing.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/backend/screen.h"
#include "platform/win/blits.h"
#include "platform/win/device_context.h"
#include "platform/win/dynamic_library.h"
#include "platform/win/gdi_internal.h"
#include "platform/win/palettes.h"

namespace lumen::platform {
namespace {

// The WinG bitmap selected into a DC (the lock held).
GdiBitmap* SelectedWinGBitmap(HDC dc) {
    // Null unless the DC is a memory DC whose selected bitmap carries the wing flag.
    const GdiDc* d = FindGdi<GdiDc>(dc);
    if (!d || d->kind != DcKind::Memory) return nullptr;
    GdiBitmap* b = FindGdi<GdiBitmap>(d->bitmap);
    return b && b->wing ? b : nullptr;
}

// Layout of the 256 entries: indices 0–9 and 246–255 copy the screen palette with no flags, 10–225
// hold the 216 cube colours in steps of 51, and 226–245 hold twenty greys.
std::vector<PALETTEENTRY> HalftoneColors() {
    std::vector<PALETTEENTRY> colors(256);
    const auto& system = backend::TheScreen().Palette();
    for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 246, 247, 248, 249, 250, 251, 252, 253, 254, 255})
        colors[size_t(i)] =
            PALETTEENTRY{system[size_t(i)].red, system[size_t(i)].green, system[size_t(i)].blue, 0};
    size_t at = 10;
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                colors[at++] =
                    PALETTEENTRY{BYTE(r * 51), BYTE(g * 51), BYTE(b * 51), PC_NOCOLLAPSE};
    // Greys between the cube's own.
    for (int k = 0; at <= 245; ++k) {
        // Example: k = 0 gives 255/21 = 12 and k = 19 gives 5100/21 = 242, so the greys avoid the
        // cube's 0 and 255.
        BYTE v = static_cast<BYTE>((k + 1) * 255 / 21);
        colors[at++] = PALETTEENTRY{v, v, v, PC_NOCOLLAPSE};
    }
    return colors;
}

template <class F>
FARPROC AsProc(F* f) {
    // Callers must cast the pointer back to the matching *Proc type from wing.h before calling it.
    return reinterpret_cast<FARPROC>(f);
}

}  // namespace

bool RegisterWinGLibrary() {
    // "1" makes the library missing; "0" or nothing leaves it. Anything else is a mistake worth
    // telling, not a silent choice.
    const char* off = std::getenv("LUMEN_NO_WING");
    // Only the exact text "1" hides the library; unset, empty or "0" registers it silently.
    if (off && std::strcmp(off, "1") == 0) return false;
    if (off && *off && std::strcmp(off, "0") != 0)
        std::fprintf(stderr, "lumen: LUMEN_NO_WING=\"%s\" is not understood; WinG is present\n",
                     off);
    const std::pair<const char*, FARPROC> exports[] = {
        {"WinGCreateDC", AsProc(&WinGCreateDC)},
        {"WinGRecommendDIBFormat", AsProc(&WinGRecommendDIBFormat)},
        {"WinGCreateBitmap", AsProc(&WinGCreateBitmap)},
        {"WinGGetDIBPointer", AsProc(&WinGGetDIBPointer)},
        {"WinGGetDIBColorTable", AsProc(&WinGGetDIBColorTable)},
        {"WinGSetDIBColorTable", AsProc(&WinGSetDIBColorTable)},
        {"WinGCreateHalftonePalette", AsProc(&WinGCreateHalftonePalette)},
        {"WinGCreateHalftoneBrush", AsProc(&WinGCreateHalftoneBrush)},
        {"WinGBitBlt", AsProc(&WinGBitBlt)},
        {"WinGStretchBlt", AsProc(&WinGStretchBlt)},
    };
    for (const auto& [name, function] : exports)
        RegisterLibraryExport("WING32", name, function);
    return true;
}

}  // namespace lumen::platform

using namespace lumen::platform;

HDC WinGCreateDC() {
    // A null DC makes the memory DC compatible with the screen.
    return CreateCompatibleDC(nullptr);
}

BOOL WinGRecommendDIBFormat(BITMAPINFO* format) {
    if (!format) return FALSE;
    // Only the header is written; the caller's colour table is left as it was, and biSizeImage is
    // zero.
    BITMAPINFOHEADER h{};
    h.biSize = sizeof h;
    h.biWidth = 1;
    h.biHeight = -1;  // top-down rows: row 0 first in memory
    h.biPlanes = 1;
    h.biBitCount = 8;
    h.biCompression = BI_RGB;
    std::memcpy(&format->bmiHeader, &h, sizeof h);
    return TRUE;
}

HBITMAP WinGCreateBitmap(HDC dc, const BITMAPINFO* header, void** bits) {
    // Cleared first so that every failure leaves the caller with a null pointer.
    if (bits) *bits = nullptr;
    DibLayout layout;
    if (!ReadDibLayout(header, DIB_RGB_COLORS, layout)) return nullptr;
    auto lock = LockGdi();
    // A null DC is accepted; a non-null one must be a live DC but is otherwise unused.
    if (dc && !FindGdi<GdiDc>(dc)) return nullptr;
    GdiBitmap b;
    b.width = layout.width;
    b.height = layout.height;
    b.bitsPerPixel = 8;
    b.stride = layout.stride;
    b.bottomUp = layout.bottomUp;
    b.wing = true;
    // The resize zero-fills, so entries beyond the header's colour count stay black.
    b.colors.resize(256);
    std::memcpy(b.colors.data(), layout.table, size_t(layout.colorCount) * sizeof(RGBQUAD));
    b.size = layout.imageSize;
    b.bits = lumen::backend::AllocateZeroed<uint8_t>(b.size);
    if (!b.bits) return nullptr;
    // The pixel address is taken before the bitmap is moved into the object table.
    void* pixels = b.bits.get();
    HBITMAP handle = reinterpret_cast<HBITMAP>(AddGdiObject(std::move(b)));
    if (bits) *bits = pixels;
    return handle;
}

void* WinGGetDIBPointer(HBITMAP bitmap, BITMAPINFO* header) {
    auto lock = LockGdi();
    const GdiBitmap* b = FindGdi<GdiBitmap>(bitmap);
    if (!b || !b->wing) return nullptr;
    if (header) {
        BITMAPINFOHEADER h{};
        h.biSize = sizeof h;
        h.biWidth = b->width;
        // The height's sign restores the orientation: negative for top-down rows.
        h.biHeight = b->bottomUp ? b->height : -b->height;
        h.biPlanes = 1;
        h.biBitCount = 8;
        h.biCompression = BI_RGB;
        h.biSizeImage = static_cast<DWORD>(b->size);
        std::memcpy(&header->bmiHeader, &h, sizeof h);
    }
    return b->bits.get();
}

UINT WinGGetDIBColorTable(HDC dc, UINT start, UINT count, RGBQUAD* colors) {
    auto lock = LockGdi();
    const GdiBitmap* b = SelectedWinGBitmap(dc);
    if (!b || !colors || start >= 256) return 0;
    // Clamped to the table: start 250 with count 10 copies 6 entries and answers 6.
    UINT n = std::min(count, 256 - start);
    std::copy_n(b->colors.begin() + start, n, colors);
    return n;
}

UINT WinGSetDIBColorTable(HDC dc, UINT start, UINT count, const RGBQUAD* colors) {
    auto lock = LockGdi();
    GdiBitmap* b = SelectedWinGBitmap(dc);
    if (!b || !colors || start >= 256) return 0;
    UINT n = std::min(count, 256 - start);
    std::copy_n(colors, n, b->colors.begin() + start);
    return n;
}

HPALETTE WinGCreateHalftonePalette() {
    std::vector<PALETTEENTRY> colors = HalftoneColors();
    // LOGPALETTE already holds one entry, so 255 more give room for 256.
    std::vector<BYTE> record(sizeof(LOGPALETTE) + 255 * sizeof(PALETTEENTRY));
    auto* palette = reinterpret_cast<LOGPALETTE*>(record.data());
    palette->palVersion = 0x300;
    palette->palNumEntries = 256;
    std::memcpy(record.data() + offsetof(LOGPALETTE, palPalEntry), colors.data(),
                colors.size() * sizeof(PALETTEENTRY));
    return CreatePalette(palette);
}

HBRUSH WinGCreateHalftoneBrush(HDC, COLORREF color, WING_DITHER_TYPE) {
    std::vector<PALETTEENTRY> colors = HalftoneColors();
    const PALETTEENTRY& e =
        colors[size_t(NearestColor(colors, GetRValue(color), GetGValue(color), GetBValue(color)))];
    return CreateSolidBrush(RGB(e.peRed, e.peGreen, e.peBlue));
}

BOOL WinGBitBlt(HDC dest, int x, int y, int width, int height, HDC source, int xSource,
                int ySource) {
    // The raster operation is always SRCCOPY.
    return BitBlt(dest, x, y, width, height, source, xSource, ySource, SRCCOPY);
}

BOOL WinGStretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int xSource,
                    int ySource, int widthSource, int heightSource) {
    return StretchBlt(dest, x, y, width, height, source, xSource, ySource, widthSource,
                      heightSource, SRCCOPY);
}
