// The display side of the surfaces: the process-wide display state, WinG, the palette links and
// the blits to device contexts.
#include <cstring>
#include <type_traits>

#include "engine/graphics/dib_g.h"
#include "engine/graphics/pal_id.h"
#include "platform/afx/dc.h"
#include "platform/win/device_context.h"
#include "platform/win/dynamic_library.h"

// Process-wide display state shared by every surface. SetupDisplay fills it and ShutdownDisplay
// puts it back to these values; s_useWinG chooses between WinG blits and StretchDIBits in the
// blits below.
int CDibG::s_useWinG = 0;
int CDibG::s_rowOrientation = CDibG::kBottomUp;
UINT CDibG::s_dibUsage = DIB_RGB_COLORS;
int CDibG::s_paletteDisplay = 0;
int CDibG::s_wingLoadAttempted = 0;
int CDibG::s_wingLoaded = 0;
HMODULE CDibG::s_wingLibrary = nullptr;
HDC CDibG::s_wingDC = nullptr;
HBITMAP CDibG::s_initialBitmap = nullptr;
// The one surface whose bitmap is selected in the shared WinG DC; its m_selected flag is the only
// one set.
CDibG* CDibG::s_selectedSurface = nullptr;
// Headers shared by all surfaces for the printer path: RGB colours and a palette-index table,
// sized by StretchFromSharedHeader before each use.
DibInfo256 CDibG::s_rgbInfo;
DibInfo256 CDibG::s_indexInfo;
CDibG::WinGEntries CDibG::s_wing;

namespace {

// The device technology of printers (GetDeviceCaps(TECHNOLOGY)): a DC that draws on paper, which
// WinG's blits cannot reach.
constexpr int kRasterPrinter = 2;

bool IsPrintingDC(CDC* dc) {
    return dc && GetDeviceCaps(dc->GetSafeHdc(), TECHNOLOGY) == kRasterPrinter;
}

void ResetHeader(DibInfo256& info) {
    info.header = BITMAPINFOHEADER{};
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    info.header.biPlanes = 1;
    info.header.biBitCount = 8;
}

// Writes the indexes 0..255 as the 16-bit entries of a DIB_PAL_COLORS colour table.
void FillIndexTable(DibInfo256& info) {
    // Under DIB_PAL_COLORS, entry i names entry i of the palette selected into the target DC, so
    // pixel values pass through as palette indexes.
    auto* indexes = reinterpret_cast<WORD*>(info.colours);
    for (int i = 0; i < 256; ++i)
        indexes[i] = WORD(i);
}

}  // namespace

void CDibG::ResetSharedHeaders() {
    ResetHeader(s_rgbInfo);
    ResetHeader(s_indexInfo);
    std::memset(s_rgbInfo.colours, 0, sizeof s_rgbInfo.colours);
    std::memset(s_indexInfo.colours, 0, sizeof s_indexInfo.colours);
}

// Starts from no WinG, bottom-up rows and reset shared headers. WinG is used only when it loaded
// and gave both a DC and a recommended format. A display with RC_PALETTE gets DIB_PAL_COLORS, and
// any other display gets DIB_RGB_COLORS.
void CDibG::SetupDisplay(const char* profileMessage, int wingOff, int orientationOverride) {
    s_useWinG = 0;
    s_wingLoaded = 0;
    s_rowOrientation = kBottomUp;
    ResetSharedHeaders();
    if (wingOff)
        s_wingLoadAttempted = 1;  // never loaded in this run
    else
        LoadWinG(profileMessage);
    // Both branches above leave s_wingLoadAttempted set, so this call only reads back the cached
    // result.
    if (LoadWinG(nullptr) && !wingOff) {
        s_wingDC = s_wing.createDC();
        DibInfo256 recommended{};
        if (s_wingDC && s_wing.recommendDIBFormat(recommended.AsInfo())) {
            s_useWinG = 1;
            // A non-zero orientationOverride wins; otherwise a recommended height of -1 is read as
            // top-down rows.
            if (orientationOverride)
                s_rowOrientation = orientationOverride;
            else
                s_rowOrientation = recommended.header.biHeight == -1 ? kTopDown : kBottomUp;
        } else if (s_wingDC) {
            // Without a usable format the DC is dropped and s_useWinG stays 0, so every blit falls
            // back to StretchDIBits.
            DeleteDC(s_wingDC);
            s_wingDC = nullptr;
        }
    }
    s_paletteDisplay = 0;
    if (HDC info = CreateIC("DISPLAY", nullptr, nullptr, nullptr)) {
        s_paletteDisplay = (GetDeviceCaps(info, RASTERCAPS) & RC_PALETTE) ? 1 : 0;
        DeleteDC(info);
    }
    s_dibUsage = s_paletteDisplay ? DIB_PAL_COLORS : DIB_RGB_COLORS;
}

BOOL CDibG::LoadWinG(const char*) {
    // The load is tried at most once until ShutdownDisplay clears the flag; later calls answer the
    // first result.
    if (s_wingLoadAttempted) return s_wingLoaded;
    s_wingLoadAttempted = 1;
    // The profile message only means something to the original library's display profiling,
    // which this platform's WinG does not do, so it is not written to the profile.
    HMODULE library = LoadLibrary("WING32.DLL");
    if (!library) return FALSE;
    WinGEntries e;
    // Casts the address from GetProcAddress to the exact pointer type of the entry it fills, and
    // reports whether the name was found.
    auto find = [&](auto& entry, const char* name) {
        entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(
            GetProcAddress(library, name));
        return entry != nullptr;
    };
    // All ten entries must resolve. Otherwise the library is freed and s_wing keeps its previous
    // entries, so a half-filled table is never stored.
    if (!find(e.createDC, "WinGCreateDC") || !find(e.createBitmap, "WinGCreateBitmap") ||
        !find(e.getDIBPointer, "WinGGetDIBPointer") ||
        !find(e.recommendDIBFormat, "WinGRecommendDIBFormat") ||
        !find(e.getDIBColorTable, "WinGGetDIBColorTable") ||
        !find(e.setDIBColorTable, "WinGSetDIBColorTable") || !find(e.bitBlt, "WinGBitBlt") ||
        !find(e.stretchBlt, "WinGStretchBlt") ||
        !find(e.createHalftoneBrush, "WinGCreateHalftoneBrush") ||
        !find(e.createHalftonePalette, "WinGCreateHalftonePalette")) {
        FreeLibrary(library);
        return FALSE;
    }
    s_wing = e;
    s_wingLibrary = library;
    s_wingLoaded = 1;
    return TRUE;
}

// Clears the load flag too, so a later SetupDisplay loads WinG afresh.
void CDibG::ShutdownDisplay() {
    if (s_wingDC) DeleteDC(s_wingDC);
    if (s_wingLibrary) FreeLibrary(s_wingLibrary);
    s_wingDC = nullptr;
    s_wingLibrary = nullptr;
    s_initialBitmap = nullptr;
    s_selectedSurface = nullptr;
    s_wing = WinGEntries{};
    s_useWinG = 0;
    s_wingLoaded = 0;
    s_wingLoadAttempted = 0;
    s_rowOrientation = kBottomUp;
}

void CDibG::SetSharedPalette(CPalId* palette) {
    if (!palette) return;
    // Selecting and realizing the palette in the WinG DC makes it the palette for blits from that
    // DC.
    if (s_useWinG && s_wingDC && palette->Handle()) {
        SelectPalette(s_wingDC, palette->Handle(), FALSE);
        RealizePalette(s_wingDC);
    }
    // Keeps the printer path's shared headers in step with the palette: its RGB colours, plus the
    // identity index table.
    palette->GetColourTable(s_rgbInfo.colours);
    FillIndexTable(s_indexInfo);
}

void CDibG::SetPalette(CPalId* palette) {
    m_palette = palette;
    // Without WinG, StretchDIBits reads the surface's own header: an index table on a palette
    // display, otherwise the palette's RGB colours.
    if (!s_useWinG) {
        if (s_dibUsage == DIB_PAL_COLORS)
            FillIndexTable(m_info);
        else if (palette)
            palette->GetColourTable(m_info.colours);
    }
    SetSharedPalette(palette);
    // WinG bitmaps take their colour table from the header: the palette's own colours make it
    // an identity table.
    if (s_useWinG && palette) palette->GetColourTable(m_info.colours);
}

void CDibG::SelectIntoWinGDC() {
    // One WinG DC serves every surface, so only one bitmap can be selected at a time, and the
    // previous owner's flag is cleared first. Nothing happens without WinG or a bitmap, or when
    // this surface is already selected.
    if (!s_useWinG || !s_wingDC || m_selected || !m_wingBitmap) return;
    if (s_selectedSurface) s_selectedSurface->m_selected = 0;
    s_selectedSurface = nullptr;
    HGDIOBJ previous = SelectObject(s_wingDC, m_wingBitmap);
    if (!previous) return;
    if (!s_initialBitmap) s_initialBitmap = static_cast<HBITMAP>(previous);
    m_selected = 1;
    s_selectedSurface = this;
}

void CDibG::SetColourTable(int first, int count, const PALETTEENTRY* entries) {
    // A range running past 255 is cut: first 250 with count 10 sets entries 250..255, six of them.
    if (!s_useWinG || !entries || first < 0 || count <= 0 || first >= 256) return;
    if (count > 256 - first) count = 256 - first;
    RGBQUAD table[256];
    // PALETTEENTRY is ordered red, green, blue while RGBQUAD is ordered blue, green, red, so the
    // fields are swapped here.
    for (int i = 0; i < count; ++i)
        table[i] = RGBQUAD{entries[i].peBlue, entries[i].peGreen, entries[i].peRed, 0};
    // WinG sets the colour table of the bitmap selected in its DC, so this surface is selected
    // first.
    SelectIntoWinGDC();
    s_wing.setDIBColorTable(s_wingDC, UINT(first), UINT(count), table);
}

int CDibG::Blit(CDC* dc, int xDest, int yDest, int widthDest, int heightDest, int xSource,
                int ySource, int widthSource, int heightSource, DWORD rop) {
    return BlitToDC(dc, xDest, yDest, widthDest, heightDest, xSource, ySource, widthSource,
                    heightSource, rop);
}

int CDibG::BlitRect(CDC* dc, const RECT& destination, const RECT& source, DWORD rop) {
    return Blit(dc, destination.left, destination.top, destination.right - destination.left,
                destination.bottom - destination.top, source.left, source.top,
                source.right - source.left, source.bottom - source.top, rop);
}

int CDibG::BlitAll(CDC* dc, const RECT& destination, DWORD rop) {
    return BlitRect(dc, destination, RECT{0, 0, GetWidth(), GetHeight()}, rop);
}

int CDibG::BlitAt(CDC* dc, int x, int y) {
    return Blit(dc, x, y, GetWidth(), GetHeight(), 0, 0, GetWidth(), GetHeight(), 0);
}

int CDibG::BlitAtPoint(CDC* dc, POINT point) {
    return BlitAt(dc, point.x, point.y);
}

int CDibG::BlitToDC(CDC* dc, int xDest, int yDest, int widthDest, int heightDest, int xSource,
                    int ySource, int widthSource, int heightSource, DWORD rop) {
    if (!dc) return 0;
    // StretchDIBits counts source rows from the bottom: for a 480-row surface, ySource 100 and
    // heightSource 50 give a start row of 480 - 100 - 50 = 330.
    if (!s_useWinG)
        return StretchDIBits(dc->GetSafeHdc(), xDest, yDest, widthDest, heightDest, xSource,
                             GetHeight() - ySource - heightSource, widthSource, heightSource,
                             m_bits, m_info.AsInfo(), s_dibUsage, SRCCOPY);
    // Printer DCs leave the WinG route here and go to StretchDIBits through the shared headers.
    if (IsPrintingDC(dc))
        return PrintBlit(dc, xDest, yDest, widthDest, heightDest, xSource, ySource, widthSource,
                         heightSource, rop);
    SelectIntoWinGDC();
    if (xDest == xSource && yDest == ySource && widthDest == widthSource &&
        heightDest == heightSource)
        return s_wing.bitBlt(dc->GetSafeHdc(), xDest, yDest, widthDest, heightDest, s_wingDC,
                             xSource, ySource);
    return s_wing.stretchBlt(dc->GetSafeHdc(), xDest, yDest, widthDest, heightDest, s_wingDC,
                             xSource, ySource, widthSource, heightSource);
}

int CDibG::StretchFromSharedHeader(CDC* dc, int xDest, int yDest, int widthDest, int heightDest,
                                   int xSource, int ySource, int widthSource, int heightSource,
                                   bool mirrorTopDown) {
    if (!dc || !IsValid()) return 0;
    // The shared headers have no size of their own, so each call writes this surface's size into
    // both before drawing.
    for (DibInfo256* info : {&s_rgbInfo, &s_indexInfo}) {
        info->header.biWidth = GetWidth();
        info->header.biHeight = GetHeight();
    }
    const DibInfo256& record = s_dibUsage == DIB_PAL_COLORS ? s_indexInfo : s_rgbInfo;
    int y = GetHeight() - ySource - heightSource;
    int h = heightSource;
    if (mirrorTopDown && s_rowOrientation == kTopDown) {
        // The shared header (positive height) reads top-down rows upside down: start at the
        // rectangle's far edge and run the other way, so the picture lands upright.
        y = ySource + heightSource + 1;
        h = -heightSource;
    }
    return StretchDIBits(dc->GetSafeHdc(), xDest, yDest, widthDest, heightDest, xSource, y,
                         widthSource, h, m_bits, record.AsInfo(), s_dibUsage, SRCCOPY);
}

int CDibG::PrintBlit(CDC* dc, int xDest, int yDest, int widthDest, int heightDest, int xSource,
                     int ySource, int widthSource, int heightSource, DWORD) {
    // Mirroring is asked for, so a top-down surface prints upright.
    return StretchFromSharedHeader(dc, xDest, yDest, widthDest, heightDest, xSource, ySource,
                                   widthSource, heightSource, true);
}

int CDibG::PrintStretch(CDC* dc, int xDest, int yDest, int widthDest, int heightDest, int xSource,
                        int ySource, int widthSource, int heightSource, DWORD) {
    return StretchFromSharedHeader(dc, xDest, yDest, widthDest, heightDest, xSource, ySource,
                                   widthSource, heightSource, false);
}

int CDibG::PrintInto(CDC* dc, const RECT& destination, DWORD rop) {
    return PrintStretch(dc, destination.left, destination.top, destination.right - destination.left,
                        destination.bottom - destination.top, 0, 0, GetWidth(), GetHeight(), rop);
}

int CDibG::Draw(CDC* dc, POINT destination, POINT source, SIZE size) {
    if (!dc) return 0;
    // Blits from whatever bitmap is selected in the shared WinG DC. Unlike BlitToDC, it calls
    // neither SelectIntoWinGDC nor the printer path.
    if (s_useWinG)
        return s_wing.bitBlt(dc->GetSafeHdc(), destination.x, destination.y, size.cx, size.cy,
                             s_wingDC, source.x, source.y);
    return StretchDIBits(dc->GetSafeHdc(), destination.x, destination.y, size.cx, size.cy, source.x,
                         GetHeight() - source.y - size.cy, size.cx, size.cy, m_bits,
                         m_info.AsInfo(), s_dibUsage, SRCCOPY);
}

int CDibG::DrawStretched(CDC* dc, POINT destination, SIZE destinationSize, POINT source,
                         SIZE sourceSize) {
    if (!dc) return 0;
    if (s_useWinG)
        return s_wing.stretchBlt(dc->GetSafeHdc(), destination.x, destination.y, destinationSize.cx,
                                 destinationSize.cy, s_wingDC, source.x, source.y, sourceSize.cx,
                                 sourceSize.cy);
    return StretchDIBits(dc->GetSafeHdc(), destination.x, destination.y, destinationSize.cx,
                         destinationSize.cy, source.x, GetHeight() - source.y - sourceSize.cy,
                         sourceSize.cx, sourceSize.cy, m_bits, m_info.AsInfo(), s_dibUsage,
                         SRCCOPY);
}
