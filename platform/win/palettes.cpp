/*
 * Keeps logical palettes as GDI objects and maps them onto the screen's 256-entry system palette.
 * RealizePalette chooses between RealizeInForeground, which rebuilds the free slots and writes
 * them to the screen, and a background mapping that only looks up nearest colours. Either way the
 * result is stored in the palette's slots (entry index to system index) and owned (which of those
 * slots the palette wrote). PaletteSlots hands that mapping to drawing code, and AnimatePalette
 * uses owned to rewrite the screen directly. The exported functions other than PaletteSlots take
 * the GDI lock; the screen's own lock is taken inside it only while the system palette is written.
 */
#include "platform/win/palettes.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

#include "platform/backend/screen.h"
#include "platform/win/gdi_canvas.h"
#include "platform/win/gdi_internal.h"

namespace lumen::platform {
namespace {

using SystemColors = std::array<backend::PaletteColor, 256>;

// The system palette's first and last ten entries hold the static colours.
constexpr int kFirstFree = 10;
// kFirstFree through kLastFree are the 236 slots a foreground realisation may hand out;
// RealizeInForeground's next runs through them in order.
constexpr int kLastFree = 245;

bool IsStatic(int slot) {
    return slot < kFirstFree || slot > kLastFree;
}

bool SameColor(const backend::PaletteColor& c, const PALETTEENTRY& e) {
    return c.red == e.peRed && c.green == e.peGreen && c.blue == e.peBlue;
}

std::vector<PALETTEENTRY> AsEntries(const SystemColors& colors) {
    std::vector<PALETTEENTRY> entries;
    entries.reserve(colors.size());
    for (const backend::PaletteColor& c : colors)
        entries.push_back(PALETTEENTRY{c.red, c.green, c.blue, c.flags});
    return entries;
}

// Palette mapping happens only on a palette screen of at least 8 bits; elsewhere RealizePalette
// and GetSystemPaletteEntries answer 0.
bool IsPaletteScreen() {
    backend::Screen& screen = backend::TheScreen();
    return screen.IsPaletteDevice() && screen.BitsPerPixel() >= 8;
}

// Only this thread's GDI writes the system palette; the backend reads it under the lock.
// Answers the screen palette's version after the write.
uint64_t WriteSystemPalette(const SystemColors& colors) {
    backend::Screen& screen = backend::TheScreen();
    std::lock_guard lock(screen.Mutex());
    screen.SetPaletteEntries(0, 256, colors.data());
    return screen.PaletteVersion();
}

// The slot an entry of plain colour can share: the same index when it shows that colour (a
// static colour, or one given in this realisation), else a static colour, else a given one.
int SharedSlot(const SystemColors& system, const std::array<bool, 256>& given, int index,
               const PALETTEENTRY& e) {
    // A slot counts as live when it is static or was handed out earlier in this same pass; a free
    // slot still holding an earlier palette's colour is not shared, because this pass may
    // overwrite it.
    auto live = [&](int s) { return IsStatic(s) || given[size_t(s)]; };
    if (index < 256 && live(index) && SameColor(system[size_t(index)], e)) return index;
    for (int s = 0; s < 256; ++s)
        if (IsStatic(s) && SameColor(system[size_t(s)], e)) return s;
    for (int s = kFirstFree; s <= kLastFree; ++s)
        if (given[size_t(s)] && SameColor(system[size_t(s)], e)) return s;
    return -1;
}

UINT RealizeInForeground(HPALETTE handle, GdiPalette& p) {
    GdiStore& g = Gdi();
    // When a different palette takes over the foreground, the old one's owned flags are cleared,
    // so AnimatePalette on it no longer writes slots it has lost.
    if (g.foreground && g.foreground != handle)
        if (GdiPalette* old = FindGdi<GdiPalette>(g.foreground))
            std::fill(old->owned.begin(), old->owned.end(), false);
    // Nothing is done when the same palette is realised again with unchanged entries and nobody
    // has written the screen palette since (its version is the one recorded at the last write); 0
    // entries changed.
    const bool unchanged = g.foreground == handle && p.realized && !p.realizedEntries.empty() &&
                           p.realizedVersion == backend::TheScreen().PaletteVersion() &&
                           p.realizedEntries.size() == p.entries.size() &&
                           std::memcmp(p.realizedEntries.data(), p.entries.data(),
                                       p.entries.size() * sizeof(PALETTEENTRY)) == 0;
    if (unchanged) return 0;
    g.foreground = handle;
    const SystemColors before = backend::TheScreen().Palette();
    SystemColors system = before;
    std::array<bool, 256> given{};
    int next = kFirstFree;
    size_t n = p.entries.size();
    p.slots.assign(n, 0);
    p.owned.assign(n, false);
    for (size_t i = 0; i < n; ++i) {
        const PALETTEENTRY& e = p.entries[i];
        // PC_EXPLICIT entries take no slot of their own and are never owned, so AnimatePalette
        // cannot change the system colour they point at.
        if (e.peFlags & PC_EXPLICIT) {
            p.slots[i] = e.peRed;  // the low byte of the system index the entry names
            continue;
        }
        // Example: an unflagged entry at index 12 whose colour equals static slot 3 maps to 3 and
        // is not owned; a PC_NOCOLLAPSE entry of the same colour skips this search and takes slot
        // next.
        if (!(e.peFlags & (PC_RESERVED | PC_NOCOLLAPSE))) {
            int shared = SharedSlot(system, given, static_cast<int>(i), e);
            if (shared >= 0) {
                p.slots[i] = static_cast<uint8_t>(shared);
                continue;
            }
        }
        // Once the 236 free slots are used, later entries map to the nearest colour of the system
        // palette as built so far and are not owned.
        if (next <= kLastFree) {
            system[size_t(next)] = backend::PaletteColor{e.peRed, e.peGreen, e.peBlue, e.peFlags};
            given[size_t(next)] = true;
            p.slots[i] = static_cast<uint8_t>(next++);
            p.owned[i] = true;
        } else {
            p.slots[i] = static_cast<uint8_t>(
                NearestColor(AsEntries(system), e.peRed, e.peGreen, e.peBlue, int(i)));
        }
    }
    p.realized = true;
    UINT changed = 0;
    // Counts system entries whose colour differs from before; a slot rewritten with its old colour
    // does not count, and flags are not compared.
    for (size_t s = 0; s < system.size(); ++s)
        if (!SameColor(before[s], PALETTEENTRY{system[s].red, system[s].green, system[s].blue, 0}))
            ++changed;
    // The version and entries recorded here are what the unchanged test above compares against
    // next time.
    p.realizedVersion = WriteSystemPalette(system);
    p.realizedEntries = p.entries;
    return changed;
}

}  // namespace

// A realised palette answers its stored mapping; otherwise each entry maps to the nearest colour
// of the current system palette, which is left as it is.
std::vector<uint8_t> PaletteSlots(const GdiPalette& palette) {
    if (palette.realized) return palette.slots;
    std::vector<PALETTEENTRY> system = AsEntries(backend::TheScreen().Palette());
    std::vector<uint8_t> slots;
    slots.reserve(palette.entries.size());
    for (size_t i = 0; i < palette.entries.size(); ++i) {
        const PALETTEENTRY& e = palette.entries[i];
        slots.push_back(
            static_cast<uint8_t>(NearestColor(system, e.peRed, e.peGreen, e.peBlue, int(i))));
    }
    return slots;
}

void ResetSystemPaletteForTest() {
    auto lock = LockGdi();
    // With no foreground palette, the next foreground realisation of any palette rebuilds the
    // system palette instead of answering 0.
    Gdi().foreground = nullptr;
    WriteSystemPalette(backend::Screen().Palette());
}

}  // namespace lumen::platform

using namespace lumen::platform;

HPALETTE CreatePalette(const LOGPALETTE* palette) {
    // Entries are copied into the GDI object, so the caller's record is not kept.
    if (!palette || palette->palVersion != 0x300 || palette->palNumEntries == 0 ||
        palette->palNumEntries > 256)
        return nullptr;
    const PALETTEENTRY* entries = palette->palPalEntry;
    GdiPalette p;
    p.entries.assign(entries, entries + palette->palNumEntries);
    auto lock = LockGdi();
    return reinterpret_cast<HPALETTE>(AddGdiObject(std::move(p)));
}

HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL forceBackground) {
    auto lock = LockGdi();
    GdiDc* d = FindGdi<GdiDc>(dc);
    if (!d || !FindGdi<GdiPalette>(palette)) return nullptr;
    HPALETTE previous = d->palette ? d->palette : DefaultPalette();
    // The default palette is stored as null and null is reported back as DefaultPalette(); with it
    // selected, RealizePalette has nothing to map and answers 0.
    d->palette = palette == DefaultPalette() ? nullptr : palette;
    d->backgroundPalette = forceBackground != FALSE;
    return previous;
}

UINT RealizePalette(HDC dc) {
    auto lock = LockGdi();
    GdiDc* d = FindGdi<GdiDc>(dc);
    if (!d || !d->palette || !IsPaletteScreen()) return 0;
    HPALETTE handle = d->palette;
    GdiPalette* p = FindGdi<GdiPalette>(handle);
    if (!p) return 0;
    // A DC that is not a memory DC and was selected without forceBackground realises in the
    // foreground.
    if (d->kind != DcKind::Memory && !d->backgroundPalette) return RealizeInForeground(handle, *p);
    // In the background, or for a memory DC: a mapping onto the system palette as it is. The
    // palette that built the system palette keeps its own mapping.
    if (Gdi().foreground == handle && p->realized) return 0;
    // The copy is unrealized, so PaletteSlots computes nearest colours instead of answering p's
    // old slots.
    GdiPalette unrealized;
    unrealized.entries = p->entries;
    p->slots = PaletteSlots(unrealized);
    // No slot is owned after a background mapping, so AnimatePalette on this palette changes its
    // entries but not the screen.
    p->owned.assign(p->entries.size(), false);
    p->realized = true;
    return 0;
}

BOOL UnrealizeObject(HGDIOBJ object) {
    auto lock = LockGdi();
    if (GdiPalette* p = FindGdi<GdiPalette>(object)) {
        // The default palette stays realised; for any other the cleared flag also makes the
        // unchanged test of a foreground realisation fail.
        if (object != DefaultPalette()) p->realized = false;
        return TRUE;
    }
    return FindGdi<GdiBrush>(object) ? TRUE : FALSE;
}

UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries) {
    auto lock = LockGdi();
    const GdiPalette* p = FindGdi<GdiPalette>(palette);
    if (!p) return 0;
    UINT size = static_cast<UINT>(p->entries.size());
    if (!entries) return size;
    if (start >= size) return 0;
    // Example: a 16-entry palette asked for 20 entries from 10 copies entries 10-15 and answers 6.
    UINT n = std::min(count, size - start);
    std::copy_n(p->entries.begin() + start, n, entries);
    return n;
}

UINT SetPaletteEntries(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries) {
    auto lock = LockGdi();
    GdiPalette* p = FindGdi<GdiPalette>(palette);
    // The default palette cannot be changed; the realisation is left alone, and the next
    // foreground realisation sees the entries differ from those it recorded.
    if (!p || !entries || palette == DefaultPalette()) return 0;
    UINT size = static_cast<UINT>(p->entries.size());
    if (start >= size) return 0;
    UINT n = std::min(count, size - start);
    std::copy_n(entries, n, p->entries.begin() + start);
    return n;
}

BOOL AnimatePalette(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries) {
    auto lock = LockGdi();
    GdiPalette* p = FindGdi<GdiPalette>(palette);
    if (!p || !entries) return FALSE;
    UINT size = static_cast<UINT>(p->entries.size());
    if (start >= size) return FALSE;
    UINT n = std::min(count, size - start);
    // The screen is written only when this palette is in the foreground, realised and on a palette
    // screen; otherwise the new colours wait for the next realisation.
    bool showing = Gdi().foreground == palette && p->realized && IsPaletteScreen();
    SystemColors system = lumen::backend::TheScreen().Palette();
    bool changesScreen = false;
    for (UINT k = 0; k < n; ++k) {
        UINT i = start + k;
        PALETTEENTRY& e = p->entries[i];
        // Entries without PC_RESERVED are skipped silently; the call still answers TRUE.
        if (!(e.peFlags & PC_RESERVED)) continue;
        e.peRed = entries[k].peRed;
        e.peGreen = entries[k].peGreen;
        e.peBlue = entries[k].peBlue;
        if (showing && p->owned[i]) {
            lumen::backend::PaletteColor& slot = system[p->slots[i]];
            slot.red = e.peRed;
            slot.green = e.peGreen;
            slot.blue = e.peBlue;
            changesScreen = true;
        }
    }
    if (changesScreen) WriteSystemPalette(system);
    return TRUE;
}

UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF color) {
    auto lock = LockGdi();
    const GdiPalette* p = FindGdi<GdiPalette>(palette);
    if (!p) return CLR_INVALID;
    return static_cast<UINT>(
        NearestColor(p->entries, GetRValue(color), GetGValue(color), GetBValue(color)));
}

COLORREF GetNearestColor(HDC dc, COLORREF color) {
    auto lock = LockGdi();
    Canvas canvas;
    if (!canvas.Open(dc)) return CLR_INVALID;
    // The colour is converted to the DC's pixel value and back, so the answer is what drawing
    // would really produce.
    return canvas.ColorOfValue(canvas.ValueForColor(color));
}

UINT GetSystemPaletteEntries(HDC dc, UINT start, UINT count, PALETTEENTRY* entries) {
    auto lock = LockGdi();
    if (dc && !FindGdi<GdiDc>(dc)) return 0;
    if (!IsPaletteScreen()) return 0;
    if (!entries) return 256;
    if (start >= 256) return 0;
    UINT n = std::min(count, 256 - start);
    const SystemColors& system = lumen::backend::TheScreen().Palette();
    for (UINT k = 0; k < n; ++k) {
        const lumen::backend::PaletteColor& c = system[start + k];
        entries[k] = PALETTEENTRY{c.red, c.green, c.blue, c.flags};
    }
    return n;
}
