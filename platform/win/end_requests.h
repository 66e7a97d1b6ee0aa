// Ends asked of a program from outside it: a host signal that asks it to end, and the end of the
// program that started it. Both become WM_CLOSE for the program's main window, as the platform's
// "End task" closes a program, so the program ends as when it is closed.
#pragma once

#include "platform/win/types.h"

namespace lumen::platform {

// From now on SIGTERM, SIGINT and SIGHUP post WM_CLOSE to window (traced "signal <number>")
// instead of ending the program at once; a second signal of the same kind ends it as the host
// would. Started programs get the host's default handling back. False when the handlers could
// not be set.
bool CloseOnEndSignals(HWND window);

// The program was started by the program that owns starterWindow (which may have ended since):
// when that program ends, however it ends (killed, crashed), the shared display mode goes back to
// the desktop's if it is still switched (the starter switched it and can no longer restore it),
// and WM_CLOSE is posted to window. Nothing is watched when the starter still runs but is not
// this program's parent (a program started by hand); a starter that has already ended counts as
// ended now. Answers whether the watch was set or the close posted.
bool CloseWhenStarterEnds(HWND starterWindow, HWND window);

}  // namespace lumen::platform
