// The "STATIC" class: texts (left, centred or right, broken between words), black rectangles,
// and icons: the program's icon whose resource id the text gives, drawn over the face colour. An
// icon control takes its icon's size when it is made, as on the platform; an icon without a
// picture leaves the place in the face colour.
#include <cstdlib>
#include <string>

#include "platform/win/control_drawing.h"
#include "platform/win/device_context.h"
#include "platform/win/dialog_controls.h"
#include "platform/win/dynamic_library.h"
#include "platform/win/icons.h"
#include "platform/win/input.h"
#include "platform/win/message_queue.h"
#include "platform/win/text_drawing.h"
#include "platform/win/window.h"

namespace lumen::platform {
namespace {

struct StaticState {
    HFONT font = nullptr;
};

PerWindow<StaticState>& States() {
    static auto* states = new PerWindow<StaticState>;
    return *states;
}

// The icon an SS_ICON control names by its text (the resource id in digits), or null.
HICON IconOf(HWND hwnd) {
    char text[16] = {};
    GetWindowText(hwnd, text, int(sizeof text));
    char* end = nullptr;
    const long id = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || id <= 0 || id > 0xFFFF) return nullptr;
    return LoadIcon(GetModuleHandle(nullptr), MAKEINTRESOURCE(id));
}

void Paint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT client;
    GetClientRect(hwnd, &client);
    DWORD style = DWORD(GetWindowLong(hwnd, GWL_STYLE));
    DWORD kind = style & 0x1F;
    if (kind == SS_BLACKRECT) {
        FillSys(dc, client, COLOR_WINDOWFRAME);
    } else if (kind == SS_ETCHEDHORZ) {
        // A groove: a shadow line over a highlight line.
        RECT shadow{client.left, client.top, client.right, client.top + 1};
        RECT light{client.left, client.top + 1, client.right, client.top + 2};
        FillSys(dc, shadow, COLOR_BTNSHADOW);
        FillSys(dc, light, COLOR_BTNHIGHLIGHT);
    } else {
        FillSys(dc, client, COLOR_BTNFACE);
        if (kind == SS_LEFT || kind == SS_CENTER || kind == SS_RIGHT) {
            std::string text(size_t(GetWindowTextLength(hwnd)) + 1, '\0');
            text.resize(size_t(std::max(0, GetWindowText(hwnd, text.data(), int(text.size())))));
            UINT format = DT_WORDBREAK | (style & SS_NOPREFIX ? DT_NOPREFIX : 0) |
                          (kind == SS_CENTER  ? DT_CENTER
                           : kind == SS_RIGHT ? DT_RIGHT
                                              : DT_LEFT);
            ControlText(dc, States().Of(hwnd).font, text.c_str(), client, format,
                        IsWindowEnabled(hwnd), GetSysColor(COLOR_WINDOWTEXT));
        } else if (kind == SS_ICON) {
            if (HICON icon = IconOf(hwnd)) DrawIcon(dc, 0, 0, icon);
        }
    }
    EndPaint(hwnd, &ps);
}

LRESULT StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            if ((DWORD(GetWindowLong(hwnd, GWL_STYLE)) & 0x1F) == SS_ICON) {
                SIZE size;
                if (HICON icon = IconOf(hwnd); icon && IconPictureSize(icon, &size))
                    SetWindowPos(hwnd, nullptr, 0, 0, size.cx, size.cy,
                                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            }
            break;
        case WM_PAINT:
            Paint(hwnd);
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_SETFONT:
            States().Of(hwnd).font = reinterpret_cast<HFONT>(wParam);
            if (lParam) InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(States().Of(hwnd).font);
        case WM_SETTEXT:
        case WM_ENABLE: {
            LRESULT r = DefWindowProc(hwnd, message, wParam, lParam);
            InvalidateRect(hwnd, nullptr, FALSE);
            return message == WM_SETTEXT ? r : 0;
        }
        case WM_GETDLGCODE:
            return DLGC_STATIC;
        case WM_NCDESTROY:
            States().Forget(hwnd);
            break;
        default:
            break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

WNDPROC StaticClassProc() {
    return StaticProc;
}

}  // namespace lumen::platform
