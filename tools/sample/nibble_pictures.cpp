/*
 * Draws Nibble Nook's pictures on Canvas objects: the shape pieces by id 43–58, the guide with its
 * eyes turned any of eight ways and its lids open, half shut or shut, the bird's and frog's dance
 * frames, the level buttons, a marker, and the page background with its notched boards. A piece is
 * drawn twice with the same PieceShape: once in Ink at inset 0, then in kPieceColour at inset 2,
 * which leaves an ink rim. PieceSize and PieceShape must agree on each id. NibbleLevelRect places
 * the level buttons, which are drawn 70 x 62 to match it.
 */
#include "tools/sample/nibble_pictures.h"

#include <array>
#include <cmath>
#include <string>

#include "tools/sample/common_items.h"
#include "tools/sample/sample_palette.h"

namespace lumen::tools::sample {

namespace {

constexpr double kPi = 3.14159265358979;

struct Size {
    int width, height;
};

// Every id not listed, 58 among them, gets 26 x 24.
Size PieceSize(int piece) {
    switch (piece) {
        case 43:
            return {56, 56};
        case 44:
            return {36, 36};
        case 46:
            return {26, 26};
        case 45:
            return {40, 40};
        case 47:
            return {50, 44};
        case 57:
            return {24, 22};
        case 48:
            return {64, 50};
        case 49:
            return {50, 26};
        case 50:
            return {22, 42};
        case 51:
            return {30, 16};
        case 52:
            return {18, 46};
        case 53:
            return {76, 24};
        case 54:
            return {26, 26};
        case 55:
            return {32, 32};
        case 56:
            return {30, 30};
        default:
            return {26, 24};  // 58
    }
}

// Each of the five points starts straight up at −90°. It is two triangles from the centre to the
// tip, one to each inner corner at 0.42 r, 36° to either side.
void StarShape(Canvas& c, double cx, double cy, double r, uint8_t colour) {
    for (int i = 0; i < 5; ++i) {
        const double a = -kPi / 2 + i * 2 * kPi / 5;
        for (double side : {-1.0, 1.0})
            c.Triangle(cx, cy, cx + r * std::cos(a), cy + r * std::sin(a),
                       cx + r * 0.42 * std::cos(a + side * kPi / 5),
                       cy + r * 0.42 * std::sin(a + side * kPi / 5), colour);
    }
}

// Two lobes of radius 0.5 r sit 0.45 r either side of the centre. Below them, a triangle spans
// from −0.93 r to 0.93 r and its tip reaches 0.9 r down.
void HeartShape(Canvas& c, double cx, double cy, double r, uint8_t colour) {
    c.Ellipse(cx - r * 0.45, cy - r * 0.3, r * 0.5, r * 0.5, colour);
    c.Ellipse(cx + r * 0.45, cy - r * 0.3, r * 0.5, r * 0.5, colour);
    c.Triangle(cx - r * 0.93, cy - r * 0.15, cx + r * 0.93, cy - r * 0.15, cx, cy + r * 0.9,
               colour);
}

// The half disc whose flat side faces the direction (0 down, 1 left), filling the canvas.
void HalfDisc(Canvas& c, bool flatLeft, uint8_t colour, double inset) {
    // The test uses pixel centres, at x + 0.5. With the flat side left, the disc is centred on the
    // middle of the left edge, with radii w − inset and h / 2 − inset, and the first inset columns
    // stay empty.
    const int w = c.Width(), h = c.Height();
    if (flatLeft) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const double dx = (x + 0.5) / (w - inset),
                             dy = (y + 0.5 - h / 2.0) / (h / 2.0 - inset);
                if (x >= inset && dx * dx + dy * dy <= 1) c.Set(x, y, colour);
            }
        return;
    }
    // With the flat side down, the disc is centred on the bottom middle, and the last inset rows
    // stay empty.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double dx = (x + 0.5 - w / 2.0) / (w / 2.0 - inset),
                         dy = (h - y - 0.5) / (h - inset);
            if (y < h - inset && dx * dx + dy * dy <= 1) c.Set(x, y, colour);
        }
}

// Draws the piece's shape: outline first in Ink, then the inside in the colour.
void PieceShape(Canvas& c, int piece, uint8_t colour, double inset) {
    const double w = c.Width(), h = c.Height();
    switch (piece) {
        case 43:
        case 44:
        case 46:
        case 48:
            c.Ellipse(w / 2, h / 2, w / 2 - inset, h / 2 - inset, colour);
            break;
        case 45:
        case 52:
        case 53:
        case 54:
        case 55:
            c.FillRect(int(inset), int(inset), int(w - 2 * inset), int(h - 2 * inset), colour);
            break;
        case 47:
        case 57:
            // For inset 2, the apex drops 3.6 and the base corners move in 3.2, so the coloured
            // triangle lies further from the slanted ink sides than the plain inset would put it.
            c.Triangle(w / 2, inset * 1.8, inset * 1.6, h - inset, w - inset * 1.6, h - inset,
                       colour);
            break;
        case 49: {
            // An arch: a thick half ring standing on its ends.
            const double t = h * 0.55;
            for (int y = 0; y < c.Height(); ++y)
                for (int x = 0; x < c.Width(); ++x) {
                    const double dx = (x + 0.5 - w / 2), dy = (h - y - 0.5);
                    const double d = std::sqrt(dx * dx + dy * dy);
                    if (d <= h - inset && d >= h - t + inset && y < h - inset * 0.5)
                        c.Set(x, y, colour);
                }
            break;
        }
        case 50:
            HalfDisc(c, true, colour, inset);
            break;
        case 51:
            HalfDisc(c, false, colour, inset);
            break;
        case 56:
            StarShape(c, w / 2, h / 2 + 1, w / 2 - inset, colour);
            break;
        default:
            HeartShape(c, w / 2, h / 2 + 1, w / 2 - inset * 0.9, colour);
            break;
    }
}

// A board whose shape is the union of two overlapping rectangles: the wood (or frame) with an
// ink edge, and the paper inset by 8 pixels with a thin one. The edges inside the union are
// painted over, so only its outline shows.
void NotchedBoard(Canvas& c, NibbleRect a, NibbleRect b, int radius, uint8_t wood, uint8_t paper) {
    const std::array<NibbleRect, 2> parts = {a, b};
    // Each layer first draws every part's outlined round rect, then refills each part's inside,
    // inset by the edge width. The refill paints over the stretch of one part's edge that crosses
    // the other. The paper layer sits 8 pixels in with a corner 4 smaller.
    auto layer = [&](int inset, int corner, uint8_t fill, int edge) {
        for (const NibbleRect& r : parts)
            c.RoundRect(r.left + inset, r.top + inset, r.right - r.left - 2 * inset,
                        r.bottom - r.top - 2 * inset, corner, fill, Ink, edge);
        const int within = inset + edge;
        for (const NibbleRect& r : parts)
            c.FillRect(r.left + within, r.top + within, r.right - r.left - 2 * within,
                       r.bottom - r.top - 2 * within, fill);
    };
    layer(0, radius, wood, 2);
    layer(8, radius - 4, paper, 1);
}

}  // namespace

NibbleRect NibbleLevelRect(int level) {
    // Every button is 70 x 62 and 13 pixels apart: level 1 starts at x 366, 2 at 449, 3 at 532.
    const int16_t left = int16_t(366 + 83 * (level - 1));
    return {left, 35, int16_t(left + 70), 97};
}

Canvas NibblePiecePicture(int piece) {
    const Size s = PieceSize(piece);
    Canvas c(s.width, s.height);
    PieceShape(c, piece, Ink, 0);
    PieceShape(c, piece, kPieceColour, 2);
    return c;
}

Canvas NibbleGuidePicture(int direction, bool talking, int lids) {
    // Direction −1 keeps the pupils centred. Directions 0–7 turn them 3.2 pixels out in 45° steps,
    // with the sine negated because canvas y grows downward, so direction 2 looks up. Lids 1
    // half-close the eyes; 2 repaint them grey with a line.
    Canvas c(74, 104);
    constexpr double ex = kGuideEyeX, ey = kGuideEyeY;
    // The grass it stands on goes where it goes.
    c.Ellipse(37, 94, 36, 9, Grass);
    // Tail, body and feet.
    c.Arc(58, 78, 12, 10, -kPi / 2, kPi / 2, Ink, 2.5);
    c.OutlinedEllipse(37, 78, 22, 17, Grey, Ink, 2);
    c.Ellipse(37, 81, 12, 11, Cream);
    c.OutlinedEllipse(26, 93, 7, 3, Pink, Ink, 1.2);
    c.OutlinedEllipse(48, 93, 7, 3, Pink, Ink, 1.2);
    // Ears, head.
    for (double x : {12.0, 62.0}) {
        c.OutlinedEllipse(x, 17, 12, 12, Grey, Ink, 2);
        c.Ellipse(x, 18, 7, 7, Pink);
    }
    c.OutlinedEllipse(37, 42, 26, 24, Grey, Ink, 2);
    c.Ellipse(37, 52, 15, 11, LightGrey);
    // Eyes: the pupils look where the pointer is.
    double px = 0, py = 0;
    if (direction >= 0) {
        const double a = direction * kPi / 4;
        px = 3.2 * std::cos(a);
        py = -3.2 * std::sin(a);
    }
    for (double x : {ex - 9, ex + 9}) {
        c.OutlinedEllipse(x, ey, 7, 8, Paper, Ink, 1.5);
        if (lids == 2) {
            c.OutlinedEllipse(x, ey, 7, 8, Grey, Ink, 1.5);
            c.Line(x - 5, ey + 1, x + 5, ey + 1, Ink, 1.5);
        } else {
            // Only lids 1 reaches here with a nonzero value; the pupils drop 2 pixels under the
            // half lid.
            c.Ellipse(x + px, ey + py + (lids ? 2 : 0), 3.5, 3.5, Ink);
            c.Ellipse(x + px - 1, ey + py - 1.2 + (lids ? 2 : 0), 1.1, 1.1, Paper);
            if (lids == 1) {
                c.FillRect(int(x - 7), int(ey - 8), 15, 8, Grey);
                c.Line(x - 7, ey, x + 7, ey, Ink, 1.5);
            }
        }
    }
    // Nose, whiskers, mouth.
    c.OutlinedEllipse(37, 48, 4, 3, Pink, Ink, 1);
    for (double side : {-1.0, 1.0}) {
        c.Line(37 + side * 8, 50, 37 + side * 22, 46, Ink, 1);
        c.Line(37 + side * 8, 52, 37 + side * 22, 54, Ink, 1);
    }
    if (talking) {
        c.OutlinedEllipse(37, 57, 6, 5, DarkRed, Ink, 1.2);
        c.Ellipse(37, 59, 3, 2, Pink);
    } else {
        c.Arc(37, 52, 7, 6, 0.3, kPi - 0.3, Ink, 1.5);
    }
    return c;
}

Canvas NibbleBirdPicture(int frame) {
    // Hops up and down, wings flapping.
    Canvas c(46, 64);
    // Frames 1 and 3 lift 8, frame 2 lifts 6, and other frames lift 0. The feet rise only 0.2 of
    // the lift, so the legs stretch. The wings are up on odd frames.
    const double lift = (frame % 2 == 1 ? 8 : 0) + (frame == 2 ? 6 : 0);
    const double y = 40 - lift;
    c.Line(18, y + 14, 16, 60 - lift * 0.2, Orange, 2);
    c.Line(26, y + 14, 28, 60 - lift * 0.2, Orange, 2);
    c.OutlinedEllipse(22, y, 15, 13, Red, Ink, 1.8);
    c.Ellipse(22, y + 4, 8, 7, Yellow);
    const bool up = frame % 2 == 1;
    c.Triangle(10, y - 2, 1, up ? y - 18 : y + 10, 14, y + 6, DarkRed);
    c.Triangle(34, y - 2, 45, up ? y - 18 : y + 10, 30, y + 6, DarkRed);
    c.OutlinedEllipse(22, y - 15, 10, 9, Red, Ink, 1.8);
    c.Ellipse(19, y - 17, 2.5, 2.5, Paper);
    c.Ellipse(25, y - 17, 2.5, 2.5, Paper);
    c.Ellipse(19, y - 17, 1.2, 1.2, Ink);
    c.Ellipse(25, y - 17, 1.2, 1.2, Ink);
    c.Triangle(19, y - 12, 25, y - 12, 22, y - 7, Orange);
    return c;
}

Canvas NibbleFrogPicture(int frame) {
    // Jumps higher and higher, arms up at the top.
    Canvas c(52, 64);
    const double lifts[6] = {0, 6, 12, 18, 12, 4};
    // frame % 6 makes any frame number wrap round the table. The arms are up for frames 2–4, and
    // the feet rise half the lift.
    const double lift = lifts[frame % 6], y = 44 - lift;
    const bool up = frame >= 2 && frame <= 4;
    c.Line(12, y + 8, 4, 62 - lift * 0.5, Green, 3);
    c.Line(40, y + 8, 48, 62 - lift * 0.5, Green, 3);
    c.OutlinedEllipse(26, y, 18, 14, Green, Ink, 2);
    c.Ellipse(26, y + 4, 11, 8, Yellow);
    c.Line(10, y - 2, up ? 2 : 4, up ? y - 18 : y + 8, Green, 3);
    c.Line(42, y - 2, up ? 50 : 48, up ? y - 18 : y + 8, Green, 3);
    for (double x : {17.0, 35.0}) {
        c.OutlinedEllipse(x, y - 13, 7, 7, Green, Ink, 1.8);
        c.Ellipse(x, y - 13, 4, 4, Paper);
        c.Ellipse(x, y - 12, 2, 2, Ink);
    }
    c.Arc(26, y - 4, 9, 6, 0.2, kPi - 0.2, Ink, 1.8);
    return c;
}

Canvas NibbleLevelPicture(int level, bool freePlay) {
    // level must be 1–3, since it indexes this table. The third level's face turns pink for free
    // play. The offset argument is ignored; pressed is always false here.
    const uint8_t faces[3] = {Yellow, Sky, freePlay ? Pink : Orange};
    return ButtonPicture(70, 62, faces[level - 1], false, [&](Canvas& c, int) {
        const std::string digit(1, char('0' + level));
        c.Digits(8, 14, digit, Ink, 6);
        if (freePlay) {
            // Every shape to play with.
            c.OutlinedEllipse(40, 18, 7, 7, Red, Ink, 1.2);
            c.Triangle(49, 35, 57, 20, 65, 35, Green);
            c.FillRect(32, 30, 13, 13, Blue);
            c.Frame(32, 30, 13, 13, Ink);
            StarShape(c, 56, 47, 7, Gold);
            return;
        }
        // One, two or three stars for the harder levels.
        for (int i = 0; i < level; ++i)
            StarShape(c, 48, 14 + i * 15, 7, Gold);
    });
}

Canvas NibbleMarkerPicture() {
    Canvas c(70, 62);
    // It has the same 70 x 62 size as a level rect, with a 4-pixel red edge and fill index 0.
    c.RoundRect(0, 0, 70, 62, 8, 0, Red, 4);
    return c;
}

Canvas NibbleBackground() {
    Canvas c(640, 480, Cream);
    // Sky and a strip of grass behind the page.
    c.FillRect(0, 0, 640, 130, Sky);
    for (int i = 0; i < 5; ++i) {
        const double x = 40 + i * 150, y = 30 + (i % 2) * 20;
        c.Ellipse(x, y, 28, 12, Paper);
        c.Ellipse(x + 20, y - 6, 18, 12, Paper);
    }
    c.FillRect(0, 432, 640, 48, Grass);
    c.Letters(36, 24, "NIBBLE NOOK", Navy, 3);
    // The tray of loose pieces, a wooden board, and the picture's frame and paper, each with the
    // corner next to the guide's nook left open.
    const NibbleRect t = kNibbleTray, f = kNibbleFrame, n = kNibbleGuideNook;
    NotchedBoard(c, {t.left, t.top, t.right, n.top}, {t.left, t.top, n.left, t.bottom}, 12, Brown,
                 Cream);
    NotchedBoard(c, {f.left, f.top, f.right, int16_t(n.top + 8)},
                 {n.right, f.top, f.right, f.bottom}, 10, Gold, White);
    return c;
}

}  // namespace lumen::tools::sample
