/*
 * Prints one page that shows a rectangle of the work surface, either in colour or as black line
 * art. A caller such as PrintScreenArea hands a drawing callback to RunPrintJob. RunPrintJob opens
 * the printer DC through BeginPrintJob, raises the engine's busy state and printing flag, runs the
 * callback and closes the job through EndPrintJob. The callback sizes the page with PrintPageRect
 * and calls PrintPicture, which recomposes the screen and then lets UseMonoPrinting and the shared
 * print mode choose between PrintColour and PrintLineArt. Every failure is reported through
 * ShowPrintError, which also deletes the DC and nulls the caller's handle, so later steps find no
 * DC.
 */
#include "engine/graphics/picture_print.h"

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/engine_api.h"
#include "engine/core/engine_core.h"
#include "engine/core/engine_texts.h"
#include "engine/graphics/dib_g.h"
#include "engine/graphics/dirty_rect_list.h"
#include "engine/graphics/pal_id.h"
#include "engine/graphics/palette_item.h"
#include "engine/graphics/picture_print_dlg.h"
#include "engine/graphics/spot.h"
#include "engine/graphics/spot_list.h"
#include "engine/graphics/static_list.h"
#include "platform/afx/dc.h"
#include "platform/afx/exceptions.h"
#include "platform/afx/win_app.h"
#include "platform/win/gdi.h"
#include "platform/win/last_error.h"
#include "platform/win/printing.h"
#include "platform/win/profile.h"
#include "platform/win/string_table.h"
#include "platform/win/text_functions.h"

namespace {

// Shared by SetPrintMode, GetPrintMode and UseMonoPrinting; it only ever holds 0, 1 or 2, because
// SetPrintMode turns any other value into 0.
int s_printMode = 0;

// The texts shown when the string table lacks them.
const char* const kBuiltInErrorTexts[] = {
    "Printer (or spooler) won't start a document.",
    "Printer (or spooler) won't start a page.",
    "Printer (or spooler) won't end a page.",
    "Printer (or spooler) won't end a document.",
    "Invalid printer setup. Check settings in your Windows Control Panel.",
    "Printer can't print graphics.",
    "Not enough memory to print.",
    "Unknown Error! Unable to print.",
};

// A colour index is dark enough to print black in line art below this sum of squares.
constexpr int kDarkLimit = 1000;
// Neighbouring pixels further apart than this (squared distance) make an outline.
constexpr int kEdgeLimit = 15000;

// The 256 colours of the scene's palette, else of the surface's colour table.
void CurrentColours(CDibG* surface, RGBQUAD* colours) {
    // The scene palette is used only once its palette id has been created; with no engine, no
    // scene palette or an uncreated id, the colours come from the 256-entry table in the surface
    // header.
    CPaletteItem* palette = g_engine ? g_engine->ScenePalette() : nullptr;
    if (palette && palette->GetPalId()->IsCreated()) {
        palette->GetPalId()->GetColourTable(colours);
        return;
    }
    std::memcpy(colours, reinterpret_cast<DibInfo256*>(surface->GetHeader())->colours,
                256 * sizeof(RGBQUAD));
}

// The differences are taken in int so they may go negative; black against white gives 3 * 255 *
// 255 = 195075.
int SquaredDistance(const RGBQUAD& a, const RGBQUAD& b) {
    int dr = int(a.rgbRed) - int(b.rgbRed), dg = int(a.rgbGreen) - int(b.rgbGreen),
        db = int(a.rgbBlue) - int(b.rgbBlue);
    return dr * dr + dg * dg + db * db;
}

}  // namespace

void SetPrintMode(int mode) {
    s_printMode = mode >= 0 && mode <= 2 ? mode : 0;
}

int GetPrintMode() {
    return s_printMode;
}

// Mode 1 always prints colour and mode 2 always prints mono. In mode 0 the device's planes and
// bits per pixel decide, and a missing DC or unusable caps means mono: 1 plane of 1 bit gives 2
// colours and so mono, while 1 plane of 8 bits gives 256 and so colour.
BOOL UseMonoPrinting(CDC* dc) {
    if (s_printMode == 1) return FALSE;
    if (s_printMode == 2) return TRUE;
    s_printMode = 0;
    if (!dc) return TRUE;
    int planes = dc->GetDeviceCaps(PLANES), bits = dc->GetDeviceCaps(BITSPIXEL);
    if (planes <= 0 || bits < 0) return TRUE;
    // More than two colours: colour (the shift is capped, a printer may claim 32 bits).
    int64_t colours = int64_t(planes) << (bits > 32 ? 32 : bits);
    return colours > 2 ? FALSE : TRUE;
}

BOOL FindPrinterDevice(char* driver, char* device, char* port) {
    // The profile is not read unless both device and port are non-empty and terminated within
    // their sizes.
    if (!driver || !device || !port) return FALSE;
    size_t deviceLength = strnlen(device, kPrinterDeviceSize);
    size_t portLength = strnlen(port, kPrinterPortSize);
    if (deviceLength == 0 || deviceLength >= kPrinterDeviceSize || portLength == 0 ||
        portLength >= kPrinterPortSize)
        return FALSE;
    char keys[1024];
    // With a null key, every device name of [devices] is written into keys, each ended by a zero
    // and the list ended by an empty name; the loop walks them in that order.
    DWORD length = GetProfileString("devices", nullptr, "", keys, sizeof keys);
    for (DWORD at = 0; at < length && keys[at];) {
        std::string key(keys + at);
        at += DWORD(key.size() + 1);
        // Names match regardless of case; the first key whose port also matches wins.
        if (lstrcmpi(key.c_str(), device) != 0) continue;
        char value[256];
        GetProfileString("devices", key.c_str(), "**NONE**", value, sizeof value);
        // The default text separates a key whose value cannot be read from an empty value, and
        // such a key ends the search at once.
        if (std::strcmp(value, "**NONE**") == 0) return FALSE;
        std::string text = value;
        // The value reads "driver,port", with blanks after the comma skipped, so "DRV, LPT1:"
        // gives driver "DRV" and port "LPT1:". With no comma the whole text is the driver and the
        // port stays empty, which never matches the non-empty port asked for.
        size_t comma = text.find(',');
        std::string entryDriver = text.substr(0, comma);
        std::string entryPort;
        if (comma != std::string::npos) {
            size_t first = text.find_first_not_of(" \t", comma + 1);
            if (first != std::string::npos) entryPort = text.substr(first);
        }
        // The length checks keep each copy, terminator included, within the caller's buffer; the
        // profile's spelling of the key replaces the caller's device name.
        if (lstrcmpi(entryPort.c_str(), port) == 0 && key.size() < kPrinterDeviceSize &&
            entryDriver.size() < 9 && entryPort.size() < kPrinterPortSize) {
            std::memcpy(device, key.c_str(), key.size() + 1);
            std::memcpy(driver, entryDriver.c_str(), entryDriver.size() + 1);
            std::memcpy(port, entryPort.c_str(), entryPort.size() + 1);
            return TRUE;
        }
    }
    return FALSE;
}

bool DefaultPrinterOfProfile(std::string* device, std::string* driver, std::string* port) {
    char profile[256];
    // The default ",,," yields no token at all, because strtok_r skips empty fields, so a missing
    // entry answers false.
    GetProfileString("windows", "device", ",,,", profile, sizeof profile);
    char* save = nullptr;
    // The device is cut at a comma only, so its name may contain blanks; driver and port are cut
    // at commas or blanks, which drops a blank after a comma. "My Printer,DRV, LPT1:" gives "My
    // Printer", "DRV" and "LPT1:".
    const char* parts[3] = {strtok_r(profile, ",", &save), strtok_r(nullptr, ", ", &save),
                            strtok_r(nullptr, ", ", &save)};
    if (!parts[0] || !parts[1] || !parts[2]) return false;
    *device = parts[0];
    *driver = parts[1];
    *port = parts[2];
    return true;
}

const char* PrintErrorText(int code) {
    if (code < 0 || code > kPrintErrorUnknown) code = kPrintErrorUnknown;
    return kBuiltInErrorTexts[code];
}

void ShowPrintError(int code, HDC* dc) {
    if (code < 0 || code > kPrintErrorUnknown) code = kPrintErrorUnknown;
    // The string table is tried at IDS_PRINT_START_DOC plus the code, so its entries follow the
    // PrintError order; an empty result falls back to the built-in text.
    std::string text = lumen::platform::LoadStringText(IDS_PRINT_START_DOC + UINT(code));
    if (text.empty()) text = PrintErrorText(code);
    // Rendering stays locked while the modal box is up. Afterwards a dirty rect is added with no
    // rectangle given, and the lock is set back to the value SetRenderLock(1) returned.
    int lock = g_engine ? g_engine->SetRenderLock(1) : 0;
    AfxMessageBox(text.c_str(), MB_OK);
    if (g_engine) {
        g_engine->AddDirtyRect(nullptr);
        g_engine->SetRenderLock(lock);
    }
    // Deleting the DC here lets every caller simply return after reporting; the handle is nulled
    // so that nothing deletes it a second time.
    if (dc && *dc) {
        DeleteDC(*dc);
        *dc = nullptr;
    }
}

HDC BeginPrintJob(HDC* dc) {
    HDC printer = nullptr;
    // The out handle is nulled first, so it is non-null only once the whole job has started.
    if (dc) *dc = nullptr;
    if (!g_engine) return nullptr;
    lumen::platform::EnsureDefaultPrinter();
    // Copies of the stored names, each within its field and always terminated.
    AdultSettings& settings = g_engine->Settings();
    char driver[kPrinterDriverSize + 1] = {}, device[kPrinterDeviceSize + 1] = {},
                                     port[kPrinterPortSize + 1] = {};
    std::memcpy(driver, settings.printerDriver.data(), kPrinterDriverSize);
    std::memcpy(device, settings.printerDevice.data(), kPrinterDeviceSize);
    std::memcpy(port, settings.printerPort.data(), kPrinterPortSize);
    DEVMODE mode = lumen::platform::DevModeFromBytes(settings.printerSettings.data());

    // A printer is tried only while it is still listed under its stored device and port: first
    // with the stored DEVMODE, then with the driver's defaults, then by device name alone.
    if (FindPrinterDevice(driver, device, port)) {
        printer = CreateDC(driver, device, port, &mode);
        if (!printer) printer = CreateDC(driver, device, port, nullptr);
        if (!printer) printer = CreateDC(nullptr, device, nullptr, nullptr);
    }
    std::string defaultDevice, defaultDriver, defaultPort;
    // If every attempt so far has failed, the Windows default printer is used with default
    // settings.
    if (!printer && DefaultPrinterOfProfile(&defaultDevice, &defaultDriver, &defaultPort))
        printer =
            CreateDC(defaultDriver.c_str(), defaultDevice.c_str(), defaultPort.c_str(), nullptr);
    if (!printer) {
        // printer is null at this point, so ShowPrintError has nothing to delete.
        ShowPrintError(kPrintErrorSetup, &printer);
        return nullptr;
    }
    if (!(GetDeviceCaps(printer, RASTERCAPS) & RC_BITBLT)) {
        ShowPrintError(kPrintErrorNoGraphics, &printer);
        return nullptr;
    }

    // The document name is the product title followed by " Picture" while that stays under 32
    // characters; otherwise it is the module key followed by "'s Picture".
    std::string name = std::string(g_engine->GetProductTitle()) + " Picture";
    if (name.size() >= 32) name = std::string(g_engine->GetModuleKey()) + "'s Picture";
    DOCINFO info;
    info.lpszDocName = name.c_str();
    if (StartDoc(printer, &info) == SP_ERROR) {
        ShowPrintError(kPrintErrorStartDoc, &printer);
        return nullptr;
    }
    if (StartPage(printer) == SP_ERROR) {
        ShowPrintError(kPrintErrorStartPage, &printer);
        return nullptr;
    }

    CPrintingDlg::Open();
    // The printing flag is kept on the framework wrapper of this handle, and EndPrintJob clears it
    // on the same wrapper.
    CDC::FromHandle(printer)->m_bPrinting = TRUE;
    if (dc) *dc = printer;
    return printer;
}

void EndPrintJob(HDC* dc) {
    if (dc && *dc) {
        CDC::FromHandle(*dc)->m_bPrinting = FALSE;
        // EndDoc is not tried after a failed EndPage, because ShowPrintError deletes the DC
        // instead; the DC is deleted here only when both calls succeed.
        if (EndPage(*dc) == SP_ERROR) {
            ShowPrintError(kPrintErrorEndPage, dc);
        } else if (EndDoc(*dc) == SP_ERROR) {
            ShowPrintError(kPrintErrorEndDoc, dc);
        } else {
            DeleteDC(*dc);
            *dc = nullptr;
        }
    }
    // The box is closed even when dc is null, as happens after a drawing error has already deleted
    // the DC.
    CPrintingDlg::Close();
}

void RunPrintJob(const std::function<void(HDC dc)>& draw) {
    if (!g_engine) return;
    HDC dc = nullptr;
    if (!BeginPrintJob(&dc)) return;
    BeginBusy();
    g_engine->SetPrinting(true);
    try {
        draw(dc);
    } catch (CMemoryException* e) {
        ShowPrintError(kPrintErrorMemory, &dc);
        e->Delete();
    } catch (CException* e) {
        ShowPrintError(kPrintErrorUnknown, &dc);
        e->Delete();
    }
    EndPrintJob(&dc);
    g_engine->SetPrinting(false);
    EndBusy();
}

void PrintPicture(CDibG* surface, CDC* dc, const RECT& page, const RECT& source) {
    if (g_engine) {
        RedrawAll();
        g_engine->AddDirtyRect(nullptr);
        g_engine->ComposeScreen();
    }
    // The screen is recomposed before the mode is chosen, so both outputs draw the same freshly
    // composed pixels.
    if (UseMonoPrinting(dc))
        PrintLineArt(surface, dc, page, source);
    else
        PrintColour(surface, dc, page, source);
}

int PrintColour(CDibG* surface, CDC* dc, const RECT& page, const RECT& source) {
    // With no valid surface or no DC nothing is drawn, but the answer is still 1; the remap of
    // index 24 below changes the surface itself and is not undone.
    if (!surface || !surface->IsValid() || !dc) return 1;
    // Index 24 prints as index 10 (a static colour the printer would show wrongly).
    for (int y = 0; y < surface->GetHeight(); ++y) {
        BYTE* row = surface->RowAddress(y);
        for (int x = 0; x < surface->GetWidth(); ++x)
            if (row[x] == 24) row[x] = 10;
    }

    CPaletteItem* scene = g_engine ? g_engine->ScenePalette() : nullptr;
    CPalId* palette = scene && scene->GetPalId()->IsCreated() ? scene->GetPalId() : nullptr;
    HDC hdc = dc->GetSafeHdc();
    HPALETTE previousPalette = nullptr;
    // The scene palette is selected as a background palette, and only on devices that report
    // RC_PALETTE; otherwise previousPalette stays null and nothing is selected back afterwards.
    if ((dc->GetDeviceCaps(RASTERCAPS) & RC_PALETTE) && palette && palette->Handle())
        previousPalette = SelectPalette(hdc, palette->Handle(), TRUE);

    // A printer has no palette to look indexes up in: the colours themselves go out. (Stretching
    // here always takes the nearest source pixel, as COLORONCOLOR asks.)
    RGBQUAD saved[256];
    // Under DIB_PAL_COLORS the header's table holds palette indexes. For the blit it is filled
    // with the palette's real colours and the usage is switched to RGB, and both are put back
    // straight after the blit, before any throw.
    bool switched = palette && CDibG::DibUsage() == DIB_PAL_COLORS;
    RGBQUAD* table = reinterpret_cast<DibInfo256*>(surface->GetHeader())->colours;
    if (switched) {
        std::memcpy(saved, table, sizeof saved);
        palette->GetColourTable(table);
        CDibG::SetDibUsage(DIB_RGB_COLORS);
    }

    // The last error is cleared first so that a code seen after a failed blit belongs to that
    // blit; only a zero result together with ERROR_NOT_ENOUGH_MEMORY throws.
    SetLastError(ERROR_SUCCESS);
    int drawn = surface->BlitRect(dc, page, source, 0);
    DWORD error = GetLastError();

    if (switched) {
        CDibG::SetDibUsage(DIB_PAL_COLORS);
        std::memcpy(table, saved, sizeof saved);
    }
    if (previousPalette) SelectPalette(hdc, previousPalette, TRUE);
    if (!drawn && error == ERROR_NOT_ENOUGH_MEMORY) AfxThrowMemoryException();
    return 1;
}

int PrintLineArt(CDibG* surface, CDC* dc, const RECT& page, const RECT& source) {
    if (!surface || !surface->IsValid() || !dc) return 1;
    const int w = source.right - source.left, h = source.bottom - source.top;
    // The source must be non-empty and lie wholly inside the surface, or nothing is drawn.
    if (w <= 0 || h <= 0 || source.left < 0 || source.top < 0 ||
        source.right > surface->GetWidth() || source.bottom > surface->GetHeight())
        return 1;

    RGBQUAD colours[256];
    CurrentColours(surface, colours);
    // A colour is dark when its sum of squares is under kDarkLimit: (18,18,18) gives 972 and is
    // dark, while (20,20,20) gives 1200 and is not.
    bool dark[256];
    for (int i = 0; i < 256; ++i) {
        const RGBQUAD& c = colours[i];
        dark[i] =
            int(c.rgbRed) * c.rgbRed + int(c.rgbGreen) * c.rgbGreen + int(c.rgbBlue) * c.rgbBlue <
            kDarkLimit;
    }

    // Black where the picture is dark or changes colour sharply; the last row and column stay
    // white.
    std::vector<uint8_t> black(size_t(w) * size_t(h), 0);
    for (int y = 0; y + 1 < h; ++y) {
        for (int x = 0; x + 1 < w; ++x) {
            BYTE p = surface->GetPixelAt(source.left + x, source.top + y);
            BYTE r = surface->GetPixelAt(source.left + x + 1, source.top + y);
            BYTE b = surface->GetPixelAt(source.left + x, source.top + y + 1);
            bool on;
            // A dark pixel is always black. A light pixel whose right or lower neighbour is dark
            // stays white, so a dark area is not outlined a second time. Otherwise the pixel turns
            // black when its right or lower neighbour is further away than kEdgeLimit; red
            // (255,0,0) next to white is 65025 apart and so makes an outline.
            if (dark[p])
                on = true;
            else if (dark[r] || dark[b])
                on = false;
            else
                on = (p != r && SquaredDistance(colours[p], colours[r]) > kEdgeLimit) ||
                     (p != b && SquaredDistance(colours[p], colours[b]) > kEdgeLimit);
            black[size_t(y) * size_t(w) + size_t(x)] = on ? 1 : 0;
        }
    }

    const int pageWidth = page.right - page.left, pageHeight = page.bottom - page.top;
    // Each picture pixel covers a cell of cw by ch device pixels; a cell size under 2 becomes 1,
    // so a page smaller than the picture still gets one-pixel marks.
    int cw = pageWidth / w, ch = pageHeight / h;
    if (cw < 2) cw = 1;
    if (ch < 2) ch = 1;
    HDC hdc = dc->GetSafeHdc();
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 0));
    HGDIOBJ previous = SelectObject(hdc, brush);
    bool outOfMemory = false;
    for (int x = 0; x < w && !outOfMemory; ++x) {
        // Columns are placed with MulDiv rather than x * cw, so rounding does not pile up along a
        // row: with a page 2400 wide and w = 640, x = 16 lands at page.left + 60.
        const int px = page.left + MulDiv(x, pageWidth, w);
        for (int y = 0; y < h && !outOfMemory;) {
            if (!black[size_t(y) * size_t(w) + size_t(x)]) {
                ++y;
                continue;
            }
            // Consecutive black pixels of one column merge into a single FillRect, reaching from
            // the top of the first cell to the top of the last cell plus ch.
            int last = y;
            while (last + 1 < h && black[size_t(last + 1) * size_t(w) + size_t(x)])
                ++last;
            RECT run{px, page.top + MulDiv(y, pageHeight, h), px + cw,
                     page.top + MulDiv(last, pageHeight, h) + ch};
            // An out-of-memory failure stops both loops.
            SetLastError(ERROR_SUCCESS);
            if (!FillRect(hdc, &run, brush) && GetLastError() == ERROR_NOT_ENOUGH_MEMORY)
                outOfMemory = true;
            y = last + 1;
        }
    }
    // The brush is deselected and deleted before the throw, so the exception leaves with the DC's
    // previous object back in place.
    if (previous) SelectObject(hdc, previous);
    DeleteObject(brush);
    if (outOfMemory) AfxThrowMemoryException();
    return 1;
}

RECT PrintPageRect(int pageWidth, int pageHeight, int pageWidthMm, int pageHeightMm, int dpiX,
                   int dpiY, int w, int h) {
    // Non-positive sizes or resolutions give an empty rectangle at the origin.
    if (w <= 0 || h <= 0 || dpiX <= 0 || dpiY <= 0) return RECT{0, 0, 0, 0};
    int printedWidth, printedHeight;
    // Comparing h * pageWidthMm with w * pageHeightMm weighs the picture's aspect against the
    // paper's without dividing, and the 64-bit products cannot overflow. For a page of 4800 x 6600
    // pixels and 203 x 279 mm at 600 dpi with a 640 x 480 picture, 480 * 203 < 640 * 279, so the
    // width is 4800, the height 3600 and the rectangle 0, 1500, 4800, 5100.
    if (int64_t(h) * pageWidthMm < int64_t(w) * pageHeightMm) {
        printedWidth = pageWidth;
        printedHeight = MulDiv(MulDiv(pageWidth, h, w), dpiY, dpiX);
    } else {
        printedHeight = pageHeight;
        printedWidth = MulDiv(MulDiv(pageHeight, w, h), dpiX, dpiY);
    }
    return RECT{(pageWidth - printedWidth) >> 1, (pageHeight - printedHeight) >> 1,
                (printedWidth + pageWidth) >> 1, (printedHeight + pageHeight) >> 1};
}

void PrintScreenArea(const RECT& r) {
    // An empty area has no proportions to keep: nothing to print.
    if (!g_engine || r.right <= r.left || r.bottom <= r.top) return;
    CDibSurface& surface = g_engine->WorkSurface();
    // Right and bottom are exclusive: an area reaching the surface's edge keeps its last column
    // and row. An area with no pixel of the surface in it gives no page.
    RECT source = r;
    if (source.left < 0) source.left = 0;
    if (source.top < 0) source.top = 0;
    if (source.right > surface.GetWidth()) source.right = surface.GetWidth();
    if (source.bottom > surface.GetHeight()) source.bottom = surface.GetHeight();
    if (source.right <= source.left || source.bottom <= source.top) return;

    // The callback runs inside RunPrintJob before that returns, so capturing r, source and surface
    // by reference is enough. The page's proportions come from r, the pixels from the clipped
    // source.
    RunPrintJob([&](HDC dc) {
        const RECT page = PrintPageRect(
            GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES), GetDeviceCaps(dc, HORZSIZE),
            GetDeviceCaps(dc, VERTSIZE), GetDeviceCaps(dc, LOGPIXELSX),
            GetDeviceCaps(dc, LOGPIXELSY), r.right - r.left, r.bottom - r.top);
        PrintPicture(&surface, CDC::FromHandle(dc), page, source);
    });
}

void PrintSpotArea(int16_t spotId) {
    CSpotList* spots = g_engine ? g_engine->SpotList() : nullptr;
    // The engine resolves the spot id before the lookup; a missing engine, spot list or spot
    // prints nothing.
    CSpot* spot = spots ? spots->FindById(g_engine->ResolveResourceId(spotId)) : nullptr;
    if (spot) PrintScreenArea(spot->Rect());
}
