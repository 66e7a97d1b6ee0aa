// Pixel helpers of the lobby runtime on the engine's pictures (by resource id): single pixels,
// fills, copies, comparisons and the two dissolves that elements appear and vanish with. A
// picture's pixels are top-down rows padded to 4 bytes (the stride).
#pragma once

#include <cstdint>
#include <vector>

#include "lobby/runtime/short_geometry.h"

// 0 stays 0 (transparent); any other colour has 10 added to its low byte, past the ten static
// colours at the start of the palette.
uint8_t PaletteIndex(int16_t colour);

// The scene rectangle is drawn again with the next frame; nothing for an empty one.
void MarkSceneRectDirty(const ShortRect& rect);

// The pixel at the point; 0 for a point outside the picture or a missing picture.
uint8_t GetPixel(int16_t id, ShortPoint point);
bool IsTransparentAt(int16_t id, ShortPoint point);
// (0, 0, width, height); all zero for a missing picture.
ShortRect ImageRect(int16_t id);
// Every byte of the pixel block, the row padding too, set to the colour (mapped: PaletteIndex).
void FillImage(int16_t id, int16_t colour, bool map);
// Copies the source rectangle into the target with its top-left at the point; mode 1 leaves
// transparent source pixels out. Whatever lies outside either picture is left out.
void CopyRect(int16_t sourceId, const ShortRect& source, int16_t targetId, ShortPoint point,
              int16_t mode);
// Same width and height and the same pixel bytes.
bool ImagesEqual(int16_t a, int16_t b);

// The byte positions of a pixel block of size bytes that step k of an n-step dissolve changes:
// size / n positions n apart from k, and one more when the next still lies inside. Over the n
// steps every byte is changed once. n below 1 counts as 1.
std::vector<int> DissolveStepPositions(int size, int n, int k);
// Over n steps in random order, delay ticks apart, makes the picture transparent; each step
// marks the picture's rectangle at the point (scene coordinates) dirty.
void DissolveOut(int16_t id, ShortPoint point, int16_t n, uint32_t delay);
// The same, copying the bytes at the same positions from the source picture; positions past the
// source's pixels are left as they are.
void DissolveIn(int16_t sourceId, int16_t targetId, ShortPoint point, int16_t n, uint32_t delay);
