/*
 * Turns an SDL key into a virtual-key code by trying rules in a fixed order: Latin letters by
 * keycode, top-row digits by scancode, fixed keys through a table, then other letter keys by
 * position.
 */
#include "platform/backend/sdl/sdl_keys.h"

#include <SDL2/SDL_keyboard.h>

#include "platform/win/virtual_keys.h"

namespace lumen::backend {

namespace {

struct KeyCode {
    SDL_Keycode sdl;
    unsigned vk;
};

// Keys that are the same on every layout.
constexpr KeyCode kNamedKeys[] = {
    {SDLK_F1, VK_F1},         {SDLK_F2, VK_F2},         {SDLK_F3, VK_F3},
    {SDLK_F4, VK_F4},         {SDLK_F5, VK_F5},         {SDLK_F6, VK_F6},
    {SDLK_F7, VK_F7},         {SDLK_F8, VK_F8},         {SDLK_F9, VK_F9},
    {SDLK_F10, VK_F10},       {SDLK_F11, VK_F11},       {SDLK_F12, VK_F12},
    {SDLK_SPACE, VK_SPACE},   {SDLK_RETURN, VK_RETURN}, {SDLK_KP_ENTER, VK_RETURN},
    {SDLK_ESCAPE, VK_ESCAPE}, {SDLK_TAB, VK_TAB},       {SDLK_BACKSPACE, VK_BACK},
    {SDLK_LEFT, VK_LEFT},     {SDLK_RIGHT, VK_RIGHT},   {SDLK_UP, VK_UP},
    {SDLK_DOWN, VK_DOWN},     {SDLK_HOME, VK_HOME},     {SDLK_END, VK_END},
    {SDLK_PAGEUP, VK_PRIOR},  {SDLK_PAGEDOWN, VK_NEXT}, {SDLK_INSERT, VK_INSERT},
    {SDLK_DELETE, VK_DELETE}, {SDLK_LSHIFT, VK_SHIFT},  {SDLK_RSHIFT, VK_SHIFT},
    {SDLK_LCTRL, VK_CONTROL}, {SDLK_RCTRL, VK_CONTROL}, {SDLK_LALT, VK_MENU},
    {SDLK_RALT, VK_MENU},
};

}  // namespace

unsigned VirtualKeyForSdlKey(int32_t keycode, int scancode) {
    // Letter keycodes are consecutive, so SDLK_c gives 'A' + 2 = 'C'.
    if (keycode >= SDLK_a && keycode <= SDLK_z) return unsigned('A' + (keycode - SDLK_a));
    // Digits are checked by scancode before any keycode, so SDL_SCANCODE_3 gives '1' + 2 = '3'
    // whatever the layout types there.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return unsigned('1' + (scancode - SDL_SCANCODE_1));
    // SDL's scancode for 0 follows 9 rather than preceding 1, hence its own test.
    if (scancode == SDL_SCANCODE_0) return unsigned('0');
    // A linear search, where the first match wins.
    for (const KeyCode& key : kNamedKeys) {
        if (key.sdl == keycode) return key.vk;
    }
    // A letter key whose layout types no Latin letter (Cyrillic, Greek, ...).
    if (keycode >= 0x80 && scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return unsigned('A' + (scancode - SDL_SCANCODE_A));
    // Keypad digits also end here, since their scancodes lie outside the top-row range.
    return 0;
}

}  // namespace lumen::backend
