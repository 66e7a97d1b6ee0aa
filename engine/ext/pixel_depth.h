// 8-bit picture pixels in the display's own pixel format, for bitmaps of the screen's depth.
#pragma once

#include <cstdint>

#include "platform/win/types.h"

// Writes each pixel's palette colour (palette: 256 red, green, blue triples) in the format of
// bitsPerPixel into output, then hands the bytes to the bitmap (SetBitmapBits): 8 bits the
// indices themselves, 16 bits one little-endian word of five bits red, six green and five blue,
// 24 bits blue, green, red bytes, 32 bits blue, green, red and 0. Output holds count pixels of
// that format. Any other depth writes and sets nothing.
void ConvertPixelsToDepth(int bitsPerPixel, const uint8_t* palette, HBITMAP bitmap,
                          const uint8_t* pixels, uint8_t* output, int count);
