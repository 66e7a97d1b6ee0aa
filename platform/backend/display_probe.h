// Whether the desktop's display is there, asked without SDL: for a program whose window module
// cannot be opened, which must tell a broken installation from a machine without a display.
#pragma once

namespace lumen::backend {

// True when DISPLAY names an X server that takes connections, or WAYLAND_DISPLAY a Wayland
// compositor that does. An X server on another host counts as there: only SDL could tell.
bool DisplayIsThere();
// True when WAYLAND_DISPLAY names a Wayland compositor that takes connections.
bool WaylandIsThere();

}  // namespace lumen::backend
