/*
 * Maps a virtual key to the character the lobby sees. It checks number-pad digits first, then pad
 * operators, then the pad's cursor keys as digits, then letters and other keys under Shift and
 * Caps Lock, and the extended Delete last. It also reports Ctrl and Alt from the asynchronous key
 * state.
 */
#include "lobby/runtime/key_mapping.h"

#include "platform/afx/win_app.h"
#include "platform/win/input.h"

namespace {

bool Toggled(UINT vk) {
    // The low bit of GetKeyState is the key's toggle state, as for Num Lock and Caps Lock.
    return GetKeyState(static_cast<int>(vk)) & 1;
}

// The digit printed on a number-pad key that sends a cursor key while Num Lock is off.
int PadDigit(UINT vk) {
    switch (vk) {
        case VK_CLEAR:
            return '5';
        case VK_PRIOR:
            return '9';
        case VK_NEXT:
            return '3';
        case VK_END:
            return '1';
        case VK_HOME:
            return '7';
        case VK_LEFT:
            return '4';
        case VK_UP:
            return '8';
        case VK_RIGHT:
            return '6';
        case VK_DOWN:
            return '2';
        case VK_INSERT:
            return '0';
        case VK_DELETE:
            return '.';
        default:
            return 0;
    }
}

bool IsPadOperator(UINT vk) {
    return vk == VK_MULTIPLY || vk == VK_ADD || vk == VK_SUBTRACT || vk == VK_DIVIDE;
}

}  // namespace

int KeyToChar(UINT vk, int16_t keypad, int16_t deleteKey, LPARAM keyData) {
    const bool numLock = Toggled(VK_NUMLOCK);
    // Bit 24 of the key message's lParam marks an extended key; the pad's cursor keys are
    // unextended, the separate cursor block's are extended.
    const bool extended = (keyData >> 24) & 1;
    if (numLock && vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9)
        return static_cast<int>('0' + vk - VK_NUMPAD0);
    if (numLock && vk == VK_DECIMAL) return '.';
    if (IsPadOperator(vk))
        return keypad || numLock ? static_cast<int>(MapVirtualKey(vk, MAPVK_VK_TO_CHAR)) : 0;
    if (keypad && !numLock && !extended) {
        if (int digit = PadDigit(vk)) return digit;
    }

    // Shifted when exactly one of Shift down and Caps Lock on holds: with both, 'A' gives 'a'.
    const bool shifted = ((GetKeyState(VK_SHIFT) & 0x8000) != 0) != Toggled(VK_CAPITAL);
    if (vk >= 'A' && vk <= 'Z') return static_cast<int>(shifted ? vk : vk - 'A' + 'a');
    if (int c = static_cast<int>(MapVirtualKey(vk, MAPVK_VK_TO_CHAR)))
        return shifted ? lumen::platform::UsShiftedCharacter(c) : c;
    if (deleteKey && vk == VK_DELETE && extended) return 127;
    return 0;
}

int KeyToChar(UINT vk, int16_t keypad, int16_t deleteKey) {
    CWinApp* app = AfxGetApp();
    return KeyToChar(vk, keypad, deleteKey, app ? app->m_msgCur.lParam : 0);
}

bool IsCtrlDown() {
    return GetAsyncKeyState(VK_CONTROL) & 0x8000;
}

bool IsAltDown() {
    return GetAsyncKeyState(VK_MENU) & 0x8000;
}

int16_t ModifierMask() {
    return static_cast<int16_t>((IsCtrlDown() ? 1 : 0) | (IsAltDown() ? 2 : 0));
}
