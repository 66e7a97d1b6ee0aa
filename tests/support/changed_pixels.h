// Comparing two screenshots of a run: how many pixel values differ inside a rectangle.
#pragma once

#include "platform/backend/png_writer.h"

namespace lumen::test {

// Pixel values (one per index, or three per colour) that differ between the two screenshots of
// one size inside the rectangle (right and bottom exclusive).
inline int ChangedPixels(const backend::PngImage& a, const backend::PngImage& b, int left, int top,
                         int right, int bottom) {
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
