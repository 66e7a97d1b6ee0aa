/*
 * Keeps device contexts as records in the shared GDI object table, using the handle AddGdiObject
 * answers as both the DC and its key. ReleaseDC and EndPaint remove only DCs of kind Common, and
 * DeleteDC removes every other kind. SelectObject sorts a handle by the kind of object found under
 * it. Non-default bitmaps sit in one memory DC at a time. GetDeviceCaps asks the printing code
 * first and otherwise describes the host screen.
 */
#include "platform/win/device_context.h"

#include <strings.h>

#include "platform/backend/host_settings.h"
#include "platform/backend/screen.h"
#include "platform/win/clipping.h"
#include "platform/win/gdi_internal.h"
#include "platform/win/message_queue.h"
#include "platform/win/palettes.h"
#include "platform/win/printing.h"
#include "platform/win/window.h"
#include "platform/win/window_internal.h"
#include "platform/win/wing.h"

namespace lumen::platform {
namespace {

// Every program that draws links this file, so WinG is made known here, before main.
[[maybe_unused]] const bool kWinGKnown = RegisterWinGLibrary();

HDC AddDc(GdiDc dc) {
    auto lock = LockGdi();
    return reinterpret_cast<HDC>(AddGdiObject(std::move(dc)));
}

HDC MakeWindowDc(HWND hwnd, bool wholeWindow) {
    GdiDc dc;
    dc.window = hwnd;
    dc.wholeWindow = wholeWindow;
    return AddDc(dc);
}

// Lets go of what the DC holds and forgets it (the lock held).
void RemoveDc(HDC dc) {
    // A bitmap is freed for other DCs only when its selectedInto names this DC; the shared default
    // bitmap is never marked, so nothing changes for it.
    GdiDc* d = FindGdi<GdiDc>(dc);
    if (!d) return;
    if (GdiBitmap* b = FindGdi<GdiBitmap>(d->bitmap); b && b->selectedInto == dc)
        b->selectedInto = nullptr;
    Gdi().objects.erase(reinterpret_cast<uintptr_t>(dc));
}

bool IsDisplay(LPCSTR name) {
    return name && ::strcasecmp(name, "DISPLAY") == 0;
}

HDC CreateScreenDc(LPCSTR driver, LPCSTR device, DcKind kind) {
    // Either name may be DISPLAY, compared without case. Otherwise the answer is null, and
    // CreateDC then tries a printer.
    if (!IsDisplay(driver) && !IsDisplay(device)) return nullptr;
    GdiDc dc;
    dc.kind = kind;
    return AddDc(dc);
}

}  // namespace

// Answers 1 only when the window is found, its class has a background brush and a DC is given.
// Otherwise it answers 0, which BeginPaint turns into fErase TRUE.
LRESULT EraseWithClassBrush(HWND hwnd, HDC dc) {
    Window* w = FindOwnWindow(hwnd);
    if (!w || !w->windowClass->background || !dc) return 0;
    RECT client;
    GetClientRect(hwnd, &client);
    FillRect(dc, &client, w->windowClass->background);
    return 1;
}

}  // namespace lumen::platform

using namespace lumen::platform;

HDC GetDC(HWND hwnd) {
    if (hwnd == GetDesktopWindow()) hwnd = nullptr;  // the desktop is the whole screen
    // A handle that FindOwnWindow does not find gets no DC.
    if (hwnd && !FindOwnWindow(hwnd)) return nullptr;
    return MakeWindowDc(hwnd, false);
}

HDC GetWindowDC(HWND hwnd) {
    if (hwnd == GetDesktopWindow()) hwnd = nullptr;
    if (hwnd && !FindOwnWindow(hwnd)) return nullptr;
    // wholeWindow is set only for a real window, so the screen DC is the same from both calls.
    return MakeWindowDc(hwnd, hwnd != nullptr);
}

int ReleaseDC(HWND, HDC dc) {
    auto lock = LockGdi();
    GdiDc* d = FindGdi<GdiDc>(dc);
    // Memory, display and information DCs answer 0 here and stay until DeleteDC.
    if (!d || d->kind != DcKind::Common) return 0;
    RemoveDc(dc);
    return 1;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint) {
    Window* w = FindOwnWindow(hwnd);
    if (!w || !paint) return nullptr;
    *paint = PAINTSTRUCT{};
    paint->rcPaint = w->update;
    // The erase flag is read before it is cleared below, and rcPaint keeps the update rectangle as
    // it stood.
    bool erase = w->erase;
    // The update area is validated when painting begins, as the platform does.
    SetRectEmpty(&w->update);
    w->erase = false;
    w->internalPaint = false;
    GdiDc d;
    d.window = hwnd;
    d.paint = paint->rcPaint;
    HDC dc = AddDc(d);
    paint->hdc = dc;
    // fErase stays TRUE unless WM_ERASEBKGND was sent and answered nonzero.
    paint->fErase = TRUE;
    if (erase)
        paint->fErase =
            SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
    return dc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint) {
    if (paint) ReleaseDC(hwnd, paint->hdc);
    return TRUE;
}

HDC CreateCompatibleDC(HDC dc) {
    auto lock = LockGdi();
    // A given DC must exist, but its kind is ignored: the new DC always starts on the shared
    // default bitmap.
    if (dc && !FindGdi<GdiDc>(dc)) return nullptr;
    GdiDc memory;
    memory.kind = DcKind::Memory;
    memory.bitmap = DefaultBitmap();
    return AddDc(memory);
}

HDC CreateDC(LPCSTR driver, LPCSTR device, LPCSTR port, const void* devMode) {
    if (HDC screen = CreateScreenDc(driver, device, DcKind::Display)) return screen;
    return CreatePrinterDc(driver, device, port, devMode);
}

HDC CreateIC(LPCSTR driver, LPCSTR device, LPCSTR, const void*) {
    return CreateScreenDc(driver, device, DcKind::Information);
}

BOOL DeleteDC(HDC dc) {
    ReleasePrinterDc(dc);  // a printer's page and open document go first
    auto lock = LockGdi();
    GdiDc* d = FindGdi<GdiDc>(dc);
    if (!d || d->kind == DcKind::Common) return FALSE;
    RemoveDc(dc);
    return TRUE;
}

BOOL GdiFlush() {
    return TRUE;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    auto lock = LockGdi();
    GdiDc* d = FindGdi<GdiDc>(dc);
    if (!d) return nullptr;
    if (FindGdi<GdiBrush>(object)) {
        // With nothing selected yet, the stock white brush is answered as the old one; pens and
        // fonts answer the black pen and system font the same way.
        HGDIOBJ old = d->brush ? d->brush : GetStockObject(WHITE_BRUSH);
        d->brush = static_cast<HBRUSH>(object);
        return old;
    }
    if (FindGdi<GdiPen>(object)) {
        HGDIOBJ old = d->pen ? d->pen : GetStockObject(BLACK_PEN);
        d->pen = static_cast<HPEN>(object);
        return old;
    }
    if (GdiBitmap* b = FindGdi<GdiBitmap>(object)) {
        HBITMAP bitmap = static_cast<HBITMAP>(object);
        bool shared = bitmap == DefaultBitmap();
        // Refused on any non-memory DC, or when a non-default bitmap is still held by another DC;
        // the default bitmap may sit in any number of DCs.
        if (d->kind != DcKind::Memory || (!shared && b->selectedInto && b->selectedInto != dc))
            return nullptr;
        HBITMAP old = d->bitmap;
        if (GdiBitmap* previous = FindGdi<GdiBitmap>(old); previous && previous->selectedInto == dc)
            previous->selectedInto = nullptr;
        if (!shared) b->selectedInto = dc;
        d->bitmap = bitmap;
        return old;
    }
    if (FindGdi<GdiFont>(object)) {
        HGDIOBJ old = d->font ? d->font : GetStockObject(SYSTEM_FONT);
        d->font = static_cast<HFONT>(object);
        return old;
    }
    if (FindGdi<GdiPalette>(object)) return SelectPalette(dc, static_cast<HPALETTE>(object), FALSE);
    if (FindGdi<GdiRegion>(object)) {
        int kind = SelectClipRgn(dc, static_cast<HRGN>(object));
        return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(kind));
    }
    return nullptr;
}

int GetDeviceCaps(HDC dc, int index) {
    // Every other DC, a null one included, describes the screen.
    if (std::optional<int> printer = PrinterDeviceCaps(dc, index)) return *printer;
    lumen::backend::Screen& screen = lumen::backend::TheScreen();
    bool palette = screen.IsPaletteDevice();
    switch (index) {
        case TECHNOLOGY:
            return DT_RASDISPLAY;
        case HORZRES:
            return screen.Width();
        case VERTRES:
            return screen.Height();
        case HORZSIZE:
            // Millimetres at 96 pixels per inch, as *254/960 in integers: 1920 pixels give 508.
            return screen.Width() * 254 / 960;
        case VERTSIZE:
            return screen.Height() * 254 / 960;
        case BITSPIXEL:
            return screen.BitsPerPixel();
        case PLANES:
            return Settings().screenPlanes;
        case NUMCOLORS:
            // On a palette screen this is 20 colours at 8 bits or more and 16 below; a
            // direct-colour screen answers -1.
            return palette ? (screen.BitsPerPixel() >= 8 ? 20 : 16) : -1;
        case LOGPIXELSX:
        case LOGPIXELSY:
            return 96;
        case RASTERCAPS:
            return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT |
                   RC_STRETCHDIB | (palette && screen.BitsPerPixel() >= 8 ? RC_PALETTE : 0);
        case SIZEPALETTE:
            // A palette size of 256 with 20 reserved entries is answered only for palette screens
            // of 8 bits or more.
            return palette && screen.BitsPerPixel() >= 8 ? 256 : 0;
        case NUMRESERVED:
            return palette && screen.BitsPerPixel() >= 8 ? 20 : 0;
        case COLORRES:
            return 18;
        default:
            return 0;
    }
}
