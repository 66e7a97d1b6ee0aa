// Copying rows of 8-bit pixels with index 0 transparent: each block of the row is merged with what
// lies below through a mask of its non-zero bytes, with no branch per pixel.
#pragma once

#include <cstddef>
#include <cstdint>

// `rows` rows of `width` pixels; each row starts `fromStep` and `toStep` bytes after the last.
void CopyOpaqueRows(uint8_t* to, std::ptrdiff_t toStep, const uint8_t* from,
                    std::ptrdiff_t fromStep, int width, int rows);

inline void CopyOpaquePixels(uint8_t* to, const uint8_t* from, int count) {
    CopyOpaqueRows(to, 0, from, 0, count, 1);
}
