// Where the host window lies among the desktop's windows: brought to the front with the keyboard,
// or kept behind the others. Under X a window manager, when one runs, decides the stacking and
// the focus, so it is asked as a pager or a task bar asks it on a person's behalf; without one
// the window is raised, lowered and focused directly. Elsewhere SDL's own calls do what they can.
#pragma once

#include <chrono>

struct SDL_Window;

namespace lumen::backend {

// Raises the window above the others and gives it the keyboard. A window manager's
// focus-stealing prevention must let it through: the request comes from another program's
// wish (the doorman's), not from a click in this window.
void RaiseAndFocus(SDL_Window* window);

// How long a show waits for the window to be mapped, and after how long it asks again.
inline constexpr std::chrono::seconds kShowWithin{5};
inline constexpr std::chrono::milliseconds kAskAgainAfter{1000};

// Shows the window (SDL created it hidden). Under X the window is mapped here and waited for on
// the host's clock for at most kShowWithin, asked again every kAskAgainAfter: SDL's own show
// waits for the server's word that the window is mapped without a bound, and a window manager
// that starts at the same moment may never give it. False when the window is not mapped yet
// once the wait is over: SDL then learns of the map when it comes, and the program goes on.
// Elsewhere SDL shows it.
bool ShowMapped(SDL_Window* window);

// Puts the window under the others and asks a window manager to keep it below them (it still
// takes the focus when it is given it).
void KeepBelow(SDL_Window* window);

}  // namespace lumen::backend
