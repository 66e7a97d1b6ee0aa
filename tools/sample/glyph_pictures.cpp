/*
 * Draws each picture of the letter machine scene on a fresh Canvas and returns it by value, so the
 * functions share no state and may be called in any order. GlyphKeyRect is the single source of
 * key places: the background draws its key deck from it, and it is exported for other callers.
 * Word pictures and small show pictures use a stock motif from MotifPicture where one fits and
 * draw the rest by hand. Shapes are painted in order, so each later call covers what lies under
 * it, and several pictures rely on that.
 */
#include "tools/sample/glyph_pictures.h"

#include <cmath>

#include "tools/sample/paltile_pictures.h"
#include "tools/sample/sample_palette.h"

namespace lumen::tools::sample {

namespace {

// Angles for Arc and for the spokes and teeth below are in radians.
constexpr double kPi = 3.14159265358979;
// Short alias so every hand-drawn word picture uses a 120 by 120 canvas, with S / 2 as its centre.
constexpr int S = kGlyphWordSide;
// Shared by the deck in the background and the margin of the key cap picture, so the cap's margin
// matches the deck it is laid over.
constexpr uint8_t kDeck = Navy;

// Scene to screen: scene x 22 becomes screen x 86 with the origin at 64.
int ScreenX(int sceneX) {
    return sceneX + kGlyphOriginX;
}
int ScreenY(int sceneY) {
    return sceneY + kGlyphOriginY;
}

// A small letter a: a bowl and its stem, h pixels high, top-left at (x, y).
void SmallA(Canvas& c, int x, int y, int h, uint8_t colour) {
    // The bowl's radius is 0.3 h and the stroke is h / 7. For h = 18 that gives r = 5.4 and t of
    // about 2.57, so the stem sits near x + 14.7. The stem runs from 0.3 h down to the bowl's
    // bottom.
    const double r = h * 0.3, t = h / 7.0;
    c.Ring(x + r + t, y + h - r - t / 2, r + t / 2, r - t / 2, colour);
    c.Line(x + 2 * r + 1.5 * t, y + h * 0.3, x + 2 * r + 1.5 * t, y + h - t / 2, colour, t);
    c.Arc(x + r + t, y + h * 0.3 + r * 0.4, r, r * 0.6, kPi * 1.1, kPi * 1.9, colour, t);
}

// A question mark h pixels high centred on cx, top at y.
void QuestionMark(Canvas& c, double cx, double y, double h, uint8_t colour) {
    // The radius is a quarter of the height and the stroke a seventh. For h = 36 that gives r = 9
    // and t of about 5.1. The arc sweeps 1.4 pi, more than half a turn, before the stem drops to
    // 0.7 h. The dot sits a stroke's width above the bottom.
    const double r = h * 0.25, t = h / 7;
    c.Arc(cx, y + r, r, r, kPi, kPi * 2.4, colour, t);
    c.Line(cx + r * 0.2, y + 2 * r + t * 0.3, cx, y + h * 0.7, colour, t);
    c.Ellipse(cx, y + h - t * 0.6, t * 0.7, t * 0.7, colour);
}

// Ten teeth, 36 degrees apart, each a thick line from 0.8 r to 1.15 r. The ring is drawn last over
// the teeth's inner ends, which start inside it so no gap shows.
void Gear(Canvas& c, double cx, double cy, double r, uint8_t colour) {
    for (int i = 0; i < 10; ++i) {
        const double a = i * kPi / 5;
        c.Line(cx + r * 0.8 * std::cos(a), cy + r * 0.8 * std::sin(a), cx + r * 1.15 * std::cos(a),
               cy + r * 1.15 * std::sin(a), colour, r * 0.3);
    }
    c.Ring(cx, cy, r, r * 0.35, colour);
}

// A dark tyre with a light hub 0.45 times its radius.
void Wheel(Canvas& c, double cx, double cy, double r) {
    c.Ellipse(cx, cy, r, r, Ink);
    c.Ellipse(cx, cy, r * 0.45, r * 0.45, LightGrey);
}

}  // namespace

// Positions 0 to 9 fill row 0, 10 to 18 row 1 and 19 to 25 row 2. Each row is shifted right by 21
// pixels, half the 42-pixel pitch, and keys are 38 wide, which leaves a 4-pixel gap. Example:
// position 12 is row 1, column 2, so left = 40 + 21 + 84 = 145 and top = 214, giving the rect
// (145, 214) to (183, 252).
GlyphRect GlyphKeyRect(int position) {
    int row = 0, column = position;
    if (position >= 19) {
        row = 2;
        column = position - 19;
    } else if (position >= 10) {
        row = 1;
        column = position - 10;
    }
    // Right and bottom are left + 38 and top + 38, exclusive as the header states.
    const int left = 40 + row * 21 + column * 42, top = 172 + row * 42;
    return {int16_t(left), int16_t(top), int16_t(left + kGlyphKeySide),
            int16_t(top + kGlyphKeySide)};
}

// The full 640 by 480 screen, painted back to front: wallpaper, floor, gears, stage, then the deck
// with its keys and feet.
Canvas GlyphBackground() {
    Canvas c(640, 480, Cream);
    // Wallpaper dots and the floor.
    for (int y = 12; y < 430; y += 36)
        for (int x = ((y / 36) % 2) * 18 + 8; x < 640; x += 36)
            c.Ellipse(x, y, 3, 3, Mint);
    // The floor fills the last 50 rows, from y 430, and a 3-pixel ink line marks its top edge.
    c.FillRect(0, 430, 640, 50, Brown);
    c.FillRect(0, 430, 640, 3, Ink);
    // The mill's gears turn beside it.
    Gear(c, 600, 380, 22, Grey);
    Gear(c, 566, 404, 14, Orange);
    // The stage where letters, words and pictures show.
    c.RoundRect(146, 2, 368, 238, 18, White, Ink, 3);
    c.RoundRect(152, 8, 356, 226, 14, 0, Sky, 2);
    // The key deck with its three rows of keys.
    c.RoundRect(ScreenX(22), ScreenY(160), 456, 138, 16, kDeck, Ink, 3);
    for (int p = 0; p < 26; ++p) {
        // Each key is drawn twice: an ink copy offset 2 right and 2 down, then the paper face on
        // top. That order leaves a drop shadow below and to the right.
        const GlyphRect r = GlyphKeyRect(p);
        c.RoundRect(ScreenX(r.left) + 2, ScreenY(r.top) + 2, kGlyphKeySide, kGlyphKeySide, 7, Ink,
                    Ink);
        c.RoundRect(ScreenX(r.left), ScreenY(r.top), kGlyphKeySide, kGlyphKeySide, 7, Paper, Ink,
                    2);
    }
    // The deck's feet.
    c.FillRect(ScreenX(40), ScreenY(298), 24, 14, Ink);
    c.FillRect(ScreenX(436), ScreenY(298), 24, 14, Ink);
    return c;
}

// The canvas is 4 pixels wider and higher than a key and filled with the deck colour. Placed one
// left and two above a key, as the header says, it covers that key's face and shadow. The gold
// face at (3, 3) then lands 2 right of and 1 below the key, toward its shadow, so it reads as
// pushed in.
Canvas GlyphKeyCapPicture() {
    Canvas c(kGlyphKeySide + 4, kGlyphKeySide + 4, kDeck);
    c.RoundRect(3, 3, kGlyphKeySide, kGlyphKeySide, 7, Gold, Ink, 2);
    return c;
}

// The button follows the same shadow-then-face order as the keys: an ink copy at (2, 2) under a
// 54-pixel face at the origin. Question is orange with a question mark. Explore is green with a
// capital A, a small a and an underline.
Canvas GlyphModePicture(bool question) {
    Canvas c(56, 56);
    c.RoundRect(2, 2, 54, 54, 12, Ink, Ink);
    c.RoundRect(0, 0, 54, 54, 12, question ? Orange : Green, Ink, 2);
    if (question) {
        QuestionMark(c, 27, 8, 36, Paper);
    } else {
        c.Letters(12, 10, "A", Paper, 3);
        SmallA(c, 30, 28, 18, Yellow);
        c.Line(10, 44, 44, 44, Paper, 2);
    }
    return c;
}

Canvas GlyphOptionPicture(int kind, bool selected) {
    // Kinds 4 and above are the asked options: they get a 46 by 40 canvas and a blue corner
    // triangle, while the others get 52 by 38. Any kind of 6 or more falls to the default case,
    // capital and small letter together.
    const bool asked = kind >= 4;
    Canvas c(asked ? 46 : 52, asked ? 40 : 38);
    // Two pixels smaller than the canvas so the ink shadow drawn at (2, 2) still fits.
    const int w = c.Width() - 2, h = c.Height() - 2;
    const uint8_t face = selected ? Gold : Paper, ink = selected ? Red : Ink;
    c.RoundRect(2, 2, w, h, 8, Ink, Ink);
    // A selected option is drawn with a gold face, red ink and a 3-pixel border instead of 2.
    c.RoundRect(0, 0, w, h, 8, face, Ink, selected ? 3 : 2);
    switch (kind) {
        case 0:
            c.Letters(7, 12, "ABC", ink, 2);
            break;
        case 1:
            c.Letters(7, 12, "QWE", ink, 2);
            break;
        case 2:
            c.Letters(17, 8, "A", ink, 3);
            break;
        case 3:
            SmallA(c, 17, 9, 20, ink);
            break;
        case 4:
            c.Letters(15, 9, "A", ink, 3);
            break;
        case 5:
            SmallA(c, 15, 10, 20, ink);
            break;
        default:
            c.Letters(6, 9, "A", ink, 3);
            SmallA(c, 24, 10, 20, ink);
            break;
    }
    // The triangle fills the bottom-right corner of the face. For kind 5, w = 44 and h = 38, so
    // its points are (32, 37), (42, 37) and (42, 28).
    if (asked) c.Triangle(w - 12, h - 1, w - 2, h - 1, w - 2, h - 10, Blue);
    return c;
}

// Drawn back to front: the hair ellipse, then the ears, then the face over both, then a hair
// fringe over the face's top. Only the mouth, centred at (40, 68), depends on the argument, and
// any value outside 0 to 7 draws the big smile.
Canvas GlyphFacePicture(int mouth) {
    Canvas c(80, 90);
    // Hair, face, ears, eyes and rosy cheeks.
    c.OutlinedEllipse(40, 34, 34, 30, Brown, Ink, 2);
    c.OutlinedEllipse(8, 50, 7, 9, Cream, Ink, 1.5);
    c.OutlinedEllipse(72, 50, 7, 9, Cream, Ink, 1.5);
    c.OutlinedEllipse(40, 50, 31, 34, Cream, Ink, 2);
    c.Ellipse(40, 22, 26, 9, Brown);
    c.OutlinedEllipse(28, 44, 6, 7, Paper, Ink, 1.2);
    c.OutlinedEllipse(52, 44, 6, 7, Paper, Ink, 1.2);
    c.Ellipse(29, 45, 3, 3.5, Ink);
    c.Ellipse(53, 45, 3, 3.5, Ink);
    c.Ellipse(20, 60, 5, 3.5, Pink);
    c.Ellipse(60, 60, 5, 3.5, Pink);
    const double mx = 40, my = 68;
    switch (mouth) {
        case 0:
            // At rest the mouth is a shallow arc, 0.4 radians short of a half turn at each end.
            c.Arc(mx, my - 4, 10, 6, 0.4, kPi - 0.4, Ink, 2);
            break;
        case 1:  // lips pressed together
            c.Line(mx - 9, my, mx + 9, my, DarkRed, 4);
            break;
        case 2:  // a small round o
            c.OutlinedEllipse(mx, my, 5, 6, DarkRed, Ink, 1.5);
            break;
        case 3:  // open
            c.OutlinedEllipse(mx, my, 9, 6, DarkRed, Ink, 1.5);
            c.Ellipse(mx, my + 3, 5, 2, Pink);
            break;
        case 4:  // teeth on the lip
            c.OutlinedEllipse(mx, my, 10, 5, DarkRed, Ink, 1.5);
            c.FillRect(int(mx - 6), int(my - 5), 12, 4, Paper);
            break;
        case 5:  // wide open
            c.OutlinedEllipse(mx, my + 1, 11, 9, DarkRed, Ink, 1.5);
            c.Ellipse(mx, my + 5, 6, 3, Pink);
            break;
        case 6:  // teeth together
            c.OutlinedEllipse(mx, my, 11, 5, Paper, Ink, 1.5);
            c.Line(mx - 9, my, mx + 9, my, Ink, 1);
            break;
        case 7:  // talking
            c.OutlinedEllipse(mx, my, 8, 4, DarkRed, Ink, 1.5);
            break;
        default:  // a big smile
            c.OutlinedEllipse(mx, my - 2, 13, 9, DarkRed, Ink, 1.5);
            // The smile's ellipse reaches from y 57 to 75. This skin-coloured band over y 56 to 64
            // hides its upper part, and the line at y 65 marks the upper lip, so only the lower
            // half shows as an open grin.
            c.FillRect(int(mx - 14), int(my - 12), 29, 9, Cream);
            c.Line(mx - 12, my - 3, mx + 12, my - 3, Ink, 1.5);
            c.Ellipse(mx, my + 3, 6, 2, Pink);
            break;
    }
    return c;
}

// The torso ellipse is centred on the canvas's bottom edge, so only its upper half shows. The
// bottom two rows are then cleared.
Canvas GlyphBodyPicture() {
    Canvas c(100, 130);
    // The neck and collar lie under the face's chin (the face is 29 pixels higher and 15 to the
    // right).
    c.OutlinedEllipse(50, 130, 46, 76, Blue, Ink, 2);
    c.FillRect(0, 128, 100, 2, Clear);
    // The neck runs down from y 40 to the collar at 66, under the face's chin given the offset the
    // comment above states.
    c.FillRect(42, 40, 17, 26, Cream);
    c.OutlinedEllipse(50, 66, 14, 9, Paper, Ink, 1.5);
    c.Triangle(50, 74, 40, 90, 60, 90, Red);
    // Buttons fall at y 100, 112 and 124, stopping before the cleared rows at 128.
    for (int y = 100; y < 128; y += 12)
        c.OutlinedEllipse(50, y, 3, 3, Yellow, Ink, 1);
    return c;
}

Canvas GlyphBalloonPicture() {
    Canvas c(56, 68);
    // The tail is an ink triangle with a slightly smaller paper triangle inside, giving it an
    // outline. The ellipse then covers the tail's top. The last paper triangle paints over the
    // ellipse's outline where the tail joins, so the seam does not show.
    c.Triangle(24, 44, 42, 44, 38, 67, Ink);
    c.Triangle(27, 42, 39, 42, 37, 62, Paper);
    c.OutlinedEllipse(27.5, 26, 26, 25, Paper, Ink, 2);
    c.Triangle(28, 44, 38, 44, 37, 58, Paper);
    return c;
}

// Kinds 0 to 5 are stock motifs at 36 pixels. 6 and 7 are drawn here, and every other value,
// including 8 and anything out of range, gets the nail.
Canvas GlyphSmallPicture(int kind) {
    const int side = kGlyphSmallSide;
    switch (kind) {
        case 0:
            return MotifPicture(Star, Gold, side);
        case 1:
            return MotifPicture(Heart, Pink, side);
        case 2:
            return MotifPicture(Flower, Purple, side);
        case 3:
            return MotifPicture(Bird, Sky, side);
        case 4:
            return MotifPicture(Cloud, Paper, side);
        case 5:
            return MotifPicture(Ball, Orange, side);
        default:
            break;
    }
    Canvas c(side, side);
    if (kind == 6) {  // a music note
        c.OutlinedEllipse(12, 27, 7, 5, Purple, Ink, 1.5);
        c.Line(18, 27, 18, 5, Ink, 2.5);
        c.Line(18, 5, 28, 12, Ink, 3);
    } else if (kind == 7) {  // a bubble
        // The bubble is a thick sky ring inside a thin ink ring that forms its outline, plus a
        // small paper highlight at the upper left.
        c.Ring(18, 18, 15, 12.5, Sky);
        c.Ring(18, 18, 16, 15, Ink);
        c.Ellipse(12, 12, 3, 2, Paper);
    } else {  // a nail
        c.FillRect(7, 4, 22, 5, Grey);
        c.Frame(7, 4, 22, 5, Ink);
        c.Triangle(15, 9, 21, 9, 18, 33, Grey);
        c.Line(18, 9, 18, 31, Ink, 1);
    }
    return c;
}

// Letters with a stock motif (0, 1, 2, 5, 6, 11, 12, 18 and 19) return it early. The other letters
// from 0 to 25 are each drawn by hand in the second switch. A value outside 0 to 25 gets an empty
// canvas.
Canvas GlyphWordPicture(int letter) {
    const double m = S / 2.0;
    switch (letter) {
        case 0:
            return MotifPicture(Apple, Red, S);
        case 1:
            return MotifPicture(Ball, Blue, S);
        case 2:
            return MotifPicture(Cake, Pink, S);
        case 5:
            return MotifPicture(Fish, Orange, S);
        case 6:
            return MotifPicture(Present, Purple, S);
        case 11:
            return MotifPicture(Ladybug, Red, S);
        case 12:
            return MotifPicture(Moon, Yellow, S);
        case 18:
            return MotifPicture(Sun, Yellow, S);
        case 19:
            return MotifPicture(Tree, Green, S);
        default:
            break;
    }
    Canvas c(S, S);
    switch (letter) {
        case 3:  // drum
            // The drum's bottom rim is drawn first, and the red rectangle covers its upper half to
            // form the side wall. The top ellipse comes after the gold zigzag so it covers the
            // strokes' upper ends.
            c.OutlinedEllipse(m, 82, 44, 16, Red, Ink, 2.5);
            c.FillRect(16, 42, 89, 40, Red);
            c.Line(15, 42, 15, 82, Ink, 2.5);
            c.Line(104, 42, 104, 82, Ink, 2.5);
            for (int i = 0; i < 4; ++i)
                c.Line(16 + i * 29, 44, 30 + i * 29, 80, Gold, 3);
            c.OutlinedEllipse(m, 42, 44, 16, Paper, Ink, 2.5);
            c.Line(70, 30, 104, 6, Brown, 4);
            c.Line(50, 30, 16, 6, Brown, 4);
            c.Ellipse(104, 6, 5, 5, Red);
            c.Ellipse(16, 6, 5, 5, Red);
            break;
        case 4:  // egg in a cup
            c.OutlinedEllipse(m, 48, 30, 40, Paper, Ink, 2.5);
            c.Ellipse(m - 12, 30, 5, 8, White);
            c.OutlinedEllipse(m, 84, 34, 20, Blue, Ink, 2.5);
            c.FillRect(20, 62, 81, 20, Clear);
            c.OutlinedEllipse(m, 48, 30, 40, Paper, Ink, 2.5);
            c.OutlinedEllipse(m, 86, 32, 18, Blue, Ink, 2.5);
            c.FillRect(25, 66, 71, 20, Blue);
            c.RoundRect(40, 100, 40, 14, 5, Blue, Ink, 2);
            c.Ellipse(m, 82, 6, 6, Yellow);
            break;
        case 7:  // hammer
            // The thin ink line runs along the middle of the thick brown handle.
            c.Line(32, 108, 78, 38, Brown, 12);
            c.Line(32, 108, 78, 38, Ink, 1);
            c.RoundRect(48, 14, 62, 30, 6, Grey, Ink, 2.5);
            c.Triangle(48, 16, 30, 22, 48, 40, Grey);
            c.Line(30, 22, 48, 16, Ink, 2);
            c.Line(30, 22, 48, 40, Ink, 2);
            break;
        case 8:  // igloo
            // The dome's ellipse is centred at y 96, and clearing everything below y 98 keeps only
            // its upper half. The door is cut the same way. The ground line is drawn a second time
            // because the door's ellipse painted over the first one.
            c.OutlinedEllipse(m, 96, 54, 56, Paper, Ink, 2.5);
            c.FillRect(0, 98, S, 22, Clear);
            c.FillRect(4, 96, S - 8, 3, Ink);
            // Block lines at y 56, 70 and 84.
            for (int y = 56; y < 96; y += 14)
                c.Line(10, y, S - 10, y, Sky, 2);
            c.OutlinedEllipse(m, 96, 16, 20, Navy, Ink, 2);
            c.FillRect(40, 97, 41, 22, Clear);
            c.FillRect(4, 96, S - 8, 3, Ink);
            break;
        case 9:  // jar of jam
            // The lid is drawn after the jar so it overlaps the jar's top edge.
            c.RoundRect(22, 30, 76, 82, 14, DarkRed, Ink, 2.5);
            c.FillRect(26, 36, 68, 10, Paper);
            c.RoundRect(18, 12, 84, 22, 6, Gold, Ink, 2.5);
            c.RoundRect(34, 56, 52, 34, 6, Paper, Ink, 2);
            c.Letters(44, 66, "JAM", Red, 2);
            break;
        case 10:  // kite
            // Two triangles make the red right half and yellow left half. The outline and the
            // cross spars go on top, and three blue bows hang on the tail.
            c.Triangle(m, 6, 96, 48, m, 92, Red);
            c.Triangle(m, 6, 24, 48, m, 92, Yellow);
            c.Line(m, 6, 96, 48, Ink, 2);
            c.Line(96, 48, m, 92, Ink, 2);
            c.Line(m, 92, 24, 48, Ink, 2);
            c.Line(24, 48, m, 6, Ink, 2);
            c.Line(m, 6, m, 92, Ink, 1.5);
            c.Line(24, 48, 96, 48, Ink, 1.5);
            c.Arc(48, 104, 12, 12, 0, kPi, Ink, 1.5);
            c.Arc(72, 104, 12, 12, kPi, 2 * kPi, Ink, 1.5);
            for (int i = 0; i < 3; ++i)
                c.Triangle(52 + 20 * i, 100, 62 + 20 * i, 96, 62 + 20 * i, 106, Blue);
            break;
        case 13:  // nest with eggs
            c.OutlinedEllipse(40, 62, 14, 17, Sky, Ink, 2);
            c.OutlinedEllipse(60, 58, 14, 17, Paper, Ink, 2);
            c.OutlinedEllipse(80, 62, 14, 17, Sky, Ink, 2);
            c.OutlinedEllipse(m, 84, 54, 24, Brown, Ink, 2.5);
            c.FillRect(4, 60, S - 8, 10, Clear);
            for (int i = 0; i < 9; ++i)
                c.Line(12 + i * 11, 76 + (i % 2) * 6, 22 + i * 11, 96 - (i % 3) * 5, Gold, 2);
            break;
        case 14:  // owl
            // The ear tufts are drawn after the body, then the belly, eyes and beak. The three
            // small arcs across the belly are feathers.
            c.OutlinedEllipse(m, 66, 40, 50, Brown, Ink, 2.5);
            c.Triangle(24, 24, 36, 8, 44, 24, Brown);
            c.Triangle(96, 24, 84, 8, 76, 24, Brown);
            c.OutlinedEllipse(m, 84, 24, 28, Cream, Ink, 2);
            c.OutlinedEllipse(42, 42, 15, 15, Paper, Ink, 2);
            c.OutlinedEllipse(78, 42, 15, 15, Paper, Ink, 2);
            c.Ellipse(42, 43, 7, 7, Ink);
            c.Ellipse(78, 43, 7, 7, Ink);
            c.Triangle(54, 54, 66, 54, m, 68, Orange);
            for (int i = 0; i < 3; ++i)
                c.Arc(48 + i * 12, 82, 6, 5, 0.2, kPi - 0.2, Brown, 1.5);
            break;
        case 15:  // pig
            // The ears come first so the head's ellipse covers their bases.
            c.Triangle(28, 30, 34, 8, 50, 24, Pink);
            c.Triangle(92, 30, 86, 8, 70, 24, Pink);
            c.OutlinedEllipse(m, 62, 48, 44, Pink, Ink, 2.5);
            c.OutlinedEllipse(m, 76, 20, 14, DarkRed, Ink, 2);
            c.Ellipse(m, 76, 17, 11, Pink);
            c.Ellipse(m - 7, 76, 3.5, 5, Ink);
            c.Ellipse(m + 7, 76, 3.5, 5, Ink);
            c.Ellipse(40, 50, 5, 6, Ink);
            c.Ellipse(80, 50, 5, 6, Ink);
            break;
        case 16:  // quilt
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x) {
                    const uint8_t colours[4] = {Red, Yellow, Blue, Green};
                    // Squares are 23 pixels from (14, 14). Colour index (x + y) % 4 makes diagonal
                    // stripes, and the odd-sum test puts a dot on alternate squares like a
                    // checkerboard.
                    c.FillRect(14 + x * 23, 14 + y * 23, 23, 23, colours[(x + y) % 4]);
                    if ((x + y) % 2) c.Ellipse(25 + x * 23, 25 + y * 23, 5, 5, Paper);
                }
            c.Frame(12, 12, 96, 96, Ink, 3);
            break;
        case 17:  // rainbow
        {
            const uint8_t colours[6] = {Red, Orange, Yellow, Green, Blue, Purple};
            // Six rings, each 7 pixels thick, run inward from radii 56 to 49 down to 21 to 14. The
            // clear below y 97 keeps their upper halves, and the two clouds cover the ends.
            for (int i = 0; i < 6; ++i)
                c.Ring(m, 96, 56 - i * 7, 49 - i * 7, colours[i]);
            c.FillRect(0, 97, S, 23, Clear);
            c.OutlinedEllipse(20, 96, 18, 10, Paper, Ink, 1.5);
            c.OutlinedEllipse(100, 96, 18, 10, Paper, Ink, 1.5);
        } break;
        case 20:  // umbrella
            // The canopy is the upper part of an ellipse, with everything from y 57 cleared. The
            // ribs run from near the tip down to the edge at x 33, 60 and 87.
            c.OutlinedEllipse(m, 56, 54, 44, Red, Ink, 2.5);
            c.FillRect(0, 57, S, 50, Clear);
            c.Line(6, 56, S - 6, 56, Ink, 2);
            for (int i = 1; i < 4; ++i)
                c.Line(m, 14, 6 + i * 27, 56, Ink, 1.5);
            c.Line(m, 56, m, 104, Ink, 3);
            c.Arc(m - 8, 104, 8, 8, 0, kPi, Ink, 3);
            c.Ellipse(m, 11, 3, 3, Ink);
            break;
        case 21:  // van
            c.RoundRect(8, 34, 104, 54, 10, Teal, Ink, 2.5);
            c.RoundRect(80, 40, 24, 22, 5, Sky, Ink, 2);
            c.RoundRect(18, 42, 52, 20, 4, Paper, Ink, 2);
            c.Letters(26, 48, "VAN", Red, 2);
            // The wheels, centred at y 90 with radius 13, overlap the body's bottom edge at y 88.
            Wheel(c, 32, 90, 13);
            Wheel(c, 88, 90, 13);
            break;
        case 22:  // web with a spider
            // Eight spokes of length 54, a quarter turn of pi / 4 apart, with rings of radius 12,
            // 24, 36 and 48, each 1.6 pixels thick. The spider hangs on its thread at x 78.
            for (int i = 0; i < 8; ++i) {
                const double a = i * kPi / 4;
                c.Line(m, m, m + 54 * std::cos(a), m + 54 * std::sin(a), Grey, 1.5);
            }
            for (int r = 12; r <= 48; r += 12)
                c.Ring(m, m, r + 0.8, r - 0.8, Grey);
            c.Line(m + 18, 0, m + 18, 66, Ink, 1);
            c.OutlinedEllipse(m + 18, 74, 9, 10, Ink, Ink, 1);
            for (int i = 0; i < 4; ++i) {
                c.Line(m + 18, 70 + i * 3, m + 4, 62 + i * 6, Ink, 1.5);
                c.Line(m + 18, 70 + i * 3, m + 32, 62 + i * 6, Ink, 1.5);
            }
            c.Ellipse(m + 15, 72, 2, 2, Paper);
            c.Ellipse(m + 21, 72, 2, 2, Paper);
            break;
        case 23:  // xylophone
        {
            const uint8_t colours[6] = {Red, Orange, Yellow, Green, Blue, Purple};
            c.Line(10, 40, 110, 52, Brown, 5);
            c.Line(10, 98, 110, 84, Brown, 5);
            for (int i = 0; i < 6; ++i) {
                // Each bar is 6 pixels shorter than the one before and its top 2 lower. Bar 5 sits
                // at x 97 with top 40 and height 48.
                const int x = 12 + i * 17, top = 30 + i * 2, height = 78 - i * 6;
                c.RoundRect(x, top, 14, height, 4, colours[i], Ink, 1.5);
                c.Ellipse(x + 7, top + 8, 2, 2, Ink);
            }
            c.Line(70, 110, 104, 20, Brown, 3);
            c.Ellipse(104, 20, 6, 6, Red);
        } break;
        case 24:  // yo-yo
            // The string is drawn before the discs, which are drawn largest first so each smaller
            // one sits on top.
            c.Line(m, 0, m, 40, Ink, 1.5);
            c.OutlinedEllipse(m, 70, 42, 42, Green, Ink, 2.5);
            c.OutlinedEllipse(m, 70, 26, 26, Yellow, Ink, 2);
            c.OutlinedEllipse(m, 70, 8, 8, Red, Ink, 1.5);
            c.Ellipse(m - 20, 48, 6, 4, Paper);
            break;
        case 25:  // zebra
            c.OutlinedEllipse(58, 64, 40, 24, Paper, Ink, 2.5);
            for (int i = 0; i < 4; ++i)
                c.Line(30 + i * 18, 84, 30 + i * 18, 112, Ink, 6);
            // The neck is drawn wide, then the head, then the neck again slightly narrower. The
            // second pass paints over the head's outline where the two meet.
            c.Line(88, 52, 100, 22, Paper, 16);
            c.OutlinedEllipse(104, 22, 12, 16, Paper, Ink, 2);
            c.Line(88, 52, 100, 22, Paper, 13);
            for (int i = 0; i < 5; ++i)
                c.Line(34 + i * 12, 44, 40 + i * 12, 82, Ink, 4);
            c.Line(92, 42, 104, 46, Ink, 3);
            c.Line(94, 32, 106, 34, Ink, 3);
            c.Ellipse(108, 18, 2.5, 2.5, Ink);
            c.Ellipse(110, 34, 5, 4, Ink);
            c.Line(84, 30, 96, 8, Ink, 4);
            c.Line(18, 58, 8, 82, Ink, 3);
            break;
        default:
            break;
    }
    return c;
}

}  // namespace lumen::tools::sample
