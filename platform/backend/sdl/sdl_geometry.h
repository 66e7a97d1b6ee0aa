// Where the emulated screen sits in the SDL window, and where a window point falls on the screen.
//
// The picture is as large as the output allows with its aspect kept, centred, with black bars on
// the sides that are left over. Sizes are worked out in the renderer's output pixels, not the
// window's points, so that a high-DPI display gets every pixel it has. Presenting and the mouse
// both use PictureRect, so the picture and the mapped mouse can never disagree.
#pragma once

namespace lumen::backend {

struct PixelSize {
    int width = 0, height = 0;
    bool operator==(const PixelSize&) const = default;
};

struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PixelRect&) const = default;
};

// The rectangle of `output` that shows a `logical`-sized picture: the largest one with the
// picture's aspect, centred. Empty when either size is empty.
PixelRect PictureRect(PixelSize output, PixelSize logical);

// The largest whole number by which a `logical`-sized picture can be enlarged without outgrowing
// `picture` (at least 1). Enlarging by it with the nearest pixel keeps every pixel the same
// width; only the step from there to `picture` needs smoothing.
int WholeScale(PixelRect picture, PixelSize logical);

// A screen point; `inside` is false when the window point lay on a bar or outside the window, in
// which case x and y are clamped to the nearest screen pixel.
struct ScreenPoint {
    int x = 0, y = 0;
    bool inside = false;
    bool operator==(const ScreenPoint&) const = default;
};

// Maps a point in window coordinates (points, as SDL's mouse events give them) to the screen
// shown by PictureRect(output, logical). `window` is the window's size in points; `output` its
// size in pixels (larger on a high-DPI display).
ScreenPoint WindowToScreenPoint(PixelSize window, PixelSize output, PixelSize logical, int x,
                                int y);

// The size of a normal (not full-screen) window showing a `screen`-sized screen: the screen's own
// size, or scaled down with its aspect kept to fit `desktop` when larger.
PixelSize RestoredWindowSize(PixelSize screen, PixelSize desktop);

}  // namespace lumen::backend
