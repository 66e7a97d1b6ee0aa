// The "BUTTON" class: push and default push buttons, check boxes, radio buttons, group boxes and
// owner-drawn buttons. A click (mouse released over the button, or Space released) checks an
// auto check box or auto radio button, then tells the parent BN_CLICKED.
#include <string>

#include "platform/win/blits.h"
#include "platform/win/control_drawing.h"
#include "platform/win/device_context.h"
#include "platform/win/dialog_controls.h"
#include "platform/win/dialog_manager.h"
#include "platform/win/input.h"
#include "platform/win/message_queue.h"
#include "platform/win/text_drawing.h"
#include "platform/win/window.h"

namespace lumen::platform {
namespace {

// Per-window state of one button. `check` holds a BST_ value, `pushed` is what painting shows,
// `tracking` lasts from a mouse press until release or lost capture, `spaceDown` lasts from a
// Space key-down until its key-up or lost focus, and `font` is whatever WM_SETFONT last stored.
struct ButtonState {
    UINT check = BST_UNCHECKED;
    bool pushed = false;  // shown pressed
    bool tracking = false;
    bool spaceDown = false;
    HFONT font = nullptr;
};

// Allocated once and never deleted, so the table outlives static destruction. Entries are dropped
// only on WM_NCDESTROY.
PerWindow<ButtonState>& States() {
    static auto* states = new PerWindow<ButtonState>;
    return *states;
}

// BS_TYPEMASK keeps only the kind of button, so flag bits such as BS_LEFTTEXT do not change which
// branch a caller takes.
DWORD TypeOf(HWND hwnd) {
    return DWORD(GetWindowLong(hwnd, GWL_STYLE)) & BS_TYPEMASK;
}

std::string TextOf(HWND hwnd) {
    // One extra byte lets GetWindowText write its terminator. The string is then cut to the count
    // returned, clamped at zero: "OK" gives a buffer of 3, a return of 2, and the text "OK".
    std::string text(size_t(GetWindowTextLength(hwnd)) + 1, '\0');
    text.resize(size_t(std::max(0, GetWindowText(hwnd, text.data(), int(text.size())))));
    return text;
}

void Redraw(HWND hwnd) {
    // FALSE asks for no erase, because every paint path fills the whole client area itself.
    InvalidateRect(hwnd, nullptr, FALSE);
}

void Click(HWND hwnd) {
    // Only the auto types change state here; plain check boxes, radio buttons and push buttons
    // just notify the parent.
    DWORD type = TypeOf(hwnd);
    ButtonState& s = States().Of(hwnd);
    if (type == BS_AUTOCHECKBOX) {
        s.check = s.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
        Redraw(hwnd);
    } else if (type == BS_AUTO3STATE) {
        // Cycles unchecked, checked, indeterminate (0, 1, 2) and back to unchecked.
        s.check = (s.check + 1) % 3;
        Redraw(hwnd);
    } else if (type == BS_AUTORADIOBUTTON) {
        // Going through BM_SETCHECK, rather than writing the state directly, also moves WS_TABSTOP
        // and redraws each member.
        for (HWND member : ControlGroup(hwnd))
            if (member != hwnd && IsRadioButton(member) &&
                (GetWindowLong(member, GWL_STYLE) & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
                SendMessage(member, BM_SETCHECK, BST_UNCHECKED, 0);
        SendMessage(hwnd, BM_SETCHECK, BST_CHECKED, 0);
    }
    // Sent after the state changes, so a parent that asks BM_GETCHECK here sees the new value.
    SendMessage(GetParent(hwnd), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), BN_CLICKED),
                reinterpret_cast<LPARAM>(hwnd));
}

// Enter presses the default push button, so it alone shows the default frame.
bool ShowsDefault(HWND hwnd) {
    return TypeOf(hwnd) == BS_DEFPUSHBUTTON;
}

// Paints the face, then an optional dark outer line that shrinks the frame by one pixel. While
// pressed, the text moves one pixel right and down. Focus dots sit one pixel inside the 3D frame.
void PaintPush(HWND hwnd, HDC dc, const RECT& client, const ButtonState& s, bool enabled) {
    RECT r = client;
    FillSys(dc, r, COLOR_BTNFACE);
    if (ShowsDefault(hwnd)) {
        Edge(dc, r, GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DDKSHADOW));
        InflateRect(&r, -1, -1);
    }
    RECT inside = Frame3d(dc, r, s.pushed ? Relief::Pushed : Relief::Raised);
    RECT text = inside;
    if (s.pushed) OffsetRect(&text, 1, 1);
    ControlText(dc, s.font, TextOf(hwnd).c_str(), text, DT_CENTER | DT_VCENTER | DT_SINGLELINE,
                enabled, GetSysColor(COLOR_BTNTEXT));
    if (GetFocus() == hwnd) {
        RECT dots = inside;
        InflateRect(&dots, -1, -1);
        FocusDots(dc, dots);
    }
}

// The 12 x 12 round mark of a radio button, from its distance to the centre.
void PaintRadioMark(HDC dc, int left, int top, bool checked, bool pushed, bool enabled) {
    COLORREF inside = GetSysColor(pushed || !enabled ? COLOR_BTNFACE : COLOR_WINDOW);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            // The centre 5.5 makes the 12-pixel grid symmetric. Pixel (0,5) has d2 = 30.25 + 0.25
            // = 30.5, so it falls in the outer ring, and it is upper-left because 0 + 5 < 11.
            double dx = x - 5.5, dy = y - 5.5, d2 = dx * dx + dy * dy;
            // The anti-diagonal split gives the upper-left half the dark colours and the
            // lower-right half the light ones, drawing a sunken ring.
            bool upperLeft = x + y < 11;
            COLORREF c;
            // Beyond radius 6 nothing is drawn, so the face filled earlier shows through.
            if (d2 > 36.0)
                continue;
            else if (d2 > 25.0)
                c = GetSysColor(upperLeft ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT);
            else if (d2 > 16.0)
                c = GetSysColor(upperLeft ? COLOR_3DDKSHADOW : COLOR_3DLIGHT);
            else if (checked && d2 < 4.0)
                c = GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
            else
                c = inside;
            SetPixel(dc, left + x, top + y, c);
        }
}

void PaintCheckMark(HDC dc, int left, int top, UINT check, bool pushed, bool enabled) {
    // A 13 x 13 sunken box. The indeterminate state gets a face-coloured inside and a grey mark.
    RECT box{left, top, left + 13, top + 13};
    RECT inside = Frame3d(dc, box, Relief::Sunken);
    FillSys(dc, inside,
            pushed || !enabled || check == BST_INDETERMINATE ? COLOR_BTNFACE : COLOR_WINDOW);
    if (check == BST_UNCHECKED) return;
    COLORREF ink = GetSysColor(enabled && check == BST_CHECKED ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    // Vertical offset of each of the seven 3-pixel columns, forming a tick. Column 2 is lowest: x
    // = left + 5, rows top + 7 to top + 9.
    static const int kRise[7] = {2, 3, 4, 3, 2, 1, 0};
    for (int i = 0; i < 7; ++i) {
        int x = left + 3 + i, y = top + 3 + kRise[i];
        FillColor(dc, RECT{x, y, x + 1, y + 3}, ink);
    }
}

void PaintGroup(HWND hwnd, HDC dc, const RECT& client, const ButtonState& s, bool enabled) {
    // The controls inside lie above the box and are left out of its drawing.
    FillSys(dc, client, COLOR_BTNFACE);
    std::string text = TextOf(hwnd);
    // The label is measured with the same font it is drawn in, and the previous font is restored
    // before drawing.
    HGDIOBJ old = SelectObject(dc, s.font ? s.font : DefaultControlFont());
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    RECT measure{0, 0, 0, 0};
    DrawText(dc, text.c_str(), -1, &measure, DT_SINGLELINE | DT_CALCRECT);
    if (old) SelectObject(dc, old);
    // Half the text height puts the frame's top line through the middle of the label.
    int lineY = tm.tmHeight / 2;
    RECT frame{client.left, client.top + lineY, client.right, client.bottom};
    COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), white = GetSysColor(COLOR_BTNHIGHLIGHT);
    // A shadow line with a highlight line one pixel down and right gives the etched look.
    Edge(dc, RECT{frame.left, frame.top, frame.right - 1, frame.bottom - 1}, shadow, shadow);
    Edge(dc, RECT{frame.left + 1, frame.top + 1, frame.right, frame.bottom}, white, white);
    // Without text the frame line stays unbroken.
    if (text.empty()) return;
    // The face-filled strip cuts a gap in the top line. For text 40 wide the gap spans x = 6 to
    // 50, and the text starts at 8.
    RECT label{client.left + 6, client.top, client.left + 10 + measure.right,
               client.top + tm.tmHeight};
    FillSys(dc, label, COLOR_BTNFACE);
    label.left += 2;
    ControlText(dc, s.font, text.c_str(), label, DT_LEFT | DT_SINGLELINE, enabled,
                GetSysColor(COLOR_BTNTEXT));
}

void PaintMarked(HWND hwnd, HDC dc, const RECT& client, const ButtonState& s, bool enabled,
                 bool radio) {
    FillSys(dc, client, COLOR_BTNFACE);
    DWORD style = DWORD(GetWindowLong(hwnd, GWL_STYLE));
    // BS_LEFTTEXT puts the mark at the right edge and the text to its left.
    bool markRight = style & BS_LEFTTEXT;
    int size = radio ? 12 : 13;
    // Centres the mark vertically: a client 20 high with a 13-pixel box gives markTop = top + 3,
    // using integer division.
    int markTop = client.top + (client.bottom - client.top - size) / 2;
    int markLeft = markRight ? client.right - size : client.left;
    if (radio)
        PaintRadioMark(dc, markLeft, markTop, s.check == BST_CHECKED, s.pushed, enabled);
    else
        PaintCheckMark(dc, markLeft, markTop, s.check, s.pushed, enabled);
    RECT text = client;
    if (markRight)
        text.right -= size + 4;
    else
        text.left += size + 4;
    ControlText(dc, s.font, TextOf(hwnd).c_str(), text, DT_LEFT | DT_VCENTER | DT_SINGLELINE,
                enabled, GetSysColor(COLOR_BTNTEXT));
    // With no text there is nothing to frame, so focus is not drawn.
    if (GetFocus() == hwnd && GetWindowTextLength(hwnd) > 0) {
        RECT measure{0, 0, 0, 0};
        HGDIOBJ was = SelectObject(dc, s.font ? s.font : DefaultControlFont());
        DrawText(dc, TextOf(hwnd).c_str(), -1, &measure, DT_SINGLELINE | DT_CALCRECT);
        if (was) SelectObject(dc, was);
        // Centres the measured text the way DT_VCENTER did, so the dots, with a one-pixel margin,
        // surround the drawn label.
        int top = text.top + (text.bottom - text.top - measure.bottom) / 2;
        FocusDots(dc, RECT{text.left - 1, top - 1, text.left + measure.right + 1,
                           top + measure.bottom + 1});
    }
}

void PaintOwnerDrawn(HWND hwnd, HDC dc, const RECT& client, const ButtonState& s, bool enabled) {
    DRAWITEMSTRUCT item;
    item.CtlType = ODT_BUTTON;
    item.CtlID = UINT(GetDlgCtrlID(hwnd));
    item.itemAction = ODA_DRAWENTIRE;
    // The parent does all the drawing, over the whole client rectangle, guided by these state
    // flags.
    item.itemState = (s.pushed ? ODS_SELECTED : 0) | (enabled ? 0 : ODS_DISABLED) |
                     (GetFocus() == hwnd ? ODS_FOCUS : 0);
    item.hwndItem = hwnd;
    item.hDC = dc;
    item.rcItem = client;
    SendMessage(GetParent(hwnd), WM_DRAWITEM, WPARAM(item.CtlID), reinterpret_cast<LPARAM>(&item));
}

void Paint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT client;
    GetClientRect(hwnd, &client);
    // A copy of the state, taken once, serves the whole paint.
    const ButtonState s = States().Of(hwnd);
    bool enabled = IsWindowEnabled(hwnd);
    switch (TypeOf(hwnd)) {
        case BS_GROUPBOX:
            PaintGroup(hwnd, dc, client, s, enabled);
            break;
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
        case BS_3STATE:
        case BS_AUTO3STATE:
            PaintMarked(hwnd, dc, client, s, enabled, false);
            break;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON:
            PaintMarked(hwnd, dc, client, s, enabled, true);
            break;
        case BS_OWNERDRAW:
            PaintOwnerDrawn(hwnd, dc, client, s, enabled);
            break;
        default:
            // BS_PUSHBUTTON, BS_DEFPUSHBUTTON and any type not listed above are drawn as push
            // buttons.
            PaintPush(hwnd, dc, client, s, enabled);
            break;
    }
    EndPaint(hwnd, &ps);
}

bool Inside(HWND hwnd, LPARAM lParam) {
    RECT client;
    GetClientRect(hwnd, &client);
    // The coordinates are signed, so points left of or above the button while it holds capture
    // count as outside. PtInRect also excludes the right and bottom edges.
    POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    return PtInRect(&client, p);
}

void SetPushed(HWND hwnd, bool pushed) {
    ButtonState& s = States().Of(hwnd);
    // Redrawing only on a change keeps mouse moves that stay inside or outside from repainting.
    if (s.pushed == pushed) return;
    s.pushed = pushed;
    Redraw(hwnd);
}

LRESULT ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The type is read for every message, so a BM_SETSTYLE change applies at once.
    DWORD type = TypeOf(hwnd);
    bool group = type == BS_GROUPBOX;
    switch (message) {
        case WM_PAINT:
            Paint(hwnd);
            return 0;
        case WM_ERASEBKGND:
            // Nonzero reports the background as erased; Paint covers every pixel.
            return 1;
        case WM_SETFONT:
            States().Of(hwnd).font = reinterpret_cast<HFONT>(wParam);
            // A nonzero lParam asks for an immediate repaint with the new font.
            if (lParam) Redraw(hwnd);
            return 0;
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(States().Of(hwnd).font);
        case WM_SETTEXT: {
            // DefWindowProc stores the text first, because painting reads it back from the window.
            LRESULT r = DefWindowProc(hwnd, message, wParam, lParam);
            Redraw(hwnd);
            return r;
        }
        case WM_ENABLE:
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            // Losing focus cancels a pending Space press, so its key-up cannot click. Mouse
            // tracking is left to WM_CAPTURECHANGED.
            if (message == WM_KILLFOCUS) {
                ButtonState& s = States().Of(hwnd);
                s.spaceDown = false;
                s.pushed = false;
            }
            Redraw(hwnd);
            return 0;
        case WM_GETDLGCODE:
            // These codes tell the dialog manager which kind of control this is: group boxes as
            // static, and push buttons as default or not, so Enter finds the default.
            if (group) return DLGC_STATIC;
            if (type == BS_PUSHBUTTON || type == BS_OWNERDRAW)
                return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
            if (type == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
            if (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON)
                return DLGC_BUTTON | DLGC_RADIOBUTTON;
            return DLGC_BUTTON;
        case BM_GETCHECK:
            return States().Of(hwnd).check;
        case BM_SETCHECK: {
            ButtonState& s = States().Of(hwnd);
            // Anything else becomes unchecked. For example, BST_INDETERMINATE sent to a two-state
            // check box stores BST_UNCHECKED.
            UINT check = wParam == BST_CHECKED || (wParam == BST_INDETERMINATE &&
                                                   (type == BS_3STATE || type == BS_AUTO3STATE))
                             ? UINT(wParam)
                             : BST_UNCHECKED;
            if (s.check != check) {
                s.check = check;
                Redraw(hwnd);
            }
            // A checked radio button is the one the Tab key stops at.
            if (type == BS_AUTORADIOBUTTON) {
                LONG style = GetWindowLong(hwnd, GWL_STYLE);
                SetWindowLong(hwnd, GWL_STYLE,
                              check == BST_CHECKED ? (style | LONG(WS_TABSTOP))
                                                   : (style & ~LONG(WS_TABSTOP)));
            }
            return 0;
        }
        case BM_GETSTATE: {
            const ButtonState& s = States().Of(hwnd);
            // Combines the check value with the BST_PUSHED and BST_FOCUS bits.
            return LRESULT(s.check | (s.pushed ? BST_PUSHED : 0) |
                           (GetFocus() == hwnd ? BST_FOCUS : 0));
        }
        case BM_SETSTATE:
            SetPushed(hwnd, wParam != 0);
            return 0;
        case BM_SETSTYLE: {
            LONG style = GetWindowLong(hwnd, GWL_STYLE);
            // Replaces only the low 16 bits (button type and flags), keeping window styles such as
            // WS_TABSTOP. A push button given BS_DEFPUSHBUTTON keeps its high word and gets low
            // word 1.
            SetWindowLong(hwnd, GWL_STYLE, LONG((DWORD(style) & ~0xFFFFu) | (wParam & 0xFFFF)));
            if (lParam) Redraw(hwnd);
            return 0;
        }
        case BM_CLICK:
            // A programmatic click skips the pressed look and goes straight to Click.
            if (group || !IsWindowEnabled(hwnd)) return 0;
            Click(hwnd);
            return 0;
        case WM_LBUTTONDOWN:
        // A double-click counts as another press, so fast repeated clicks each click.
        case WM_LBUTTONDBLCLK:
            if (group) return 0;
            if (GetFocus() != hwnd) SetFocus(hwnd);
            // Capture makes the release arrive even when the pointer has left the button.
            SetCapture(hwnd);
            States().Of(hwnd).tracking = true;
            SetPushed(hwnd, true);
            return 0;
        case WM_MOUSEMOVE:
            if (States().Of(hwnd).tracking) SetPushed(hwnd, Inside(hwnd, lParam));
            return 0;
        case WM_LBUTTONUP: {
            ButtonState& s = States().Of(hwnd);
            // A release that follows no press on this button does nothing.
            if (!s.tracking) return 0;
            // Tracking is cleared before ReleaseCapture, so the WM_CAPTURECHANGED it causes finds
            // nothing to cancel.
            s.tracking = false;
            SetPushed(hwnd, false);
            ReleaseCapture();
            // Only a release over the button clicks; releasing outside cancels.
            if (Inside(hwnd, lParam)) Click(hwnd);
            return 0;
        }
        case WM_CAPTURECHANGED: {
            ButtonState& s = States().Of(hwnd);
            // Another window took the capture, so the press ends without a click.
            if (s.tracking && reinterpret_cast<HWND>(lParam) != hwnd) {
                s.tracking = false;
                SetPushed(hwnd, false);
            }
            return 0;
        }
        case WM_KEYDOWN:
            if (wParam == VK_SPACE && !group) {
                // Auto-repeated key-downs only set the same state again.
                States().Of(hwnd).spaceDown = true;
                SetPushed(hwnd, true);
                return 0;
            }
            break;
        case WM_KEYUP:
            // The key-up clicks only if this button saw the key-down. Group boxes never set
            // spaceDown.
            if (wParam == VK_SPACE && States().Of(hwnd).spaceDown) {
                States().Of(hwnd).spaceDown = false;
                SetPushed(hwnd, false);
                Click(hwnd);
                return 0;
            }
            break;
        case WM_NCDESTROY:
            // Falls through to DefWindowProc after dropping the state.
            States().Forget(hwnd);
            break;
        default:
            break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

WNDPROC ButtonClassProc() {
    // The procedure given out for registering the "BUTTON" class.
    return ButtonProc;
}

}  // namespace lumen::platform
