/*
 * Keeps a palette-indexed 8-bit picture and draws on it. Every write goes through Set, which drops
 * pixels outside the picture, so shapes may overhang any edge. Filled shapes test each pixel
 * centre (column + 0.5, row + 0.5) inside a bounding box rounded outward. Colour 0 has a special
 * role: Paste skips it as transparent, RoundRect takes it as no fill, and At returns it for points
 * outside the picture.
 */
#include "tools/sample/canvas.h"

#include <algorithm>
#include <cmath>

namespace lumen::tools::sample {

namespace {

// Rows of three bits each, the leftmost pixel in the highest bit.
constexpr uint8_t kDigitFont[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 3, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 2, 2}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}};

// Rows of five bits each, the leftmost pixel in the highest bit.
constexpr uint8_t kLetterFont[26][7] = {
    {14, 17, 17, 31, 17, 17, 17}, {30, 17, 17, 30, 17, 17, 30}, {14, 17, 16, 16, 16, 17, 14},
    {30, 17, 17, 17, 17, 17, 30}, {31, 16, 16, 30, 16, 16, 31}, {31, 16, 16, 30, 16, 16, 16},
    {14, 17, 16, 23, 17, 17, 15}, {17, 17, 17, 31, 17, 17, 17}, {14, 4, 4, 4, 4, 4, 14},
    {7, 2, 2, 2, 2, 18, 12},      {17, 18, 20, 24, 20, 18, 17}, {16, 16, 16, 16, 16, 16, 31},
    {17, 27, 21, 21, 17, 17, 17}, {17, 17, 25, 21, 19, 17, 17}, {14, 17, 17, 17, 17, 17, 14},
    {30, 17, 17, 30, 16, 16, 16}, {14, 17, 17, 17, 21, 18, 13}, {30, 17, 17, 30, 20, 18, 17},
    {15, 16, 16, 14, 1, 1, 30},   {31, 4, 4, 4, 4, 4, 4},       {17, 17, 17, 17, 17, 17, 14},
    {17, 17, 17, 17, 17, 10, 4},  {17, 17, 17, 21, 21, 21, 10}, {17, 17, 10, 4, 10, 17, 17},
    {17, 17, 10, 4, 4, 4, 4},     {31, 1, 2, 4, 8, 16, 31}};

// Projects the point onto the segment and clamps the parameter t to 0..1, so past either end the
// distance is to that endpoint. Example: point (5, 3) against (0, 0)-(4, 0) gives t = 20 / 16 =
// 1.25, clamped to 1, so the distance is sqrt(1 + 9), about 3.16. A zero-length segment takes t =
// 0, the distance to its single point.
double DistanceToSegment(double px, double py, double x0, double y0, double x1, double y1) {
    const double dx = x1 - x0, dy = y1 - y0;
    const double length2 = dx * dx + dy * dy;
    double t = length2 > 0 ? ((px - x0) * dx + (py - y0) * dy) / length2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    const double ex = x0 + t * dx - px, ey = y0 + t * dy - py;
    return std::sqrt(ex * ex + ey * ey);
}

}  // namespace

Canvas::Canvas(int width, int height, uint8_t fill) {
    m_picture.width = width;
    m_picture.height = height;
    // The pixel count is multiplied in size_t so a large picture does not overflow int.
    m_picture.pixels.assign(size_t(width) * size_t(height), fill);
}

// Returns 0 off the picture, which Paste and Scaled then read as an empty pixel.
uint8_t Canvas::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= Width() || y >= Height()) return 0;
    return m_picture.pixels[size_t(y) * size_t(Width()) + size_t(x)];
}

void Canvas::Set(int x, int y, uint8_t colour) {
    if (x < 0 || y < 0 || x >= Width() || y >= Height()) return;
    m_picture.pixels[size_t(y) * size_t(Width()) + size_t(x)] = colour;
}

void Canvas::FillRect(int x, int y, int width, int height, uint8_t colour) {
    for (int row = y; row < y + height; ++row)
        for (int column = x; column < x + width; ++column)
            Set(column, row, colour);
}

// All four bands lie inside the rectangle, and each corner is painted twice.
void Canvas::Frame(int x, int y, int width, int height, uint8_t colour, int thickness) {
    FillRect(x, y, width, thickness, colour);
    FillRect(x, y + height - thickness, width, thickness, colour);
    FillRect(x, y, thickness, height, colour);
    FillRect(x + width - thickness, y, thickness, height, colour);
}

// d is how far a pixel centre lies outside the rectangle shrunk inward by the radius; beyond the
// radius the pixel is in a cut-away corner. edge is the distance to the nearest border, curved or
// straight. Example: radius 4 and thickness 1, at the left column halfway down, d = 3.5, edge =
// 0.5, so the pixel is outline.
void Canvas::RoundRect(int x, int y, int width, int height, int radius, uint8_t fill,
                       uint8_t outline, int thickness) {
    // Distance of a pixel centre outside the rectangle shrunk by the radius.
    const double left = x + radius, right = x + width - radius;
    const double top = y + radius, bottom = y + height - radius;
    for (int row = y; row < y + height; ++row) {
        for (int column = x; column < x + width; ++column) {
            const double px = column + 0.5, py = row + 0.5;
            const double dx = px < left ? left - px : (px > right ? px - right : 0);
            const double dy = py < top ? top - py : (py > bottom ? py - bottom : 0);
            const double d = std::sqrt(dx * dx + dy * dy);
            if (d > radius) continue;
            const double edge =
                std::min({double(radius) - d, px - x, x + width - px, py - y, y + height - py});
            if (edge < thickness)
                Set(column, row, outline);
            else if (fill != 0)
                Set(column, row, fill);
        }
    }
}

void Canvas::Ellipse(double cx, double cy, double rx, double ry, uint8_t colour) {
    // Non-positive radii draw nothing, so an OutlinedEllipse whose thickness reaches its radius is
    // solid outline colour.
    if (rx <= 0 || ry <= 0) return;
    const int x0 = int(std::floor(cx - rx)), x1 = int(std::ceil(cx + rx));
    const int y0 = int(std::floor(cy - ry)), y1 = int(std::ceil(cy + ry));
    for (int row = y0; row <= y1; ++row) {
        for (int column = x0; column <= x1; ++column) {
            const double dx = (column + 0.5 - cx) / rx, dy = (row + 0.5 - cy) / ry;
            if (dx * dx + dy * dy <= 1.0) Set(column, row, colour);
        }
    }
}

// The order matters: the full ellipse in the outline colour comes first, then the ellipse shrunk
// by thickness overwrites its middle. A radius of 18 with thickness 2 leaves a 2-pixel border
// around a fill of radius 16.
void Canvas::OutlinedEllipse(double cx, double cy, double rx, double ry, uint8_t fill,
                             uint8_t outline, double thickness) {
    Ellipse(cx, cy, rx, ry, outline);
    Ellipse(cx, cy, rx - thickness, ry - thickness, fill);
}

// Fills centres whose distance lies from inner to outer inclusive; an inner of 0 gives a disc, and
// an inner above outer draws nothing.
void Canvas::Ring(double cx, double cy, double outer, double inner, uint8_t colour) {
    const int x0 = int(std::floor(cx - outer)), x1 = int(std::ceil(cx + outer));
    const int y0 = int(std::floor(cy - outer)), y1 = int(std::ceil(cy + outer));
    for (int row = y0; row <= y1; ++row) {
        for (int column = x0; column <= x1; ++column) {
            const double dx = column + 0.5 - cx, dy = row + 0.5 - cy;
            const double d = std::sqrt(dx * dx + dy * dy);
            if (d <= outer && d >= inner) Set(column, row, colour);
        }
    }
}

// Draws every pixel whose centre lies within half the thickness of the segment, which rounds both
// ends. The box is widened by that half so the rounded caps fit.
void Canvas::Line(double x0, double y0, double x1, double y1, uint8_t colour, double thickness) {
    const double half = thickness / 2;
    const int left = int(std::floor(std::min(x0, x1) - half));
    const int right = int(std::ceil(std::max(x0, x1) + half));
    const int top = int(std::floor(std::min(y0, y1) - half));
    const int bottom = int(std::ceil(std::max(y0, y1) + half));
    for (int row = top; row <= bottom; ++row)
        for (int column = left; column <= right; ++column)
            if (DistanceToSegment(column + 0.5, row + 0.5, x0, y0, x1, y1) <= half)
                Set(column, row, colour);
}

// Joins 24 straight chords. Angles are radians with y pointing down, so growing angles turn
// clockwise on screen. Chords share endpoints and have round caps, so the joints close.
void Canvas::Arc(double cx, double cy, double rx, double ry, double from, double to, uint8_t colour,
                 double thickness) {
    constexpr int kSegments = 24;
    for (int i = 0; i < kSegments; ++i) {
        const double a0 = from + (to - from) * i / kSegments;
        const double a1 = from + (to - from) * (i + 1) / kSegments;
        Line(cx + rx * std::cos(a0), cy + ry * std::sin(a0), cx + rx * std::cos(a1),
             cy + ry * std::sin(a1), colour, thickness);
    }
}

void Canvas::Triangle(double x0, double y0, double x1, double y1, double x2, double y2,
                      uint8_t colour) {
    const int left = int(std::floor(std::min({x0, x1, x2})));
    const int right = int(std::ceil(std::max({x0, x1, x2})));
    const int top = int(std::floor(std::min({y0, y1, y2})));
    const int bottom = int(std::ceil(std::max({y0, y1, y2})));
    // This is the cross product of edge a-b with a-p; its sign tells which side of the edge p lies
    // on.
    auto side = [](double ax, double ay, double bx, double by, double px, double py) {
        return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
    };
    for (int row = top; row <= bottom; ++row) {
        for (int column = left; column <= right; ++column) {
            const double px = column + 0.5, py = row + 0.5;
            const double a = side(x0, y0, x1, y1, px, py);
            const double b = side(x1, y1, x2, y2, px, py);
            const double c = side(x2, y2, x0, y0, px, py);
            // Accepting all three signs non-negative or all non-positive makes the test work for
            // either vertex order. Centres exactly on an edge give 0 and are filled.
            if ((a >= 0 && b >= 0 && c >= 0) || (a <= 0 && b <= 0 && c <= 0))
                Set(column, row, colour);
        }
    }
}

void Canvas::Glyphs(int x, int y, std::string_view text, uint8_t colour, int scale,
                    const BitmapFont& font) {
    for (char c : text) {
        // Characters outside the font draw nothing but still advance, so spaces and unknown
        // characters leave gaps.
        if (c >= font.first && c < font.first + font.count) {
            // The glyphs' rows lie end to end, so glyph n starts n * height rows after font.rows.
            const uint8_t* glyph = font.rows + (c - font.first) * font.height;
            for (int row = 0; row < font.height; ++row)
                for (int column = 0; column < font.width; ++column)
                    if (glyph[row] & ((1 << (font.width - 1)) >> column))
                        FillRect(x + column * scale, y + row * scale, scale, scale, colour);
        }
        // The advance leaves one blank column between characters: 6 * scale for letters and 4 *
        // scale for digits.
        x += (font.width + 1) * scale;
    }
}

void Canvas::Digits(int x, int y, std::string_view text, uint8_t colour, int scale) {
    Glyphs(x, y, text, colour, scale, BitmapFont{'0', 10, 3, 5, kDigitFont[0]});
}

int Canvas::DigitsWidth(std::string_view text, int scale) {
    // Each digit takes 4 * scale, less the trailing gap; "12" at scale 2 is 2 * 8 - 2 = 14 wide.
    return text.empty() ? 0 : int(text.size()) * 4 * scale - scale;
}

void Canvas::CentredDigits(int cx, int cy, std::string_view text, uint8_t colour, int scale) {
    // Integer halving rounds odd sizes down, so the text may sit a pixel above or left of true
    // centre.
    Digits(cx - DigitsWidth(text, scale) / 2, cy - DigitsHeight(scale) / 2, text, colour, scale);
}

void Canvas::Letters(int x, int y, std::string_view text, uint8_t colour, int scale) {
    Glyphs(x, y, text, colour, scale, BitmapFont{'A', 26, 5, 7, kLetterFont[0]});
}

int Canvas::LettersWidth(std::string_view text, int scale) {
    // Every character counts here, including ones Glyphs leaves blank, matching its advance.
    return text.empty() ? 0 : int(text.size()) * 6 * scale - scale;
}

// Source pixels of value 0 are not copied, so they act as transparent. Set clips whatever falls
// outside this canvas.
void Canvas::Paste(const Canvas& source, int x, int y) {
    for (int row = 0; row < source.Height(); ++row)
        for (int column = 0; column < source.Width(); ++column)
            if (uint8_t c = source.At(column, row)) Set(x + column, y + row, c);
}

// Nearest-neighbour scaling: each target pixel takes the source pixel at column * Width() / width,
// rounded down. Widening 4 columns to 14 maps target column 13 to source column 52 / 14 = 3.
Canvas Canvas::Scaled(int width, int height) const {
    Canvas scaled(width, height);
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            scaled.Set(column, row, At(column * Width() / width, row * Height() / height));
    return scaled;
}

}  // namespace lumen::tools::sample
