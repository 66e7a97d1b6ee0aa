/*
 * Draws the Chime Verse pictures onto Canvas objects: the 28 word objects, their cards and big
 * pictures, the show bits, the question mark, the bird and its portrait frame, the bell, the
 * bunting, the leave button and the 640 x 480 background. Each word is drawn once in a 100 x 90
 * design box and placed by Pen, which maps design coordinates through an origin and a scale and
 * scales radii and line widths with them. That way the same DrawChimeWord code serves both the
 * small card and the big picture. Shapes are painted in order, later over earlier, so outlines and
 * details come after the fills they sit on.
 */
#include "tools/sample/chime_pictures.h"

#include <algorithm>
#include <cmath>

#include "tools/sample/common_items.h"
#include "tools/sample/critter_pictures.h"
#include "tools/sample/sample_palette.h"

namespace lumen::tools::sample {

namespace {

constexpr double kPi = 3.14159265358979;

// Draws in a 100 x 90 box of design units, placed at (ox, oy) and scaled by s.
class Pen {
public:
    // A design point (x, y) lands at (ox + x * s, oy + y * s). With origin (6, 4) and s 0.84,
    // design point (50, 45) becomes pixel (48, 41.8).
    Pen(Canvas& c, double ox, double oy, double s) : c(c), ox(ox), oy(oy), s(s) {}
    double X(double x) const { return ox + x * s; }
    double Y(double y) const { return oy + y * s; }
    // Oval and Box always outline in Ink at a width scaled by s; Blob, Fill and Tri draw no
    // outline.
    void Oval(double x, double y, double rx, double ry, uint8_t fill, double t = 1.5) {
        c.OutlinedEllipse(X(x), Y(y), rx * s, ry * s, fill, Ink, t * s);
    }
    void Blob(double x, double y, double rx, double ry, uint8_t fill) {
        c.Ellipse(X(x), Y(y), rx * s, ry * s, fill);
    }
    // Position, size and radius are cut to whole pixels. The outline is kept to at least 1 pixel,
    // because at s 0.36 int(1.5 * 0.36) is 0.
    void Box(double x, double y, double w, double h, uint8_t fill, double r = 3) {
        c.RoundRect(int(X(x)), int(Y(y)), int(w * s), int(h * s), int(r * s), fill, Ink,
                    std::max(1, int(1.5 * s)));
    }
    void Fill(double x, double y, double w, double h, uint8_t colour) {
        c.FillRect(int(X(x)), int(Y(y)), int(w * s), int(h * s), colour);
    }
    void Stroke(double x0, double y0, double x1, double y1, uint8_t colour, double t = 2) {
        c.Line(X(x0), Y(y0), X(x1), Y(y1), colour, t * s);
    }
    void Tri(double x0, double y0, double x1, double y1, double x2, double y2, uint8_t colour) {
        c.Triangle(X(x0), Y(y0), X(x1), Y(y1), X(x2), Y(y2), colour);
    }
    void Curve(double x, double y, double rx, double ry, double from, double to, uint8_t colour,
               double t = 2) {
        c.Arc(X(x), Y(y), rx * s, ry * s, from, to, colour, t * s);
    }
    // An eye is an Ink blob 20% taller than it is wide.
    void Eye(double x, double y, double r = 3) { Blob(x, y, r, r * 1.2, Ink); }
    // Angles grow clockwise on screen, so 0.3 to pi - 0.3 is the lower half of the ellipse without
    // its ends: a curve open upwards.
    void Smile(double x, double y, double r = 6) { Curve(x, y, r, r * 0.7, 0.3, kPi - 0.3, Ink); }

    Canvas& c;
    double ox, oy, s;
};

// The ten points alternate between the full radius and 0.45 of it. They start at -pi/2, which is
// straight up because y grows downwards, so i = 1 is an inner point 36 degrees clockwise from the
// top.
void DrawStar(Pen& p, double cx, double cy, double r, uint8_t fill) {
    double xs[10], ys[10];
    for (int i = 0; i < 10; ++i) {
        const double a = -kPi / 2 + i * kPi / 5;
        const double rr = i % 2 ? r * 0.45 : r;
        xs[i] = cx + rr * std::cos(a);
        ys[i] = cy + rr * std::sin(a);
    }
    // The fill is made of ten triangles from the centre to each edge, so the concave star needs no
    // polygon fill. The outline goes over every edge afterwards.
    for (int i = 0; i < 10; ++i) {
        const int j = (i + 1) % 10;
        p.Tri(cx, cy, xs[i], ys[i], xs[j], ys[j], fill);
    }
    for (int i = 0; i < 10; ++i) {
        const int j = (i + 1) % 10;
        p.Stroke(xs[i], ys[i], xs[j], ys[j], Ink, 1.5);
    }
}

// An animal face: round head, ears by kind (0 cat, 1 dog, 2 pig, 3 fox).
void Face(Pen& p, double x, double y, double r, int kind, uint8_t fur) {
    // Cat and fox ears are drawn first, each an Ink triangle with a smaller fur triangle inside,
    // so that the head drawn next covers their bases.
    if (kind == 0 || kind == 3) {
        p.Tri(x - r, y - r * 0.2, x - r * 0.8, y - r * 1.3, x - r * 0.1, y - r * 0.8, Ink);
        p.Tri(x + r, y - r * 0.2, x + r * 0.8, y - r * 1.3, x + r * 0.1, y - r * 0.8, Ink);
        p.Tri(x - r * 0.85, y - r * 0.3, x - r * 0.75, y - r * 1.1, x - r * 0.25, y - r * 0.8, fur);
        p.Tri(x + r * 0.85, y - r * 0.3, x + r * 0.75, y - r * 1.1, x + r * 0.25, y - r * 0.8, fur);
    }
    p.Oval(x, y, r, r * 0.9, fur);
    // Dog ears hang over the sides of the head, drawn after it; pig ears are pink triangles laid
    // on top of the head.
    if (kind == 1) {
        p.Oval(x - r * 0.95, y, r * 0.3, r * 0.65, Brown);
        p.Oval(x + r * 0.95, y, r * 0.3, r * 0.65, Brown);
    }
    if (kind == 2) {
        p.Tri(x - r * 0.8, y - r * 0.6, x - r * 0.3, y - r * 1.1, x - r * 0.2, y - r * 0.7, Pink);
        p.Tri(x + r * 0.8, y - r * 0.6, x + r * 0.3, y - r * 1.1, x + r * 0.2, y - r * 0.7, Pink);
    }
    // The fox gets a pale muzzle under its eyes.
    if (kind == 3) p.Blob(x, y + r * 0.45, r * 0.55, r * 0.4, Paper);
    p.Eye(x - r * 0.38, y - r * 0.15, r * 0.12);
    p.Eye(x + r * 0.38, y - r * 0.15, r * 0.12);
    // The pig gets a snout with two nostrils instead of a nose and smile. Cat noses are pink, the
    // others Ink.
    if (kind == 2) {
        p.Oval(x, y + r * 0.3, r * 0.35, r * 0.25, Pink);
        p.Blob(x - r * 0.12, y + r * 0.3, r * 0.06, r * 0.08, Ink);
        p.Blob(x + r * 0.12, y + r * 0.3, r * 0.06, r * 0.08, Ink);
    } else {
        p.Blob(x, y + r * 0.2, r * 0.13, r * 0.1, kind == 0 ? Pink : Ink);
        p.Smile(x, y + r * 0.35, r * 0.25);
    }
    // Only the cat has whiskers, running from the cheeks out past the head's edge to 1.1 r.
    if (kind == 0) {
        p.Stroke(x - r * 0.3, y + r * 0.25, x - r * 1.1, y + r * 0.15, Ink, 1);
        p.Stroke(x + r * 0.3, y + r * 0.25, x + r * 1.1, y + r * 0.15, Ink, 1);
    }
}

// The neck stroke comes before the two body ovals so that the body covers its lower end. The three
// strings are drawn last, from the body up to the head.
void Guitar(Pen& p) {
    p.Box(58, 8, 30, 10, Brown, 2);
    p.Fill(44, 24, 36, 6, Brown);
    p.Stroke(30, 52, 66, 16, Brown, 6);
    p.Oval(26, 62, 20, 18, Orange);
    p.Oval(42, 46, 14, 13, Orange);
    p.Blob(30, 57, 6, 6, Ink);
    for (int i = 0; i < 3; ++i)
        p.Stroke(16 + i * 3, 70 - i * 3, 70 + i, 12 + i, LightGrey, 0.8);
}

}  // namespace

// w picks the drawing, and case 27 shares the default, so any other value draws the guitar. All
// coordinates are in Pen's design box.
void DrawChimeWord(Canvas& c, int w, double ox, double oy, double s) {
    Pen p(c, ox, oy, s);
    switch (w) {
        case 0:  // hat
            p.Oval(50, 64, 42, 12, Blue);
            p.Box(28, 16, 44, 48, Blue, 6);
            p.Fill(30, 50, 40, 8, Red);
            break;
        case 1:  // cat
            p.Oval(50, 70, 26, 16, Orange);
            // -pi/2 to pi/2 is the right half of the ellipse, top through right to bottom, which
            // forms the tail.
            p.Curve(78, 62, 10, 16, -kPi / 2, kPi / 2, Orange, 5);
            Face(p, 50, 38, 22, 0, Orange);
            break;
        case 2:  // bat (for ball games)
            p.Stroke(18, 78, 74, 16, Brown, 12);
            p.Stroke(18, 78, 30, 64, Ink, 6);
            p.Oval(80, 72, 9, 9, Paper);
            p.Curve(80, 72, 6, 9, -1.2, 1.2, Red, 1);
            break;
        case 3:  // mat
            p.Box(8, 48, 84, 30, Purple, 4);
            for (int i = 0; i < 4; ++i)
                p.Fill(14 + i * 20, 54, 10, 18, Pink);
            for (int i = 0; i < 7; ++i)
                p.Stroke(8 + i * 14, 78, 8 + i * 14, 86, Ink, 1);
            break;
        case 4:  // log
            p.Box(10, 36, 70, 34, Brown, 8);
            p.Oval(80, 53, 12, 17, Cream);
            // A full turn, 0 to 2 pi, draws a whole ring: the grain on the log's end.
            p.Curve(80, 53, 6, 9, 0, 2 * kPi, Brown, 1.5);
            p.Stroke(20, 46, 60, 46, Ink, 1);
            p.Stroke(24, 60, 66, 60, Ink, 1);
            break;
        case 5:  // frog
            p.Oval(50, 62, 34, 22, Green);
            p.Oval(34, 34, 11, 11, Green);
            p.Oval(66, 34, 11, 11, Green);
            p.Blob(34, 34, 6, 6, Paper);
            p.Blob(66, 34, 6, 6, Paper);
            p.Eye(34, 35, 3);
            p.Eye(66, 35, 3);
            p.Curve(50, 60, 18, 10, 0.2, kPi - 0.2, Ink, 2);
            break;
        case 6:  // dog
            Face(p, 50, 44, 30, 1, Cream);
            break;
        case 7:  // hog
            Face(p, 50, 46, 32, 2, Pink);
            break;
        case 8:  // bee
            p.Oval(36, 30, 14, 10, Paper, 1);
            p.Oval(56, 28, 14, 10, Paper, 1);
            p.Oval(48, 54, 30, 20, Yellow);
            p.Fill(38, 36, 6, 36, Ink);
            p.Fill(54, 36, 6, 36, Ink);
            p.Eye(70, 50, 3);
            p.Stroke(18, 56, 10, 58, Ink, 2);
            break;
        case 9:  // tree
            p.Box(42, 50, 16, 38, Brown, 2);
            p.Oval(50, 34, 34, 30, Green);
            for (int i = 0; i < 3; ++i)
                p.Oval(34 + i * 16, 28 + (i % 2) * 12, 4, 4, Red, 1);
            break;
        case 10:  // key
            p.Oval(24, 44, 16, 16, Gold);
            p.Blob(24, 44, 6, 6, Paper);
            p.Box(38, 40, 50, 9, Gold, 2);
            p.Fill(72, 48, 6, 12, Gold);
            p.Fill(82, 48, 6, 9, Gold);
            break;
        case 11:  // pea (a pod of peas)
            p.Oval(50, 50, 42, 18, Green);
            for (int i = 0; i < 4; ++i)
                p.Oval(22 + i * 19, 50, 8, 8, Grass, 1);
            p.Curve(92, 38, 8, 10, kPi, 1.5 * kPi, Green, 3);
            break;
        case 12:  // cake
            p.Box(16, 44, 68, 38, Pink, 4);
            p.Fill(18, 58, 64, 6, Paper);
            p.Box(42, 22, 6, 22, Sky, 2);
            p.Blob(45, 16, 4, 6, Orange);
            p.Blob(45, 18, 2, 3, Yellow);
            for (int i = 0; i < 5; ++i)
                p.Blob(22 + i * 14, 46, 5, 4, Red);
            break;
        case 13:  // snake
            // The lower half of one ellipse and the upper half of the next meet at x 50 and form
            // the snake's wave.
            p.Curve(30, 60, 20, 14, 0, kPi, Green, 10);
            p.Curve(70, 60, 20, 14, kPi, 2 * kPi, Green, 10);
            p.Oval(88, 54, 9, 7, Green);
            p.Eye(90, 52, 1.8);
            p.Stroke(96, 56, 100, 58, Red, 1.2);
            break;
        case 14:  // rake
            p.Stroke(20, 84, 72, 14, Brown, 5);
            p.Box(56, 4, 40, 8, LightGrey, 2);
            for (int i = 0; i < 5; ++i)
                p.Stroke(60 + i * 8, 12, 60 + i * 8, 22, Ink, 2);
            break;
        case 15:  // lake
            p.Oval(50, 62, 44, 20, Sky);
            p.Curve(36, 62, 8, 3, kPi, 2 * kPi, Paper, 1.5);
            p.Curve(62, 70, 8, 3, kPi, 2 * kPi, Paper, 1.5);
            p.Blob(20, 38, 10, 20, Grass);
            p.Blob(84, 42, 8, 14, Grass);
            p.Oval(60, 24, 10, 10, Yellow, 1);
            break;
        case 16:  // box
            // The lid is an Ink triangle with a cream one inside it, giving a dark edge. It is
            // drawn before the box body so that the body covers its base.
            p.Tri(18, 34, 50, 18, 82, 34, Ink);
            p.Tri(22, 33, 50, 21, 78, 33, Cream);
            p.Box(18, 34, 64, 48, Brown, 2);
            p.Fill(46, 36, 8, 44, Gold);
            break;
        case 17:  // fox
            p.Curve(70, 66, 22, 14, -kPi / 2, kPi / 2, Orange, 8);
            p.Oval(44, 68, 22, 15, Orange);
            Face(p, 44, 38, 22, 3, Orange);
            break;
        case 18:  // socks
            // Sock 0 is blue at x 20 and sock 1 red at x 56. Each is a leg box, an overlapping
            // foot box and a white cuff band.
            for (int k = 0; k < 2; ++k) {
                const double x = 20 + k * 36;
                const uint8_t colour = k ? Red : Blue;
                p.Box(x, 10, 22, 52, colour, 3);
                p.Box(x, 54, 40, 22, colour, 10);
                p.Fill(x + 2, 12, 18, 8, Paper);
            }
            break;
        case 19:  // rocks
            p.Oval(32, 66, 26, 18, Grey);
            p.Oval(68, 70, 22, 14, LightGrey);
            p.Oval(52, 44, 18, 14, Grey);
            break;
        case 20:  // bug
            p.Oval(50, 56, 30, 24, Red);
            p.Stroke(50, 34, 50, 80, Ink, 2);
            p.Oval(50, 30, 14, 10, Ink);
            for (int i = 0; i < 3; ++i) {
                p.Blob(38, 48 + i * 12, 4, 4, Ink);
                p.Blob(62, 48 + i * 12, 4, 4, Ink);
            }
            p.Stroke(44, 22, 38, 12, Ink, 1.5);
            p.Stroke(56, 22, 62, 12, Ink, 1.5);
            break;
        case 21:  // rug
            p.Box(6, 30, 88, 46, Teal, 6);
            p.Box(16, 38, 68, 30, Gold, 4);
            p.Oval(50, 53, 14, 8, Red);
            break;
        case 22:  // mug
            // The handle is drawn twice, Ink 6 wide and then Sky 3 wide, for a dark edge; the body
            // box then covers its inner end. The jug does the same.
            p.Curve(74, 54, 12, 14, -kPi / 2, kPi / 2, Ink, 6);
            p.Curve(74, 54, 12, 14, -kPi / 2, kPi / 2, Sky, 3);
            p.Box(26, 28, 48, 54, Sky, 6);
            p.Oval(50, 50, 8, 7, Red, 1);
            p.Curve(40, 18, 4, 8, kPi / 2, 1.5 * kPi, LightGrey, 2);
            p.Curve(58, 18, 4, 8, kPi / 2, 1.5 * kPi, LightGrey, 2);
            break;
        case 23:  // jug
            p.Curve(72, 46, 12, 18, -kPi / 2, kPi / 2, Ink, 6);
            p.Curve(72, 46, 12, 18, -kPi / 2, kPi / 2, Orange, 3);
            p.Oval(48, 58, 26, 28, Orange);
            p.Box(36, 14, 24, 20, Orange, 4);
            p.Tri(34, 16, 22, 10, 36, 24, Orange);
            p.Fill(30, 56, 36, 6, Cream);
            break;
        case 24:  // star
            DrawStar(p, 50, 48, 40, Yellow);
            p.Eye(42, 46, 2.5);
            p.Eye(58, 46, 2.5);
            p.Smile(50, 54, 6);
            break;
        case 25:  // car
            p.Box(22, 24, 50, 26, Red, 8);
            p.Fill(30, 28, 14, 14, Sky);
            p.Fill(50, 28, 14, 14, Sky);
            p.Box(6, 44, 88, 24, Red, 8);
            p.Oval(28, 70, 11, 11, Ink);
            p.Oval(72, 70, 11, 11, Ink);
            p.Blob(28, 70, 4, 4, LightGrey);
            p.Blob(72, 70, 4, 4, LightGrey);
            p.Blob(90, 52, 3, 3, Yellow);
            break;
        case 26:  // jar
            p.Box(24, 28, 52, 58, Mint, 10);
            p.Box(28, 14, 44, 14, Red, 3);
            p.Fill(32, 48, 36, 24, Orange);
            p.Curve(50, 60, 10, 8, kPi, 2 * kPi, Gold, 2);
            break;
        case 27:  // guitar
        default:
            Guitar(p);
            break;
    }
}

// At scale 0.84 the design box covers 84 x 75.6 pixels from (6, 4), inside the card's 2-pixel Ink
// border.
Canvas ChimeWordCard(int w) {
    Canvas c(kChimeCardWidth, kChimeCardHeight);
    c.RoundRect(0, 0, kChimeCardWidth, kChimeCardHeight, 8, Paper, Ink, 2);
    DrawChimeWord(c, w, 6, 4, 0.84);
    return c;
}

Canvas ChimeWordPicture(int w, int width, int height) {
    Canvas c(width, height);
    // A soft patch of ground for the object to stand on.
    c.Ellipse(width / 2.0, height - 10, width / 2.0 - 4, 9, Mint);
    // The scale is the largest that fits the box into the width less 8 and the height less 6, and
    // the box is centred. For 130 x 100, s = min(1.22, 1.044) = 1.044, which gives origin (12.8,
    // 0), so the object fills the height above the bottom 6 pixels.
    const double s = std::min((width - 8) / 100.0, (height - 6) / 90.0);
    DrawChimeWord(c, w, (width - 100 * s) / 2, (height - 6 - 90 * s) / 2, s);
    return c;
}

// Four pixels larger than a card, so the 4-pixel gold frame can surround one. Fill 0 leaves the
// inside at the canvas's initial 0.
Canvas ChimeMarker() {
    Canvas c(kChimeCardWidth + 4, kChimeCardHeight + 4);
    c.RoundRect(0, 0, kChimeCardWidth + 4, kChimeCardHeight + 4, 10, 0, Gold, 4);
    return c;
}

// kind and phase match ids kShowBits + 2 * kind + phase, and scale 0.36 maps the design box onto
// the 36 x 36 canvas. Phase 1 uses the other colour and, for the star, radius 46 instead of 34.
Canvas ChimeShowBit(int kind, int phase) {
    Canvas c(36, 36);
    Pen p(c, 0, 0, 0.36);
    const uint8_t colour = phase ? Gold : Yellow;
    if (kind == 0) {
        DrawStar(p, 50, 50, phase ? 46 : 34, colour);
    } else if (kind == 1) {
        // A note: an oval head, a stem rising from its right side, and a flag.
        p.Oval(36, 76, 16, 12, phase ? Purple : Navy);
        p.Stroke(50, 74, 50, 14, Ink, 5);
        p.Stroke(50, 14, 78, 30, Ink, 5);
    } else {
        // A heart: two circles over a downward-pointing triangle.
        p.Oval(34, 40, 18, 18, phase ? Red : Pink);
        p.Oval(66, 40, 18, 18, phase ? Red : Pink);
        p.Tri(18, 48, 82, 48, 50, 88, phase ? Red : Pink);
    }
    return c;
}

// The arc runs from pi (left) over the top and right side to 2.5 pi, straight below the centre at
// (30, 40), where the stem starts. Arc and stem are each drawn Ink 10 wide and then Purple 6 wide,
// leaving a 2-pixel dark edge on each side.
Canvas ChimeQuestionMark() {
    Canvas c(60, 80);
    c.Arc(30, 24, 18, 16, kPi, 2.5 * kPi, Ink, 10);
    c.Arc(30, 24, 18, 16, kPi, 2.5 * kPi, Purple, 6);
    c.Line(30, 40, 30, 54, Ink, 10);
    c.Line(30, 40, 30, 54, Purple, 6);
    c.OutlinedEllipse(30, 68, 6, 6, Purple, Ink, 2);
    return c;
}

Canvas ChimeBird(int face) {
    Canvas c(56, 56);
    Pen p(c, 0, 0, 0.56);
    p.Oval(50, 56, 40, 38, Sky);
    p.Oval(50, 66, 22, 20, Cream, 1);
    // Face 5 raises the pupils 6 design units (about 3.4 pixels) inside the white eyes.
    const double lift = face == 5 ? -6 : 0;
    p.Blob(36, 40, 9, 10, Paper);
    p.Blob(64, 40, 9, 10, Paper);
    p.Eye(37, 42 + lift, 4);
    p.Eye(65, 42 + lift, 4);
    // The beak: shut, a little open, open, smiling, round.
    const double open = face == 1 ? 4 : face == 2 ? 9 : face == 4 ? 7 : 0;
    // The upper beak's tip rises by half the opening and the lower beak drops by all of it. Face 2
    // (open 9) puts the upper tip at 57.5 and the lower beak at 65 to 75.
    p.Tri(40, 54, 60, 54, 50, 62 - open / 2, Orange);
    p.Tri(42, 56 + open, 58, 56 + open, 50, 66 + open, Gold);
    // Face 4, the round mouth, shows a dark red opening between the beaks, and face 3 adds a smile
    // below them.
    if (face == 4) p.Blob(50, 58 + open / 2, 4, 4, DarkRed);
    if (face == 3) p.Curve(50, 70, 12, 6, 0.2, kPi - 0.2, Ink, 2);
    // Two short strokes rising from the top of the head.
    p.Stroke(44, 18, 40, 6, Ink, 3);
    p.Stroke(54, 18, 60, 8, Ink, 3);
    return c;
}

Canvas ChimeBell() {
    Canvas c(34, 34);
    Pen p(c, 0, 0, 0.34);
    p.Tri(20, 70, 80, 70, 50, 10, Gold);
    p.Oval(50, 40, 22, 30, Gold);
    p.Box(14, 66, 72, 12, Gold, 4);
    p.Oval(50, 84, 9, 9, Orange);
    return c;
}

Canvas ChimePortraitFrame() {
    // The bird at rest in its round frame: the question's host.
    Canvas c(84, 84);
    // The cream disc goes first, then the resting bird pasted at (14, 12), then the rings over
    // both. The Ink ring runs from radius 33 to 41 and the Gold ring from 34.5 to 39.5, leaving
    // 1.5-pixel dark edges.
    c.OutlinedEllipse(42, 42, 36, 36, Cream, Cream, 1);
    c.Paste(ChimeBird(0), 14, 12);
    c.Ring(42, 42, 41, 33, Ink);
    c.Ring(42, 42, 39.5, 34.5, Gold);
    // Eight beads, one every 45 degrees, on radius 37 in the middle of the rings.
    for (int i = 0; i < 8; ++i) {
        const double a = i * kPi / 4;
        c.OutlinedEllipse(42 + 37 * std::cos(a), 42 + 37 * std::sin(a), 3.5, 3.5, Red, Ink, 1);
    }
    return c;
}

Canvas ChimeBunting() {
    // Hung from the bird's frame towards the show, below the tray of pictures.
    Canvas c(150, 30);
    c.Line(0, 10, 150, 10, Ink, 2);
    static constexpr uint8_t kFlags[5] = {Red, Yellow, Blue, Green, Purple};
    // Eight flags 15 pixels apart, from x 30 to 135; the last ends at 148, inside the 150-pixel
    // width. Colours cycle through the five, so flags 5-7 repeat red, yellow and blue.
    for (int i = 0; i < 8; ++i) {
        const double x = 30 + i * 15;
        // Each flag is an Ink triangle with a smaller coloured one inside, which gives the
        // outline.
        c.Triangle(x, 11, x + 13, 11, x + 6.5, 27, Ink);
        c.Triangle(x + 2, 12, x + 11, 12, x + 6.5, 24, kFlags[i % 5]);
    }
    return c;
}

Canvas ChimeLeaveButton(bool pressed) {
    return ControlButtonPicture(Control::Leave, pressed);
}

Canvas ChimeBackground() {
    Canvas c(640, 480, Cream);
    // Everything is placed relative to the origin (ox, oy). The button rects are the same ones
    // written as hot spots without any offset, and here they are moved by (ox, oy).
    const int ox = kChimeOriginX, oy = kChimeOriginY;
    // The page and its border.
    c.Frame(6, 6, 628, 468, Teal, 6);
    c.Frame(16, 16, 608, 448, Teal, 1);
    // The show area: sky over a green hill.
    const int showWidth = 640 - 22 - (ox + 156), showHeight = oy + 236 - 22;
    Canvas show(showWidth, showHeight);
    show.RoundRect(0, 0, showWidth, showHeight, 14, Sky, Sky);
    Canvas hill(showWidth, showHeight);
    // The hill's ellipse is centred 40 pixels below the area with half-height 110, so its top lies
    // 70 pixels above the area's bottom.
    hill.Ellipse(showWidth / 2.0, showHeight + 40, showWidth * 0.75, 110, Grass);
    // Only sky pixels turn to grass, so the hill cannot paint outside the rounded corners, which
    // keep the canvas's initial 0.
    for (int y = 0; y < showHeight; ++y)
        for (int x = 0; x < showWidth; ++x)
            if (show.At(x, y) == Sky && hill.At(x, y) == Grass) show.Set(x, y, Grass);
    c.Paste(show, ox + 156, 22);
    // The outline is drawn on the page after the paste so that it lies over the area's edge.
    c.RoundRect(ox + 156, 22, showWidth, showHeight, 14, 0, Ink, 2);
    c.OutlinedEllipse(ox + 520, 52, 16, 16, Yellow, Gold, 2);
    // The tray behind the four picture cards.
    c.RoundRect(ox - 4, 26, 212, 190, 12, Mint, Ink, 2);
    // The writing paper of the line: ruled lines.
    c.RoundRect(ox + 40, oy + 270, 640 - 30 - (ox + 40), 90, 10, Paper, Ink, 2);
    // Three ruled lines, 22 pixels apart, across the paper.
    for (int i = 0; i < 3; ++i)
        c.Line(ox + 54, oy + 298 + i * 22, 640 - 44, oy + 298 + i * 22, Sky, 1);
    // The mode button (a book with a question) and the arrows.
    const ChimeRect m = kChimeModeButton;
    // The mode button holds two small pages labelled A and B.
    c.RoundRect(ox + m.left, oy + m.top, m.right - m.left, m.bottom - m.top, 8, Purple, Ink, 2);
    c.RoundRect(ox + m.left + 8, oy + m.top + 12, 17, 26, 2, Paper, Ink, 1);
    c.RoundRect(ox + m.left + 27, oy + m.top + 12, 17, 26, 2, Paper, Ink, 1);
    c.Letters(ox + m.left + 12, oy + m.top + 20, "A", Ink, 1);
    c.Letters(ox + m.left + 31, oy + m.top + 20, "B", Ink, 1);
    // k 0 draws the previous arrow and k 1 the next. d turns the triangle so its tip, 12 pixels
    // from the centre, points right for next and left for previous.
    for (int k = 0; k < 2; ++k) {
        const ChimeRect r = k ? kChimeNextButton : kChimePrevButton;
        const double cx = ox + (r.left + r.right) / 2.0, cy = oy + (r.top + r.bottom) / 2.0;
        c.OutlinedEllipse(cx, cy, 23, 23, Orange, Ink, 2);
        const double d = k ? 1 : -1;
        c.Triangle(cx + 12 * d, cy, cx - 6 * d, cy - 13, cx - 6 * d, cy + 13, Paper);
    }
    return c;
}

}  // namespace lumen::tools::sample
