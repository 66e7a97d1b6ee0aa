/*
 * Builds the Windows 95 control look from solid fills in system colours. One-pixel edges are
 * stacked into two-pixel frames, the focus is dotted pixel by pixel, and disabled text gets a
 * light shadow. Each brush lives only for its one fill.
 */
#include "platform/win/control_drawing.h"

#include "platform/win/blits.h"
#include "platform/win/device_context.h"
#include "platform/win/gdi_objects.h"
#include "platform/win/text_drawing.h"

namespace lumen::platform {

void FillColor(HDC dc, const RECT& rect, COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

void FillSys(HDC dc, const RECT& rect, int colorIndex) {
    FillColor(dc, rect, GetSysColor(colorIndex));
}

void Edge(HDC dc, const RECT& r, COLORREF topLeft, COLORREF bottomRight) {
    // An empty or inverted rectangle draws nothing; the top and left strips stop one pixel short,
    // so for {0,0,4,3} the top is {0,0,3,1} and the left is {0,0,1,2}, leaving the top-right and
    // bottom-left corner pixels to the second colour.
    if (r.right <= r.left || r.bottom <= r.top) return;
    FillColor(dc, RECT{r.left, r.top, r.right - 1, r.top + 1}, topLeft);
    FillColor(dc, RECT{r.left, r.top, r.left + 1, r.bottom - 1}, topLeft);
    FillColor(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
    FillColor(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, bottomRight);
}

RECT Frame3d(HDC dc, const RECT& rect, Relief relief) {
    RECT r = rect;
    COLORREF light = GetSysColor(COLOR_3DLIGHT), white = GetSysColor(COLOR_BTNHIGHLIGHT);
    COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), dark = GetSysColor(COLOR_3DDKSHADOW);
    switch (relief) {
        case Relief::Raised:
            Edge(dc, r, white, dark);
            InflateRect(&r, -1, -1);
            Edge(dc, r, light, shadow);
            break;
        case Relief::Sunken:
            Edge(dc, r, shadow, white);
            InflateRect(&r, -1, -1);
            Edge(dc, r, dark, light);
            break;
        case Relief::Pushed:
            Edge(dc, r, shadow, shadow);
            InflateRect(&r, -1, -1);
            break;
    }
    // Every relief has already moved in by one, and this adds one more, so each answers the
    // rectangle two pixels in from every side: {0,0,20,10} gives {2,2,18,8}.
    InflateRect(&r, -1, -1);
    return r;
}

void FocusDots(HDC dc, const RECT& r) {
    COLORREF ink = GetSysColor(COLOR_BTNTEXT);
    // Dots fall on every second pixel from the left and top; the far sides are drawn at right-1
    // and bottom-1, inside the rectangle.
    for (LONG x = r.left; x < r.right; x += 2) {
        SetPixel(dc, x, r.top, ink);
        SetPixel(dc, x, r.bottom - 1, ink);
    }
    for (LONG y = r.top; y < r.bottom; y += 2) {
        SetPixel(dc, r.left, y, ink);
        SetPixel(dc, r.right - 1, y, ink);
    }
}

void ControlText(HDC dc, HFONT font, const char* text, RECT rect, unsigned format, bool enabled,
                 COLORREF color) {
    HGDIOBJ old = SelectObject(dc, font ? font : DefaultControlFont());
    SetBkMode(dc, TRANSPARENT);
    // The highlight copy goes one pixel down and right, and the grey text is then drawn over it.
    if (!enabled) {
        RECT shadow = rect;
        OffsetRect(&shadow, 1, 1);
        SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
        DrawText(dc, text, -1, &shadow, format);
        color = GetSysColor(COLOR_GRAYTEXT);
    }
    SetTextColor(dc, color);
    DrawText(dc, text, -1, &rect, format);
    if (old) SelectObject(dc, old);
}

HFONT DefaultControlFont() {
    return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

}  // namespace lumen::platform
