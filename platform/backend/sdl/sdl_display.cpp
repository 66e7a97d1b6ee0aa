#include "platform/backend/sdl/sdl_display.h"

#include <SDL2/SDL.h>
#include <cstring>

namespace lumen::backend {

namespace {

// Whether SDL_VIDEODRIVER names the driver, alone or in its list.
bool AskedFor(const char* driver) {
    const char* hint = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (!hint || !driver) return false;
    const std::string list = std::string(",") + hint + ",";
    return list.find(std::string(",") + driver + ",") != std::string::npos;
}

}  // namespace

bool ShowsNothing(const char* driver) {
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

bool StartVideo(std::string* why) {
    // The platform layer owns the process's signals: Ctrl+C must not become a quit event.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A click that gives the window the focus acts as well, as on the platform the programs were
    // made for (a window manager giving the focus on a click would otherwise cost that click).
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (why) *why = SDL_GetError();
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (ShowsNothing(driver) && !AskedFor(driver)) {
        if (why) *why = "no display opens";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    return true;
}

PixelSize RealDesktopSize() {
    if (!StartVideo(nullptr)) return {};
    SDL_DisplayMode mode{};
    PixelSize size;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0) size = {mode.w, mode.h};
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return size;
}

}  // namespace lumen::backend
