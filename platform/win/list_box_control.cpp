// The "LISTBOX" class: a list of texts in a sunken white box, sorted with LBS_SORT, telling its
// parent LBN_SELCHANGE (and LBN_DBLCLK) with LBS_NOTIFY when the user changes the selection with
// the mouse or the arrow keys. The list scrolls to keep the selection in view; it draws no scroll
// bar of its own. With LBS_MULTIPLESEL a click toggles an item; with LBS_EXTENDEDSEL a click
// selects one item, Ctrl+click toggles one, Shift+click and dragging with the button held select
// the run from the anchor. Either keeps a caret, the item with the focus dots.
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win/control_drawing.h"
#include "platform/win/device_context.h"
#include "platform/win/dialog_controls.h"
#include "platform/win/input.h"
#include "platform/win/message_queue.h"
#include "platform/win/text_drawing.h"
#include "platform/win/virtual_keys.h"
#include "platform/win/window.h"

namespace lumen::platform {
namespace {

// One row of the list: its text, the value stored by LB_SETITEMDATA, and a selected flag that is
// read and written only when the list has LBS_MULTIPLESEL or LBS_EXTENDEDSEL. A single-selection
// list keeps its choice in ListState::selected instead.
struct Item {
    std::string text;
    ULONG_PTR data = 0;
    bool selected = false;  // multiple selection only
};

// Everything the control keeps, one per window. Indexes are positions in items, and -1 means none.
// top is the index of the first row drawn, so scrolling changes only top. redraw follows
// WM_SETREDRAW.
struct ListState {
    std::vector<Item> items;
    int selected = -1;  // single selection only
    int caret = -1;     // multiple selection only
    int anchor = -1;    // where an extended selection's run starts
    int top = 0;        // the first item shown
    bool redraw = true;
    HFONT font = nullptr;
};

// True for either multiple style. It decides whether the per-item flags and the caret are used, or
// the single selected index.
bool IsMultiple(HWND hwnd) {
    return (GetWindowLong(hwnd, GWL_STYLE) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
}

// The per-window states live in one map that is allocated on first use and never deleted.
PerWindow<ListState>& States() {
    static auto* states = new PerWindow<ListState>;
    return *states;
}

// Width in pixels of the sunken frame, which ItemAt and VisibleItems subtract.
constexpr int kBorder = 2;

// Measures the row height with the control's font, or with the default control font when none is
// set. The device context's previous font is restored before it is released. The result is at
// least 1, so callers can divide by it.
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

// Counts the whole rows that fit, at least one. Example: a client height of 100 leaves 96 inside
// the border, which at 16 pixels a row gives 6.
int VisibleItems(HWND hwnd) {
    RECT client;
    GetClientRect(hwnd, &client);
    return std::max(1, int(client.bottom - 2 * kBorder) / ItemHeight(hwnd));
}

// Scrolls as little as possible so that index shows. With 6 visible rows, top 0 and index 8, top
// becomes 8 - 6 + 1 = 3. An index above top becomes the new top. A negative index changes nothing.
void KeepInView(HWND hwnd, ListState& s, int index) {
    if (index < 0) return;
    int visible = VisibleItems(hwnd);
    if (index < s.top) s.top = index;
    if (index >= s.top + visible) s.top = index - visible + 1;
}

void KeepSelectionInView(HWND hwnd, ListState& s) {
    KeepInView(hwnd, s, s.selected);
}

void Paint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT client;
    GetClientRect(hwnd, &client);
    RECT inside = Frame3d(dc, client, Relief::Sunken);
    FillSys(dc, inside, COLOR_WINDOW);
    const ListState s = States().Of(hwnd);
    // With WM_SETREDRAW off, the frame and background are still painted, but no rows.
    if (!s.redraw) {
        EndPaint(hwnd, &ps);
        return;
    }
    const bool multiple = IsMultiple(hwnd);
    // The focus dots go on the caret in a multiple-selection list and on the selection otherwise.
    const int focused = multiple ? s.caret : s.selected;
    int height = ItemHeight(hwnd);
    bool enabled = IsWindowEnabled(hwnd);
    // Rows start at top. The loop stops at the first row whose top edge falls below the box, and
    // the last row drawn is cut at the bottom edge.
    for (int i = s.top; i < int(s.items.size()); ++i) {
        int y = inside.top + (i - s.top) * height;
        if (y >= inside.bottom) break;
        RECT row{inside.left, y, inside.right, std::min<LONG>(y + height, inside.bottom)};
        bool selected = multiple ? s.items[size_t(i)].selected : i == s.selected;
        if (selected) FillSys(dc, row, COLOR_HIGHLIGHT);
        RECT text = row;
        text.left += 2;
        ControlText(dc, s.font, s.items[size_t(i)].text.c_str(), text,
                    DT_LEFT | DT_SINGLELINE | DT_NOPREFIX, enabled,
                    GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        // The dots show only while the control has the keyboard focus; WM_SETFOCUS and
        // WM_KILLFOCUS repaint to add or remove them.
        if (i == focused && GetFocus() == hwnd) FocusDots(dc, row);
    }
    EndPaint(hwnd, &ps);
}

// Tells the parent only when the style has LBS_NOTIFY. It sends WM_COMMAND with the control id in
// the low word, the code in the high word and the control as lParam. SendMessage runs the parent's
// handler before this returns.
void Notify(HWND hwnd, WORD code) {
    if (!(GetWindowLong(hwnd, GWL_STYLE) & LBS_NOTIFY)) return;
    SendMessage(GetParent(hwnd), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), code),
                reinterpret_cast<LPARAM>(hwnd));
}

// The user moved the selection.
void Choose(HWND hwnd, int index) {
    ListState& s = States().Of(hwnd);
    // An empty list has nothing to select.
    if (s.items.empty()) return;
    // Clamping lets key handlers pass raw targets: -5 from Page Up becomes 0, and one past the end
    // becomes the last index.
    index = std::clamp(index, 0, int(s.items.size()) - 1);
    // Choosing the current item again, as with Down on the last row, neither repaints nor
    // notifies.
    if (index == s.selected) return;
    // The state changes before Notify, so a parent that asks LB_GETCURSEL in its handler sees the
    // new index.
    s.selected = index;
    KeepSelectionInView(hwnd, s);
    InvalidateRect(hwnd, nullptr, FALSE);
    Notify(hwnd, LBN_SELCHANGE);
}

// The item at a client y (beyond the last item: an index past the end; above the first: -1).
int ItemAt(HWND hwnd, const ListState& s, int clientY) {
    // Example: with top 3 and rows of 16, a click at y 40 gives 3 + 38 / 16 = 5. Callers check the
    // result against the item count.
    int y = clientY - kBorder;
    return y < 0 ? -1 : s.top + y / ItemHeight(hwnd);
}

// Only the items from the anchor to index are selected; the caret goes to index.
void SelectRun(HWND hwnd, ListState& s, int index) {
    // Example: anchor 2 and index 5 select items 2 through 5 and clear all others. Dragging back
    // to 1 then selects 1 through 2.
    const int low = std::min(s.anchor, index), high = std::max(s.anchor, index);
    bool changed = false;
    for (int i = 0; i < int(s.items.size()); ++i) {
        const bool want = i >= low && i <= high;
        // changed records whether any flag or the caret moved, so a drag that stays on one row
        // sends no LBN_SELCHANGE.
        changed |= s.items[size_t(i)].selected != want;
        s.items[size_t(i)].selected = want;
    }
    changed |= s.caret != index;
    s.caret = index;
    KeepInView(hwnd, s, index);
    InvalidateRect(hwnd, nullptr, FALSE);
    if (changed) Notify(hwnd, LBN_SELCHANGE);
}

// A click on an item of a multiple-selection list, with the keys of the mouse message.
void ClickMultiple(HWND hwnd, int index, WPARAM keys) {
    ListState& s = States().Of(hwnd);
    const bool extended = (GetWindowLong(hwnd, GWL_STYLE) & LBS_EXTENDEDSEL) != 0;
    // Shift+click with an anchor extends the run and keeps the anchor. The caller has already
    // checked that index is an item.
    if (extended && (keys & MK_SHIFT) && s.anchor >= 0) {
        SelectRun(hwnd, s, index);
        return;
    }
    // LBS_MULTIPLESEL always toggles. LBS_EXTENDEDSEL toggles only with Ctrl, and otherwise leaves
    // just this item selected.
    if (!extended || (keys & MK_CONTROL)) {
        s.items[size_t(index)].selected = !s.items[size_t(index)].selected;
    } else {
        for (Item& item : s.items)
            item.selected = false;
        s.items[size_t(index)].selected = true;
    }
    // The click moves both caret and anchor, so the next Shift+click or drag runs from here.
    s.caret = s.anchor = index;
    KeepInView(hwnd, s, index);
    InvalidateRect(hwnd, nullptr, FALSE);
    Notify(hwnd, LBN_SELCHANGE);
}

LRESULT Insert(HWND hwnd, int index, LPCSTR text, bool sorted) {
    ListState& s = States().Of(hwnd);
    // Null text inserts an empty item.
    std::string item = text ? text : "";
    // upper_bound with a case-insensitive compare places the text after every equal one. With
    // "apple", "Banana" and "cherry", inserting "banana" goes to index 2.
    if (sorted)
        index = int(std::upper_bound(s.items.begin(), s.items.end(), item,
                                     [](const std::string& a, const Item& b) {
                                         return ::strcasecmp(a.c_str(), b.text.c_str()) < 0;
                                     }) -
                    s.items.begin());
    else if (index < 0 || index > int(s.items.size()))
        index = index < 0 ? int(s.items.size()) : -1;
    // Unsorted, a negative index appends, an index equal to the count also appends, and an index
    // past the end is refused.
    if (index < 0) return LB_ERR;
    s.items.insert(s.items.begin() + index, Item{std::move(item), 0, false});
    // The selection and caret at or after the insertion point move down by one, so they still
    // point to the same item.
    if (s.selected >= index) ++s.selected;
    if (s.caret >= index) ++s.caret;
    InvalidateRect(hwnd, nullptr, FALSE);
    return index;
}

LRESULT ListBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT:
            Paint(hwnd);
            return 0;
        // Paint fills the whole box itself, so the default erase is skipped.
        case WM_ERASEBKGND:
            return 1;
        case WM_SETFONT:
            States().Of(hwnd).font = reinterpret_cast<HFONT>(wParam);
            // A nonzero lParam asks for a repaint now.
            if (lParam) InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(States().Of(hwnd).font);
        // Gray text and the focus dots depend on these states, so the control repaints.
        case WM_ENABLE:
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        case LB_ADDSTRING:
            // LB_ADDSTRING sorts only with LBS_SORT; LB_INSERTSTRING always inserts at the given
            // position.
            return Insert(hwnd, -1, reinterpret_cast<LPCSTR>(lParam),
                          GetWindowLong(hwnd, GWL_STYLE) & LBS_SORT);
        case LB_INSERTSTRING:
            return Insert(hwnd, int(wParam), reinterpret_cast<LPCSTR>(lParam), false);
        case LB_DELETESTRING: {
            ListState& s = States().Of(hwnd);
            int index = int(wParam);
            if (index < 0 || index >= int(s.items.size())) return LB_ERR;
            s.items.erase(s.items.begin() + index);
            // Deleting the selected item clears the selection; a selection after it shifts up by
            // one.
            if (s.selected == index)
                s.selected = -1;
            else if (s.selected > index)
                --s.selected;
            // A caret or anchor past the deleted item shifts up. One that pointed at the deleted
            // last item moves to the new last item, or to -1 when the list is now empty.
            if (s.caret > index || s.caret >= int(s.items.size())) --s.caret;
            if (s.anchor > index || s.anchor >= int(s.items.size())) --s.anchor;
            // Keeps top within the list, or 0 when the list is empty.
            s.top = std::min(s.top, std::max(0, int(s.items.size()) - 1));
            InvalidateRect(hwnd, nullptr, FALSE);
            // Answers the number of items left.
            return LRESULT(s.items.size());
        }
        case LB_RESETCONTENT: {
            ListState& s = States().Of(hwnd);
            s.items.clear();
            s.selected = s.caret = s.anchor = -1;
            s.top = 0;
            InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        }
        case LB_SETCURSEL: {
            ListState& s = States().Of(hwnd);
            int index = int(wParam);
            // Any out-of-range index, -1 included, clears the selection and answers LB_ERR.
            // Nothing is sent to the parent for a change made by message.
            bool valid = index >= 0 && index < int(s.items.size());
            s.selected = valid ? index : -1;
            KeepSelectionInView(hwnd, s);
            InvalidateRect(hwnd, nullptr, FALSE);
            return valid ? index : LB_ERR;
        }
        case LB_GETCURSEL:
            return States().Of(hwnd).selected;
        case LB_SETSEL: {
            if (!IsMultiple(hwnd)) return LB_ERR;
            ListState& s = States().Of(hwnd);
            // lParam is the item and wParam says whether to select it; -1 sets every item. Only a
            // real item moves the caret and anchor. The parent gets no notification.
            int index = int(lParam);
            if (index < -1 || index >= int(s.items.size())) return LB_ERR;
            for (int i = 0; i < int(s.items.size()); ++i)
                if (index == -1 || i == index) s.items[size_t(i)].selected = wParam != 0;
            if (index >= 0) s.caret = s.anchor = index;
            InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        }
        case LB_GETSEL: {
            const ListState& s = States().Of(hwnd);
            int index = int(wParam);
            if (index < 0 || index >= int(s.items.size())) return LB_ERR;
            return IsMultiple(hwnd) ? s.items[size_t(index)].selected : index == s.selected;
        }
        case LB_GETSELCOUNT:
        case LB_GETSELITEMS: {
            if (!IsMultiple(hwnd)) return LB_ERR;
            const ListState& s = States().Of(hwnd);
            int* out = reinterpret_cast<int*>(lParam);
            // The count and the list share one loop. room is 0 for the count, whose loop never
            // breaks because the room check is skipped. Example: room 2 with items 1, 4 and 7
            // selected writes 1 and 4 and returns 2.
            int room = message == LB_GETSELITEMS ? int(wParam) : 0;
            if (message == LB_GETSELITEMS && !out) return LB_ERR;
            int count = 0;
            for (int i = 0; i < int(s.items.size()); ++i) {
                if (!s.items[size_t(i)].selected) continue;
                if (message == LB_GETSELITEMS) {
                    if (count == room) break;
                    out[count] = i;
                }
                ++count;
            }
            return count;
        }
        case LB_SETCARETINDEX: {
            ListState& s = States().Of(hwnd);
            int index = int(wParam);
            if (index < 0 || index >= int(s.items.size())) return LB_ERR;
            // Only a multiple-selection list has a caret of its own to set.
            if (!IsMultiple(hwnd)) return LB_ERR;
            s.caret = index;
            KeepInView(hwnd, s, index);
            InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        }
        case LB_GETCARETINDEX: {
            const ListState& s = States().Of(hwnd);
            // A single-selection list reports its selection as the caret.
            return IsMultiple(hwnd) ? s.caret : s.selected;
        }
        case LB_GETITEMHEIGHT:
            return ItemHeight(hwnd);
        case WM_SETREDRAW:
            // Turning redraw off keeps Paint from drawing rows. Turning it back on does not
            // repaint by itself.
            States().Of(hwnd).redraw = wParam != 0;
            return 0;
        case LB_GETCOUNT:
            return LRESULT(States().Of(hwnd).items.size());
        case LB_GETTEXTLEN:
        case LB_GETTEXT: {
            const ListState& s = States().Of(hwnd);
            int index = int(wParam);
            if (index < 0 || index >= int(s.items.size())) return LB_ERR;
            const std::string& text = s.items[size_t(index)].text;
            // LB_GETTEXT copies the text with its terminator into the caller's buffer. Both
            // messages answer the length without the terminator.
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
            // The search starts after wParam and wraps around. A wParam outside the list, -1
            // included, starts at 0. Example: with 5 items, wParam 2 checks 3, 4, 0, 1, 2. The
            // comparison ignores case, and an empty list skips the loop.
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
            // In a dialog, arrow keys and characters come to the list instead of moving between
            // controls.
            return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case WM_KEYDOWN: {
            const ListState& s = States().Of(hwnd);
            int visible = VisibleItems(hwnd);
            // Keys move the single selection. Choose clamps every target and ignores a repeat.
            int current = s.selected;
            switch (wParam) {
                case VK_UP:
                case VK_LEFT:
                    // With nothing selected, Up and Down both choose item 0, since Down gives -1 +
                    // 1.
                    Choose(hwnd, current < 0 ? 0 : current - 1);
                    return 0;
                case VK_DOWN:
                case VK_RIGHT:
                    Choose(hwnd, current + 1);
                    return 0;
                case VK_PRIOR:
                    // A page moves visible - 1 rows, so one row stays in sight: from 10 with 6
                    // visible, Page Up goes to 5. With no selection the page starts from 0.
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
            // Other keys go on to DefWindowProc.
            break;
        }
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            // Focus comes first, so the repaint that follows shows the dots.
            SetFocus(hwnd);
            const ListState& s = States().Of(hwnd);
            int index = ItemAt(hwnd, s, GET_Y_LPARAM(lParam));
            // Clicks below the last item or in the top border change nothing.
            if (index >= 0 && index < int(s.items.size())) {
                if (IsMultiple(hwnd)) {
                    ClickMultiple(hwnd, index, wParam);
                    // Capture keeps mouse moves coming while dragging, even outside the control,
                    // until WM_LBUTTONUP releases it.
                    SetCapture(hwnd);
                } else {
                    Choose(hwnd, index);
                }
                // A double click selects the item first, so LBN_DBLCLK follows the selection
                // change.
                if (message == WM_LBUTTONDBLCLK) Notify(hwnd, LBN_DBLCLK);
            }
            return 0;
        }
        case WM_MOUSEMOVE: {
            // Dragging with the button held extends an extended selection to the item under the
            // pointer (the first or last one beyond the ends).
            if (GetCapture() != hwnd || !(GetWindowLong(hwnd, GWL_STYLE) & LBS_EXTENDEDSEL)) break;
            ListState& s = States().Of(hwnd);
            // Without an anchor, which a click or LB_SETSEL sets, there is no run to extend.
            if (s.items.empty() || s.anchor < 0) return 0;
            int index =
                std::clamp(ItemAt(hwnd, s, GET_Y_LPARAM(lParam)), 0, int(s.items.size()) - 1);
            SelectRun(hwnd, s, index);
            return 0;
        }
        case WM_LBUTTONUP:
            if (GetCapture() == hwnd) ReleaseCapture();
            return 0;
        case WM_NCDESTROY:
            // The state is dropped here, and DefWindowProc still runs afterwards.
            States().Forget(hwnd);
            break;
        default:
            break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

// Returns the window procedure for the class; everything else is reached through messages.
WNDPROC ListBoxClassProc() {
    return ListBoxProc;
}

}  // namespace lumen::platform
