// A small drawing surface of palette indexes for the sample pictures: filled and outlined shapes,
// thick lines, digits from a built-in 3 x 5 bitmap font and capital letters from a 5 x 7 one.
// Everything is clipped to the canvas.
#pragma once

#include <cstdint>
#include <string_view>

#include "tools/archive/image_items.h"

namespace lumen::tools::sample {

class Canvas {
public:
    Canvas(int width, int height, uint8_t fill = 0);

    int Width() const { return m_picture.width; }
    int Height() const { return m_picture.height; }
    uint8_t At(int x, int y) const;
    const IndexedPicture& Picture() const { return m_picture; }

    void Set(int x, int y, uint8_t colour);
    void FillRect(int x, int y, int width, int height, uint8_t colour);
    // A frame of the given thickness inside the rectangle.
    void Frame(int x, int y, int width, int height, uint8_t colour, int thickness = 1);
    // A rectangle with rounded corners of the radius, outlined, and filled unless fill is 0 (the
    // inside is then left as it is).
    void RoundRect(int x, int y, int width, int height, int radius, uint8_t fill, uint8_t outline,
                   int thickness = 1);
    // The ellipse of centre (cx, cy) and half-axes rx, ry (in pixels, halves allowed).
    void Ellipse(double cx, double cy, double rx, double ry, uint8_t colour);
    void OutlinedEllipse(double cx, double cy, double rx, double ry, uint8_t fill, uint8_t outline,
                         double thickness = 1.5);
    // The pixels whose centres lie between the two radii.
    void Ring(double cx, double cy, double outer, double inner, uint8_t colour);
    // A line with round ends, thickness pixels wide.
    void Line(double x0, double y0, double x1, double y1, uint8_t colour, double thickness = 1);
    // The part of the ellipse's outline from one angle to another (radians, 0 = right, growing
    // clockwise on screen), thickness pixels wide.
    void Arc(double cx, double cy, double rx, double ry, double from, double to, uint8_t colour,
             double thickness);
    void Triangle(double x0, double y0, double x1, double y1, double x2, double y2, uint8_t colour);
    // Digits (other characters leave a gap) with the top-left at (x, y), every font pixel drawn
    // as a scale x scale block, one font pixel between characters.
    void Digits(int x, int y, std::string_view text, uint8_t colour, int scale);
    static int DigitsWidth(std::string_view text, int scale);
    static int DigitsHeight(int scale) { return 5 * scale; }
    // Digits centred on (cx, cy).
    void CentredDigits(int cx, int cy, std::string_view text, uint8_t colour, int scale);
    // Capital letters A-Z (other characters leave a gap), as Digits does it.
    void Letters(int x, int y, std::string_view text, uint8_t colour, int scale);
    static int LettersWidth(std::string_view text, int scale);
    static int LettersHeight(int scale) { return 7 * scale; }
    // The other canvas's non-transparent pixels with its top-left at (x, y).
    void Paste(const Canvas& source, int x, int y);
    // The canvas resized to width x height by nearest pixels.
    Canvas Scaled(int width, int height) const;

private:
    // Glyphs of width x height font pixels for the characters first .. first + count - 1, one
    // byte a row with the leftmost pixel in the highest of its width bits.
    struct BitmapFont {
        char first;
        int count, width, height;
        const uint8_t* rows;
    };
    // The characters of the font (others leave a gap), one font pixel apart.
    void Glyphs(int x, int y, std::string_view text, uint8_t colour, int scale,
                const BitmapFont& font);

    IndexedPicture m_picture;
};

}  // namespace lumen::tools::sample
