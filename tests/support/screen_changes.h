// How much of a rectangle differs between two screenshots, for runs that check what a step
// changed on the screen.
#pragma once

#include <cstddef>

#include "platform/backend/png_writer.h"

namespace lumen::test {

// Pixel components (one per pixel of an indexed picture, three of a colour one) that differ
// between the two screenshots inside left, top (inclusive) to right, bottom (exclusive).
inline int ChangedPixels(const lumen::backend::PngImage& a, const lumen::backend::PngImage& b,
                         int left, int top, int right, int bottom) {
    const int stride = a.indexed ? 1 : 3;
    int changed = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            const size_t i = (size_t(y) * size_t(a.width) + size_t(x)) * size_t(stride);
            for (int c = 0; c < stride; ++c)
                changed += a.pixels[i + size_t(c)] != b.pixels[i + size_t(c)];
        }
    return changed;
}

}  // namespace lumen::test
