// Where the pointer is, for activity code that follows it. For switch users the pointer is where
// the scanner's highlight is: the point of the current scan target.
#pragma once

#include <cstdint>

#include "platform/win/geometry.h"

// The pointer's point in the main view's client coordinates. While switch scanning is on: the
// current scan target's point, or the scene origin when no target is current; scanning (may be
// null) then receives true. Otherwise the cursor position in the view.
POINT PointerClientPoint(bool* scanning);
// 1 while the primary mouse button (the right one when the buttons are swapped) is held down.
int16_t PrimaryButtonHeld();

// The pointer's point in scene coordinates (null outputs are skipped). While scanning, the answer
// is 1; otherwise 1 while the primary mouse button is held down, else 0.
int16_t GetPointerInScene(int16_t* x, int16_t* y);
int16_t GetPointerX();
int16_t GetPointerY();
