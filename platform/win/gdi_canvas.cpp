/*
 * Opens a device context as a pixel target and writes to it. Open picks the target, which is the
 * DC's bitmap for a memory or printer DC and the shared screen for any other. It also builds
 * m_area, the target rectangles that may be written, from the window's visible area, the DC's clip
 * and paint limits and its excluded rectangles. Fill and Combine take DC coordinates, move them by
 * m_origin and keep to m_area. Get, Put, PutRow and PutBitRows take target coordinates as given,
 * so callers keep them inside. The ValueFor methods turn colours into pixel values for the
 * target's colour model, and Touch marks the screen changed after writing.
 */
#include "platform/win/gdi_canvas.h"

#include <algorithm>
#include <cstring>

#include "platform/win/gdi_objects.h"
#include "platform/win/last_error.h"
#include "platform/win/printing.h"
#include "platform/win/window.h"
#include "platform/win/window_internal.h"

namespace lumen::platform {
namespace {

// a minus b, as up to four rectangles.
void Subtract(const RECT& a, const RECT& b, std::vector<RECT>& out) {
    // Example: a {0,0,10,10} minus b {3,4,6,20} leaves common {3,4,6,10}. That gives a top band
    // {0,0,10,4}, no bottom band, a left piece {0,4,3,10} and a right piece {6,4,10,10}. Bands
    // span a's full width and side pieces only common's rows, so the pieces never overlap.
    RECT common;
    if (!IntersectRect(&common, &a, &b)) {
        out.push_back(a);
        return;
    }
    if (a.top < common.top) out.push_back(RECT{a.left, a.top, a.right, common.top});
    if (common.bottom < a.bottom) out.push_back(RECT{a.left, common.bottom, a.right, a.bottom});
    if (a.left < common.left) out.push_back(RECT{a.left, common.top, common.left, common.bottom});
    if (common.right < a.right)
        out.push_back(RECT{common.right, common.top, a.right, common.bottom});
}

// Each rectangle may split into up to four, so the list can grow fourfold for each cover
// subtracted; disjoint input stays disjoint.
void SubtractFromAll(std::vector<RECT>& area, const RECT& cover) {
    std::vector<RECT> next;
    for (const RECT& r : area)
        Subtract(r, cover, next);
    area.swap(next);
}

// A rectangle with nothing in common with `with` is dropped, so the list can become empty.
void IntersectAll(std::vector<RECT>& area, const RECT& with) {
    std::vector<RECT> kept;
    for (const RECT& r : area) {
        RECT c;
        if (IntersectRect(&c, &r, &with)) kept.push_back(c);
    }
    area.swap(kept);
}

// GetClientRect answers with its top-left at 0,0, so the client origin's screen position moves it
// into screen coordinates.
RECT ScreenClientRect(HWND hwnd) {
    RECT client;
    GetClientRect(hwnd, &client);
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    OffsetRect(&client, origin.x, origin.y);
    return client;
}

// Far beyond any target, yet safe to move by a DC's origin.
RECT Clamped(const RECT& r) {
    // Adding an origin whose size is below 2^30 to a clamped edge stays inside LONG's range.
    static constexpr LONG kFar = 1 << 30;
    auto c = [](LONG v) { return std::clamp(v, -kFar, kFar); };
    return RECT{c(r.left), c(r.top), c(r.right), c(r.bottom)};
}

COLORREF ColorOf(const RGBQUAD& q) {
    return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
}
// Packs as 0x00RRGGBB, e.g. (0x12,0x34,0x56) gives 0x123456, the layout TrueColor values and the
// screen's colours use.
uint32_t Xrgb(int r, int g, int b) {
    return (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
}

// Built afresh on each call from the screen's current palette, in the form NearestColor takes.
std::vector<PALETTEENTRY> SystemEntries() {
    std::vector<PALETTEENTRY> entries;
    for (const backend::PaletteColor& c : backend::TheScreen().Palette())
        entries.push_back(PALETTEENTRY{c.red, c.green, c.blue, 0});
    return entries;
}

}  // namespace

// The parts of a window's area (client, or whole window) not covered by its visible children,
// by siblings above it, by its ancestors' edges or by this program's windows above its own.
std::vector<RECT> VisibleArea(HWND hwnd, bool wholeWindow) {
    // Screen coordinates throughout, whichever area is asked for.
    RECT area;
    if (wholeWindow)
        GetWindowRect(hwnd, &area);
    else
        area = ScreenClientRect(hwnd);
    std::vector<RECT> visible{area};
    // Only the client area leaves out the window's own visible children.
    if (!wholeWindow)
        if (Window* w = FindOwnWindow(hwnd))
            for (HWND child : w->children)
                if (IsWindowVisible(child)) {
                    RECT r;
                    GetWindowRect(child, &r);
                    SubtractFromAll(visible, r);
                }
    // Walks up from the window: at each level, siblings listed before the current window lie above
    // it and are cut out, then the parent's client area bounds what is left.
    HWND current = hwnd;
    for (;;) {
        Window* w = FindOwnWindow(current);
        if (!w) break;
        // A top-level window's siblings are this program's top-level windows.
        bool child = (w->style & WS_CHILD) && w->parent;
        std::vector<HWND> siblings =
            child ? FindOwnWindow(w->parent)->children : OwnTopLevelWindows();
        for (HWND s : siblings) {
            if (s == current) break;  // siblings after this one are below it
            if (!IsWindowVisible(s)) continue;
            RECT r;
            GetWindowRect(s, &r);
            SubtractFromAll(visible, r);
        }
        // A top-level window ends the walk, as no parent bounds it.
        if (!child) break;
        IntersectAll(visible, ScreenClientRect(w->parent));
        current = w->parent;
    }
    backend::Screen& screen = backend::TheScreen();
    // Whatever lies off the screen is dropped last.
    IntersectAll(visible, RECT{0, 0, screen.Width(), screen.Height()});
    return visible;
}

bool Canvas::Open(HDC dc) {
    m_dc = FindGdi<GdiDc>(dc);
    if (!m_dc) return false;
    // Cleared first, so each failing return leaves an empty area.
    m_area.clear();
    if (m_dc->kind == DcKind::Printer && PrinterDrawingRefused()) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    // A memory or printer DC with no bitmap of its own draws into the default bitmap.
    if (m_dc->kind == DcKind::Memory || m_dc->kind == DcKind::Printer) {
        m_bitmap = FindGdi<GdiBitmap>(m_dc->bitmap);
        if (!m_bitmap) m_bitmap = FindGdi<GdiBitmap>(DefaultBitmap());
        m_screen = nullptr;
        m_width = m_bitmap->width;
        m_height = m_bitmap->height;
        m_bits = m_bitmap->bitsPerPixel;
        // A bitmap not made for the device keeps its own colour table. A device bitmap holds
        // colours directly at 32 bits, and system palette indexes otherwise.
        m_model = !m_bitmap->device
                      ? ColorModel::Table
                      : (m_bits == 32 ? ColorModel::TrueColor : ColorModel::SystemPalette);
        m_origin = POINT{0, 0};
        m_area.push_back(RECT{0, 0, m_width, m_height});
    } else {
        m_bitmap = nullptr;
        m_screen = &backend::TheScreen();
        m_width = m_screen->Width();
        m_height = m_screen->Height();
        // A palette screen is written as 8-bit indexes, any other as 32-bit colours.
        m_bits = m_screen->IsPaletteDevice() ? 8 : 32;
        m_model = m_screen->IsPaletteDevice() ? ColorModel::SystemPalette : ColorModel::TrueColor;
        if (m_dc->window) {
            if (!FindOwnWindow(m_dc->window)) return false;
            RECT r;
            if (m_dc->wholeWindow)
                GetWindowRect(m_dc->window, &r);
            else
                r = ScreenClientRect(m_dc->window);
            // DC coordinate 0,0 is the top-left of the client area or of the whole window.
            m_origin = POINT{r.left, r.top};
            // A hidden window leaves the area empty, so drawing through its DC changes nothing.
            if (IsWindowVisible(m_dc->window))
                m_area = VisibleArea(m_dc->window, m_dc->wholeWindow);
        } else {
            m_origin = POINT{0, 0};
            m_area.push_back(RECT{0, 0, m_width, m_height});
        }
        // An information DC answers queries but has no area, so nothing is drawn.
        if (m_dc->kind == DcKind::Information) m_area.clear();
    }
    // The clip and paint limits each narrow the area. Both are in DC coordinates and are clamped
    // before the origin is added.
    for (const std::optional<RECT>& limit : {m_dc->clip, m_dc->paint})
        if (limit) {
            RECT r = Clamped(*limit);
            OffsetRect(&r, m_origin.x, m_origin.y);
            IntersectAll(m_area, r);
        }
    // Excluded rectangles are cut out after the limits, in the same DC coordinates.
    for (RECT r : m_dc->excluded) {
        OffsetRect(&r, m_origin.x, m_origin.y);
        SubtractFromAll(m_area, r);
    }
    return true;
}

std::vector<RECT> Canvas::AreaInDcCoordinates() const {
    std::vector<RECT> area = m_area;
    for (RECT& r : area)
        OffsetRect(&r, -m_origin.x, -m_origin.y);
    return area;
}

// Target coordinates, with the origin already added.
bool Canvas::Contains(int x, int y) const {
    POINT p{x, y};
    for (const RECT& r : m_area)
        if (PtInRect(&r, p)) return true;
    return false;
}

// For a 1-bit target, pixel x is bit 7 - x%8 of byte x/8. For example, x=10 reads bit 5 of byte 1.
uint32_t Canvas::Get(int x, int y) const {
    if (m_bitmap) {
        const uint8_t* row = m_bitmap->Row(y);
        if (m_bits == 8) return row[x];
        if (m_bits == 1) return (row[x >> 3] >> (7 - (x & 7))) & 1;
        return reinterpret_cast<const uint32_t*>(row)[x];
    }
    // Pitch counts pixels, so one index reaches either the index plane or the colour plane.
    size_t at = size_t(y) * size_t(m_screen->Pitch()) + size_t(x);
    return m_bits == 8 ? m_screen->Indices()[at] : m_screen->Colors()[at];
}

void Canvas::Put(int x, int y, uint32_t value) {
    if (m_bitmap) {
        uint8_t* row = m_bitmap->Row(y);
        if (m_bits == 8) {
            row[x] = static_cast<uint8_t>(value);
        } else if (m_bits == 1) {
            uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
            row[x >> 3] =
                static_cast<uint8_t>((value & 1) ? row[x >> 3] | bit : row[x >> 3] & ~bit);
        } else {
            // The top byte is kept zero.
            reinterpret_cast<uint32_t*>(row)[x] = value & 0xFFFFFF;
        }
        return;
    }
    size_t at = size_t(y) * size_t(m_screen->Pitch()) + size_t(x);
    if (m_bits == 8)
        m_screen->Indices()[at] = static_cast<uint8_t>(value);
    else
        m_screen->Colors()[at] = value & 0xFFFFFF;
}

// A null mask writes every one of the count pixels; otherwise only those whose mask byte is
// nonzero.
void Canvas::PutRow(int x, int y, const uint8_t* mask, int count, uint32_t value) {
    auto each = [&](auto put) {
        for (int i = 0; i < count; ++i)
            if (!mask || mask[i]) put(x + i);
    };
    if (!m_bitmap) {
        const size_t row = size_t(y) * size_t(m_screen->Pitch());
        if (m_bits == 8) {
            uint8_t* to = m_screen->Indices() + row;
            each([&](int at) { to[at] = static_cast<uint8_t>(value); });
        } else {
            uint32_t* to = m_screen->Colors() + row;
            each([&](int at) { to[at] = value & 0xFFFFFF; });
        }
        return;
    }
    uint8_t* row = m_bitmap->Row(y);
    if (m_bits == 8) {
        each([&](int at) { row[at] = static_cast<uint8_t>(value); });
    } else if (m_bits == 1) {
        // Whether bits are set or cleared is chosen once, outside the loop.
        if (value & 1)
            each([&](int at) { row[at >> 3] |= static_cast<uint8_t>(0x80 >> (at & 7)); });
        else
            each([&](int at) { row[at >> 3] &= static_cast<uint8_t>(~(0x80 >> (at & 7))); });
    } else {
        uint32_t* to = reinterpret_cast<uint32_t*>(row);
        each([&](int at) { to[at] = value & 0xFFFFFF; });
    }
}

// Rows hold a pixel per bit with the leftmost pixel in the top bit. Skip drops that many leading
// columns and keep holds the next count, so count=5 keeps the top five bits.
void Canvas::PutBitRows(int x, int y, const uint64_t* rows, int height, int skip, int count,
                        uint32_t value) {
    if (count <= 0) return;
    const uint64_t keep = ~0ULL << (64 - count);
    // Other depths go a pixel at a time through PutRow.
    if (!m_bitmap || m_bits != 1) {
        for (int r = 0; r < height; ++r)
            for (int i = 0; i < count; ++i)
                if (((rows[r] << skip) & keep) >> (63 - i) & 1)
                    PutRow(x + i, y + r, nullptr, 1, value);
        return;
    }
    // A byte of a row at a time: the bits shifted to the row's bit order. The rows' addresses
    // are worked out here once, as the writes could change anything a byte pointer reaches.
    const bool set = value & 1;
    // Example: x=11 starts in byte 1 with shift 3. The bits move right three places so that
    // spread's top byte lines up with that byte, and each further byte is the next eight.
    const int shift = x & 7;
    uint8_t* const first = m_bitmap->Row(y) + (x >> 3);
    // In a bottom-up bitmap the next row down sits stride bytes earlier in memory.
    const ptrdiff_t step = m_bitmap->bottomUp ? -ptrdiff_t(m_bitmap->stride) : m_bitmap->stride;
    for (int r = 0; r < height; ++r) {
        uint8_t* at = first + step * r;
        // Stops once no set bit is left, so bytes past the last set bit are not touched.
        for (uint64_t spread = ((rows[r] << skip) & keep) >> shift; spread; spread <<= 8, ++at) {
            const auto byte = static_cast<uint8_t>(spread >> 56);
            *at = static_cast<uint8_t>(set ? *at | byte : *at & ~byte);
        }
    }
}

uint8_t* Canvas::Row8(int y) {
    if (m_bitmap) return m_bitmap->Row(y);
    return m_screen->Indices() + size_t(y) * size_t(m_screen->Pitch());
}

// The screen's stride is in bytes: its pitch in pixels, times four for the colour plane.
PixelSource Canvas::AsSource() const {
    PixelSource s;
    s.width = m_width;
    s.height = m_height;
    s.bitsPerPixel = m_bits;
    if (m_bitmap) {
        s.base = m_bitmap->bits.get();
        s.stride = size_t(m_bitmap->stride);
        s.bottomUp = m_bitmap->bottomUp;
    } else if (m_bits == 8) {
        s.base = m_screen->Indices();
        s.stride = size_t(m_screen->Pitch());
    } else {
        s.base = reinterpret_cast<const uint8_t*>(m_screen->Colors());
        s.stride = size_t(m_screen->Pitch()) * 4;
    }
    return s;
}

// The top byte selects how the colour is read. 1 takes an entry of the DC's palette, 2 takes the
// nearest entry of the DC's palette on a palette target, and any other value is read as plain RGB.
// Example: 0x01000005 with a three-entry palette is past its end and uses entry 0.
uint32_t Canvas::ValueForColor(COLORREF color) const {
    const GdiPalette& palette = PaletteOf(*m_dc);
    uint32_t kind = color >> 24;
    int r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
    if (kind == 1) {
        // An entry of the DC's palette; one past its end is entry 0.
        size_t index = color & 0xFFFF;
        if (index >= palette.entries.size()) index = 0;
        // On the system palette, an entry's answer is the slot the DC's palette maps it to, not
        // its colour.
        if (m_model == ColorModel::SystemPalette) return PaletteSlots(palette)[index];
        const PALETTEENTRY& e = palette.entries[index];
        r = e.peRed;
        g = e.peGreen;
        b = e.peBlue;
    }
    switch (m_model) {
        case ColorModel::SystemPalette:
            if (kind == 2)
                return PaletteSlots(palette)[size_t(NearestColor(palette.entries, r, g, b))];
            return static_cast<uint32_t>(NearestColor(SystemEntries(), r, g, b));
        case ColorModel::TrueColor:
            return Xrgb(r, g, b);
        case ColorModel::Table:
            return static_cast<uint32_t>(NearestColor(m_bitmap->colors, r, g, b));
    }
    return 0;
}

// Turns a value back into a colour. On a table target, a value past the table reads as black.
COLORREF Canvas::ColorOfValue(uint32_t value) const {
    switch (m_model) {
        case ColorModel::SystemPalette: {
            const backend::PaletteColor& c = backend::TheScreen().Palette()[value & 0xFF];
            return RGB(c.red, c.green, c.blue);
        }
        case ColorModel::TrueColor:
            return RGB((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
        case ColorModel::Table:
            return value < m_bitmap->colors.size() ? ColorOf(m_bitmap->colors[value]) : 0;
    }
    return 0;
}

// Unlike plain RGB in ValueForColor, on a palette target this matches the DC's own palette and
// answers its slot.
uint32_t Canvas::ValueForTableColor(int r, int g, int b, int prefer) const {
    switch (m_model) {
        case ColorModel::SystemPalette: {
            const GdiPalette& palette = PaletteOf(*m_dc);
            return PaletteSlots(palette)[size_t(NearestColor(palette.entries, r, g, b, prefer))];
        }
        case ColorModel::TrueColor:
            return Xrgb(r, g, b);
        case ColorModel::Table:
            return static_cast<uint32_t>(NearestColor(m_bitmap->colors, r, g, b, prefer));
    }
    return 0;
}

// The slots are worked out once here rather than by ValueForTableColor for each of the 256
// entries.
std::array<uint32_t, 256> Canvas::ValuesForColorTable(const std::vector<RGBQUAD>& table) const {
    std::array<uint32_t, 256> values{};
    const GdiPalette& palette = PaletteOf(*m_dc);
    std::vector<uint8_t> slots;
    if (m_model == ColorModel::SystemPalette) slots = PaletteSlots(palette);
    auto value = [&](int r, int g, int b, int prefer) -> uint32_t {
        if (m_model == ColorModel::SystemPalette)
            return slots[size_t(NearestColor(palette.entries, r, g, b, prefer))];
        return ValueForTableColor(r, g, b, prefer);
    };
    // Pixel values past the table show black.
    uint32_t black = value(0, 0, 0, -1);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = i < table.size()
                        ? value(table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue, int(i))
                        : black;
    return values;
}

// The table holds count 16-bit palette indexes, one per pixel value.
std::array<uint32_t, 256> Canvas::ValuesForPaletteIndexes(const uint8_t* table,
                                                          size_t count) const {
    std::array<uint32_t, 256> values{};
    const GdiPalette& palette = PaletteOf(*m_dc);
    // A realised palette's slots are read in place: this runs for every blit.
    std::vector<uint8_t> computed;
    const std::vector<uint8_t>* slots = nullptr;
    if (m_model == ColorModel::SystemPalette) {
        if (!palette.realized) computed = PaletteSlots(palette);
        slots = palette.realized ? &palette.slots : &computed;
    }
    // Only a palette target with slots takes this path. Other targets, and an empty slot list, are
    // handled entry by entry below.
    if (slots && !slots->empty()) {
        // The common case: the same table through the same mapping, blit after blit, so the last
        // answer is kept with what it was worked out from.
        struct Memo {
            std::vector<uint8_t> table, slots;
            std::array<uint32_t, 256> values{};
        };
        // Kept per thread, as blits may run on more than one thread.
        thread_local Memo memo;
        // Indexes are read low byte first. Only entries that have both a slot and a palette entry
        // count, and any other index uses slot 0.
        const size_t known = std::min(slots->size(), palette.entries.size());
        const size_t listed = std::min(count, values.size());
        const auto same = [](const std::vector<uint8_t>& kept, const uint8_t* now, size_t n) {
            return kept.size() == n && std::memcmp(kept.data(), now, n) == 0;
        };
        if (same(memo.table, table, 2 * listed) && same(memo.slots, slots->data(), known))
            return memo.values;
        const uint8_t* slot = slots->data();
        for (size_t i = 0; i < listed; ++i) {
            const size_t index = size_t(table[2 * i]) | size_t(table[2 * i + 1]) << 8;
            values[i] = slot[index < known ? index : 0];
        }
        // Pixel values past the table take slot 0, the same as entry 0 below.
        std::fill(values.begin() + std::ptrdiff_t(listed), values.end(), uint32_t(slot[0]));
        memo.table.assign(table, table + 2 * listed);
        memo.slots.assign(slot, slot + known);
        memo.values = values;
        return values;
    }
    // On other targets each entry's colour is matched afresh.
    for (size_t i = 0; i < values.size(); ++i) {
        // An index past the palette, or a pixel past the table, is entry 0.
        WORD index = 0;
        if (i < count) std::memcpy(&index, table + i * sizeof(WORD), sizeof(WORD));
        if (index >= palette.entries.size()) index = 0;
        const PALETTEENTRY& e = palette.entries[index];
        values[i] = slots ? (*slots)[index] : ValueForTableColor(e.peRed, e.peGreen, e.peBlue, -1);
    }
    return values;
}

// A source without its own table holds system palette values: they pass as they are to a palette
// target and go through the screen's colours to any other.
std::array<uint32_t, 256> Canvas::ValuesForSource(const Canvas& source) const {
    if (source.m_model == ColorModel::Table) return ValuesForColorTable(source.m_bitmap->colors);
    std::array<uint32_t, 256> values{};
    for (size_t i = 0; i < values.size(); ++i) {
        if (m_model == ColorModel::SystemPalette) {
            values[i] = static_cast<uint32_t>(i);  // device to device: the same index
        } else {
            const backend::PaletteColor& c = backend::TheScreen().Palette()[i];
            values[i] = ValueForTableColor(c.red, c.green, c.blue, int(i));
        }
    }
    return values;
}

// A source colour as 0x00RRGGBB, put into the target's model. On a palette target it is matched
// against the system palette.
uint32_t Canvas::ValueForSourceColor(uint32_t xrgb) const {
    int r = (xrgb >> 16) & 0xFF, g = (xrgb >> 8) & 0xFF, b = xrgb & 0xFF;
    switch (m_model) {
        case ColorModel::SystemPalette:
            return static_cast<uint32_t>(NearestColor(SystemEntries(), r, g, b));
        case ColorModel::TrueColor:
            return xrgb & 0xFFFFFF;
        case ColorModel::Table:
            return static_cast<uint32_t>(NearestColor(m_bitmap->colors, r, g, b));
    }
    return 0;
}

// Example: brush value 6 (COLOR_WINDOW + 1) stands for GetSysColorBrush(5).
std::optional<uint32_t> Canvas::BrushValue(HBRUSH brush) const {
    // A class brush may be a system colour index plus one, as the platform allows.
    uintptr_t number = reinterpret_cast<uintptr_t>(brush);
    if (number > 0 && number <= 31) brush = GetSysColorBrush(static_cast<int>(number - 1));
    const GdiBrush* b = FindGdi<GdiBrush>(brush);
    // An unknown or hollow brush answers nothing, and callers draw no fill.
    if (!b || b->hollow) return std::nullopt;
    return ValueForColor(b->color);
}

// A DC with no pen selected draws with the stock black pen.
std::optional<uint32_t> Canvas::PenValue() const {
    const GdiPen* p = FindGdi<GdiPen>(m_dc->pen ? m_dc->pen : GetStockObject(BLACK_PEN));
    if (!p || p->hollow) return std::nullopt;
    return ValueForColor(p->color);
}

// Clamped before the origin is added so the addition cannot overflow. Each area rectangle is
// filled where it meets the request.
void Canvas::Fill(const RECT& rect, uint32_t value) {
    RECT at = Clamped(rect);
    OffsetRect(&at, m_origin.x, m_origin.y);
    for (const RECT& a : m_area) {
        RECT r;
        if (!IntersectRect(&r, &a, &at)) continue;
        for (LONG y = r.top; y < r.bottom; ++y) {
            // 8-bit targets fill whole row spans at once; other depths go a pixel at a time.
            if (m_bits == 8 && m_screen) {
                std::fill_n(m_screen->Indices() + size_t(y) * size_t(m_screen->Pitch()) + r.left,
                            r.right - r.left, static_cast<uint8_t>(value));
            } else if (m_bits == 8) {
                std::fill_n(m_bitmap->Row(y) + r.left, r.right - r.left,
                            static_cast<uint8_t>(value));
            } else {
                for (LONG x = r.left; x < r.right; ++x)
                    Put(x, y, value);
            }
        }
    }
    Touch();
}

// Each pixel becomes the raster operation of the pattern, a zero source and its present value,
// masked by ValueMask.
void Canvas::Combine(const RECT& rect, uint8_t rop, uint32_t pattern) {
    RECT at = Clamped(rect);
    OffsetRect(&at, m_origin.x, m_origin.y);
    uint32_t mask = ValueMask();
    for (const RECT& a : m_area) {
        RECT r;
        if (!IntersectRect(&r, &a, &at)) continue;
        for (LONG y = r.top; y < r.bottom; ++y)
            for (LONG x = r.left; x < r.right; ++x)
                Put(x, y, ApplyRop(rop, pattern, 0, Get(x, y)) & mask);
    }
    Touch();
}

// Only the screen is marked; a bitmap has nothing to tell.
void Canvas::Touch() {
    if (m_screen) m_screen->MarkChanged();
}

// Holds the screen's mutex for the guard's life, and only when asked to.
ScreenGuard::ScreenGuard(bool needed) {
    if (needed) m_lock = std::unique_lock(backend::TheScreen().Mutex());
}

}  // namespace lumen::platform
