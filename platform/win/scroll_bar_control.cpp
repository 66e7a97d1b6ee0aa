// The "SCROLLBAR" class: a horizontal (SBS_HORZ) or vertical (SBS_VERT) bar with two arrow
// buttons, a track and a square thumb. It keeps a range and a position and reports the user's
// actions to its parent; the parent moves it (SBM_SETPOS). Pressing and holding does not repeat.
#include <algorithm>

#include "platform/win/blits.h"
#include "platform/win/control_drawing.h"
#include "platform/win/device_context.h"
#include "platform/win/dialog_controls.h"
#include "platform/win/input.h"
#include "platform/win/message_queue.h"
#include "platform/win/window.h"

namespace lumen::platform {
namespace {

struct ScrollState {
    int minPos = 0, maxPos = 100;
    int pos = 0;
    // While the mouse holds part of the bar: which, and for the thumb where it was taken.
    enum class Held { None, LowArrow, HighArrow, LowTrack, HighTrack, Thumb } held = Held::None;
    // grab keeps the thumb under the same point of the pointer while it is dragged.
    int grab = 0;      // pixels from the thumb's start to where it was taken
    // trackPos starts at pos when the thumb is taken and changes with the pointer. pos itself
    // waits for the parent.
    int trackPos = 0;  // the position the dragged thumb shows
};

PerWindow<ScrollState>& States() {
    // Created on first use and never destroyed.
    static auto* states = new PerWindow<ScrollState>;
    return *states;
}

bool Vertical(HWND hwnd) {
    // Any bar without SBS_VERT is horizontal.
    return GetWindowLong(hwnd, GWL_STYLE) & SBS_VERT;
}

// The bar's geometry along its length: arrows of the bar's thickness at both ends, a square thumb.
struct Layout {
    int length = 0, thickness = 0;
    int arrow = 0;  // each arrow's length
    int trackStart = 0, trackLength = 0;
    int thumb = 0;       // the thumb's length
    int thumbStart = 0;  // from the bar's start
};

// pos is passed separately so that painting can place the thumb at trackPos. For a 16x100 vertical
// bar with range 0..100 and pos 50: arrow 16, track 68, thumb 16, travel 52, thumbStart 16+26=42.
Layout LayoutOf(HWND hwnd, const ScrollState& s, int pos) {
    RECT client;
    GetClientRect(hwnd, &client);
    Layout l;
    bool vertical = Vertical(hwnd);
    l.length = vertical ? client.bottom : client.right;
    l.thickness = vertical ? client.right : client.bottom;
    // A bar shorter than two thicknesses splits its length between the arrows. With length 20 and
    // thickness 16, each arrow is 10, the track is 0 and there is no thumb.
    l.arrow = std::min(l.thickness, l.length / 2);
    l.trackStart = l.arrow;
    l.trackLength = std::max(0, l.length - 2 * l.arrow);
    l.thumb = std::min(l.thickness, l.trackLength);
    int range = s.maxPos - s.minPos;
    int travel = l.trackLength - l.thumb;
    l.thumbStart =
        l.trackStart + (range > 0 ? int((long long)(pos - s.minPos) * travel / range) : 0);
    return l;
}

RECT Along(HWND hwnd, const Layout& l, int start, int end) {
    return Vertical(hwnd) ? RECT{0, start, l.thickness, end} : RECT{start, 0, end, l.thickness};
}

void Arrow(HDC dc, const RECT& r, bool vertical, bool towardsLow, bool pushed, bool enabled) {
    FillSys(dc, r, COLOR_BTNFACE);
    Frame3d(dc, r, pushed ? Relief::Pushed : Relief::Raised);
    int cx = (r.left + r.right) / 2 + (pushed ? 1 : 0),
        cy = (r.top + r.bottom) / 2 + (pushed ? 1 : 0);
    COLORREF ink = GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    // A small solid triangle, 4 pixels deep.
    for (int k = 0; k < 4; ++k) {
        // Toward low, row k sits k-2 from the centre with 2k+1 pixels, so the tip points to the
        // bar's start. The other direction mirrors it, running from +1 down to -2.
        int along = (towardsLow ? -2 : 1) + (towardsLow ? k : -k);
        RECT line = vertical ? RECT{cx - k, cy + along, cx + k + 1, cy + along + 1}
                             : RECT{cx + along, cy - k, cx + along + 1, cy + k + 1};
        FillColor(dc, line, ink);
    }
}

void Paint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    const ScrollState s = States().Of(hwnd);
    bool vertical = Vertical(hwnd);
    // An empty range draws like a disabled bar: grey arrows and no thumb.
    bool enabled = IsWindowEnabled(hwnd) && s.maxPos > s.minPos;
    // While the thumb is dragged it is drawn at trackPos, not at the position the parent last set.
    int shown = s.held == ScrollState::Held::Thumb ? s.trackPos : s.pos;
    Layout l = LayoutOf(hwnd, s, shown);
    using Held = ScrollState::Held;
    Arrow(dc, Along(hwnd, l, 0, l.arrow), vertical, true, s.held == Held::LowArrow, enabled);
    Arrow(dc, Along(hwnd, l, l.length - l.arrow, l.length), vertical, false,
          s.held == Held::HighArrow, enabled);
    // The track: white and face-grey pixels in a checkerboard, as Windows 95 shows it.
    RECT track = Along(hwnd, l, l.trackStart, l.trackStart + l.trackLength);
    FillSys(dc, track, COLOR_BTNFACE);
    COLORREF white = GetSysColor(COLOR_BTNHIGHLIGHT);
    // A row starts one pixel in when left+y is odd, so white falls where x+y is even. The pattern
    // is anchored to the client area, not to the track.
    for (LONG y = track.top; y < track.bottom; ++y)
        for (LONG x = track.left + ((track.left + y) & 1); x < track.right; x += 2)
            SetPixel(dc, x, y, white);
    if (enabled && l.thumb > 0) {
        RECT thumb = Along(hwnd, l, l.thumbStart, l.thumbStart + l.thumb);
        FillSys(dc, thumb, COLOR_BTNFACE);
        Frame3d(dc, thumb, Relief::Raised);
    }
    EndPaint(hwnd, &ps);
}

void Notify(HWND hwnd, WORD code, int pos = 0) {
    // Only the low 16 bits of pos fit in wParam. The bar's handle in lParam tells the parent which
    // control sent it.
    SendMessage(GetParent(hwnd), Vertical(hwnd) ? WM_VSCROLL : WM_HSCROLL,
                MAKEWPARAM(code, WORD(pos)), reinterpret_cast<LPARAM>(hwnd));
}

int Along(HWND hwnd, LPARAM lParam) {
    return Vertical(hwnd) ? GET_Y_LPARAM(lParam) : GET_X_LPARAM(lParam);
}

void SetRange(HWND hwnd, int minPos, int maxPos, bool redraw) {
    ScrollState& s = States().Of(hwnd);
    s.minPos = minPos;
    // A maximum below the minimum collapses the range. SetRange(10, 5) gives 10..10 and clamps pos
    // to 10.
    s.maxPos = std::max(minPos, maxPos);
    s.pos = std::clamp(s.pos, s.minPos, s.maxPos);
    if (redraw) InvalidateRect(hwnd, nullptr, FALSE);
}

LRESULT ScrollBarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    using Held = ScrollState::Held;
    switch (message) {
        case WM_PAINT:
            Paint(hwnd);
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_ENABLE:
            InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        case SBM_SETPOS: {
            ScrollState& s = States().Of(hwnd);
            int old = s.pos;
            s.pos = std::clamp(int(wParam), s.minPos, s.maxPos);
            // lParam is the redraw flag. The previous position is returned whether or not it
            // changed.
            if (lParam && s.pos != old) InvalidateRect(hwnd, nullptr, FALSE);
            return old;
        }
        case SBM_GETPOS:
            return States().Of(hwnd).pos;
        case SBM_SETRANGE:
        case SBM_SETRANGEREDRAW: {
            int old = States().Of(hwnd).pos;
            SetRange(hwnd, int(wParam), int(lParam), message == SBM_SETRANGEREDRAW);
            return old;
        }
        case SBM_GETRANGE: {
            const ScrollState& s = States().Of(hwnd);
            // Either pointer may be null; that bound is then not written.
            if (int* lo = reinterpret_cast<int*>(wParam)) *lo = s.minPos;
            if (int* hi = reinterpret_cast<int*>(lParam)) *hi = s.maxPos;
            return 0;
        }
        case WM_GETDLGCODE:
            // This keeps dialog navigation from taking the arrow keys.
            return DLGC_WANTARROWS;
        case WM_KEYDOWN: {
            // Keys only ask the parent to scroll. The bar moves when the parent sends SBM_SETPOS
            // back.
            switch (wParam) {
                case VK_LEFT:
                case VK_UP:
                    Notify(hwnd, SB_LINEUP);
                    break;
                case VK_RIGHT:
                case VK_DOWN:
                    Notify(hwnd, SB_LINEDOWN);
                    break;
                case VK_PRIOR:
                    Notify(hwnd, SB_PAGEUP);
                    break;
                case VK_NEXT:
                    Notify(hwnd, SB_PAGEDOWN);
                    break;
                case VK_HOME:
                    Notify(hwnd, SB_TOP);
                    break;
                case VK_END:
                    Notify(hwnd, SB_BOTTOM);
                    break;
                default:
                    // Unhandled keys go on without SB_ENDSCROLL.
                    return DefWindowProc(hwnd, message, wParam, lParam);
            }
            Notify(hwnd, SB_ENDSCROLL);
            return 0;
        }
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            ScrollState& s = States().Of(hwnd);
            // With an empty range a click neither takes capture nor notifies.
            if (s.maxPos <= s.minPos) return 0;
            if (GetWindowLong(hwnd, GWL_STYLE) & WS_TABSTOP) SetFocus(hwnd);
            Layout l = LayoutOf(hwnd, s, s.pos);
            int at = Along(hwnd, lParam);
            // Capture makes the move and the release reach the bar even outside it.
            SetCapture(hwnd);
            // Arrows are tested before the track. In the 16x100 example, a press at 30 lies
            // between the arrow and thumbStart 42, so it is a page up.
            if (at < l.arrow) {
                s.held = Held::LowArrow;
                Notify(hwnd, SB_LINEUP);
            } else if (at >= l.length - l.arrow) {
                s.held = Held::HighArrow;
                Notify(hwnd, SB_LINEDOWN);
            } else if (at < l.thumbStart) {
                s.held = Held::LowTrack;
                Notify(hwnd, SB_PAGEUP);
            } else if (at >= l.thumbStart + l.thumb) {
                s.held = Held::HighTrack;
                Notify(hwnd, SB_PAGEDOWN);
            } else {
                ScrollState& held = States().Of(hwnd);
                held.held = Held::Thumb;
                held.grab = at - l.thumbStart;
                // Starting at pos keeps the painted thumb still until the pointer moves.
                held.trackPos = held.pos;
            }
            InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        }
        case WM_MOUSEMOVE: {
            ScrollState& s = States().Of(hwnd);
            if (s.held != Held::Thumb) return 0;
            // Only thumbStart depends on the position. trackStart, thumb and travel do not.
            Layout l = LayoutOf(hwnd, s, s.pos);
            int travel = l.trackLength - l.thumb;
            int offset =
                std::clamp(Along(hwnd, lParam) - s.grab - l.trackStart, 0, std::max(0, travel));
            int range = s.maxPos - s.minPos;
            int pos = s.minPos +
                      (travel > 0 ? int(((long long)offset * range + travel / 2) / travel) : 0);
            // The parent hears only positions that differ from the last one shown.
            if (pos != s.trackPos) {
                s.trackPos = pos;
                InvalidateRect(hwnd, nullptr, FALSE);
                Notify(hwnd, SB_THUMBTRACK, pos);
            }
            return 0;
        }
        case WM_LBUTTONUP: {
            ScrollState& s = States().Of(hwnd);
            if (s.held == Held::None) return 0;
            // held and trackPos are copied first because the state is reset before notifying.
            Held held = s.held;
            int pos = s.trackPos;
            // Resetting before ReleaseCapture means the WM_CAPTURECHANGED branch finds nothing
            // held and does not repaint twice.
            s.held = Held::None;
            ReleaseCapture();
            InvalidateRect(hwnd, nullptr, FALSE);
            // Every held part ends with SB_ENDSCROLL; only the thumb reports a final position
            // first.
            if (held == Held::Thumb) Notify(hwnd, SB_THUMBPOSITION, pos);
            Notify(hwnd, SB_ENDSCROLL);
            return 0;
        }
        case WM_CAPTURECHANGED: {
            ScrollState& s = States().Of(hwnd);
            // When another window takes capture, the hold is dropped silently, without
            // SB_THUMBPOSITION or SB_ENDSCROLL.
            if (s.held != Held::None && reinterpret_cast<HWND>(lParam) != hwnd) {
                s.held = Held::None;
                InvalidateRect(hwnd, nullptr, FALSE);
            }
            return 0;
        }
        case WM_NCDESTROY:
            // The window's state is dropped, then the message still reaches DefWindowProc.
            States().Forget(hwnd);
            break;
        default:
            break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

HWND ScrollControl(HWND hwnd, int bar) {
    // Only SB_CTL is served. For SB_HORZ or SB_VERT, the callers below return 0 or FALSE.
    if (bar != SB_CTL || !IsWindow(hwnd)) return nullptr;
    return hwnd;
}

}  // namespace

WNDPROC ScrollBarClassProc() {
    return ScrollBarProc;
}

}  // namespace lumen::platform

using namespace lumen::platform;

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
    HWND control = ScrollControl(hwnd, bar);
    // Returns the previous position, as SBM_SETPOS does.
    return control ? int(SendMessage(control, SBM_SETPOS, WPARAM(pos), redraw)) : 0;
}

int GetScrollPos(HWND hwnd, int bar) {
    HWND control = ScrollControl(hwnd, bar);
    return control ? int(SendMessage(control, SBM_GETPOS, 0, 0)) : 0;
}

BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw) {
    HWND control = ScrollControl(hwnd, bar);
    if (!control) return FALSE;
    // The minimum goes in wParam and the maximum in lParam, matching the SBM_SETRANGE case.
    SendMessage(control, redraw ? SBM_SETRANGEREDRAW : SBM_SETRANGE, WPARAM(minPos), maxPos);
    return TRUE;
}

BOOL GetScrollRange(HWND hwnd, int bar, int* minPos, int* maxPos) {
    HWND control = ScrollControl(hwnd, bar);
    if (!control) return FALSE;
    SendMessage(control, SBM_GETRANGE, reinterpret_cast<WPARAM>(minPos),
                reinterpret_cast<LPARAM>(maxPos));
    return TRUE;
}
