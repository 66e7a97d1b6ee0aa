/*
 * Gives dialogs their keyboard handling and control helpers from one list: the dialog's children
 * in creation order. Tab order, radio groups and the arrow keys all walk that list, cut into
 * groups at WS_GROUP controls and limited to visible, enabled ones. IsDialogMessage asks the
 * focused control what it wants through WM_GETDLGCODE. It then moves the focus, presses a button
 * through WM_COMMAND, or dispatches the key.
 */
#include "platform/win/dialog_manager.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/win/input.h"
#include "platform/win/message_box.h"
#include "platform/win/message_queue.h"
#include "platform/win/window.h"

namespace lumen::platform {
namespace {

bool ClassIs(HWND hwnd, const char* name) {
    char buffer[32] = {};
    return GetClassName(hwnd, buffer, int(sizeof buffer)) > 0 && ::strcasecmp(buffer, name) == 0;
}

DWORD StyleOf(HWND hwnd) {
    return DWORD(GetWindowLong(hwnd, GWL_STYLE));
}

bool Usable(HWND hwnd) {
    // Hidden or disabled controls are passed over by Tab and arrow movement.
    return IsWindowVisible(hwnd) && IsWindowEnabled(hwnd);
}

}  // namespace

std::vector<HWND> DialogControls(HWND dialog) {
    // Children are kept top of the z-order first, and each new one goes on top: the order they
    // were made in is the reverse.
    std::vector<HWND> controls;
    for (HWND h = GetWindow(dialog, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
        controls.push_back(h);
    std::reverse(controls.begin(), controls.end());
    return controls;
}

std::vector<HWND> ControlGroup(HWND control) {
    std::vector<HWND> all = DialogControls(GetParent(control));
    auto at = std::find(all.begin(), all.end(), control);
    if (at == all.end()) return {};
    auto first = at;
    // A group runs from the nearest WS_GROUP control at or before this one up to, not including,
    // the next one; styles [G,-,-,G,-] and control 2 give controls 0 to 2.
    while (first != all.begin() && !(StyleOf(*first) & WS_GROUP))
        --first;
    auto last = at + 1;
    while (last != all.end() && !(StyleOf(*last) & WS_GROUP))
        ++last;
    return std::vector<HWND>(first, last);
}

bool IsRadioButton(HWND control) {
    DWORD type = StyleOf(control) & BS_TYPEMASK;
    return ClassIs(control, "BUTTON") && (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON);
}

bool IsPushButton(HWND control) {
    DWORD type = StyleOf(control) & BS_TYPEMASK;
    // An owner-drawn button counts as a push button.
    return ClassIs(control, "BUTTON") &&
           (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_OWNERDRAW);
}

}  // namespace lumen::platform

using namespace lumen::platform;

UINT GetDlgItemText(HWND dialog, int id, LPSTR buffer, int size) {
    HWND control = GetDlgItem(dialog, id);
    // A missing control still leaves an empty string in a usable buffer.
    if (!control) {
        if (buffer && size > 0) buffer[0] = '\0';
        return 0;
    }
    return UINT(std::max(0, GetWindowText(control, buffer, size)));
}

BOOL SetDlgItemText(HWND dialog, int id, LPCSTR text) {
    HWND control = GetDlgItem(dialog, id);
    return control ? SetWindowText(control, text) : FALSE;
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND control = GetDlgItem(dialog, id);
    return control ? SendMessage(control, message, wParam, lParam) : 0;
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
    HWND control = GetDlgItem(dialog, id);
    if (!control) return FALSE;
    SendMessage(control, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
    HWND control = GetDlgItem(dialog, id);
    return control ? UINT(SendMessage(control, BM_GETCHECK, 0, 0)) : 0;
}

BOOL CheckRadioButton(HWND dialog, int first, int last, int check) {
    // Fails only when the checked ID is missing; IDs in the range without a control are skipped.
    if (!GetDlgItem(dialog, check)) return FALSE;
    for (int id = first; id <= last; ++id)
        if (HWND control = GetDlgItem(dialog, id))
            SendMessage(control, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
    return TRUE;
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    std::vector<HWND> all = DialogControls(dialog);
    if (all.empty()) return nullptr;
    auto at = std::find(all.begin(), all.end(), control);
    size_t n = all.size();
    // For a control not in the list, the search starts at one end so the first step lands on the
    // first control going forward or the last going back; for n=4, forward starts at 3 and step 1
    // gives 0.
    size_t start = at == all.end() ? (previous ? 0 : n - 1) : size_t(at - all.begin());
    for (size_t step = 1; step <= n; ++step) {
        // At step n the index comes back to the start, so the control itself is tried last.
        size_t i = previous ? (start + n - step % n) % n : (start + step) % n;
        if ((StyleOf(all[i]) & WS_TABSTOP) && Usable(all[i])) return all[i];
    }
    return nullptr;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
    if (!control || GetParent(control) != dialog) return nullptr;
    std::vector<HWND> group = ControlGroup(control);
    auto at = std::find(group.begin(), group.end(), control);
    if (at == group.end()) return nullptr;
    size_t n = group.size(), start = size_t(at - group.begin());
    for (size_t step = 1; step <= n; ++step) {
        size_t i = previous ? (start + n - step) % n : (start + step) % n;
        if (Usable(group[i])) return group[i];
    }
    // When no member is usable, the control itself included, it is answered unchanged.
    return control;
}

BOOL IsDialogMessage(HWND dialog, MSG* msg) {
    // Only key messages for the dialog or its children are taken; the rest answer FALSE for the
    // caller to dispatch.
    if (!msg || !dialog || (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd))) return FALSE;
    if (msg->message < WM_KEYFIRST || msg->message > WM_KEYLAST) return FALSE;
    HWND focus = GetFocus();
    // A focus outside the dialog counts as none: no WM_GETDLGCODE is sent, and the code is 0.
    if (focus && focus != dialog && !IsChild(dialog, focus)) focus = nullptr;
    // Keys queued before the focus moved (a script's keys come together) go where the focus is
    // now, as keys taken from the queue do on the platform.
    if (focus) msg->hwnd = focus;
    LRESULT code =
        focus ? SendMessage(focus, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg)) : 0;
    auto dispatch = [&] {
        TranslateMessage(msg);
        DispatchMessage(msg);
        return TRUE;
    };
    // Key-ups, characters and the keys of a control that wants all keys are dispatched unchanged.
    if (msg->message != WM_KEYDOWN || (code & DLGC_WANTALLKEYS)) return dispatch();
    auto press = [&](int id) {
        HWND button = GetDlgItem(dialog, id);
        // A disabled button swallows the key with no command. A missing one still sends
        // WM_COMMAND, with a null control.
        if (button && !IsWindowEnabled(button)) return TRUE;
        SendMessage(dialog, WM_COMMAND, MAKEWPARAM(WORD(id), BN_CLICKED),
                    reinterpret_cast<LPARAM>(button));
        return TRUE;
    };
    switch (msg->wParam) {
        case VK_TAB: {
            if (code & DLGC_WANTTAB) break;
            bool back = GetKeyState(VK_SHIFT) < 0;
            HWND next = GetNextDlgTabItem(dialog, focus, back);
            // Into a group of radio buttons: the checked one takes the focus.
            if (next && IsRadioButton(next))
                for (HWND member : ControlGroup(next))
                    if (IsRadioButton(member) && Usable(member) &&
                        SendMessage(member, BM_GETCHECK, 0, 0) == BST_CHECKED)
                        next = member;
            if (next) SetFocus(next);
            return TRUE;
        }
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN: {
            if (!focus || (code & DLGC_WANTARROWS)) break;
            bool back = msg->wParam == VK_LEFT || msg->wParam == VK_UP;
            HWND next = GetNextDlgGroupItem(dialog, focus, back);
            if (next && next != focus) {
                SetFocus(next);
                // Arrowing onto an auto radio button checks it through BM_CLICK; plain radio
                // buttons only take the focus.
                if ((GetWindowLong(next, GWL_STYLE) & BS_TYPEMASK) == BS_AUTORADIOBUTTON &&
                    IsRadioButton(next))
                    SendMessage(next, BM_CLICK, 0, 0);
            }
            return TRUE;
        }
        case VK_RETURN: {
            LRESULT def = SendMessage(dialog, DM_GETDEFID, 0, 0);
            // Without DC_HASDEFID in the high word, Enter presses IDOK.
            return press(HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK);
        }
        case VK_ESCAPE:
            return press(IDCANCEL);
        default:
            break;
    }
    return dispatch();
}
