/*
 * Draws a scroll bar control it has subclassed as a horizontal slider, and handles its mouse and
 * keyboard input. Create reads the client size once to fix the track's place and its scale (pixels
 * per unit times 100), and every later offset comes from that scale through MulDiv. The position
 * lives in m_position, and the scroll bar itself only holds min and max. m_thumbOffset follows the
 * position, while a drag moves m_dragOffset alone until the release snaps it to a whole unit. All
 * painting goes through Draw, which builds the picture in an off-screen bitmap and copies it to
 * the window in one blit.
 */
#include "engine/core/slider_bar.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "platform/afx/dc.h"
#include "platform/afx/win_app.h"
#include "platform/win/bitmap_resources.h"
#include "platform/win/bitmaps.h"
#include "platform/win/blits.h"
#include "platform/win/device_context.h"
#include "platform/win/gdi_objects.h"
#include "platform/win/input.h"
#include "platform/win/shapes.h"
#include "platform/win/system_metrics.h"
#include "platform/win/text_drawing.h"
#include "platform/win/text_functions.h"
#include "platform/win/version.h"
#include "platform/win/virtual_keys.h"
#include "platform/win/window.h"

namespace {

// Frame numbers in the thumb strip; Draw turns them into a source x of frame * kThumbWidth, and 0
// is the plain frame.
constexpr int kFrameHeld = 1;
constexpr int kFrameFocused = 2;

// A plain thumb for programs without their own bitmap 200: a raised pointer on a background
// colour of its own (the paint turns that colour into the button face). The paint fills the
// background from one corner of the whole strip, so the background is one area: the bottom row
// stays background under all three frames and joins every corner beside their points.
void RegisterPlainThumb() {
    constexpr int w = CSliderBar::kThumbWidth, h = CSliderBar::kThumbHeight;
    // Row 14 is the last row drawn; row 15 is never written and stays Back.
    constexpr int tip = h - 2;
    enum : BYTE { Back, White, Face, Shadow, Black };
    // One 27 x 16 strip of three 9-wide frames, every pixel starting as Back; pixel (x, y) of
    // frame f sits at index y * 27 + f * 9 + x.
    std::vector<BYTE> pixels(size_t(3 * w * h), Back);
    for (int frame = 0; frame < 3; ++frame) {
        for (int y = 0; y <= tip; ++y) {
            // Rows 0-10 are the body; below, the pointer narrows to one pixel at the tip.
            const int inset = y < 11 ? 0 : y - 10;
            // Worked: row 14 has inset 4, so only x = 4 is drawn, which puts the tip in the middle
            // column of the 9-wide frame.
            for (int x = inset; x < w - inset; ++x) {
                // Later tests override earlier ones, so the right edge and the tip row win over
                // the white top and left edges.
                BYTE c = Face;
                if (x == inset || y == 0) c = White;
                if (x == w - 1 - inset) c = Black;
                if (y == tip) c = Black;
                // Held frame: a checkerboard of White over the face pixels where x + y is even.
                if (frame == kFrameHeld && c == Face && (x + y) % 2 == 0) c = White;
                // Focused frame: a Shadow rectangle outline from (2, 2) to (6, 9), drawn over face
                // pixels only.
                if (frame == kFrameFocused && c == Face && y >= 2 && y <= 9 && x >= 2 &&
                    x <= w - 3 && (x == 2 || x == w - 3 || y == 2 || y == 9))
                    c = Shadow;
                pixels[size_t(y * 3 * w + frame * w + x)] = c;
            }
        }
    }
    // The pixel values index this five-entry colour table in enum order.
    lumen::platform::RegisterBitmap(IDB_SLIDER_THUMB, 3 * w, h, pixels,
                                    {{255, 0, 255, 0},
                                     {255, 255, 255, 0},
                                     {192, 192, 192, 0},
                                     {128, 128, 128, 0},
                                     {0, 0, 0, 0}});
}

// Lines through the points in one colour.
void Lines(HDC dc, COLORREF colour, std::initializer_list<POINT> points) {
    // Needs at least one point, because the first is read without a check; every caller passes two
    // or more.
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ old = SelectObject(dc, pen);
    const POINT* p = points.begin();
    MoveToEx(dc, p->x, p->y, nullptr);
    for (++p; p != points.end(); ++p)
        LineTo(dc, p->x, p->y);
    // The pen is deselected before DeleteObject, because GDI objects must not be deleted while
    // still selected into a DC.
    SelectObject(dc, old);
    DeleteObject(pen);
}

// Fills the 4-connected area of the colour at (x, y) with colour.
void FloodFill(HDC dc, int width, int height, int x, int y, COLORREF colour) {
    // Reads the seed colour once. CLR_INVALID means the seed lies outside the clipping region. A
    // seed already in the target colour would keep matching after being set, so without this
    // return the loop would never empty its stack.
    const COLORREF from = GetPixel(dc, x, y);
    if (from == colour || from == CLR_INVALID) return;
    // Uses an explicit stack in place of recursion, so a large area cannot exhaust the call stack;
    // each pixel is tested when popped, so a pixel pushed twice costs only one extra GetPixel.
    std::vector<POINT> todo{{x, y}};
    while (!todo.empty()) {
        POINT p = todo.back();
        todo.pop_back();
        if (p.x < 0 || p.y < 0 || p.x >= width || p.y >= height) continue;
        if (GetPixel(dc, p.x, p.y) != from) continue;
        SetPixel(dc, p.x, p.y, colour);
        todo.push_back({p.x + 1, p.y});
        todo.push_back({p.x - 1, p.y});
        todo.push_back({p.x, p.y + 1});
        todo.push_back({p.x, p.y - 1});
    }
}

}  // namespace

CSliderBar::CSliderBar() {
    HINSTANCE program = AfxGetInstanceHandle();
    // When the program has no bitmap 200 of its own, the plain thumb is registered under that id
    // before the load.
    if (!FindResource(program, MAKEINTRESOURCE(IDB_SLIDER_THUMB), RT_BITMAP)) RegisterPlainThumb();
    m_thumb = LoadBitmap(program, MAKEINTRESOURCE(IDB_SLIDER_THUMB));
}

CSliderBar::~CSliderBar() {
    // m_thumb stays null when LoadBitmap fails, and Draw then skips the thumb.
    if (m_thumb) DeleteObject(m_thumb);
}

int CSliderBar::RangeMin() const {
    int min = 0, max = 0;
    GetScrollRange(&min, &max);
    return min;
}

int CSliderBar::RangeMax() const {
    int min = 0, max = 0;
    GetScrollRange(&min, &max);
    return max;
}

int CSliderBar::TrackLength() const {
    // Example: range 0..28 at scale 400 gives 28 * 400 / 100 = 112 pixels.
    return MulDiv(RangeMax() - RangeMin(), m_scale, 100);
}

int CSliderBar::OffsetOf(int position) const {
    // Pixels from the track start; position 8 in a range starting at 0, at scale 400, is 32.
    return MulDiv(position - RangeMin(), m_scale, 100);
}

BOOL CSliderBar::Create(UINT id, CWnd* parent, int min, int max, int initial, int step,
                        BOOL notify) {
    // Fails before any state changes when there is no parent, when max is not above min, or when
    // the control cannot be subclassed.
    if (!parent || max <= min || !SubclassDlgItem(id, parent)) return FALSE;
    SetScrollRange(min, max, FALSE);
    // An initial of 0 counts as unset, so a range such as -5..5 cannot start at 0 through this
    // argument.
    if (initial == 0 || initial < min || initial > max) initial = min;
    RECT client;
    GetClientRect(&client);
    // Worked for a 130 x 40 client and range 0..28: the scale is (130 - 8) / 28 = 4 pixels, stored
    // as 400. That makes the track 112 pixels long and puts its left at (130 - 112 - 8) / 2 = 5,
    // centring it together with its 8 pixels of groove edge.
    const int width = client.right - client.left, height = client.bottom - client.top;
    // Whole pixels per unit, so that every unit lands on a pixel.
    m_scale = std::max((width - 8) / (max - min), 1) * 100;
    m_thumbOffset = MulDiv(initial - min, m_scale, 100);
    m_position = initial;
    m_step = step > 0 ? step : 1;
    m_trackLeft = (width - MulDiv(max - min, m_scale, 100) - 8) / 2;
    // 21 pixels hold the groove and the ticks below it (down to T + 21), and half of what is left
    // goes above them; a 40-pixel height gives a top of 9.
    int free = height - 21;
    // Reads m_labels as it stands at this call, so room for the label row is kept only when
    // m_labels was set before Create; the text is measured in the parent's font, as Draw uses.
    if (m_labels) {
        HDC dc = ::GetDC(m_hWnd);
        HGDIOBJ old = nullptr;
        if (HFONT font = reinterpret_cast<HFONT>(parent->SendMessage(WM_GETFONT)))
            old = SelectObject(dc, font);
        TEXTMETRIC tm{};
        GetTextMetrics(dc, &tm);
        if (old) SelectObject(dc, old);
        ::ReleaseDC(m_hWnd, dc);
        free -= tm.tmHeight + 2;
    }
    m_trackTop = free / 2;
    m_notify = notify ? 1 : 0;
    return TRUE;
}

int CSliderBar::SetPos(int position, BOOL redraw) {
    // An out-of-range position changes nothing. This call never notifies the parent; only a button
    // release or SBM_SETPOS does.
    if (position < RangeMin() || position > RangeMax()) return -1;
    const int previous = m_position;
    m_position = position;
    m_thumbOffset = OffsetOf(position);
    // FALSE skips the erase, and OnEraseBkgnd would leave the background alone anyway.
    if (redraw) InvalidateRect(nullptr, FALSE);
    return previous;
}

void CSliderBar::Draw(HDC target, int thumbOffset, int frame) {
    RECT client;
    GetClientRect(&client);
    const int w = client.right, h = client.bottom;
    if (w <= 0 || h <= 0) return;
    // Everything is drawn into a memory DC the size of the client area and copied in one BitBlt,
    // so the window never shows a half-drawn slider.
    HDC dc = CreateCompatibleDC(target);
    HBITMAP canvas = CreateCompatibleBitmap(target, w, h);
    HGDIOBJ oldCanvas = SelectObject(dc, canvas);

    const bool win95 = lumen::platform::IsWindows95();
    const bool enabled = IsWindowEnabled() != FALSE;
    const COLORREF face = GetSysColor(COLOR_BTNFACE), shadow = GetSysColor(COLOR_BTNSHADOW),
                   light = GetSysColor(COLOR_BTNHIGHLIGHT), black = RGB(0, 0, 0);
    HBRUSH faceBrush = CreateSolidBrush(face);
    ::FillRect(dc, &client, faceBrush);
    DeleteObject(faceBrush);
    Lines(dc, shadow, {{0, 0}, {w - 1, 0}, {w - 1, h - 1}, {0, h - 1}, {0, 0}});
    if (win95) {
        Lines(dc, light, {{1, 1}, {w - 2, 1}});
        Lines(dc, light, {{w, 0}, {w, h}, {0, h}});
        Lines(dc, light, {{1, h - 2}, {1, 1}});
    }

    // The groove.
    const int L = m_trackLeft, T = m_trackTop, n = TrackLength();
    // When disabled, black and shadow drop to shadow and highlight and the inner lines are
    // skipped, so the groove looks flat.
    const COLORREF outer = enabled ? black : shadow, lower = enabled ? shadow : light;
    // The groove runs from x = L + 4 to L + n + 5, dark on its top and left and light on its
    // bottom and right, so it looks sunken.
    Lines(dc, outer, {{L + 4, T + 9}, {L + 4, T + 3}, {L + n + 5, T + 3}});
    Lines(dc, outer, {{L + 5, T + 8}, {L + 5, T + 4}, {L + n + 4, T + 4}});
    if (enabled) Lines(dc, shadow, {{L + 6, T + 7}, {L + 6, T + 5}, {L + n + 3, T + 5}});
    Lines(dc, lower, {{L + 4, T + 10}, {L + n + 4, T + 10}, {L + n + 4, T + 3}});
    if (enabled) Lines(dc, light, {{L + 5, T + 9}, {L + n + 3, T + 9}, {L + n + 3, T + 4}});

    // Ticks, and their numbers under them.
    HGDIOBJ oldFont = nullptr;
    // The label font is the parent's, selected into the memory DC and put back after the loop.
    if (m_labels) {
        if (HFONT font =
                reinterpret_cast<HFONT>(::SendMessage(::GetParent(m_hWnd), WM_GETFONT, 0, 0)))
            oldFont = SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    }
    const int min = RangeMin(), span = RangeMax() - min;
    // Worked for range 0..28, step 4, scale 400: ticks at v = 0, 4, ..., 28, at x = L + 4, L + 20,
    // ..., L + 116.
    for (int v = 0; v <= span; v += m_step) {
        const int x = L + 4 + MulDiv(v, m_scale, 100);
        Lines(dc, outer, {{x, T + 15}, {x, T + 21}});
        Lines(dc, lower, {{x + 1, T + 15}, {x + 1, T + 21}});
        if (win95 && enabled) Lines(dc, light, {{x + 2, T + 15}, {x + 2, T + 21}});
        if (m_labels) {
            char number[16];
            // The number is (value) / step, so the same example labels its ticks 0 to 7.
            std::snprintf(number, sizeof number, "%d", (v + min) / m_step);
            // A 40-pixel-wide box centred on the tick; DT_NOCLIP lets a longer number spill past
            // it.
            RECT r{x - 20, T + 22, x + 20, T + 22 + 40};
            DrawText(dc, number, -1, &r, DT_CENTER | DT_SINGLELINE | DT_NOCLIP);
        }
    }
    if (oldFont) SelectObject(dc, oldFont);

    // The thumb, its surroundings in the button face.
    if (m_thumb) {
        HDC thumbDC = CreateCompatibleDC(target);
        HGDIOBJ oldThumb = SelectObject(thumbDC, m_thumb);
        // Repaints the thumb strip's background in the current face colour, starting from its
        // bottom-left pixel. This changes m_thumb itself. Because the seed colour is read again on
        // every call, a later change of the face colour is followed too.
        FloodFill(thumbDC, 3 * kThumbWidth, kThumbHeight, 0, kThumbHeight - 1, face);
        // The thumb's tip column (x = 4) lands on L + thumbOffset + 4, the same x as the tick for
        // that position; offset 32 puts both at L + 36.
        BitBlt(dc, L + thumbOffset, T, kThumbWidth, kThumbHeight, thumbDC, frame * kThumbWidth, 0,
               SRCCOPY);
        SelectObject(thumbDC, oldThumb);
        DeleteDC(thumbDC);
    }

    BitBlt(target, 0, 0, w, h, dc, 0, 0, SRCCOPY);
    SelectObject(dc, oldCanvas);
    DeleteObject(canvas);
    DeleteDC(dc);
}

void CSliderBar::Redraw() {
    // Does nothing until the control has a window.
    if (!m_hWnd) return;
    // Paints at once through GetDC instead of invalidating, so the thumb follows the mouse during
    // a drag without waiting for WM_PAINT.
    HDC dc = ::GetDC(m_hWnd);
    const bool focused = ::GetFocus() == m_hWnd;
    Draw(dc, m_dragging ? m_dragOffset : m_thumbOffset,
         m_dragging ? kFrameHeld
         : focused  ? kFrameFocused
                    : 0);
    ::ReleaseDC(m_hWnd, dc);
}

void CSliderBar::NotifyParent() {
    // wParam carries the position, already a whole unit.
    if (m_notify) ::SendMessage(::GetParent(m_hWnd), WM_SLIDER_POSCHANGED, WPARAM(m_position), 0);
}

void CSliderBar::OnPaint() {
    CPaintDC dc(this);
    // Nothing is drawn when the update region is empty; the CPaintDC still validates the window.
    if (IsRectEmpty(&dc.m_ps.rcPaint)) return;
    const bool focused = ::GetFocus() == m_hWnd;
    Draw(dc, m_dragging ? m_dragOffset : m_thumbOffset,
         m_dragging ? kFrameHeld
         : focused  ? kFrameFocused
                    : 0);
}

BOOL CSliderBar::OnEraseBkgnd(CDC*) {
    return TRUE;  // the paint covers the whole control
}

void CSliderBar::OnLButtonDown(UINT, CPoint point) {
    SetFocus();
    // Coordinates relative to the track origin, where the thumb's top-left is (m_thumbOffset, 0).
    const int x = point.x - m_trackLeft, y = point.y - m_trackTop;
    if (x >= m_thumbOffset && x < m_thumbOffset + kThumbWidth && y >= 0 && y < kThumbHeight) {
        SetCapture();
        // Where inside the thumb it was grabbed, so the grabbed point stays under the pointer
        // while dragging.
        m_anchorX = x - m_thumbOffset;
        m_anchorY = y;
        m_dragging = true;
        m_dragOffset = m_thumbOffset;
        Redraw();
        return;
    }
    // A click within 0..28 pixels below the track top, beside the thumb, moves one unit towards
    // the click; clicks elsewhere only take the focus.
    if (y < 0 || y > 28) return;
    if (x < m_thumbOffset && m_position > RangeMin())
        SetPos(m_position - 1, TRUE);
    else if (x >= m_thumbOffset + kThumbWidth && m_position < RangeMax())
        SetPos(m_position + 1, TRUE);
}

void CSliderBar::OnLButtonDblClk(UINT nFlags, CPoint point) {
    // A fast second click is handled as another press, so both clicks of a double click step or
    // grab.
    OnLButtonDown(nFlags, point);
}

void CSliderBar::OnMouseMove(UINT, CPoint point) {
    if (!m_dragging) return;
    // Example: track left 5, anchor 4 and pointer x 150 give 141, which is clamped to the track
    // length of 112.
    m_dragOffset = std::clamp(int(point.x) - m_trackLeft - m_anchorX, 0, TrackLength());
    Redraw();
}

void CSliderBar::OnLButtonUp(UINT, CPoint) {
    if (m_dragging) {
        // Snapped to the nearest whole unit.
        const int units =
            std::clamp(MulDiv(m_dragOffset, 100, m_scale), 0, RangeMax() - RangeMin());
        m_dragging = false;
        m_position = RangeMin() + units;
        // Worked: offset 33 at scale 400 gives MulDiv(33, 100, 400) = 8 (8.25 rounded), so the
        // thumb settles at offset 32.
        m_thumbOffset = MulDiv(units, m_scale, 100);
        // Releases the capture only while this window still holds it.
        if (::GetCapture() == m_hWnd) ReleaseCapture();
        Redraw();
    }
    // Runs on every button release the control receives, so a step click is reported here as well
    // as a drag.
    NotifyParent();
}

void CSliderBar::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    // Arrow keys step one unit without notifying; at either end the key goes to the scroll bar's
    // own handler.
    if (nChar == VK_RIGHT && m_position < RangeMax()) {
        SetPos(m_position + 1, TRUE);
        return;
    }
    if (nChar == VK_LEFT && m_position > RangeMin()) {
        SetPos(m_position - 1, TRUE);
        return;
    }
    CScrollBar::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CSliderBar::OnSetFocus(CWnd*) {
    // Repaints in the focused frame, then tells the parent that the slider took the focus.
    Redraw();
    ::SendMessage(::GetParent(m_hWnd), WM_SLIDER_FOCUSED, 0, 0);
}

void CSliderBar::OnKillFocus(CWnd*) {
    // Repaints in the plain frame.
    Redraw();
}

BOOL CSliderBar::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    switch (message) {
        case WM_KEYDOWN:
            // Up and down go to the parent, and the parent's answer becomes this message's result.
            if (wParam == VK_UP || wParam == VK_DOWN) {
                *pResult = ::SendMessage(::GetParent(m_hWnd), WM_SLIDER_UPDOWN, 0, 0);
                return TRUE;
            }
            break;
        case WM_GETDLGCODE:
            *pResult = DLGC_WANTARROWS;
            return TRUE;
        case SBM_SETPOS: {
            // A position set from outside is the user dropping the thumb there.
            const int previous = m_position;
            *pResult = previous;
            // Out of range, only the previous position is returned. In range, Default lets the
            // scroll bar handle the message too, and then the parent is told.
            if (SetPos(int(wParam), lParam ? TRUE : FALSE) != -1) {
                Default();
                NotifyParent();
            }
            return TRUE;
        }
        case SBM_GETPOS:
            *pResult = m_position;
            return TRUE;
        default:
            break;
    }
    return CScrollBar::OnWndMsg(message, wParam, lParam, pResult);
}
