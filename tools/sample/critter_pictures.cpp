/*
 * Draws every picture of the critter scene onto freshly made Canvas objects: the parts and faces,
 * the scene buttons, the game's card, the celebration frames and the 640 x 480 background. No
 * state is shared beyond the constant tables at the top, so the functions can be called in any
 * order. Part pictures are drawn at their own sizes; PartIcon shrinks one pose per slot with
 * Fitted, and the slot buttons and card slots paste that icon. Index arguments read fixed-size
 * tables with no checks, so place must be 0..kPlaceCount-1, step 0..2 and number 0..10.
 */
#include "tools/sample/critter_pictures.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "tools/sample/common_items.h"
#include "tools/sample/sample_palette.h"

namespace lumen::tools::sample {

namespace {

constexpr double kPi = std::numbers::pi;

double Radians(double degrees) {
    return degrees * kPi / 180;
}

// Where each place's part points, in degrees from straight up (negative: to the left).
constexpr double kFeelerLean[kPlaceCount] = {-85, -60, -42, -25, -10, 10, 25, 42, 60, 85};
// Ear angles skip the band between -35 and 35 degrees, so no ear points straight up over the face;
// magnitudes past 90 tilt the ear below the horizontal.
constexpr double kEarLean[kPlaceCount] = {-110, -95, -80, -60, -35, 35, 60, 80, 95, 110};
// Step 0 is at rest, 1 leans 14 left, 2 leans 14 right; feelers add this in degrees, while tails
// scale it by 0.05 and add it straight to radians.
constexpr double kSwing[3] = {0, -14, 14};
// One shoe colour per place, read by LegPicture.
constexpr uint8_t kShoe[kPlaceCount] = {Red,    Blue, Yellow, Green, Purple,
                                        Orange, Pink, Navy,   Gold,  Brown};

// An upward and a downward triangle overlap into a six-pointed star around (cx, cy); the downward
// point reaches a little further, to 1.05 r.
void Star(Canvas& c, double cx, double cy, double r, uint8_t colour) {
    c.Triangle(cx, cy - r, cx - r * 0.9, cy + r * 0.65, cx + r * 0.9, cy + r * 0.65, colour);
    c.Triangle(cx, cy + r * 1.05, cx - r * 0.9, cy - r * 0.45, cx + r * 0.9, cy - r * 0.45, colour);
}

// Each stroke is drawn 4 wide in ink and then 2 wide in green over it, which gives the green check
// a dark edge; reversing the order would bury the green.
void Tick(Canvas& c, double x, double y, double size) {
    c.Line(x, y + size * 0.5, x + size * 0.35, y + size, Ink, 4);
    c.Line(x + size * 0.35, y + size, x + size, y, Ink, 4);
    c.Line(x, y + size * 0.5, x + size * 0.35, y + size, Green, 2);
    c.Line(x + size * 0.35, y + size, x + size, y, Green, 2);
}

// A canvas of the size with the picture scaled to fit inside it, keeping its shape, centred.
Canvas Fitted(const Canvas& picture, int width, int height) {
    // The smaller ratio wins, so both sides fit; e.g. a 20 x 20 icon into 26 x 20 gives min(1.3,
    // 1.0) = 1, is pasted unscaled at (3, 0).
    const double scale =
        std::min(double(width) / picture.Width(), double(height) / picture.Height());
    // The max keeps at least one pixel when the picture is far larger than the target.
    const int w = std::max(1, int(picture.Width() * scale));
    const int h = std::max(1, int(picture.Height() * scale));
    Canvas fitted(width, height);
    // Integer halving puts an odd spare pixel on the right or bottom.
    fitted.Paste(picture.Scaled(w, h), (width - w) / 2, (height - h) / 2);
    return fitted;
}

// Ink shapes first, then slightly smaller paper shapes inside them, leaving an ink outline around
// a paper arrow.
Canvas ArrowIcon() {
    Canvas c(26, 26);
    c.Triangle(1, 13, 12, 2, 12, 24, Ink);
    c.FillRect(11, 8, 14, 10, Ink);
    c.Triangle(3, 13, 11, 5, 11, 21, Paper);
    c.FillRect(11, 10, 12, 6, Paper);
    return c;
}

// The lower sheet is drawn after the body so it overlaps its bottom edge.
Canvas PrinterIcon() {
    Canvas c(26, 26);
    c.FillRect(7, 2, 12, 9, Paper);
    c.Frame(7, 2, 12, 9, Ink);
    c.FillRect(2, 10, 22, 10, LightGrey);
    c.Frame(2, 10, 22, 10, Ink);
    c.FillRect(7, 17, 12, 8, Paper);
    c.Frame(7, 17, 12, 8, Ink);
    c.Ellipse(20, 13.5, 1.5, 1.5, Green);
    return c;
}

Canvas MicrophoneIcon() {
    Canvas c(26, 26);
    c.OutlinedEllipse(13, 8, 5.5, 7, Grey, Ink, 1.5);
    c.Arc(13, 10, 8, 8, 0, kPi, Ink, 2);
    c.Line(13, 18, 13, 23, Ink, 2);
    c.Line(8, 24, 18, 24, Ink, 2);
    c.Ellipse(22, 4, 3, 3, Red);
    return c;
}

}  // namespace

// (dx, dy) is the unit direction, with dy = -cos so that 0 degrees points up on the canvas. Place
// 4 at step 0 (lean -10) gives dx = -0.174, dy = -0.985, so the base is at about (15.9, 24.8) and
// the tip at (12.6, 6.1).
Canvas FeelerPicture(int place, int step) {
    Canvas c(28, 28);
    const double angle = Radians(kFeelerLean[place] + kSwing[step]);
    const double dx = std::sin(angle), dy = -std::cos(angle);
    const double base = 14 - 11 * dx, baseY = 14 - 11 * dy;
    const double tip = 14 + 8 * dx, tipY = 14 + 8 * dy;
    // The stalk bends a little towards the swing.
    const double midX = (base + tip) / 2 + 2 * dy, midY = (baseY + tipY) / 2 - 2 * dx;
    // Two segments meeting at the shifted midpoint make the bend.
    c.Line(base, baseY, midX, midY, Ink, 2.5);
    c.Line(midX, midY, tip, tipY, Ink, 2.5);
    // The knob sits on the tip, with a pink highlight up and to its left.
    c.OutlinedEllipse(tip, tipY, 5, 5, Purple, Ink, 1.5);
    c.Ellipse(tip - 1.5, tipY - 1.5, 1.5, 1.5, Pink);
    return c;
}

// kLook moves the pupil for each open kind; the last kind blinks, and its row in kLook is never
// read.
Canvas EyePicture(int kind) {
    Canvas c(20, 16);
    static constexpr int kLook[kEyeKinds][2] = {{0, 0}, {-4, 0},  {4, 0},  {0, -3},
                                                {0, 3}, {-3, -2}, {3, -2}, {0, 0}};
    if (kind == kEyeKinds - 1) {  // blinking
        c.OutlinedEllipse(10, 8, 9.5, 7.5, Teal, Ink, 1.5);
        c.Arc(10, 6, 7, 4, 0.2, kPi - 0.2, Ink, 2);
        return c;
    }
    c.OutlinedEllipse(10, 8, 9.5, 7.5, Paper, Ink, 1.5);
    // E.g. kind 2 moves the pupil 4 pixels right, to (14, 8).
    const double px = 10 + kLook[kind][0], py = 8 + kLook[kind][1];
    c.Ellipse(px, py, 3.5, 3.5, Ink);
    // One paper pixel up and left of the pupil's centre is its glint.
    c.Set(int(px) - 1, int(py) - 2, Paper);
    return c;
}

Canvas EarPicture(int place) {
    Canvas c(20, 20);
    const double angle = Radians(kEarLean[place]);
    const double dx = std::sin(angle), dy = -std::cos(angle);
    const double bx = 10 - 6 * dx, by = 10 - 6 * dy;  // the middle of the ear's base
    const double tx = 10 + 8 * dx, ty = 10 + 8 * dy;  // its tip
    // a and c are the base's corners, 6 pixels either side of its middle along the perpendicular
    // (-dy, dx).
    const double ax = bx - 6 * dy, ay = by + 6 * dx, cx = bx + 6 * dy, cy = by - 6 * dx;
    // The ink triangle has its base pushed one unit back and its tip one unit forward, so it shows
    // as an edge around the pink one drawn on top.
    c.Triangle(ax - dx, ay - dy, tx + dx, ty + dy, cx - dx, cy - dy, Ink);
    c.Triangle(ax, ay, tx, ty, cx, cy, Pink);
    // The inner red triangle runs from halfway between the base middle and each corner to a point
    // one unit past halfway to the tip.
    c.Triangle((ax + bx) / 2, (ay + by) / 2, (tx + bx) / 2 + dx, (ty + by) / 2 + dy, (cx + bx) / 2,
               (cy + by) / 2, Red);
    return c;
}

Canvas TailPicture(int place, int step) {
    Canvas c(26, 26);
    // A curl: a spiral turning inwards, started at the place's own angle and swung by the step.
    const double start = Radians(place * 36) + kSwing[step] * 0.05;
    double lastX = 0, lastY = 0;
    constexpr int kPoints = 28;
    // Pass 0 draws a 5-wide ink curl and pass 1 a 3-wide orange one on the same points; lastX is
    // stale at the start of pass 1, but i = 0 draws nothing.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i <= kPoints; ++i) {
            const double t = double(i) / kPoints;
            // The radius shrinks from 11 to 3 while the angle turns 1.2 times round.
            const double r = 11 - 8 * t, a = start + t * 2 * kPi * 1.2;
            const double x = 13 + r * std::cos(a), y = 13 + r * std::sin(a);
            if (i > 0) c.Line(lastX, lastY, x, y, pass == 0 ? Ink : Orange, pass == 0 ? 5 : 3);
            lastX = x;
            lastY = y;
        }
    }
    return c;
}

Canvas LegPicture(int place, bool flying) {
    Canvas c(18, 30);
    // The narrower teal strip over the ink one leaves an ink edge on each side of the leg.
    c.FillRect(6, 0, 6, 24, Ink);
    c.FillRect(7, 0, 4, 24, Teal);
    // Flying legs get two wings and a narrower shoe; standing legs get a wider shoe.
    if (flying) {
        c.OutlinedEllipse(4, 9, 4, 6, Paper, Ink, 1);
        c.OutlinedEllipse(14, 9, 4, 6, Paper, Ink, 1);
        c.OutlinedEllipse(9, 25, 6, 4, kShoe[place], Ink, 1.5);
    } else {
        c.OutlinedEllipse(10, 25, 8, 4.5, kShoe[place], Ink, 1.5);
    }
    return c;
}

Canvas SpotPicture() {
    Canvas c(20, 20);
    c.OutlinedEllipse(10, 10, 9, 9, Purple, Ink, 1.5);
    c.Ellipse(7, 7, 2.5, 2.5, Pink);
    return c;
}

// Each slot uses one fixed pose: feeler place 4 at rest, the eye looking ahead, ear place 4, tail
// place 0 at rest and a standing leg. Any slot other than 0..4, slot 5 included, gives the spot.
Canvas PartIcon(int slot, int side) {
    switch (slot) {
        case 0:
            return Fitted(FeelerPicture(4, 0), side, side);
        case 1:
            return Fitted(EyePicture(0), side, side);
        case 2:
            return Fitted(EarPicture(4), side, side);
        case 3:
            return Fitted(TailPicture(0, 0), side, side);
        case 4:
            return Fitted(LegPicture(0, false), side, side);
        default:
            return Fitted(SpotPicture(), side, side);
    }
}

Canvas BodyPicture() {
    Canvas c(272, 96);
    c.OutlinedEllipse(136, 48, 135, 46, Teal, Ink, 2);
    c.Ellipse(150, 60, 85, 26, Mint);
    return c;
}

Canvas FacePicture(int face, int side) {
    // Drawn at 104 x 108 and scaled for the smaller pictures.
    Canvas c(104, 108);
    c.OutlinedEllipse(52, 54, 51, 53, Teal, Ink, 2.5);
    c.Ellipse(22, 76, 8, 5, Pink);
    c.Ellipse(82, 76, 8, 5, Pink);
    c.Ellipse(52, 68, 4, 3, DarkRed);  // the nose
    // Any face above 4, not just 5, draws the singing mouth.
    switch (face) {
        case 0:  // happy
            c.Arc(52, 76, 20, 14, 0.15 * kPi, 0.85 * kPi, Ink, 3);
            break;
        case 1:  // silly: a grin with the tongue out
            c.Arc(52, 76, 20, 12, 0.1 * kPi, 0.9 * kPi, Ink, 3);
            c.OutlinedEllipse(58, 91, 6, 7, Red, Ink, 1.5);
            break;
        case 2:  // surprised
            c.OutlinedEllipse(52, 88, 8, 10, DarkRed, Ink, 2);
            break;
        case 3:  // sleepy, with its Z
            c.Line(42, 88, 62, 88, Ink, 3);
            c.Line(74, 20, 84, 20, Ink, 2);
            c.Line(84, 20, 74, 30, Ink, 2);
            c.Line(74, 30, 84, 30, Ink, 2);
            break;
        case 4:  // grumpy: a frown under lowered brows
            c.Arc(52, 100, 18, 12, 1.2 * kPi, 1.8 * kPi, Ink, 3);
            c.Line(26, 30, 44, 38, Ink, 3);
            c.Line(78, 30, 60, 38, Ink, 3);
            break;
        default:  // singing, with a note
            c.OutlinedEllipse(52, 88, 9, 7, DarkRed, Ink, 2);
            c.Ellipse(84, 28, 4, 3, Ink);
            c.Line(87, 28, 87, 12, Ink, 2);
            c.Line(87, 12, 93, 16, Ink, 2);
            break;
    }
    // At side 104 the canvas is returned unscaled; otherwise the height follows the same shape,
    // e.g. side 26 gives 26 x 27 and a scale of exactly 0.25.
    return side == c.Width() ? c : Fitted(c, side, side * 108 / 104);
}

Canvas NumberButtonPicture(int number) {
    static constexpr uint8_t kFace[11] = {Sky,    Red,  Orange, Yellow, Green, Blue,
                                          Purple, Pink, Teal,   Gold,   Grass};
    const std::string digits = std::to_string(number);
    // kFace has 11 entries, so number must be 0..10.
    const uint8_t face = kFace[number];
    // The darker faces get paper digits and the others ink, so the digits stand out.
    const uint8_t ink =
        (face == Red || face == Blue || face == Purple || face == Green) ? Paper : Ink;
    return ButtonPicture(32, 32, face, false, [&](Canvas& c, int s) {
        // Two-digit numbers use size 3 so they fit the 32-pixel button.
        c.CentredDigits(15 + s, 15 + s, digits, ink, digits.size() > 1 ? 3 : 4);
    });
}

Canvas SlotButtonPicture(int slot, bool solved) {
    // The icon is made once, outside the drawing callback, and pasted by it.
    const Canvas icon = PartIcon(slot, 24);
    return ButtonPicture(36, 36, solved ? Gold : Paper, false, [&](Canvas& c, int s) {
        c.Paste(icon, 5 + s, 5 + s);
        if (solved) Tick(c, 20, 20, 11);
    });
}

Canvas UnavailableButtonPicture(int side) {
    return ButtonPicture(side, side, LightGrey, false, [&](Canvas& c, int) {
        c.Line(side * 0.3, side * 0.3, side * 0.65, side * 0.65, Grey, 3);
        c.Line(side * 0.65, side * 0.3, side * 0.3, side * 0.65, Grey, 3);
    });
}

Canvas ButtonHighlightPicture(int side) {
    Canvas c(side, side);
    // A Clear fill leaves the inside open: a wide ink ring, then a narrower yellow ring inset by
    // one pixel, gives a yellow border edged in ink.
    c.RoundRect(0, 0, side, side, 9, Clear, Ink, 5);
    c.RoundRect(1, 1, side - 2, side - 2, 8, Clear, Yellow, 3);
    return c;
}

Canvas ControlButtonPicture(Control control, bool pressed) {
    // Every Control case replaces both the blank icon and the paper face.
    Canvas icon(26, 26);
    uint8_t face = Paper;
    switch (control) {
        case Control::Leave:
            icon = ArrowIcon();
            face = Red;
            break;
        case Control::Print:
            icon = PrinterIcon();
            face = Orange;
            break;
        case Control::Record:
            icon = MicrophoneIcon();
            face = Pink;
            break;
        case Control::Face:
            icon = FacePicture(0, 26);
            face = Yellow;
            break;
    }
    return ButtonPicture(48, 40, face, pressed,
                         [&](Canvas& c, int s) { c.Paste(icon, 10 + s, 6 + s); });
}

Canvas GameButtonPicture(bool inGame) {
    // Off to the game: a card of numbers; back to building: the critter's face.
    return ButtonPicture(48, 44, inGame ? Green : Orange, false, [&](Canvas& c, int) {
        if (inGame) {
            // The face is drawn 30 wide, so it is 31 tall.
            c.Paste(FacePicture(0, 30), 8, 5);
            return;
        }
        c.RoundRect(9, 6, 28, 30, 3, Cream, Ink, 1);
        c.Digits(13, 10, "12", Ink, 2);
        c.Digits(13, 23, "34", Red, 2);
    });
}

Canvas CardPicture() {
    Canvas c(216, 116);
    c.RoundRect(0, 0, 216, 116, 8, Cream, Ink, 2);
    c.FillRect(8, 6, 200, 20, Orange);
    c.Frame(8, 6, 200, 20, Ink);
    for (int i = 0; i < 5; ++i)
        Star(c, 30 + 40 * i, 16, 7, Yellow);
    return c;
}

Canvas CardNumberPicture(int number, bool solved) {
    Canvas c(22, 22);
    if (solved) c.RoundRect(0, 0, 22, 22, 6, Mint, Green, 1);
    // Two-digit numbers drop to size 2 to fit the 22-pixel square.
    c.CentredDigits(11, 11, std::to_string(number), solved ? Green : Ink, number > 9 ? 2 : 3);
    return c;
}

Canvas CardSlotPicture(int slot, bool solved) {
    Canvas c(28, 22);
    if (solved) c.RoundRect(0, 0, 28, 22, 6, Mint, Green, 1);
    // The icon is fitted into 26 x 20 and pasted at (1, 1) inside the 28 x 22 canvas.
    c.Paste(Fitted(PartIcon(slot, 20), 26, 20), 1, 1);
    if (solved) Tick(c, 16, 10, 10);
    return c;
}

Canvas CardArrowPicture() {
    // The point sits level with the middle of a line's pictures, 16 pixels below the top.
    Canvas c(9, 26);
    // The ink triangle, then a smaller red one inside it, both pointing to y 16.
    c.Triangle(0, 9, 0, 23, 9, 16, Ink);
    c.Triangle(1, 11, 1, 21, 7, 16, Red);
    return c;
}

Canvas RollerPicture(int phase) {
    Canvas c(228, 12);
    c.RoundRect(0, 0, 228, 12, 5, Brown, Ink, 1);
    // The stripes start at -12 + phase * 3 and repeat every 12 pixels, so each phase moves them 3
    // pixels and phases 0 to 3 cover one period.
    for (int x = -12 + phase * 3; x < 228; x += 12)
        c.Line(x, 10, x + 6, 2, Orange, 2);
    // The outline is drawn again with a Clear fill after the stripes so they do not cover the
    // border.
    c.RoundRect(0, 0, 228, 12, 5, Clear, Ink, 1);
    return c;
}

Canvas GamePanelPicture() {
    Canvas c(218, 34);
    c.RoundRect(0, 0, 218, 34, 10, Navy, Ink, 2);
    for (int i = 0; i < 6; ++i)
        Star(c, 22 + 35 * i, 17, 8, i % 2 ? Gold : Yellow);
    return c;
}

Canvas MarkerPicture(int index) {
    // index must be 0..4.
    static constexpr uint8_t kColour[5] = {Gold, Red, Green, Blue, Purple};
    Canvas c(28, 28);
    // A larger ink star under the coloured one gives it an edge.
    Star(c, 14, 14.5, 13, Ink);
    Star(c, 14, 14.5, 10.5, kColour[index]);
    return c;
}

Canvas DustPicture(int frame) {
    Canvas c(100, 34);
    // Frame n draws n + 3 puffs, each 16 pixels further left and one pixel larger, all resting on
    // the bottom edge; frame 2 draws 5 puffs at x 80 down to 16 with radii 11 to 15.
    for (int i = 0; i <= frame + 2; ++i) {
        const double x = 80 - i * 16, r = 7 + frame * 2 + i;
        c.OutlinedEllipse(x, 34 - r, r, r, LightGrey, Grey, 1.5);
    }
    return c;
}

Canvas BalloonPicture(int frame) {
    Canvas c(70, 90);
    static constexpr uint8_t kColour[3] = {Red, Yellow, Blue};
    // Frames 0 to 4 give sways of -3, 0, 3, -3 and 0 pixels.
    const double sway = (frame % 3 - 1) * 3;
    for (int i = 0; i < 3; ++i) {
        // The middle balloon rides 8 pixels higher, and every string meets at (35, 88).
        const double x = 15 + 20 * i + sway, y = 18 + (i == 1 ? 0 : 8);
        c.Line(x, y + 14, 35, 88, Ink, 1);
        c.OutlinedEllipse(x, y, 12, 15, kColour[i], Ink, 1.5);
        c.Ellipse(x - 4, y - 6, 2.5, 3.5, Paper);
    }
    return c;
}

Canvas CrashPicture(int frame) {
    Canvas c(270, 40);
    for (int i = 0; i < 5; ++i) {
        const double x = 30 + 52 * i, r = 6 + 4 * frame;
        c.OutlinedEllipse(x, 40 - r, r * 1.6, r, LightGrey, Grey, 1.5);
    }
    for (int i = 0; i < 3 + frame; ++i)
        Star(c, 20 + 60 * i % 250, 8 + 4 * (i % 2), 6, Yellow);
    return c;
}

Canvas PuffPicture(int frame) {
    Canvas c(240, 180);
    // grow runs 0.6, 0.8, 1.0, and each puff's offset from the centre (120, 90) is scaled by it,
    // so the cluster spreads out as it grows.
    const double grow = 0.6 + 0.2 * frame;
    static constexpr double kPuffs[7][3] = {{120, 90, 60}, {60, 100, 40}, {180, 100, 40},
                                            {90, 50, 38},  {150, 50, 38}, {80, 140, 32},
                                            {160, 140, 32}};
    for (const auto& p : kPuffs)
        c.OutlinedEllipse(120 + (p[0] - 120) * grow, 90 + (p[1] - 90) * grow, p[2] * grow,
                          p[2] * grow, Paper, LightGrey, 2);
    // Only the last frame adds eight gold stars, alternating between y 20 and y 160.
    if (frame == 2)
        for (int i = 0; i < 8; ++i)
            Star(c, 30 + 26 * i, 20 + 140 * (i % 2), 8, Gold);
    return c;
}

// Painted back to front: sky, grass, hills, sun, clouds, then the mat and trays. The critter
// area's scene coordinates are moved by the scene origin, so the mat covers screen (214, 164), 420
// x 305.
Canvas BackgroundPicture() {
    Canvas c(640, 480, Sky);
    c.FillRect(0, 380, 640, 100, Grass);
    c.Ellipse(120, 400, 220, 60, Green);
    c.Ellipse(520, 410, 240, 55, Green);
    c.Ellipse(600, 36, 26, 26, Yellow);
    for (int i = 0; i < 3; ++i) {
        const double x = 90 + 200 * i, y = 100 + 30 * (i % 2);
        c.Ellipse(x, y, 30, 12, Paper);
        c.Ellipse(x + 22, y - 8, 20, 12, Paper);
    }
    // The scene's play mat over the critter's area, and the trays behind the number buttons and
    // the slot buttons.
    c.RoundRect(kSceneOriginX + kCritterArea.left, kSceneOriginY + kCritterArea.top,
                kCritterArea.right - kCritterArea.left, kCritterArea.bottom - kCritterArea.top, 6,
                Cream, Brown, 3);
    c.RoundRect(128, 12, 440, 48, 12, Paper, Grey, 2);
    c.RoundRect(17, 124, 50, 264, 12, Paper, Grey, 2);
    return c;
}

}  // namespace lumen::tools::sample
