// The view shake: the engine's view jolts inside the main frame, as a jolt of the whole picture.
#pragma once

#include <cstdint>

// count times: the view's top moves down pixels below its home, then up pixels above it, then
// home, the frame repainted after each move and ticks engine ticks waited after it. The waits
// run on the clock alone: no message is handled and no engine tick runs meanwhile. Nothing for a
// count of 0 or below, or without a main frame and view.
void ShakeView(int16_t count, int16_t down, int16_t up, int16_t ticks);
