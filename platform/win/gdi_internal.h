// The GDI's objects as the platform keeps them. Internal to platform/win.
//
// Every object (DCs included) lives in one store under one lock, keyed by its handle; handles
// come from one sequence, so no two objects of any kind share one. Drawing calls hold the lock
// for their whole length (and the screen's while they touch it, always taken second).
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <variant>
#include <vector>

#include "platform/backend/zeroed_array.h"
#include "platform/win/dib_format.h"
#include "platform/win/geometry.h"
#include "platform/win/palettes.h"
#include "platform/win/system_metrics.h"

namespace lumen::platform {

struct GdiBrush {
    COLORREF color = 0;
    bool hollow = false;
};

struct GdiPen {
    COLORREF color = 0;
    bool hollow = false;
};

// A bitmap's pixels. Device bitmaps hold the screen's values (system palette indexes, or XRGB
// on a screen of more than 8 bits); the others (WinG's, monochrome ones) hold indexes into their
// own colour table.
struct GdiBitmap {
    int width = 0, height = 0;
    int bitsPerPixel = 8;  // 1, 8 or 32
    int stride = 0;        // bytes per memory row
    bool bottomUp = false;
    bool device = false;
    bool wing = false;
    std::vector<RGBQUAD> colors;         // not device: the colour table (2 or 256 entries)
    backend::ZeroedArray<uint8_t> bits;  // never moves: WinG hands its address out
    size_t size = 0;
    HDC selectedInto = nullptr;

    uint8_t* Row(int y) const {
        return bits.get() + size_t(bottomUp ? height - 1 - y : y) * size_t(stride);
    }
};

struct GdiPalette {
    std::vector<PALETTEENTRY> entries;
    // Once realised: the system slot each entry shows through, and whether the entry holds that
    // slot from a foreground realisation (so AnimatePalette changes the slot too).
    bool realized = false;
    std::vector<uint8_t> slots;
    std::vector<bool> owned;
    // The entries the last foreground realisation mapped and the screen palette's version it left:
    // realising again with neither changed would give the same mapping, so it is skipped.
    std::vector<PALETTEENTRY> realizedEntries;
    uint64_t realizedVersion = 0;
};

struct GdiRegion {
    RECT rect;
};

// A logical font as CreateFont made it; text_drawing.cpp turns it into a sized face.
struct GdiFont {
    LONG height = 0;  // LOGFONT's lfHeight: < 0 character height, > 0 cell height
    LONG weight = 0;
    bool italic = false, underline = false;
    char faceName[32] = {};
    BYTE outPrecision = 0;  // OUT_RASTER_PRECIS: raster faces only
};

enum class DcKind {
    Common,       // GetDC, GetWindowDC, BeginPaint: released with ReleaseDC / EndPaint
    Display,      // CreateDC("DISPLAY")
    Information,  // CreateIC: no drawing
    Memory,       // CreateCompatibleDC
    Printer,      // CreateDC of a printer: draws on its page raster (the bitmap)
};

struct GdiDc {
    DcKind kind = DcKind::Common;
    HWND window = nullptr;  // null: the screen (for Common and Display)
    bool wholeWindow = false;
    HBRUSH brush = nullptr;  // null: the white brush every DC starts with
    HPEN pen = nullptr;      // null: the black pen
    HBITMAP bitmap = nullptr;
    HPALETTE palette = nullptr;  // null: the default palette
    bool backgroundPalette = false;
    std::optional<RECT> clip;    // the clip region, in the DC's coordinates
    std::vector<RECT> excluded;  // taken out of the clip region (ExcludeClipRect)
    std::optional<RECT> paint;   // BeginPaint's update rectangle
    POINT position;
    HFONT font = nullptr;  // null: the system font
    COLORREF textColor = 0x000000;
    COLORREF bkColor = 0xFFFFFF;
    int bkMode = 2;  // OPAQUE
};

using GdiObject = std::variant<GdiBrush, GdiPen, GdiBitmap, GdiPalette, GdiRegion, GdiDc, GdiFont>;

struct GdiStore {
    std::recursive_mutex mutex;
    std::map<uintptr_t, GdiObject> objects;
    std::map<int, uintptr_t> stock;
    uintptr_t next = 0x10000;
    HPALETTE foreground = nullptr;  // the palette whose realisation built the system palette
};

GdiStore& Gdi();
inline std::unique_lock<std::recursive_mutex> LockGdi() {
    return std::unique_lock(Gdi().mutex);
}

// Adds an object and answers its handle (the lock held).
uintptr_t AddGdiObject(GdiObject object);

template <class T>
T* FindGdi(const void* handle) {
    auto& objects = Gdi().objects;
    auto it = objects.find(reinterpret_cast<uintptr_t>(handle));
    return it == objects.end() ? nullptr : std::get_if<T>(&it->second);
}

// The stock objects that DCs fall back on (the lock held).
HPALETTE DefaultPalette();
HBITMAP DefaultBitmap();  // a memory DC's first bitmap: 1 x 1, monochrome
inline GdiPalette& PaletteOf(const GdiDc& dc) {
    GdiPalette* p = FindGdi<GdiPalette>(dc.palette);
    return p ? *p : *FindGdi<GdiPalette>(DefaultPalette());
}

// A monochrome or device bitmap's storage of the given size; null past the size limits.
std::optional<GdiBitmap> MakeBitmap(int width, int height, int bitsPerPixel, bool device);
// The screen's value format for new device bitmaps: 8 (palette device) or 32.
int DeviceBitsPerPixel();

// The nearest of colours to (r, g, b): least sum of squared differences, lowest index of equals.
// A colour equal to entry `prefer` answers prefer.
int NearestColor(const std::vector<PALETTEENTRY>& colors, int r, int g, int b, int prefer = -1);
int NearestColor(const std::vector<RGBQUAD>& colors, int r, int g, int b, int prefer = -1);

// The system slot each entry of the palette shows through (the lock held): the slots of its last
// realisation, or the nearest system colours when it was never realised.
std::vector<uint8_t> PaletteSlots(const GdiPalette& palette);

// Region kind of a set of rectangles.
int RegionKind(const std::vector<RECT>& area);

}  // namespace lumen::platform
