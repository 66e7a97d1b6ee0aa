/*
 * Keeps every GDI object in one process-wide store, keyed by handles taken from a single counter,
 * and creates each stock object the first time it is asked for. Each stock object's handle is
 * recorded in the stock map, so later requests answer the same object and DeleteObject recognises
 * it. Brushes and pens are plain colour records. The default palette copies the screen's static
 * colours and starts out realised onto their slots. One nearest-colour search serves both palette
 * entries and colour tables. The exported calls take the GDI lock themselves; AddGdiObject, Stock
 * and the stock-object helpers expect it to be held already.
 */
#include "platform/win/gdi_objects.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "platform/backend/screen.h"
#include "platform/win/bitmaps.h"
#include "platform/win/clipping.h"
#include "platform/win/gdi_internal.h"

namespace lumen::platform {

// Allocated on first use and never freed, so the store stays valid even while static objects are
// being destroyed.
GdiStore& Gdi() {
    static GdiStore* store = new GdiStore;
    return *store;
}

uintptr_t AddGdiObject(GdiObject object) {
    GdiStore& g = Gdi();
    // The counter only ever grows, in steps of 4. Each object of any kind gets a new value, and a
    // deleted handle is not handed out again.
    uintptr_t h = g.next += 4;
    g.objects.emplace(h, std::move(object));
    return h;
}

namespace {

// The stock map is keyed by index, so finding a handle means walking all of its values.
bool IsStock(uintptr_t h) {
    for (const auto& [index, stock] : Gdi().stock)
        if (stock == h) return true;
    return false;
}

// Answers the handle recorded for index, or makes the object once and records it. `make` is a
// captureless lambda, converted to a function pointer.
uintptr_t Stock(int index, GdiObject (*make)()) {
    GdiStore& g = Gdi();
    auto it = g.stock.find(index);
    if (it != g.stock.end()) return it->second;
    uintptr_t h = AddGdiObject(make());
    g.stock[index] = h;
    return h;
}

// Stock objects without a public index.
constexpr int kDefaultBitmap = -1;

template <class Colors>
int Nearest(const Colors& colors, int r, int g, int b, int prefer, auto red, auto green,
            auto blue) {
    // Example: for entries (0,0,0), (255,255,255) and (128,128,128), the query (100,100,100) gives
    // distances 30000, 72075 and 2352, so the answer is 2.
    auto distance = [&](size_t i) {
        long dr = red(colors[i]) - r, dg = green(colors[i]) - g, db = blue(colors[i]) - b;
        return dr * dr + dg * dg + db * db;
    };
    // An exact match with `prefer` beats an equal colour at a lower index. A prefer that is out of
    // range is ignored.
    if (prefer >= 0 && size_t(prefer) < colors.size() && distance(size_t(prefer)) == 0)
        return prefer;
    int best = 0;
    long bestDistance = -1;
    for (size_t i = 0; i < colors.size(); ++i) {
        long d = distance(i);
        // The strict `<` keeps the lowest index among equal distances, and an exact match stops
        // the scan. An empty list answers 0.
        if (bestDistance < 0 || d < bestDistance) {
            best = static_cast<int>(i);
            bestDistance = d;
            if (d == 0) break;
        }
    }
    return best;
}

}  // namespace

HPALETTE DefaultPalette() {
    return reinterpret_cast<HPALETTE>(Stock(DEFAULT_PALETTE, [] {
        // The static colours, which the system palette keeps at its two ends.
        const auto& system = backend::TheScreen().Palette();
        GdiPalette p;
        // The first ten and last ten system slots. Each entry's slot is its own system index, and
        // it is not owned, so animating this palette leaves those slots alone. It is marked
        // realised, so PaletteSlots answers these slots instead of searching for the nearest
        // colours.
        for (int i :
             {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 246, 247, 248, 249, 250, 251, 252, 253, 254, 255}) {
            const backend::PaletteColor& c = system[size_t(i)];
            p.entries.push_back(PALETTEENTRY{c.red, c.green, c.blue, 0});
            p.slots.push_back(static_cast<uint8_t>(i));
            p.owned.push_back(false);
        }
        p.realized = true;
        return GdiObject(std::move(p));
    }));
}

HBITMAP DefaultBitmap() {
    return reinterpret_cast<HBITMAP>(
        Stock(kDefaultBitmap, [] { return GdiObject(*MakeBitmap(1, 1, 1, false)); }));
}

int DeviceBitsPerPixel() {
    return backend::TheScreen().IsPaletteDevice() ? 8 : 32;
}

std::optional<GdiBitmap> MakeBitmap(int width, int height, int bitsPerPixel, bool device) {
    if (width <= 0 || height <= 0 || width > kMaxBitmapSide || height > kMaxBitmapSide)
        return std::nullopt;
    GdiBitmap b;
    b.width = width;
    b.height = height;
    b.bitsPerPixel = bitsPerPixel;
    b.device = device;
    // Device-dependent rows are 2-byte aligned, as GetBitmapBits and SetBitmapBits see them.
    b.stride = ((width * bitsPerPixel + 15) / 16) * 2;
    b.size = size_t(b.stride) * size_t(height);
    if (b.size > kMaxBitmapBytes) return std::nullopt;
    b.bits = backend::AllocateZeroed<uint8_t>(b.size);
    if (!b.bits) return std::nullopt;
    // Value 0 is black and value 1 is white. Device bitmaps of 8 or 32 bits keep an empty colour
    // table.
    if (bitsPerPixel == 1) b.colors = {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};
    return b;
}

int NearestColor(const std::vector<PALETTEENTRY>& colors, int r, int g, int b, int prefer) {
    return Nearest(
        colors, r, g, b, prefer, [](const PALETTEENTRY& e) { return long(e.peRed); },
        [](const PALETTEENTRY& e) { return long(e.peGreen); },
        [](const PALETTEENTRY& e) { return long(e.peBlue); });
}

int NearestColor(const std::vector<RGBQUAD>& colors, int r, int g, int b, int prefer) {
    return Nearest(
        colors, r, g, b, prefer, [](const RGBQUAD& e) { return long(e.rgbRed); },
        [](const RGBQUAD& e) { return long(e.rgbGreen); },
        [](const RGBQUAD& e) { return long(e.rgbBlue); });
}

int RegionKind(const std::vector<RECT>& area) {
    if (area.empty()) return NULLREGION;
    return area.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

}  // namespace lumen::platform

using namespace lumen::platform;

HGDIOBJ GetStockObject(int index) {
    auto lock = LockGdi();
    // Goes through DefaultPalette, which builds the palette from the screen's colours and shares
    // the stock map entry with it.
    if (index == DEFAULT_PALETTE) return DefaultPalette();
    GdiStore& g = Gdi();
    if (auto it = g.stock.find(index); it != g.stock.end())
        return reinterpret_cast<HGDIOBJ>(it->second);
    std::optional<GdiObject> made;
    switch (index) {
        case WHITE_BRUSH:
            made = GdiBrush{RGB(255, 255, 255), false};
            break;
        case LTGRAY_BRUSH:
            made = GdiBrush{RGB(192, 192, 192), false};
            break;
        case GRAY_BRUSH:
            made = GdiBrush{RGB(128, 128, 128), false};
            break;
        case DKGRAY_BRUSH:
            made = GdiBrush{RGB(64, 64, 64), false};
            break;
        case BLACK_BRUSH:
            made = GdiBrush{RGB(0, 0, 0), false};
            break;
        case NULL_BRUSH:
            made = GdiBrush{0, true};
            break;
        case WHITE_PEN:
            made = GdiPen{RGB(255, 255, 255), false};
            break;
        case BLACK_PEN:
            made = GdiPen{RGB(0, 0, 0), false};
            break;
        case NULL_PEN:
            made = GdiPen{0, true};
            break;
        // A positive height is a cell height and a negative one a character height. The two GUI
        // font indexes get separate objects, because caching is done per index.
        case SYSTEM_FONT:
            made = GdiFont{16, 700, false, false, "System"};
            break;
        case ANSI_VAR_FONT:
        case DEFAULT_GUI_FONT:
            made = GdiFont{-11, 400, false, false, "MS Sans Serif"};
            break;
        // An unknown index answers null and records nothing. HOLLOW_BRUSH equals NULL_BRUSH, so
        // both share one object.
        default:
            return nullptr;
    }
    uintptr_t h = AddGdiObject(std::move(*made));
    g.stock[index] = h;
    return reinterpret_cast<HGDIOBJ>(h);
}

HBRUSH CreateSolidBrush(COLORREF color) {
    auto lock = LockGdi();
    return reinterpret_cast<HBRUSH>(AddGdiObject(GdiBrush{color, false}));
}

HPEN CreatePen(int style, int, COLORREF color) {
    auto lock = LockGdi();
    return reinterpret_cast<HPEN>(AddGdiObject(GdiPen{color, style == PS_NULL}));
}

// One brush per index for the life of the process; its colour is read once, at the first call. The
// nested lock in CreateSolidBrush works because the GDI mutex is recursive.
HBRUSH GetSysColorBrush(int index) {
    static std::map<int, HBRUSH>* brushes = new std::map<int, HBRUSH>;
    auto lock = LockGdi();
    auto it = brushes->find(index);
    if (it != brushes->end()) return it->second;
    HBRUSH b = CreateSolidBrush(GetSysColor(index));
    (*brushes)[index] = b;
    return b;
}

BOOL DeleteObject(HGDIOBJ object) {
    auto lock = LockGdi();
    GdiStore& g = Gdi();
    uintptr_t h = reinterpret_cast<uintptr_t>(object);
    auto it = g.objects.find(h);
    if (it == g.objects.end()) return FALSE;
    // Stock objects report success but stay in the store. DCs are refused here, and so is a bitmap
    // still selected into a DC.
    if (IsStock(h)) return TRUE;
    if (std::holds_alternative<GdiDc>(it->second)) return FALSE;
    if (auto* bitmap = std::get_if<GdiBitmap>(&it->second); bitmap && bitmap->selectedInto)
        return FALSE;
    // Any DC using the deleted palette falls back to null, which means the default palette. The
    // store's foreground palette is dropped too.
    if (std::holds_alternative<GdiPalette>(it->second)) {
        if (g.foreground == object) g.foreground = nullptr;
        for (auto& [handle, o] : g.objects)
            if (auto* dc = std::get_if<GdiDc>(&o); dc && dc->palette == object)
                dc->palette = nullptr;
    }
    g.objects.erase(it);
    return TRUE;
}

int GetObject(HGDIOBJ object, int size, void* buffer) {
    auto lock = LockGdi();
    if (const GdiBitmap* b = FindGdi<GdiBitmap>(object)) {
        // A null buffer asks for the size needed. bmBits is filled in only for WinG bitmaps.
        if (!buffer) return sizeof(BITMAP);
        BITMAP info{};
        info.bmWidth = b->width;
        info.bmHeight = b->height;
        info.bmWidthBytes = b->stride;
        info.bmPlanes = 1;
        info.bmBitsPixel = static_cast<WORD>(b->bitsPerPixel);
        info.bmBits = b->wing ? b->bits.get() : nullptr;
        // The copy is cut to the caller's size. A negative size copies nothing and answers 0.
        int n = std::clamp(size, 0, int(sizeof info));
        std::memcpy(buffer, &info, size_t(n));
        return n;
    }
    if (const GdiPalette* p = FindGdi<GdiPalette>(object)) {
        if (!buffer) return sizeof(WORD);
        // A buffer smaller than a WORD gets nothing.
        if (size < int(sizeof(WORD))) return 0;
        WORD count = static_cast<WORD>(p->entries.size());
        std::memcpy(buffer, &count, sizeof count);
        return sizeof count;
    }
    return 0;
}
