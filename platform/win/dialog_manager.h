// The dialog manager: the calls on a dialog's controls by id, the tab and group order of its
// controls, and the dialog keyboard (IsDialogMessage): Tab and Shift+Tab move the focus among
// WS_TABSTOP controls, arrows move it within a WS_GROUP group (checking an auto radio button they
// land on), Enter presses the default push button (Space the focused one), Escape presses
// IDCANCEL. Tab order is the order the controls were made in.
#pragma once

#include <vector>

#include "platform/win/dialog_controls.h"
#include "platform/win/messages.h"
#include "platform/win/types.h"

// The dialog's default push button: DM_GETDEFID answers MAKELONG(id, DC_HASDEFID), or 0 when
// there is none; DM_SETDEFID makes wParam the default.
constexpr UINT DM_GETDEFID = WM_USER + 0;
constexpr UINT DM_SETDEFID = WM_USER + 1;
constexpr WORD DC_HASDEFID = 0x534B;

// The control's text; answers the characters copied (without the terminating zero, which is
// always written when size > 0). 0 for no such control.
UINT GetDlgItemText(HWND dialog, int id, LPSTR buffer, int size);
BOOL SetDlgItemText(HWND dialog, int id, LPCSTR text);
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);  // BST_* (0 for no such button)
// Checks `check` and clears every other button with an id from first to last.
BOOL CheckRadioButton(HWND dialog, int first, int last, int check);
// The next (or previous) enabled, visible WS_TABSTOP control after `control`, wrapping; the
// first one for a null control; null when there is none.
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
// The next (or previous) enabled, visible control of control's group, wrapping.
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);
// Handles a keyboard message for the dialog or one of its controls (TRUE: taken and dispatched);
// FALSE for other messages and other windows.
BOOL IsDialogMessage(HWND dialog, MSG* msg);

namespace lumen::platform {

// The dialog's controls in tab order.
std::vector<HWND> DialogControls(HWND dialog);
// The controls of control's group (from the WS_GROUP control that starts it up to the next),
// in tab order.
std::vector<HWND> ControlGroup(HWND control);
// Whether a control is a radio button (BUTTON with a radio style).
bool IsRadioButton(HWND control);
bool IsPushButton(HWND control);

}  // namespace lumen::platform
