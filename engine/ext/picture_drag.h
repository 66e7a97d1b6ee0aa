// Dragging plain pictures with the mouse, started from a click callback while the button is down
// (the drag controller's kinds 2 and 3): a new copy of an image, or a static taken from its place.
// The picture moves inside the zone of spot a (and of spot b unless its item number is 0), the
// mouse allowed bound pixels beyond them (32767: no limit); the callback sees each move with the
// mouse point relative to the scene origin. An accepted drop leaves a static where the picture
// was left.
#pragma once

#include <cstdint>

class CLumStatic;

using PictureDragCallback = int16_t (*)(int16_t x, int16_t y);

// A new picture of the image, its top-left starting at (x, y) of the scene. The new static's
// number, or 0.
int16_t DragImage(int16_t imageId, int16_t x, int16_t y, int16_t spotA, int16_t spotB,
                  int16_t bound, PictureDragCallback callback);
// The static, taken out of the list for the drag. Its new number, or 0 when it was taken away.
int16_t DragStatic(CLumStatic* item, int16_t spotA, int16_t spotB, int16_t bound,
                   PictureDragCallback callback);
// 1 when the last drop was accepted, 0 when it was refused.
int16_t DragResult();
