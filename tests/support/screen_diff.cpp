/*
 * Counts the components that differ between two images inside a rectangle, indexing both images by
 * the first one's width and format.
 */
#include "tests/support/screen_diff.h"

#include <cstddef>

namespace lumen::test {

int ChangedPixels(const lumen::backend::PngImage& a, const lumen::backend::PngImage& b, int left,
                  int top, int right, int bottom) {
    // A colour pixel that differs in all three components counts three.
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
