// The display SDL's video finds: whether it is one a person sees, and the size of its desktop.
#pragma once

#include <string>

#include "platform/backend/sdl/sdl_geometry.h"

namespace lumen::backend {

// Whether the video driver shows nothing and takes no input from a person (offscreen, dummy:
// tests and scripts use them).
bool ShowsNothing(const char* driver);

// Starts SDL's video (one more start: each is ended by SDL_QuitSubSystem). False, with why, when
// it does not start, or when SDL could only fall back on a driver that shows nothing without
// SDL_VIDEODRIVER asking for it: where no display opens, a window there would leave the person
// who started the suite looking at nothing.
bool StartVideo(std::string* why);

// The size of the desktop of the first display, where the window opens, in its own pixels; an
// empty size when SDL's video finds no display (as StartVideo).
PixelSize RealDesktopSize();

}  // namespace lumen::backend
