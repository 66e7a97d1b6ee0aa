// The "LISTBOX" class: a single-selection list of texts in a sunken white box, sorted with
// LBS_SORT, telling its parent LBN_SELCHANGE (and LBN_DBLCLK) with LBS_NOTIFY when the user
// changes the selection with the mouse or the arrow keys. The list scrolls to keep the selection
// in view; it draws no scroll bar of its own.
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win/control_drawing.h"
#include "platform/win/device_context.h"
#include "platform/win/dialog_controls.h"
#include "platform/win/message_queue.h"
#include "platform/win/text_drawing.h"
#include "platform/win/virtual_keys.h"
#include "platform/win/window.h"

namespace lumen::platform {
namespace {

struct Item {
    std::string text;
    ULONG_PTR data = 0;
};

struct ListState {
    std::vector<Item> items;
    int selected = -1;
    int top = 0;  // the first item shown
    HFONT font = nullptr;
};

PerWindow<ListState>& States() {
    static auto* states = new PerWindow<ListState>;
    return *states;
}

constexpr int kBorder = 2;

int ItemHeight(HWND hwnd) {
    HDC dc = GetDC(hwnd);
    HGDIOBJ old =
        SelectObject(dc, States().Of(hwnd).font ? States().Of(hwnd).font : DefaultControlFont());
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    if (old) SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    return std::max<int>(1, tm.tmHeight);
}

int VisibleItems(HWND hwnd) {
    RECT client;
    GetClientRect(hwnd, &client);
    return std::max(1, int(client.bottom - 2 * kBorder) / ItemHeight(hwnd));
}

void KeepSelectionInView(HWND hwnd, ListState& s) {
    if (s.selected < 0) return;
    int visible = VisibleItems(hwnd);
    if (s.selected < s.top) s.top = s.selected;
    if (s.selected >= s.top + visible) s.top = s.selected - visible + 1;
}

void Paint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT client;
    GetClientRect(hwnd, &client);
    RECT inside = Frame3d(dc, client, Relief::Sunken);
    FillSys(dc, inside, COLOR_WINDOW);
    const ListState s = States().Of(hwnd);
    int height = ItemHeight(hwnd);
    bool enabled = IsWindowEnabled(hwnd);
    for (int i = s.top; i < int(s.items.size()); ++i) {
        int y = inside.top + (i - s.top) * height;
        if (y >= inside.bottom) break;
        RECT row{inside.left, y, inside.right, std::min<LONG>(y + height, inside.bottom)};
        bool selected = i == s.selected;
        if (selected) FillSys(dc, row, COLOR_HIGHLIGHT);
        RECT text = row;
        text.left += 2;
        ControlText(dc, s.font, s.items[size_t(i)].text.c_str(), text,
                    DT_LEFT | DT_SINGLELINE | DT_NOPREFIX, enabled,
                    GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        if (selected && GetFocus() == hwnd) FocusDots(dc, row);
    }
    EndPaint(hwnd, &ps);
}

void Notify(HWND hwnd, WORD code) {
    if (!(GetWindowLong(hwnd, GWL_STYLE) & LBS_NOTIFY)) return;
    SendMessage(GetParent(hwnd), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), code),
                reinterpret_cast<LPARAM>(hwnd));
}

// The user moved the selection.
void Choose(HWND hwnd, int index) {
    ListState& s = States().Of(hwnd);
    if (s.items.empty()) return;
    index = std::clamp(index, 0, int(s.items.size()) - 1);
    if (index == s.selected) return;
    s.selected = index;
    KeepSelectionInView(hwnd, s);
    InvalidateRect(hwnd, nullptr, FALSE);
    Notify(hwnd, LBN_SELCHANGE);
}

LRESULT Insert(HWND hwnd, int index, LPCSTR text, bool sorted) {
    ListState& s = States().Of(hwnd);
    std::string item = text ? text : "";
    if (sorted)
        index = int(std::upper_bound(s.items.begin(), s.items.end(), item,
                                     [](const std::string& a, const Item& b) {
                                         return ::strcasecmp(a.c_str(), b.text.c_str()) < 0;
                                     }) -
                    s.items.begin());
    else if (index < 0 || index > int(s.items.size()))
        index = index < 0 ? int(s.items.size()) : -1;
    if (index < 0) return LB_ERR;
    s.items.insert(s.items.begin() + index, Item{std::move(item), 0});
    if (s.selected >= index) ++s.selected;
    InvalidateRect(hwnd, nullptr, FALSE);
    return index;
}

LRESULT ListBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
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
        case WM_ENABLE:
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        case LB_ADDSTRING:
            return Insert(hwnd, -1, reinterpret_cast<LPCSTR>(lParam),
                          GetWindowLong(hwnd, GWL_STYLE) & LBS_SORT);
        case LB_INSERTSTRING:
            return Insert(hwnd, int(wParam), reinterpret_cast<LPCSTR>(lParam), false);
        case LB_DELETESTRING: {
            ListState& s = States().Of(hwnd);
            int index = int(wParam);
            if (index < 0 || index >= int(s.items.size())) return LB_ERR;
            s.items.erase(s.items.begin() + index);
            if (s.selected == index)
                s.selected = -1;
            else if (s.selected > index)
                --s.selected;
            s.top = std::min(s.top, std::max(0, int(s.items.size()) - 1));
            InvalidateRect(hwnd, nullptr, FALSE);
            return LRESULT(s.items.size());
        }
        case LB_RESETCONTENT: {
            ListState& s = States().Of(hwnd);
            s.items.clear();
            s.selected = -1;
            s.top = 0;
            InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        }
        case LB_SETCURSEL: {
            ListState& s = States().Of(hwnd);
            int index = int(wParam);
            bool valid = index >= 0 && index < int(s.items.size());
            s.selected = valid ? index : -1;
            KeepSelectionInView(hwnd, s);
            InvalidateRect(hwnd, nullptr, FALSE);
            return valid ? index : LB_ERR;
        }
        case LB_GETCURSEL:
            return States().Of(hwnd).selected;
        case LB_GETCOUNT:
            return LRESULT(States().Of(hwnd).items.size());
        case LB_GETTEXTLEN:
        case LB_GETTEXT: {
            const ListState& s = States().Of(hwnd);
            int index = int(wParam);
            if (index < 0 || index >= int(s.items.size())) return LB_ERR;
            const std::string& text = s.items[size_t(index)].text;
            if (message == LB_GETTEXT) {
                if (!lParam) return LB_ERR;
                std::memcpy(reinterpret_cast<char*>(lParam), text.c_str(), text.size() + 1);
            }
            return LRESULT(text.size());
        }
        case LB_FINDSTRINGEXACT: {
            const ListState& s = States().Of(hwnd);
            const char* wanted = reinterpret_cast<const char*>(lParam);
            if (!wanted) return LB_ERR;
            int n = int(s.items.size());
            int start = int(wParam);
            start = start >= 0 && start < n ? start + 1 : 0;
            for (int k = 0; k < n; ++k) {
                int i = (start + k) % n;
                if (::strcasecmp(s.items[size_t(i)].text.c_str(), wanted) == 0) return i;
            }
            return LB_ERR;
        }
        case LB_GETITEMDATA:
        case LB_SETITEMDATA: {
            ListState& s = States().Of(hwnd);
            int index = int(wParam);
            if (index < 0 || index >= int(s.items.size())) return LB_ERR;
            if (message == LB_GETITEMDATA) return LRESULT(s.items[size_t(index)].data);
            s.items[size_t(index)].data = ULONG_PTR(lParam);
            return 0;
        }
        case WM_GETDLGCODE:
            return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case WM_KEYDOWN: {
            const ListState& s = States().Of(hwnd);
            int visible = VisibleItems(hwnd);
            int current = s.selected;
            switch (wParam) {
                case VK_UP:
                case VK_LEFT:
                    Choose(hwnd, current < 0 ? 0 : current - 1);
                    return 0;
                case VK_DOWN:
                case VK_RIGHT:
                    Choose(hwnd, current + 1);
                    return 0;
                case VK_PRIOR:
                    Choose(hwnd, std::max(0, current) - visible + 1);
                    return 0;
                case VK_NEXT:
                    Choose(hwnd, std::max(0, current) + visible - 1);
                    return 0;
                case VK_HOME:
                    Choose(hwnd, 0);
                    return 0;
                case VK_END:
                    Choose(hwnd, int(s.items.size()) - 1);
                    return 0;
                default:
                    break;
            }
            break;
        }
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            SetFocus(hwnd);
            const ListState& s = States().Of(hwnd);
            int y = GET_Y_LPARAM(lParam) - kBorder;
            int index = y < 0 ? -1 : s.top + y / ItemHeight(hwnd);
            if (index >= 0 && index < int(s.items.size())) {
                Choose(hwnd, index);
                if (message == WM_LBUTTONDBLCLK) Notify(hwnd, LBN_DBLCLK);
            }
            return 0;
        }
        case WM_NCDESTROY:
            States().Forget(hwnd);
            break;
        default:
            break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

WNDPROC ListBoxClassProc() {
    return ListBoxProc;
}

}  // namespace lumen::platform
