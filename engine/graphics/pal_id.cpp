/*
 * Builds 256-entry GDI palettes from colours in several byte layouts, from BMP or PCX files, or
 * from the current system palette. Each builder converts to PALETTEENTRY and funnels into
 * BuildFrom, which on a palette display copies the system's static colours into the reserved ends
 * and flags the rest PC_RESERVED. BuildFrom then replaces any palette held with the new one.
 * m_created records whether a palette was built here, and DeletePalette clears it. The file
 * loaders throw the framework's resource exception when opening or reading fails.
 */
#include "engine/graphics/pal_id.h"

#include <cstdio>
#include <memory>

#include "platform/afx/exceptions.h"
#include "platform/win/crt_files.h"
#include "platform/win/device_context.h"
#include "platform/win/window.h"

IMPLEMENT_DYNAMIC(CPalId, CPalette)

namespace {

constexpr int kEntries = 256;

// A LOGPALETTE with room for 256 entries.
struct LogPalette256 {
    // 0x300 is the palette version GDI expects in a LOGPALETTE.
    WORD palVersion = 0x300;
    WORD palNumEntries = kEntries;
    PALETTEENTRY entries[kEntries];

    // Valid because the fields match LOGPALETTE's header followed by its entry array, here with
    // room for all 256 entries.
    LOGPALETTE* AsLogPalette() { return reinterpret_cast<LOGPALETTE*>(this); }
};

// Closes the file when its owner goes out of scope, including when a loader throws.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

void ClearSystemPalette() {
    LogPalette256 black;
    for (PALETTEENTRY& e : black.entries)
        e = PALETTEENTRY{0, 0, 0, PC_NOCOLLAPSE};
    HPALETTE palette = CreatePalette(black.AsLogPalette());
    HDC screen = GetDC(nullptr);
    if (palette) {
        // The previous palette is selected back before the new one is deleted, so the screen DC is
        // released as it was found.
        HPALETTE previous = SelectPalette(screen, palette, FALSE);
        RealizePalette(screen);
        SelectPalette(screen, previous, FALSE);
        DeleteObject(palette);
    }
    ReleaseDC(nullptr, screen);
}

BOOL CPalId::BuildFrom(PALETTEENTRY* entries) {
    // An information context answers whether the display uses a palette; without one the entries
    // go to GDI as given.
    if (HDC info = CreateIC("DISPLAY", nullptr, nullptr, nullptr)) {
        if (GetDeviceCaps(info, RASTERCAPS) & RC_PALETTE) {
            ClearSystemPalette();
            if (HDC display = CreateDC("DISPLAY", nullptr, nullptr, nullptr)) {
                const int size = GetDeviceCaps(display, SIZEPALETTE);
                // NUMRESERVED counts both ends, so half go at each end: 20 reserved on a 256-entry
                // display gives entries 0-9 and 246-255 from the system.
                int reserved = GetDeviceCaps(display, NUMRESERVED) / 2;
                // A device that claims more static colours than fit is taken at its word only
                // as far as 256 entries go.
                if (reserved > kEntries / 2) reserved = kEntries / 2;
                if (reserved > 0 && size >= 2 * reserved) {
                    GetSystemPaletteEntries(display, 0, UINT(reserved), entries);
                    GetSystemPaletteEntries(display, UINT(size - reserved), UINT(reserved),
                                            entries + (kEntries - reserved));
                }
                // Flags the middle so AnimatePalette can change it; last stops at 256 entries.
                // With size 256 and reserved 10 that is entries 10 to 245.
                if (reserved >= 0 && reserved < size - reserved) {
                    const int last = size - reserved < kEntries ? size - reserved : kEntries;
                    for (int i = reserved; i < last; ++i)
                        entries[i].peFlags = PC_RESERVED;
                }
                DeleteDC(display);
            }
        }
        DeleteDC(info);
    }
    // Copied into a full LOGPALETTE block for CreatePalette.
    LogPalette256 log;
    for (int i = 0; i < kEntries; ++i)
        log.entries[i] = entries[i];
    // Builders replace what the object held, so that no handle is ever lost.
    DeletePalette();
    HPALETTE palette = ::CreatePalette(log.AsLogPalette());
    if (!palette) return FALSE;
    Attach(palette);
    m_created = 1;
    return TRUE;
}

BOOL CPalId::CreateFromRGB(const ColourTriple* rgb) {
    PALETTEENTRY entries[kEntries];
    for (int i = 0; i < kEntries; ++i)
        entries[i] = PALETTEENTRY{rgb[i].first, rgb[i].second, rgb[i].third, 0};
    return BuildFrom(entries);
}

BOOL CPalId::CreateFromQuads(const RGBQUAD* quads) {
    PALETTEENTRY entries[kEntries];
    for (int i = 0; i < kEntries; ++i)
        entries[i] = PALETTEENTRY{quads[i].rgbRed, quads[i].rgbGreen, quads[i].rgbBlue, 0};
    return BuildFrom(entries);
}

BOOL CPalId::CreateIdentity(const ColourTriple* bgr) {
    PALETTEENTRY entries[kEntries];
    for (int i = 0; i < kEntries; ++i)
        entries[i] = PALETTEENTRY{bgr[i].third, bgr[i].second, bgr[i].first, 0};
    return BuildFrom(entries);
}

void CPalId::LoadFromFile(LPCSTR path, int kind) {
    if (kind == kBmpFile)
        LoadBmpPalette(path);
    else if (kind == kPcxFile)
        LoadPcxPalette(path);
}

BOOL CPalId::CreateFromSystemPalette() {
    PALETTEENTRY entries[kEntries];
    HWND desktop = GetDesktopWindow();
    HDC dc = GetDC(desktop);
    UINT got = GetSystemPaletteEntries(dc, 0, kEntries, entries);
    ReleaseDC(desktop, dc);
    // Entries the device does not report are zeroed and all flags cleared, so BuildFrom starts
    // from flags 0 as it requires.
    for (UINT i = got; i < UINT(kEntries); ++i)
        entries[i] = PALETTEENTRY{};
    for (PALETTEENTRY& e : entries)
        e.peFlags = 0;
    return BuildFrom(entries);
}

BOOL CPalId::SetFromRGB(const ColourTriple* rgb) {
    return CreateFromRGB(rgb);
}
BOOL CPalId::SetFromQuads(const RGBQUAD* quads) {
    return CreateFromQuads(quads);
}
BOOL CPalId::SetIdentity(const ColourTriple* bgr) {
    return CreateIdentity(bgr);
}
void CPalId::LoadFile(LPCSTR path, int kind) {
    LoadFromFile(path, kind);
}
BOOL CPalId::SetFromSystemPalette() {
    return CreateFromSystemPalette();
}

void CPalId::DeletePalette() {
    DeleteObject();
    m_created = 0;
}

void CPalId::Release() {
    DeletePalette();
}

void CPalId::GetColourTable(RGBQUAD* quads) {
    // Without a palette built here the caller's table is left untouched.
    if (!m_created) return;
    PALETTEENTRY entries[kEntries] = {};
    GetPaletteEntries(0, kEntries, entries);
    for (int i = 0; i < kEntries; ++i)
        quads[i] = RGBQUAD{entries[i].peBlue, entries[i].peGreen, entries[i].peRed, 0};
}

BOOL CPalId::IsCreated() {
    return m_created;
}
BOOL CPalId::HasPalette() {
    return m_created;
}
BOOL CPalId::IsReady() {
    return IsCreated();
}

void CPalId::LoadBmpPalette(LPCSTR path) {
    File file(crt::fopen(path, "rb"));
    if (!file) ThrowResourceError();
    // The colour table of an 8-bit BMP follows the 14-byte file header and the 40-byte header.
    if (std::fseek(file.get(), 54, SEEK_SET) != 0 || std::ftell(file.get()) != 54)
        ThrowResourceError();
    RGBQUAD quads[kEntries] = {};
    // Any read of at least one byte is accepted; entries past a short read stay zero from the fill
    // above.
    if (std::fread(quads, 1, sizeof quads, file.get()) == 0) ThrowResourceError();
    CreateFromQuads(quads);
}

void CPalId::LoadPcxPalette(LPCSTR path) {
    File file(crt::fopen(path, "rb"));
    if (!file) ThrowResourceError();
    BYTE rgb[3 * kEntries];
    // The last 768 bytes are taken as 256 red, green, blue triples; a file shorter than that fails
    // the seek or the read.
    if (std::fseek(file.get(), -long(sizeof rgb), SEEK_END) != 0 ||
        std::fread(rgb, 1, sizeof rgb, file.get()) != sizeof rgb)
        ThrowResourceError();
    RGBQUAD quads[kEntries];
    for (int i = 0; i < kEntries; ++i)
        quads[i] = RGBQUAD{rgb[3 * i + 2], rgb[3 * i + 1], rgb[3 * i], 0};
    CreateFromQuads(quads);
}

void CPalId::ThrowMemoryError() {
    AfxThrowMemoryException();
}

void CPalId::ThrowResourceError() {
    AfxThrowResourceException();
}
