// Comparing two screenshots of the same size pixel by pixel.
#pragma once

#include "platform/backend/png_writer.h"

namespace lumen::test {

// The colour components that differ between the screenshots inside the rectangle (right and
// bottom exclusive), which must lie inside both.
int ChangedPixels(const lumen::backend::PngImage& a, const lumen::backend::PngImage& b, int left,
                  int top, int right, int bottom);

}  // namespace lumen::test
