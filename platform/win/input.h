// Keyboard and mouse state: key states, mouse capture and the cursor position, and the cursor
// shapes (LoadCursor, SetCursor, ShowCursor).
#pragma once

#include "platform/win/geometry.h"
#include "platform/win/messages.h"
#include "platform/win/types.h"
#include "platform/win/virtual_keys.h"

SHORT GetAsyncKeyState(int vk);  // 0x8000 while down, bit 0 when pressed since the last call
SHORT GetKeyState(int vk);       // 0x8000 while down, bit 0 the toggle state
HWND SetCapture(HWND hwnd);
BOOL ReleaseCapture();
HWND GetCapture();
// Swaps the meaning of the left and right buttons (or puts them back); whether they were swapped.
// GetSystemMetrics(SM_SWAPBUTTON) tells; GetAsyncKeyState keeps answering for the physical buttons.
BOOL SwapMouseButton(BOOL swap);
BOOL GetCursorPos(POINT* point);
BOOL SetCursorPos(int x, int y);

// Predefined cursors (LoadCursor with no instance).
inline const char* const IDC_ARROW = reinterpret_cast<const char*>(32512);
inline const char* const IDC_IBEAM = reinterpret_cast<const char*>(32513);
inline const char* const IDC_WAIT = reinterpret_cast<const char*>(32514);
inline const char* const IDC_CROSS = reinterpret_cast<const char*>(32515);
inline const char* const IDC_UPARROW = reinterpret_cast<const char*>(32516);
inline const char* const IDC_SIZEALL = reinterpret_cast<const char*>(32646);
inline const char* const IDC_NO = reinterpret_cast<const char*>(32648);
inline const char* const IDC_APPSTARTING = reinterpret_cast<const char*>(32650);
inline const char* MAKEINTRESOURCE(int id) {
    return reinterpret_cast<const char*>(static_cast<uintptr_t>(static_cast<WORD>(id)));
}
inline bool IS_INTRESOURCE(const char* name) {
    return (reinterpret_cast<uintptr_t>(name) >> 16) == 0;
}

HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name);
HCURSOR SetCursor(HCURSOR cursor);  // answers the previous one
HCURSOR GetCursor();
int ShowCursor(BOOL show);  // the display counter after the change; shown while >= 0
BOOL DestroyCursor(HCURSOR cursor);

void MessageBeep(UINT type);

constexpr UINT MAPVK_VK_TO_CHAR = 2;
// Only MAPVK_VK_TO_CHAR: the unshifted character of the key on a US keyboard (letters in upper
// case, the number pad's digits whatever Num Lock says), 0 for a key that makes none. Other mapping types answer 0.
UINT MapVirtualKey(UINT code, UINT mapType);

namespace lumen::platform {
// The character a key makes (for WM_CHAR), with the shift and control state now; 0 for none.
int CharacterForKey(UINT vk);
// The character that Shift makes of an unshifted one on a US keyboard ('1' gives '!', '[' gives
// '{'); any other character unchanged.
int UsShiftedCharacter(int c);
bool MouseButtonsSwapped();
// Keeps GetKeyState in step with the input messages the program takes.
void NoteInputTaken(const ::MSG& msg);
}  // namespace lumen::platform
