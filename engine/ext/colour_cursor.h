// The lobby's colour pointers: a 'CUR' item names a picture of the archive and a hot spot; the
// engine shows the pointer made of it while it is not busy (the normal pointer) or while it is
// (the wait pointer). Nothing changes under Win32s.
#pragma once

#include <cstdint>

#include "platform/win/types.h"

// A non-zero id makes the pointer of that 'CUR' item the normal (or wait) pointer, shown at once
// when the engine is in that state, and destroys the one it replaces; an id whose pointer cannot
// be made changes nothing. Id 0 goes back to the system's arrow (or hourglass).
void SetColourCursor(int16_t normalId, int16_t waitId);

// The pointer of a 'CUR' item: its picture cut to 32 x 32 (index 0 and the rest of the block
// show through), in the display palette's colours at the screen's depth, with the item's hot
// spot. Null when the archive, the item or the picture is missing or the pointer cannot be made.
HCURSOR MakeColourCursor(int16_t cursorId);
