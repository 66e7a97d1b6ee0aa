// Where a DC's drawing lands for the length of one call: the screen or a bitmap, the area the DC
// may touch there, and how colours and other pixels become values of that target. Internal to
// platform/win; used with the GDI lock held.
#pragma once

#include <array>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/backend/screen.h"
#include "platform/win/gdi_internal.h"

namespace lumen::platform {

// How a target's values turn into colours.
enum class ColorModel {
    SystemPalette,  // indexes into the system palette (the screen, device bitmaps)
    TrueColor,      // 0x00RRGGBB
    Table,          // indexes into a bitmap's colour table
};

// A picture to read pixels from, rows addressed top-down whatever their order in memory.
struct PixelSource {
    int width = 0, height = 0;
    int bitsPerPixel = 8;  // 1, 8 or 32
    const uint8_t* base = nullptr;
    size_t stride = 0;
    bool bottomUp = false;

    const uint8_t* Row(int y) const {
        return base + size_t(bottomUp ? height - 1 - y : y) * stride;
    }
    uint32_t Value(int x, int y) const {
        const uint8_t* row = Row(y);
        if (bitsPerPixel == 8) return row[x];
        if (bitsPerPixel == 1) return (row[x >> 3] >> (7 - (x & 7))) & 1;
        return reinterpret_cast<const uint32_t*>(row)[x];
    }
};

class Canvas {
public:
    // False for an unknown DC, an information context, or a window DC of a window that is gone.
    bool Open(HDC dc);

    GdiDc& Dc() const { return *m_dc; }
    bool OnScreen() const { return m_bitmap == nullptr; }
    ColorModel Model() const { return m_model; }
    int BitsPerPixel() const { return m_bits; }
    uint32_t ValueMask() const { return m_bits == 32 ? 0xFFFFFF : (m_bits == 8 ? 0xFF : 1); }
    // The target's rectangles the DC may draw on (target coordinates), and where the DC's (0, 0)
    // lies in the target.
    const std::vector<RECT>& Area() const { return m_area; }
    POINT Origin() const { return m_origin; }
    // The area in the DC's own coordinates.
    std::vector<RECT> AreaInDcCoordinates() const;
    bool Contains(int x, int y) const;  // target coordinates

    uint32_t Get(int x, int y) const;  // target coordinates, inside the target
    void Put(int x, int y, uint32_t value);
    // Puts the value on the count pixels from (x, y) on whose byte of mask is set (all of them
    // for a null mask): one row of a glyph. Target coordinates, inside the target.
    void PutRow(int x, int y, const uint8_t* mask, int count, uint32_t value);
    // As PutRow for a block of count pixels (at most 57) by height rows from (x, y), with the
    // masks as bits: row r's is rows[r] shifted left by skip, its first pixel in the top bit.
    void PutBitRows(int x, int y, const uint64_t* rows, int height, int skip, int count,
                    uint32_t value);
    // A row of an 8-bit target (target coordinates), for copies that need no more than a table.
    uint8_t* Row8(int y);
    // The whole target as a source (for blits from this DC).
    PixelSource AsSource() const;

    // The value the DC draws for a colour (PALETTEINDEX and PALETTERGB name its palette).
    uint32_t ValueForColor(COLORREF color) const;
    COLORREF ColorOfValue(uint32_t value) const;
    // The value for a colour that entry `prefer` of a colour table holds: on a palette device,
    // through the DC's palette, the entry of the same index first.
    uint32_t ValueForTableColor(int r, int g, int b, int prefer) const;
    // Values for a source's pixel values 0..255: a colour table, or the DC palette's entries.
    std::array<uint32_t, 256> ValuesForColorTable(const std::vector<RGBQUAD>& table) const;
    // `table` holds `count` 16-bit palette indexes, as a DIB's colour table does.
    std::array<uint32_t, 256> ValuesForPaletteIndexes(const uint8_t* table, size_t count) const;
    // Values for the pixel values of another canvas.
    std::array<uint32_t, 256> ValuesForSource(const Canvas& source) const;
    uint32_t ValueForSourceColor(uint32_t xrgb) const;  // a true-colour source pixel

    // The value a brush draws (a system colour index plus one names that colour's brush); none
    // for a hollow or unknown brush.
    std::optional<uint32_t> BrushValue(HBRUSH brush) const;
    std::optional<uint32_t> PenValue() const;  // the DC's pen; none when it is null
    // A rectangle of the DC's coordinates: filled with a value, or combined with a pattern
    // value by a raster operation that takes no source.
    void Fill(const RECT& rect, uint32_t value);
    void Combine(const RECT& rect, uint8_t rop, uint32_t pattern);

    // Tells the backend that the screen changed (after drawing on it).
    void Touch();

private:
    GdiDc* m_dc = nullptr;
    GdiBitmap* m_bitmap = nullptr;
    backend::Screen* m_screen = nullptr;
    ColorModel m_model = ColorModel::SystemPalette;
    int m_bits = 8;
    int m_width = 0, m_height = 0;
    POINT m_origin;
    std::vector<RECT> m_area;
};

// Holds the screen's lock while a call draws on or reads from it.
class ScreenGuard {
public:
    explicit ScreenGuard(bool needed);

private:
    std::unique_lock<std::mutex> m_lock;
};

// The visible screen rectangles of a window's client area (or whole window).
std::vector<RECT> VisibleArea(HWND hwnd, bool wholeWindow);

// One raster operation (its 8-bit code) on values: pattern, source, destination.
inline uint32_t ApplyRop(uint8_t code, uint32_t p, uint32_t s, uint32_t d) {
    uint32_t result = 0;
    for (int k = 0; k < 8; ++k)
        if (code & (1 << k)) result |= ((k & 4) ? p : ~p) & ((k & 2) ? s : ~s) & ((k & 1) ? d : ~d);
    return result;
}
inline uint8_t RopCode(DWORD rop) {
    return static_cast<uint8_t>(rop >> 16);
}
inline bool RopUsesSource(uint8_t code) {
    return ((code >> 2) ^ code) & 0x33;
}
inline bool RopUsesPattern(uint8_t code) {
    return ((code >> 4) ^ code) & 0x0F;
}
inline bool RopUsesDestination(uint8_t code) {
    return ((code >> 1) ^ code) & 0x55;
}

}  // namespace lumen::platform
