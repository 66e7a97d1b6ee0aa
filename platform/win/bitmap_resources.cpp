/*
 * Bitmaps declared in code by RegisterBitmap are kept as rows of 8-bit colour indices with their
 * colours and a prebuilt packed DIB, in a registry found by id. LoadBitmap turns one into a GDI
 * bitmap at the screen's depth, mapping each colour to the nearest static colour on a palette
 * screen. FindResource, LoadResource, LockResource and SizeofResource use the registration itself
 * as the handle and its DIB as the data. Registrations are never freed, so a pointer once handed
 * out stays valid.
 */
#include "platform/win/bitmap_resources.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "platform/backend/screen.h"
#include "platform/win/dib_format.h"
#include "platform/win/gdi_internal.h"
#include "platform/win/last_error.h"

namespace lumen::platform {
namespace {

struct BitmapResource {
    int width = 0, height = 0;
    std::vector<BYTE> pixels;  // rows from the top
    std::vector<PALETTEENTRY> colors;
    std::vector<BYTE> dib;  // the packed DIB the resource holds
};

struct Resources {
    std::mutex mutex;
    // The latest registration of each id; a new registration replaces the pointer here but not in
    // all.
    std::map<UINT, const BitmapResource*> byId;
    // Every registration is kept, so data a program locked stays valid after a replacement.
    std::set<const BitmapResource*> all;
};

Resources& TheResources() {
    // Made with new and never deleted, so registrations made during static initialisation find it
    // built and it outlives every user.
    static Resources* resources = new Resources;
    return *resources;
}

std::vector<BYTE> PackedDib(const BitmapResource& r) {
    BITMAPINFOHEADER h{};
    h.biSize = sizeof h;
    h.biWidth = r.width;
    h.biHeight = r.height;
    h.biPlanes = 1;
    h.biBitCount = 8;
    h.biCompression = BI_RGB;
    // DIB rows are padded to a multiple of four bytes: a width of 5 gives a stride of 8.
    size_t stride = (size_t(r.width) + 3) & ~size_t(3);
    h.biSizeImage = static_cast<DWORD>(stride * size_t(r.height));
    // The colour table always has 256 entries; those past the registered colours, and the row
    // padding, stay zero from the vector's construction.
    std::vector<BYTE> dib(sizeof h + 256 * sizeof(RGBQUAD) + h.biSizeImage);
    std::memcpy(dib.data(), &h, sizeof h);
    for (size_t i = 0; i < r.colors.size(); ++i) {
        RGBQUAD q{r.colors[i].peBlue, r.colors[i].peGreen, r.colors[i].peRed, 0};
        std::memcpy(dib.data() + sizeof h + i * sizeof q, &q, sizeof q);
    }
    BYTE* rows = dib.data() + sizeof h + 256 * sizeof(RGBQUAD);
    // DIB rows go from the bottom for a positive height: with a height of 3, source row 0 goes to
    // DIB row 2 and row 2 to DIB row 0.
    for (int y = 0; y < r.height; ++y)
        std::memcpy(rows + size_t(r.height - 1 - y) * stride,
                    r.pixels.data() + size_t(y) * size_t(r.width), size_t(r.width));
    return dib;
}

const BitmapResource* Find(LPCSTR name) {
    // Only integer ids are registered, so a string name never matches.
    if (!IS_INTRESOURCE(name)) return nullptr;
    Resources& res = TheResources();
    std::lock_guard lock(res.mutex);
    auto it = res.byId.find(static_cast<UINT>(reinterpret_cast<uintptr_t>(name)));
    return it == res.byId.end() ? nullptr : it->second;
}

const BitmapResource* Known(const void* handle) {
    Resources& res = TheResources();
    std::lock_guard lock(res.mutex);
    auto* r = static_cast<const BitmapResource*>(handle);
    // A handle counts only when it is one of the registrations, so any other pointer gives null
    // and is never read.
    return res.all.count(r) ? r : nullptr;
}

// The screen value of the static colour nearest to a colour (or the colour itself above 8 bits).
uint32_t StaticValue(const PALETTEENTRY& c) {
    backend::Screen& screen = backend::TheScreen();
    // Above 8 bits the value is the colour packed as 0xRRGGBB.
    if (!screen.IsPaletteDevice())
        return (uint32_t(c.peRed) << 16) | (uint32_t(c.peGreen) << 8) | c.peBlue;
    std::vector<PALETTEENTRY> statics;
    std::vector<uint8_t> slots;
    // The candidates are the ten slots at each end of the palette, 0 to 9 and 246 to 255; slots
    // maps the nearest candidate back to its palette slot.
    for (int i = 0; i < 256; ++i)
        if (i < 10 || i >= 246) {
            const backend::PaletteColor& s = screen.Palette()[size_t(i)];
            statics.push_back(PALETTEENTRY{s.red, s.green, s.blue, 0});
            slots.push_back(static_cast<uint8_t>(i));
        }
    return slots[size_t(NearestColor(statics, c.peRed, c.peGreen, c.peBlue))];
}

}  // namespace

bool RegisterBitmap(UINT id, int width, int height, const std::vector<BYTE>& pixels,
                    const std::vector<PALETTEENTRY>& colors) {
    // Refuses sizes beyond the limits, a pixel count other than width times height, and palettes
    // of no colours or more than 256.
    if (width <= 0 || height <= 0 || width > kMaxBitmapSide || height > kMaxBitmapSide ||
        size_t(width) * size_t(height) > kMaxBitmapBytes ||
        pixels.size() != size_t(width) * size_t(height) || colors.empty() || colors.size() > 256)
        return false;
    // Every pixel must index a registered colour, so LoadBitmap's lookup in values stays in range.
    if (std::any_of(pixels.begin(), pixels.end(), [&](BYTE p) { return p >= colors.size(); }))
        return false;
    auto* r = new BitmapResource{width, height, pixels, colors, {}};
    r->dib = PackedDib(*r);
    Resources& res = TheResources();
    std::lock_guard lock(res.mutex);
    // A later registration of the same id serves later loads; the earlier one stays in all, so
    // data already handed out stays valid.
    res.byId[id] = r;
    res.all.insert(r);
    return true;
}

}  // namespace lumen::platform

using namespace lumen::platform;

HBITMAP LoadBitmap(HINSTANCE instance, LPCSTR name) {
    // A null instance finds nothing, as a missing id does.
    const BitmapResource* r = instance ? Find(name) : nullptr;
    if (!r) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    // Each registered colour is mapped once; each pixel then takes its value by index.
    std::vector<uint32_t> values;
    for (const PALETTEENTRY& c : r->colors)
        values.push_back(StaticValue(c));
    auto lock = LockGdi();
    std::optional<GdiBitmap> b = MakeBitmap(r->width, r->height, DeviceBitsPerPixel(), true);
    if (!b) return nullptr;
    for (int y = 0; y < r->height; ++y) {
        const BYTE* from = r->pixels.data() + size_t(y) * size_t(r->width);
        uint8_t* row = b->Row(y);
        for (int x = 0; x < r->width; ++x) {
            uint32_t v = values[from[x]];
            // An 8-bit bitmap stores the palette slot as one byte; any other depth stores each
            // pixel as a 32-bit word.
            if (b->bitsPerPixel == 8)
                row[x] = static_cast<uint8_t>(v);
            else
                reinterpret_cast<uint32_t*>(row)[x] = v;
        }
    }
    return reinterpret_cast<HBITMAP>(AddGdiObject(std::move(*b)));
}

HRSRC FindResource(HMODULE, LPCSTR name, LPCSTR type) {
    // Only RT_BITMAP is served, and the handle is the registration itself, which LoadResource and
    // SizeofResource accept back through Known.
    const BitmapResource* r = type == RT_BITMAP ? Find(name) : nullptr;
    if (!r) SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return reinterpret_cast<HRSRC>(const_cast<BitmapResource*>(r));
}

HGLOBAL LoadResource(HMODULE, HRSRC resource) {
    return reinterpret_cast<HGLOBAL>(const_cast<BitmapResource*>(Known(resource)));
}

LPVOID LockResource(HGLOBAL data) {
    const BitmapResource* r = Known(data);
    return r ? const_cast<BYTE*>(r->dib.data()) : nullptr;
}

DWORD SizeofResource(HMODULE, HRSRC resource) {
    const BitmapResource* r = Known(resource);
    return r ? static_cast<DWORD>(r->dib.size()) : 0;
}

BOOL FreeResource(HGLOBAL) {
    return FALSE;  // resources stay loaded
}
