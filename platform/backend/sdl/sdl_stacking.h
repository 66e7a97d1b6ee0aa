// Where the host window lies among the desktop's windows: brought to the front with the keyboard,
// or kept behind the others. Under X a window manager, when one runs, decides the stacking and
// the focus, so it is asked as a pager or a task bar asks it on a person's behalf; without one
// the window is raised, lowered and focused directly. Elsewhere SDL's own calls do what they can.
#pragma once

struct SDL_Window;

namespace lumen::backend {

// Raises the window above the others and gives it the keyboard. A window manager's
// focus-stealing prevention must let it through: the request comes from another program's
// wish (the doorman's), not from a click in this window.
void RaiseAndFocus(SDL_Window* window);

// Puts the window under the others and asks a window manager to keep it below them (it still
// takes the focus when it is given it).
void KeepBelow(SDL_Window* window);

}  // namespace lumen::backend
