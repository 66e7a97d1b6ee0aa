// The character of a key press for the lobby's key callback, and the modifier keys held down.
#pragma once

#include <cstdint>

#include "platform/win/types.h"

// The character the key makes, or 0. Shifted means Shift down XOR Caps Lock on; Caps Lock shifts
// digits and punctuation as well, as on a US keyboard. keypad: the number-pad operators give
// their characters whatever Num Lock says, and with Num Lock off the unextended pad keys give
// their digits. deleteKey: an extended Delete gives 127. keyData is the key message's lParam (bit
// 24: extended key).
int KeyToChar(UINT vk, int16_t keypad, int16_t deleteKey, LPARAM keyData);
// The same for the key message being handled now.
int KeyToChar(UINT vk, int16_t keypad, int16_t deleteKey);

// 1 when Ctrl is down, plus 2 when Alt is.
int16_t ModifierMask();
bool IsCtrlDown();
bool IsAltDown();
