/*
 * Draws the Pal Tiles pictures onto Canvas: the fifteen motifs at any size, the page background,
 * the arrow and print buttons, and the rectangles of the kind buttons, design buttons and
 * stickers. The same rectangle functions both place the painted buttons here and define the hot
 * spots in the content writer, so the two line up. Most motifs draw their outline first: the same
 * shape in Ink, slightly larger, with the colour drawn smaller over it. PalTileBackground paints
 * back to front, so later parts cover earlier ones where they overlap.
 */
#include "tools/sample/paltile_pictures.h"

#include <cmath>
#include <tuple>
#include <utility>

#include "tools/sample/common_items.h"
#include "tools/sample/critter_pictures.h"
#include "tools/sample/sample_palette.h"

namespace lumen::tools::sample {

// Looked up by Motif value, as in kMotifNames[kStickerMotifs[i]], so its order follows the enum's
// values. The names are the stickers' spoken text.
const char* const kMotifNames[kMotifCount] = {"star",    "heart", "flower", "sun",  "moon",
                                              "balloon", "fish",  "apple",  "tree", "ladybug",
                                              "cloud",   "ball",  "bird",   "cake", "present"};

// Kinds sit in one row, 60 wide and 64 apart from x 6; kind 3 spans 134-194 across and 6-50 down.
PalTileRect KindButtonRect(int kind) {
    const int16_t left = int16_t(6 + (kind - 1) * 64);
    return {left, 6, int16_t(left + 60), 50};
}

// Two columns of 92 by 40 buttons, 96 apart across and 44 apart down from y 56. Design 5 falls in
// column 0, row 2, giving (6, 144)-(98, 184); design 8 ends at (194, 228).
PalTileRect DesignButtonRect(int design) {
    const int column = (design - 1) % 2, row = (design - 1) / 2;
    const int16_t left = int16_t(6 + column * 96), top = int16_t(56 + row * 44);
    return {left, top, int16_t(left + 92), int16_t(top + 40)};
}

// Thirteen 33-wide cells per row, with rows 38 apart, so the 26 stickers fill exactly two rows.
// Index 14 is column 1 of row 1, at tray.left + 34, tray.top + 41.
PalTileRect StickerRect(int index) {
    const int column = index % 13, row = index / 13;
    const int16_t left = int16_t(kPalTileTray.left + 1 + column * 33),
                  top = int16_t(kPalTileTray.top + 3 + row * 38);
    return {left, top, int16_t(left + 33), int16_t(top + 36)};
}

namespace {

constexpr double kPi = 3.14159265358979;

// Starts with a tip straight up at -π/2 and steps 72° per tip. Each tip is joined to the centre by
// triangles to inner points at 0.38 r, 36° either side, plus one toward a + 144°, so the body
// fills in.
void StarShape(Canvas& c, double cx, double cy, double r, uint8_t colour) {
    for (int i = 0; i < 5; ++i) {
        const double a = -kPi / 2 + i * 2 * kPi / 5;
        const double b = a + 2 * kPi / 5 * 2;
        c.Triangle(cx, cy, cx + r * std::cos(a), cy + r * std::sin(a), cx + r * 0.38 * std::cos(b),
                   cy + r * 0.38 * std::sin(b), colour);
        c.Triangle(cx, cy, cx + r * std::cos(a), cy + r * std::sin(a),
                   cx + r * 0.38 * std::cos(a - kPi / 5), cy + r * 0.38 * std::sin(a - kPi / 5),
                   colour);
        c.Triangle(cx, cy, cx + r * std::cos(a), cy + r * std::sin(a),
                   cx + r * 0.38 * std::cos(a + kPi / 5), cy + r * 0.38 * std::sin(a + kPi / 5),
                   colour);
    }
}

// Two lobes of radius 0.5 r at ±0.45 r above the centre, over a triangle that narrows to a point
// 0.9 r below it.
void HeartShape(Canvas& c, double cx, double cy, double r, uint8_t colour) {
    c.Ellipse(cx - r * 0.45, cy - r * 0.3, r * 0.5, r * 0.5, colour);
    c.Ellipse(cx + r * 0.45, cy - r * 0.3, r * 0.5, r * 0.5, colour);
    c.Triangle(cx - r * 0.93, cy - r * 0.15, cx + r * 0.93, cy - r * 0.15, cx, cy + r * 0.9,
               colour);
}

}  // namespace

Canvas MotifPicture(Motif motif, uint8_t colour, int side) {
    Canvas c(side, side);
    // The motif fills a square of the given side: m is its middle, r is 0.42 of the side and t is
    // half the outline width. A side of 30 gives m 15, r 12.6, t 1.5; a side of 90 gives m 45, r
    // 37.8, t 2.5.
    const double m = side / 2.0, r = side * 0.42, t = side >= 60 ? 2.5 : 1.5;
    switch (motif) {
        case Star:
            // The Ink star is drawn at r + t and the coloured one at r - t, so an ink edge about
            // 2t wide shows around it.
            StarShape(c, m, m + r * 0.08, r + t, Ink);
            StarShape(c, m, m + r * 0.08, r - t, colour);
            break;
        case Heart:
            HeartShape(c, m, m, r + t, Ink);
            HeartShape(c, m, m, r - t, colour);
            c.Ellipse(m - r * 0.45, m - r * 0.4, r * 0.14, r * 0.1, Paper);
            break;
        case Flower:
            // The stem is drawn first so the petals cover its top; the head sits higher, at 0.85
            // m.
            c.Line(m, m, m, side - 2, Green, t + 1);
            for (int i = 0; i < 6; ++i) {
                const double a = i * kPi / 3;
                c.OutlinedEllipse(m + r * 0.5 * std::cos(a), m * 0.85 + r * 0.5 * std::sin(a),
                                  r * 0.34, r * 0.34, colour, Ink, t * 0.6);
            }
            c.OutlinedEllipse(m, m * 0.85, r * 0.3, r * 0.3, Yellow, Ink, t * 0.6);
            break;
        case Sun:
            // Twelve rays, one every 30°, run from 0.62 r to r; the face at 0.58 r is drawn over
            // their inner ends.
            for (int i = 0; i < 12; ++i) {
                const double a = i * kPi / 6;
                c.Line(m + r * 0.62 * std::cos(a), m + r * 0.62 * std::sin(a), m + r * std::cos(a),
                       m + r * std::sin(a), Orange, t + 1);
            }
            c.OutlinedEllipse(m, m, r * 0.58, r * 0.58, colour, Ink, t * 0.6);
            c.Ellipse(m - r * 0.2, m - r * 0.1, r * 0.06, r * 0.08, Ink);
            c.Ellipse(m + r * 0.2, m - r * 0.1, r * 0.06, r * 0.08, Ink);
            c.Arc(m, m + r * 0.05, r * 0.3, r * 0.25, 0.3, kPi - 0.3, Ink, t * 0.6);
            break;
        case Moon:
            c.Ellipse(m, m, r + t * 0.6, r + t * 0.6, Ink);
            c.Ellipse(m, m, r, r, colour);
            // Painting an offset disc in Clear over both discs cuts away part of the ink and the
            // colour alike, leaving a crescent.
            c.Ellipse(m + r * 0.5, m - r * 0.3, r * 0.8, r * 0.8, Clear);
            break;
        case Balloon:
            c.Line(m, m + r * 0.7, m + r * 0.15, side - 1, Ink, t * 0.5);
            c.OutlinedEllipse(m, m * 0.8, r * 0.7, r * 0.82, colour, Ink, t * 0.6);
            c.Ellipse(m - r * 0.25, m * 0.8 - r * 0.35, r * 0.12, r * 0.18, Paper);
            break;
        case Fish:
            // The tail is an Ink triangle with a coloured one inset 2 pixels from the right edge;
            // the body drawn next covers its left point.
            c.Triangle(m + r * 0.4, m, side - 1, m - r * 0.6, side - 1, m + r * 0.6, Ink);
            c.Triangle(m + r * 0.5, m, side - 3, m - r * 0.5, side - 3, m + r * 0.5, colour);
            c.OutlinedEllipse(m - r * 0.15, m, r * 0.75, r * 0.5, colour, Ink, t * 0.6);
            c.Ellipse(m - r * 0.5, m - r * 0.1, r * 0.12, r * 0.12, Ink);
            break;
        case Apple:
            c.Line(m, m - r * 0.6, m + r * 0.1, m - r, Brown, t + 1);
            c.OutlinedEllipse(m + r * 0.35, m - r * 0.8, r * 0.25, r * 0.12, Green, Ink, t * 0.5);
            c.OutlinedEllipse(m, m + r * 0.1, r * 0.8, r * 0.75, colour, Ink, t * 0.6);
            c.Ellipse(m - r * 0.35, m - r * 0.15, r * 0.1, r * 0.16, Paper);
            break;
        case Tree:
            // The trunk is drawn before the crown so the crown overlaps its top.
            c.FillRect(int(m - r * 0.15), int(m + r * 0.3), int(r * 0.3) + 1, int(r * 0.7), Brown);
            c.OutlinedEllipse(m, m - r * 0.2, r * 0.75, r * 0.65, colour, Ink, t * 0.6);
            c.Ellipse(m - r * 0.3, m - r * 0.3, r * 0.1, r * 0.1, Red);
            c.Ellipse(m + r * 0.25, m - r * 0.05, r * 0.1, r * 0.1, Red);
            break;
        case Ladybug:
            c.OutlinedEllipse(m, m - r * 0.65, r * 0.35, r * 0.3, Ink, Ink, t * 0.6);
            c.OutlinedEllipse(m, m + r * 0.1, r * 0.75, r * 0.8, colour, Ink, t * 0.6);
            c.Line(m, m - r * 0.6, m, m + r * 0.9, Ink, t * 0.6);
            for (auto [dx, dy] : {std::pair{-0.4, -0.15}, {0.4, -0.15}, {-0.35, 0.4}, {0.35, 0.4}})
                c.Ellipse(m + r * dx, m + r * dy, r * 0.13, r * 0.13, Ink);
            break;
        case Cloud:
            // Every Ink puff is drawn before any coloured puff, so the inner edges where puffs
            // overlap are covered and only the outer outline remains.
            for (auto [dx, dy, rr] :
                 {std::tuple{-0.45, 0.1, 0.42}, {0.45, 0.1, 0.42}, {0.0, -0.15, 0.55}}) {
                c.Ellipse(m + r * dx, m + r * dy, r * rr + t * 0.6, r * rr + t * 0.6, Ink);
            }
            for (auto [dx, dy, rr] :
                 {std::tuple{-0.45, 0.1, 0.42}, {0.45, 0.1, 0.42}, {0.0, -0.15, 0.55}}) {
                c.Ellipse(m + r * dx, m + r * dy, r * rr, r * rr, colour);
            }
            break;
        case Ball:
            c.OutlinedEllipse(m, m, r * 0.85, r * 0.85, colour, Ink, t * 0.6);
            // A full-turn arc, 0.35 r tall, wraps a Paper band around the ball.
            c.Arc(m, m, r * 0.85, r * 0.35, 0, 2 * kPi, Paper, t + 1);
            c.Line(m, m - r * 0.85, m, m + r * 0.85, Ink, t * 0.5);
            break;
        case Bird:
            // The beak is drawn first, so the body covers its base.
            c.Triangle(m + r * 0.55, m - r * 0.3, side - 1, m - r * 0.15, m + r * 0.55, m, Orange);
            c.OutlinedEllipse(m - r * 0.1, m + r * 0.1, r * 0.7, r * 0.6, colour, Ink, t * 0.6);
            c.OutlinedEllipse(m - r * 0.3, m + r * 0.15, r * 0.35, r * 0.2, Darker(colour), Ink,
                              t * 0.5);
            c.Ellipse(m + r * 0.25, m - r * 0.15, r * 0.09, r * 0.09, Ink);
            break;
        case Cake:
            c.RoundRect(int(m - r * 0.85), int(m - r * 0.1), int(r * 1.7), int(r * 0.95),
                        int(r * 0.12), colour, Ink, int(t));
            c.FillRect(int(m - r * 0.8), int(m + r * 0.2), int(r * 1.6), int(r * 0.14), Paper);
            // Three candles, each with a flame, at -0.45 r, 0 and +0.45 r from the middle.
            for (int i = -1; i <= 1; ++i) {
                c.FillRect(int(m + i * r * 0.45 - r * 0.06), int(m - r * 0.55), int(r * 0.12) + 1,
                           int(r * 0.45), Sky);
                c.Ellipse(m + i * r * 0.45, m - r * 0.68, r * 0.08, r * 0.13, Orange);
            }
            break;
        case Present:
            c.RoundRect(int(m - r * 0.8), int(m - r * 0.45), int(r * 1.6), int(r * 1.3),
                        int(r * 0.08), colour, Ink, int(t));
            // The ribbons cross at the box's middle; the bow is drawn last, above the lid.
            c.FillRect(int(m - r * 0.1), int(m - r * 0.45), int(r * 0.2) + 1, int(r * 1.3), Gold);
            c.FillRect(int(m - r * 0.8), int(m + r * 0.05), int(r * 1.6), int(r * 0.2) + 1, Gold);
            c.OutlinedEllipse(m - r * 0.25, m - r * 0.6, r * 0.25, r * 0.15, Gold, Ink, t * 0.5);
            c.OutlinedEllipse(m + r * 0.25, m - r * 0.6, r * 0.25, r * 0.15, Gold, Ink, t * 0.5);
            break;
    }
    return c;
}

Canvas PalTileBackground(const char* const kindTitles[3], const Motif kindIcons[3],
                         const Motif stickers[26], const uint8_t stickerColours[26]) {
    // The tables come in as parameters. The card is painted last, so it lies on top of everything
    // else.
    Canvas c(640, 480, Sky);
    // A meadow along the bottom, where the buttons sit.
    c.FillRect(0, 430, 640, 50, Grass);
    // A grass blade every 14 pixels along the meadow's top edge.
    for (int x = 4; x < 640; x += 14)
        c.Line(x, 430, x + 5, 424, Green, 2);
    // The left-hand page: kinds, designs, the picture's frame.
    c.RoundRect(2, 2, 196, 424, 10, Cream, Ink, 2);
    for (int kind = 1; kind <= 3; ++kind) {
        const PalTileRect r = KindButtonRect(kind);
        const uint8_t faces[3] = {Pink, Mint, Gold};
        c.RoundRect(r.left, r.top, r.right - r.left, r.bottom - r.top, 6, faces[kind - 1], Ink, 2);
        c.Paste(MotifPicture(kindIcons[kind - 1], Red, 26), r.left + 17, r.top + 3);
        // Centres the title in the 60-wide button: with a text width of 40 it starts at r.left +
        // 10.
        const int width = Canvas::LettersWidth(kindTitles[kind - 1], 1);
        c.Letters(r.left + (r.right - r.left - width) / 2, r.top + 31, kindTitles[kind - 1], Ink,
                  1);
    }
    for (int design = 1; design <= 8; ++design) {
        const PalTileRect r = DesignButtonRect(design);
        c.RoundRect(r.left, r.top, r.right - r.left, r.bottom - r.top, 6, Paper, Ink, 2);
    }
    const PalTileRect p = kPalTilePicturePlace;
    // The frame reaches 4 pixels beyond the picture's place on every side.
    c.RoundRect(p.left - 4, p.top - 4, p.right - p.left + 8, p.bottom - p.top + 8, 8, LightGrey,
                Ink, 2);
    // The sticker tray: a wooden board with every sticker on it.
    const PalTileRect t = kPalTileTray;
    c.RoundRect(t.left, t.top, t.right - t.left, t.bottom - t.top, 8, Brown, Ink, 2);
    for (int i = 0; i < 26; ++i) {
        const PalTileRect s = StickerRect(i);
        // A 31 by 34 tile sits inside each 33 by 36 sticker cell, with the 30-pixel motif pasted 2
        // pixels in.
        c.RoundRect(s.left + 1, s.top, 31, 34, 5, Cream, Ink, 1);
        c.Paste(MotifPicture(stickers[i], stickerColours[i], 30), s.left + 2, s.top + 2);
    }
    // The card: white paper with a coloured edge inside it.
    const PalTileRect k = kPalTileCard;
    // The Ink fill, drawn 3 pixels down and right before the card, shows as a shadow along the
    // right and bottom edges.
    c.FillRect(k.left + 3, k.top + 3, k.right - k.left, k.bottom - k.top, Ink);
    c.FillRect(k.left, k.top, k.right - k.left, k.bottom - k.top, White);
    c.Frame(k.left, k.top, k.right - k.left, k.bottom - k.top, Ink, 1);
    c.Frame(k.left + 3, k.top + 3, k.right - k.left - 6, k.bottom - k.top - 6, Pink, 2);
    return c;
}

Canvas VariantArrowPicture(bool previous) {
    // A 32 by 28 yellow button whose triangle points left when previous is set and right
    // otherwise.
    return ButtonPicture(32, 28, Yellow, false, [previous](Canvas& c, int) {
        if (previous)
            c.Triangle(8, 13, 21, 5, 21, 21, Ink);
        else
            c.Triangle(22, 13, 9, 5, 9, 21, Ink);
    });
}

Canvas PrintButtonPicture(bool sheet, bool pressed) {
    // With sheet set, the Print control button is returned unchanged.
    Canvas button = ControlButtonPicture(Control::Print, pressed);
    if (sheet) return button;
    // The card's area alone: the same printer on a blue face.
    const uint8_t from = pressed ? Darker(Orange) : uint8_t(Orange);
    const uint8_t to = pressed ? Darker(Teal) : uint8_t(Teal);
    // Only pixels exactly equal to the face colour (Darker(Orange) when pressed) are turned to
    // Teal or Darker(Teal); every other colour is kept.
    for (int y = 0; y < button.Height(); ++y)
        for (int x = 0; x < button.Width(); ++x)
            if (button.At(x, y) == from) button.Set(x, y, to);
    return button;
}

}  // namespace lumen::tools::sample
