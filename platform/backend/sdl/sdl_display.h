// The display SDL's video finds: whether it is one a person sees, and the size of its desktop.
#pragma once

#include <string>

#include "platform/backend/sdl/sdl_geometry.h"

struct SDL_Window;

namespace lumen::backend {

// Whether the video driver shows nothing and takes no input from a person (offscreen, dummy:
// tests and scripts use them).
bool ShowsNothing(const char* driver);

// Starts SDL's video (one more start: each is ended by SDL_QuitSubSystem). The process's first
// look at the display starts it once more for the rest of the process's life, so that the
// display is held from the first look to the window: an X server left without a client resets,
// and hangs up on whoever connects meanwhile. A display that is there but hangs up is tried again
// for a few seconds. False, with why, when no display is there, or when SDL could only fall back
// on a driver that shows nothing without SDL_VIDEODRIVER asking for it: a window there would leave
// the person who started the suite looking at nothing. A display that is there but refuses the
// program ends it (see EndForUnopenableDisplay), before it has started anything.
bool StartVideo(std::string* why);

// From now on, a thread of its own watches the connection through which the window shows, where
// nothing else would learn of its end: under Wayland SDL tells of the compositor's end only by a
// quit event, which otherwise follows the last window's close, and some of its waits on the
// compositor (the first word on a shown window) spin for ever once it has gone. When the
// compositor hangs up, the program ends as a display that goes away ends it (EndForLostDisplay).
// An X connection's failure reaches Xlib's handler of a lost connection instead.
void WatchConnection(SDL_Window* window);

// The size of the desktop of the first display, where the window opens, in its own pixels; an
// empty size when SDL's video finds no display (as StartVideo).
PixelSize RealDesktopSize();

}  // namespace lumen::backend
