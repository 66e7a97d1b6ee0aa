#include "platform/backend/sdl/sdl_geometry.h"

#include <algorithm>
#include <cstdint>

namespace lumen::backend {

namespace {

bool Empty(PixelSize size) {
    return size.width <= 0 || size.height <= 0;
}

// The largest size with `size`'s aspect that fits in `bounds` (at least 1 x 1).
PixelSize FitInside(PixelSize size, PixelSize bounds) {
    // Compare the two scales bounds.w / size.w and bounds.h / size.h without rounding.
    int64_t byWidth = int64_t(bounds.width) * size.height;
    int64_t byHeight = int64_t(bounds.height) * size.width;
    PixelSize fitted;
    if (byWidth <= byHeight) {
        fitted.width = bounds.width;
        fitted.height = int((int64_t(size.height) * bounds.width + size.width / 2) / size.width);
    } else {
        fitted.height = bounds.height;
        fitted.width = int((int64_t(size.width) * bounds.height + size.height / 2) / size.height);
    }
    fitted.width = std::clamp(fitted.width, 1, bounds.width);
    fitted.height = std::clamp(fitted.height, 1, bounds.height);
    return fitted;
}

// floor(a / b) for b > 0, also for negative a.
int64_t FloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

}  // namespace

PixelRect PictureRect(PixelSize output, PixelSize logical) {
    if (Empty(output) || Empty(logical)) return {};
    PixelSize shown = FitInside(logical, output);
    return {(output.width - shown.width) / 2, (output.height - shown.height) / 2, shown.width,
            shown.height};
}

int WholeScale(PixelRect picture, PixelSize logical) {
    if (Empty(logical)) return 1;
    return std::max(1, std::min(picture.width / logical.width, picture.height / logical.height));
}

ScreenPoint WindowToScreenPoint(PixelSize window, PixelSize output, PixelSize logical, int x,
                                int y) {
    PixelRect picture = PictureRect(output, logical);
    if (Empty(window) || picture.width <= 0 || picture.height <= 0) return {};
    // Window points to output pixels, then output pixels to screen pixels, each rounded down so
    // that every screen pixel owns exactly the window points over it.
    int64_t px = FloorDiv(int64_t(x) * output.width, window.width);
    int64_t py = FloorDiv(int64_t(y) * output.height, window.height);
    int64_t sx = FloorDiv((px - picture.x) * logical.width, picture.width);
    int64_t sy = FloorDiv((py - picture.y) * logical.height, picture.height);
    ScreenPoint point;
    point.inside = sx >= 0 && sy >= 0 && sx < logical.width && sy < logical.height;
    point.x = int(std::clamp<int64_t>(sx, 0, logical.width - 1));
    point.y = int(std::clamp<int64_t>(sy, 0, logical.height - 1));
    return point;
}

PixelSize RestoredWindowSize(PixelSize screen, PixelSize desktop) {
    if (Empty(screen)) return {1, 1};
    if (Empty(desktop) || (screen.width <= desktop.width && screen.height <= desktop.height))
        return screen;
    return FitInside(screen, desktop);
}

}  // namespace lumen::backend
