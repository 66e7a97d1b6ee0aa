/*
 * Paints the About picture on a 360 by 220 canvas in painter's order, each layer covering the ones
 * before it: sun rays then the sun, clouds, two title lines, grass hills and flowers, the
 * critter's antennae, then its face and eyes pasted on top. Shapes may run past the edges because
 * the canvas clips each pixel, so the hills are centred below the bottom and only their tops show.
 */
#include "tools/sample/about_picture.h"

#include <cmath>
#include <numbers>
#include <string_view>

#include "tools/sample/critter_pictures.h"
#include "tools/sample/sample_palette.h"

namespace lumen::tools::sample {

namespace {

constexpr int kWidth = 360, kHeight = 220;

// A line of the title, centred, each letter in the next colour of the rainbow over a dark shadow.
void Title(Canvas& c, int y, std::string_view text, int scale, int firstColour) {
    // The shadow is drawn first, offset right and down by scale / 2 + 1, so the coloured letter
    // lands on top of it.
    static constexpr uint8_t kRainbow[] = {Red, Orange, Gold, Green, Blue, Purple, Pink};
    // The 6 * scale step per character matches LettersWidth, so the line is centred exactly;
    // "NURSERY" at scale 5 is 7 * 30 - 5 = 205 wide and starts at x = (360 - 205) / 2 = 77.
    const int width = Canvas::LettersWidth(text, scale);
    int x = (kWidth - width) / 2;
    int colour = firstColour;
    for (char letter : text) {
        const std::string_view one(&letter, 1);
        // Spaces still advance the pen but draw nothing and do not use up a colour, so the rainbow
        // runs on without a gap.
        if (letter != ' ') {
            c.Letters(x + scale / 2 + 1, y + scale / 2 + 1, one, Ink, scale);
            c.Letters(x, y, one, kRainbow[colour++ % std::size(kRainbow)], scale);
        }
        x += 6 * scale;
    }
}

// The stem goes 12 pixels down from the centre. Five petals sit 72 degrees apart on a radius of 4,
// and the yellow centre is drawn last, over their inner edges.
void Flower(Canvas& c, double x, double y, uint8_t petals) {
    c.Line(x, y, x, y + 12, Green, 2);
    for (int i = 0; i < 5; ++i) {
        const double a = i * 2 * std::numbers::pi / 5;
        c.Ellipse(x + 4 * std::cos(a), y + 4 * std::sin(a), 3, 3, petals);
    }
    c.Ellipse(x, y, 2.5, 2.5, Yellow);
}

}  // namespace

Canvas AboutPicture() {
    Canvas c(kWidth, kHeight, Sky);
    // The sun with its rays, and two clouds.
    for (int i = 0; i < 12; ++i) {
        // Twelve rays 30 degrees apart run from radius 22 to 31, outside the sun's radius of 18,
        // so a sky gap stays between the rays and the disc.
        const double a = i * std::numbers::pi / 6;
        c.Line(38 + 22 * std::cos(a), 34 + 22 * std::sin(a), 38 + 31 * std::cos(a),
               34 + 31 * std::sin(a), Gold, 3);
    }
    c.OutlinedEllipse(38, 34, 18, 18, Yellow, Gold, 2);
    struct Place {
        double x, y;
    };
    for (const Place& p : {Place{280, 26}, Place{196, 16}}) {
        c.Ellipse(p.x, p.y, 26, 10, Paper);
        c.Ellipse(p.x + 16, p.y - 6, 16, 10, Paper);
    }
    // The name of the suite.
    Title(c, 52, "PIPPIN AND TASKER", 3, 0);
    // Starting at colour 3 begins this line in green rather than repeating the first line's red.
    Title(c, 84, "NURSERY", 5, 3);
    // The grass, its flowers, and the critter looking up at the name.
    c.Ellipse(90, 236, 170, 70, Grass);
    c.Ellipse(300, 242, 150, 66, Green);
    // This fills every row from 196 to the bottom, so the grass has a flat base under the curved
    // hill tops.
    c.FillRect(0, 196, kWidth, kHeight - 196, Grass);
    struct Bloom {
        double x, y;
        uint8_t petals;
    };
    for (const Bloom& b : {Bloom{40, 176, Pink}, Bloom{70, 186, Red}, Bloom{226, 170, Purple},
                           Bloom{252, 160, Orange}})
        Flower(c, b.x, b.y, b.petals);
    // The antennae run from either side of x = 171 up and outward to knobs at 149 and 193. The
    // face is pasted afterwards and covers their lower ends.
    for (int side : {-1, 1}) {
        c.Line(171 + 12 * side, 144, 171 + 22 * side, 126, Ink, 2.5);
        c.OutlinedEllipse(171 + 22 * side, 125, 5, 5, Purple, Ink, 1.5);
    }
    c.Paste(FacePicture(0, 62), 140, 138);
    // One scaled eye is pasted twice, 30 pixels apart; the pixels of value 0 in its picture leave
    // the face beneath visible.
    const Canvas eye = EyePicture(5).Scaled(14, 11);
    c.Paste(eye, 149, 150);
    c.Paste(eye, 179, 150);
    return c;
}

}  // namespace lumen::tools::sample
