// SDL keys to the platform's virtual-key codes (VK_*).
#pragma once

#include <cstdint>

namespace lumen::backend {

// The virtual-key code of an SDL key, from its keycode (SDL_Keycode) and its scancode
// (SDL_Scancode); 0 for a key the suite has no use for.
//
// Letters follow the keyboard layout, as the platform's letter codes do (the key that types "a"
// on a French keyboard is 'A'); a layout without Latin letters falls back to the key's position.
// Digits follow the key's position, so the top row gives '0'-'9' on layouts where it types other
// characters unshifted. Left and right modifiers both give VK_SHIFT, VK_CONTROL and VK_MENU.
unsigned VirtualKeyForSdlKey(int32_t keycode, int scancode);

}  // namespace lumen::backend
