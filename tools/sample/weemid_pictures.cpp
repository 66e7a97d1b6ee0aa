/*
 * Draws the Wee Tween Grand scene with Canvas shapes: the room, the three bunnies in sixteen poses
 * plus an entry pose, the garments on hangers and as worn, the owl, and the buttons. Each bunny is
 * drawn from its Build (body size, waist and head) and a Pose chosen by frame number. DrawBunny
 * paints the arms, legs, belly and head in that order, so each later part covers the earlier ones.
 * One Garment routine draws every garment, at full size when worn and scaled down on a hanger;
 * item i is of size class i / 3 and kind i % 3. Pictures placed by a point other than their
 * top-left return that point as the PlacedPicture's hot point.
 */
#include "tools/sample/weemid_pictures.h"

#include <algorithm>
#include <cmath>

#include "tools/sample/common_items.h"
#include "tools/sample/sample_palette.h"

namespace lumen::tools::sample {

namespace {

constexpr double kPi = 3.14159265358979;

// A bunny's build, in its body picture's pixels; the picture's top-left is the body's position.
struct Build {
    int width, height;    // the feet stand on the bottom row
    int waistX, waistW;   // where worn items go: left edge and width of the waist
    int waistY;           // the worn-item picture's top
    double headR, headY;  // head radius and centre height
    // The ear tip reaches headY - headR - earLen: for Wee that is 24 - 13 - 12 = -1, one pixel
    // above the body's top.
    double earLen;
    uint8_t fur;
};
// Wee, Tween and Grand in that order; each leg length is height minus waistY, giving 49, 78 and
// 122 pixels.
const Build kBuilds[3] = {
    {56, 91, 2, 52, 42, 13, 24, 12, 0},
    {90, 168, 8, 74, 90, 21, 48, 26, 0},
    {126, 248, 8, 110, 126, 28, 66, 38, 0},
};

// Fur colours by bunny, index 0 Wee to 2 Grand.
uint8_t Fur(int c) {
    static const uint8_t kFur[3] = {CubeIndex(255, 204, 153), LightGrey, CubeIndex(204, 153, 102)};
    return kFur[c];
}

// A garment's own size: class 0 grand, 1 tween, 2 wee (item i is of class i / 3).
struct GarmentSize {
    double waist, length;
};
// Waist width and length in body pixels; each class's waist equals its bunny's waistW: 110 for
// Grand, 74 for Tween, 52 for Wee.
const GarmentSize kGarments[3] = {{110, 116}, {74, 74}, {52, 45}};

// The floor below a bunny's waist.
int LegLength(int c) {
    // For Tween this is 168 - 90 = 78.
    return kBuilds[c].height - kBuilds[c].waistY;
}

// Draws garment kind k (0 trousers, 1 shorts, 2 skirt) of the size, its waistband's top-left at
// (x, y); it reaches at most to depth below y, where a longer one lies in folds.
void Garment(Canvas& c, int kind, GarmentSize size, double x, double y, double depth) {
    // The waistband is a tenth of the length but at least 3 pixels; shorts and skirts use half the
    // length for the legs.
    const double w = size.waist, band = std::max(3.0, size.length * 0.1);
    const double length = kind == 0 ? size.length : size.length * 0.5;
    // reach clips the legs at depth; any length beyond it is shown as folds.
    const double reach = std::min(length, depth);
    static const uint8_t kCloth[3] = {Blue, Red, Green};
    const uint8_t cloth = kCloth[kind];
    if (kind == 2) {
        // The skirt flares out by 22% of the waist on each side; two triangles fill the trapezoid
        // from the waistband to the hem, which stops at depth if that is shorter.
        const double hem = w * 0.22, bottom = y + std::min(size.length * 0.55, depth);
        c.Triangle(x, y, x + w, y, x - hem, bottom, cloth);
        c.Triangle(x + w, y, x + w + hem, bottom, x - hem, bottom, cloth);
        // Stripes at a quarter, a half and three quarters of the way down, each as wide as the
        // flare at that height less a pixel on each side.
        for (int s = 1; s <= 3; ++s) {
            const double t = s / 4.0, yy = y + (bottom - y) * t;
            c.Line(x - hem * t + 1, yy, x + w + hem * t - 1, yy, Yellow,
                   std::max(1.5, size.length * 0.03));
        }
        // Only the hem and the sides are outlined; the waistband drawn last covers the top edge.
        c.Line(x - hem, bottom, x + w + hem, bottom, Ink, 1.5);
        c.Line(x, y, x - hem, bottom, Ink, 1.5);
        c.Line(x + w, y, x + w + hem, bottom, Ink, 1.5);
    } else {
        // Each leg is 47% of the waist wide, one at each edge, leaving a 6% gap that the seat
        // fills at the top.
        const double legW = w * 0.47;
        // When a leg is too long, the folds are three flattened ellipses stacked 5 pixels apart
        // upward from the clipped end, each pushed 3 pixels outward.
        for (int side = 0; side < 2; ++side) {
            const double lx = side ? x + w - legW : x;
            c.FillRect(int(lx), int(y), int(legW + 0.5), int(reach), cloth);
            c.Frame(int(lx), int(y), int(legW + 0.5), int(reach), Ink);
            if (length > depth)  // too long: it lies on the floor in folds
                for (int f = 0; f < 3; ++f)
                    c.OutlinedEllipse(lx + legW / 2 + (side ? 3 : -3), y + reach - 3 - 5 * f,
                                      legW / 2 + 3, 3, cloth, Ink, 1);
        }
        // The seat joins the legs over the top 35% of the length, or less if depth clips them.
        c.FillRect(int(x), int(y), int(w), int(std::min(reach, length * 0.35)), cloth);
        // Shorts get six dots in two staggered rows; trousers get a centre seam running from the
        // band down to the crotch.
        if (kind == 1)
            for (int d = 0; d < 6; ++d)
                c.Ellipse(x + w * (0.15 + 0.14 * d), y + band + length * (0.2 + 0.25 * (d % 2)),
                          std::max(1.0, w * 0.04), std::max(1.0, w * 0.04), Paper);
        else
            c.Line(x + w / 2, y + band, x + w / 2, y + std::min(reach, length * 0.35), Ink, 1);
    }
    // The waistband is drawn last so that it covers the legs' tops: dark red for shorts, navy for
    // trousers and skirts.
    c.FillRect(int(x), int(y), int(w), int(band), kind == 1 ? DarkRed : Navy);
    c.Frame(int(x), int(y), int(w), int(band), Ink);
}

// Angles of the arms (radians from hanging down, outwards), how far the head leans and the mouth
// (0 smile, 1 open, 2 frown, 3 round), and whether the brows are cross.
struct Pose {
    // Angles in radians: 0 hangs straight down and π points up; 2.5 puts the paw above the
    // shoulder, since cos 2.5 is about -0.8.
    double left, right;
    // Pixels the head moves sideways; the ears move another half of that.
    double lean;
    int mouth;
    bool cross;
    // Spreads the legs 3 pixels outward each, as in a step.
    bool step;
};

// Frame 0 is the entry step and 1-2 are standing; 3 and 4 talk with the right arm up and the mouth
// open or shut; 5-8 dance; 9-11 raise the right arm; 12-15 are cross. Any other frame, such as 16,
// is cross with the arms held lower and a frown.
Pose PoseOf(int frame) {
    switch (frame) {
        case 0:
            return {0.5, -0.2, 0, 0, false, true};
        case 1:
            return {0.3, 0.3, 0, 0, false, false};
        case 2:
            return {0.7, 0.7, 0, 0, false, false};
        case 3:
            return {0.3, 2.5, 0, 1, false, false};
        case 4:
            return {0.3, 2.5, 0, 0, false, false};
        case 5:
            return {2.6, 2.6, -3, 1, false, false};
        case 6:
            return {1.7, 2.9, 3, 0, false, true};
        case 7:
            return {2.9, 1.7, -3, 1, false, true};
        case 8:
            return {2.8, 2.8, 0, 3, false, false};
        case 9:
            return {0.3, 1.9, 0, 0, false, false};
        case 10:
            return {0.3, 2.4, 0, 1, false, false};
        case 11:
            return {0.3, 2.9, 0, 0, false, false};
        case 12:
            return {1.2, 1.2, 0, 2, true, false};
        case 13:
            return {1.2, 1.2, -3, 2, true, false};
        case 14:
            return {1.2, 1.2, 3, 3, true, false};
        case 15:
            return {1.2, 1.2, -2, 2, true, false};
        default:
            return {0.9, 0.9, 0, 2, true, false};
    }
}

void Head(Canvas& c, const Build& b, uint8_t fur, double cx, double cy, const Pose& p) {
    const double r = b.headR;
    // The ears come first so that the head covers their bases; each pink inner ear sits a pixel
    // lower than the ear itself.
    for (int side = -1; side <= 1; side += 2) {
        const double ex = cx + side * r * 0.45 + p.lean * 0.5;
        c.OutlinedEllipse(ex, cy - r - b.earLen / 2 + 2, r * 0.28, b.earLen / 2 + 2, fur, Ink, 1.5);
        c.Ellipse(ex, cy - r - b.earLen / 2 + 3, r * 0.13, b.earLen / 2 - 1, Pink);
    }
    c.OutlinedEllipse(cx, cy, r, r * 0.92, fur, Ink, 1.5);
    // The eyes are at least 1.5 pixels, with a small paper highlight up and to the right.
    const double eye = std::max(1.5, r * 0.12);
    for (int side = -1; side <= 1; side += 2) {
        c.Ellipse(cx + side * r * 0.38, cy - r * 0.12, eye, eye * 1.3, Ink);
        c.Ellipse(cx + side * r * 0.38 + eye * 0.3, cy - r * 0.12 - eye * 0.4, eye * 0.35,
                  eye * 0.35, Paper);
        // Cross brows slope from high at the outside (0.5r above the centre) to lower on the
        // inside (0.36r above it).
        if (p.cross)
            c.Line(cx + side * r * 0.55, cy - r * 0.5, cx + side * r * 0.2, cy - r * 0.36, Ink,
                   std::max(1.0, r * 0.07));
        c.Ellipse(cx + side * r * 0.62, cy + r * 0.25, r * 0.14, r * 0.09, Pink);
    }
    c.Ellipse(cx, cy + r * 0.12, r * 0.1, r * 0.08, DarkRed);
    const double my = cy + r * 0.42, mw = r * 0.3, line = std::max(1.0, r * 0.07);
    // Mouth 0 smiles with an arc over 0.2 to π - 0.2; mouth 2 frowns with an arc over π + 0.3 to
    // 2π - 0.3 whose centre sits lower; mouths 1 and 3 are open ovals, one wide and one round.
    switch (p.mouth) {
        case 0:
            c.Arc(cx, my - r * 0.1, mw, r * 0.16, 0.2, kPi - 0.2, Ink, line);
            break;
        case 1:
            c.OutlinedEllipse(cx, my, mw * 0.8, r * 0.16, DarkRed, Ink, line);
            break;
        case 2:
            c.Arc(cx, my + r * 0.12, mw, r * 0.14, kPi + 0.3, 2 * kPi - 0.3, Ink, line);
            break;
        default:
            c.OutlinedEllipse(cx, my, r * 0.12, r * 0.15, DarkRed, Ink, line);
            break;
    }
}

// The bunny without what it wears, its top-left at (ox, oy) of the canvas.
void DrawBunny(Canvas& c, int who, const Pose& p, int ox, int oy, bool legs = true) {
    const Build& b = kBuilds[who];
    const uint8_t fur = Fur(who);
    // Worked for Wee, relative to oy: torso top 24 + 9.1 = 33.1, waist 42, belly centre 38.9,
    // belly half-height 6.7 + 5.9 = 12.6, shoulders at 35.3, and arms 19.5 long and 7.3 thick.
    const double cx = ox + b.width / 2.0;
    const double torsoTop = oy + b.headY + b.headR * 0.7, waist = oy + b.waistY;
    const double bellyY = waist - (waist - torsoTop) * 0.35;
    const double bellyRy = (waist - torsoTop) * 0.75 + LegLength(who) * 0.12;
    const double shoulderY = torsoTop + (waist - torsoTop) * 0.25;
    const double armLen = (b.waistY - b.headY) * 0.75 + 6, arm = std::max(5.0, b.waistW * 0.14);
    // Arms behind the body, paws at their ends.
    for (int side = -1; side <= 1; side += 2) {
        const double angle = side < 0 ? p.left : p.right;
        // Shoulders sit at ±32% of the waist; side multiplies the sine, so a positive angle always
        // swings the arm outward.
        const double sx = cx + side * b.waistW * 0.32;
        const double px = sx + side * armLen * std::sin(angle),
                     py = shoulderY + armLen * std::cos(angle);
        c.Line(sx, shoulderY, px, py, Ink, arm + 2);
        c.Line(sx, shoulderY, px, py, fur, arm);
        c.OutlinedEllipse(px, py, arm * 0.7, arm * 0.7, fur, Ink, 1);
    }
    // Left out for the buried picture, where the trousers cover the legs.
    if (legs) {
        // Chubby legs from the waist to the floor, and big feet.
        const double legW = b.waistW * 0.36, footRy = b.waistW * 0.07 + 1;
        // The feet rest one pixel above the bottom row, their centres a foot's half-height higher.
        const double footY = oy + b.height - footRy - 1;
        for (int side = -1; side <= 1; side += 2) {
            const double lx = cx + side * b.waistW * 0.23 + (p.step ? side * 3 : 0);
            // Each leg ellipse spans from the waist to the foot's centre, with 2 pixels spare so
            // it meets both.
            c.OutlinedEllipse(lx, (waist + footY) / 2, legW / 2, (footY - waist) / 2 + 2, fur, Ink,
                              1.5);
            c.OutlinedEllipse(lx + side * legW * 0.2, footY, legW * 0.62, footRy, fur, Ink, 1.2);
        }
    }
    // The belly covers the tops of the arms and legs, and the head, drawn last, covers the belly's
    // top.
    c.OutlinedEllipse(cx, bellyY, b.waistW / 2.0, bellyRy, fur, Ink, 1.5);
    c.Ellipse(cx, bellyY + bellyRy * 0.1, b.waistW * 0.3, bellyRy * 0.7, Cream);
    Head(c, b, fur, cx + p.lean, oy + b.headY, p);
}

}  // namespace

Canvas WeeMidBackground() {
    Canvas c(640, 480, Cream);
    // The wall meets the floor above where the bunnies stand, so that they stand on the floor
    // at home and further back in the middle alike.
    const int floorY = 290 + kWeeMidOriginY, front = 350 + kWeeMidOriginY;
    // Wallpaper: soft stripes with little dots.
    for (int x = 0; x < 640; x += 40)
        c.FillRect(x, 0, 18, floorY, CubeIndex(255, 255, 204));
    // Dot rows are 60 pixels apart, and every other row shifts 20 pixels to sit between the dots
    // of the rows above and below: y 30 gives x from 29, y 90 from 49.
    for (int y = 30; y < floorY - 20; y += 60)
        for (int x = 29 + (y / 60 % 2) * 20; x < 640; x += 40)
            c.Ellipse(x, y, 3, 3, CubeIndex(255, 204, 204));
    // Floor boards and a rug.
    c.FillRect(0, floorY, 640, 480 - floorY, CubeIndex(204, 153, 102));
    // Floor boards every 16 pixels below the wall line, with a white skirting board 6 pixels high
    // just above it.
    for (int y = floorY + 14; y < 480; y += 16)
        c.Line(0, y, 640, y, Brown, 1);
    c.FillRect(0, floorY - 6, 640, 6, Paper);
    c.Line(0, floorY, 640, floorY, Ink, 1.5);
    c.OutlinedEllipse(200, front + 25, 170, 22, CubeIndex(255, 153, 153), Ink, 1.5);
    c.OutlinedEllipse(200, front + 25, 150, 16, CubeIndex(255, 153, 153), Paper, 2);
    // A window with a sun and a cloud.
    c.FillRect(150, 30, 150, 110, Sky);
    c.Ellipse(270, 60, 16, 16, Yellow);
    c.Ellipse(190, 80, 22, 12, Paper);
    c.Ellipse(210, 74, 18, 12, Paper);
    c.Frame(146, 26, 158, 118, Paper, 6);
    c.Frame(144, 24, 162, 122, Ink, 1);
    c.Line(225, 30, 225, 140, Paper, 5);
    c.Line(150, 85, 300, 85, Paper, 5);
    c.Triangle(130, 18, 165, 18, 138, 160, Pink);
    c.Triangle(320, 18, 285, 18, 312, 160, Pink);
    c.FillRect(126, 12, 200, 8, Brown);
    // The wardrobe: nine cubbies of 45 x 91 behind the grid of items.
    const int left = 347 + kWeeMidOriginX, top = 67 + kWeeMidOriginY;
    c.FillRect(left - 8, top - 8, 3 * 45 + 16, 3 * 91 + 12, Brown);
    c.Frame(left - 8, top - 8, 3 * 45 + 16, 3 * 91 + 12, Ink, 2);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            // Each cubby's inner panel is inset one pixel and measures 42 x 86.
            const int x = left + 45 * col + 1, y = top + 91 * row + 1;
            c.FillRect(x, y, 42, 86, CubeIndex(255, 204, 153));
            c.Frame(x, y, 42, 86, Ink);
        }
    // The shuffle button's place on the wardrobe's top.
    c.FillRect(left - 14, top - 14, 3 * 45 + 28, 8, DarkRed);
    // A plant in a pot on the right.
    const int px = 595;
    c.Line(px, front - 40, px - 18, front - 110, Green, 4);
    c.Line(px, front - 40, px + 14, front - 120, Green, 4);
    c.Line(px, front - 40, px, front - 130, Green, 4);
    for (auto [lx, ly] : {std::pair{-18, -110}, {14, -120}, {0, -130}, {-10, -80}, {9, -86}})
        c.OutlinedEllipse(px + lx, front + ly, 11, 7, Grass, Ink, 1);
    c.Triangle(px - 22, front - 44, px + 22, front - 44, px + 14, front - 2, Orange);
    c.Triangle(px - 22, front - 44, px - 14, front - 2, px + 14, front - 2, Orange);
    c.Line(px - 22, front - 44, px + 22, front - 44, Ink, 1.5);
    // The wall shelf the owl lands on.
    c.FillRect(282, 262, 96, 8, Brown);
    c.Frame(282, 262, 96, 8, Ink);
    c.Triangle(292, 270, 304, 270, 292, 284, Brown);
    c.Triangle(368, 270, 356, 270, 368, 284, Brown);
    // Where the mode button sits.
    c.OutlinedEllipse(44, 44, 33, 33, CubeIndex(255, 255, 153), Ink, 1);
    return c;
}

PlacedPicture WeeMidBunny(int c, int frame) {
    const Build& b = kBuilds[c];
    // Room for the raised arms and the paws beside the body.
    const int margin = int(b.waistW * 0.5) + 6, top = 8;
    Canvas canvas(b.width + 2 * margin, b.height + top);
    DrawBunny(canvas, c, PoseOf(frame), margin, top);
    // The hot point is the body's top-left on this canvas, so the bunny lands in the same place
    // whatever its margin.
    return {canvas, margin, top};
}

PlacedPicture WeeMidBuried(int c) {
    const Build& b = kBuilds[c];
    const GarmentSize big = kGarments[0];
    // The margin of 65 is wide enough for the grand trousers on any bunny.
    const int margin = int(big.waist / 2) + 10, top = 8;
    Canvas canvas(b.width + 2 * margin, b.height + top);
    Pose pose = PoseOf(12);
    // Frame 12's cross face, with both arms raised to 2.7 radians.
    pose.left = pose.right = 2.7;
    DrawBunny(canvas, c, pose, margin, top, false);
    // The grand trousers pulled up to the chin, lying on the floor in folds.
    const double cx = margin + b.width / 2.0;
    // The band sits just under the chin and depth runs to the floor; for Wee, y is 42.4 and depth
    // 56.6 against a length of 116, so the legs fold.
    const double y = top + b.headY + b.headR * 0.8;
    Garment(canvas, 0, big, cx - big.waist / 2, y, top + b.height - y);
    return {canvas, margin, top};
}

PlacedPicture WeeMidWorn(int c, int i) {
    const Build& b = kBuilds[c];
    const int legs = LegLength(c);
    if (i < 0) {
        // Nothing worn: little pants.
        Canvas canvas(b.waistW, int(legs * 0.25) + 2);
        canvas.RoundRect(int(b.waistW * 0.05), 0, int(b.waistW * 0.9), int(legs * 0.22), 3, Paper,
                         Ink);
        canvas.FillRect(int(b.waistW * 0.05), 0, int(b.waistW * 0.9), 3, Sky);
        return {canvas, 0, 0};
    }
    const GarmentSize size = kGarments[i / 3];
    // The canvas is wide enough for a garment's folds and dots; for Wee in the grand trousers it
    // is max(52, 165) + 8 = 173.
    const double wide = std::max<double>(b.waistW, size.waist * 1.5) + 8;
    Canvas canvas(int(wide), legs + 2);
    const double cx = wide / 2;
    // A depth of legs - 1 makes any garment longer than the legs fold at the floor.
    Garment(canvas, i % 3, size, cx - size.waist / 2, 0, legs - 1);
    // The hot x is where the bunny's waist starts when the garment is centred: 86.5 - 26 = 60 in
    // that example.
    return {canvas, int(cx - b.waistW / 2.0), 0};
}

Canvas WeeMidItem(int i) {
    const GarmentSize size = kGarments[i / 3];
    // Hanging items are drawn at 38% scale, with their visible length ending at y 84; the grand
    // trousers, 44.1 long, hang from y 39.9.
    const double scale = 0.38;
    const double w = size.waist * scale, length = size.length * scale;
    Canvas canvas(45, 88);
    const double x = (45 - w) / 2, y = 84 - (i % 3 == 0   ? length
                                             : i % 3 == 1 ? length * 0.5
                                                          : length * 0.55);
    // On a hanger hook.
    canvas.Line(22.5, y - 10, 22.5, y - 3, Ink, 1.5);
    // The hanger: a hook arc above a short stem, with two arms sloping down to the garment's
    // corners.
    canvas.Arc(22.5, y - 12, 3, 3, 0, kPi * 1.3, Ink, 1.5);
    canvas.Line(x - 2, y - 1, 22.5, y - 4, Ink, 1.5);
    canvas.Line(x + w + 2, y - 1, 22.5, y - 4, Ink, 1.5);
    // A depth of 200 is more than any scaled length, so hanging items never fold.
    Garment(canvas, i % 3, {w, length}, x, y, 200);
    return canvas;
}

Canvas WeeMidOwl(int frame) {
    Canvas c(76, 84);
    // The wing angle is 0.3 plus 0.45 per frame; its sine sets how far out and up each wing goes,
    // peaking near frame 3 (a = 1.65) and easing back at frame 4 (a = 2.1).
    const double lift = frame * 0.45;
    // Wings behind the body, beating up by frame.
    for (int side = -1; side <= 1; side += 2) {
        const double a = 0.3 + lift;
        const double wx = 38 + side * (20 + 12 * std::sin(a)), wy = 52 - 16 * std::sin(a);
        c.OutlinedEllipse(wx, wy, 9, 18, Brown, Ink, 1.5);
    }
    c.OutlinedEllipse(38, 54, 24, 28, CubeIndex(153, 102, 51), Ink, 1.5);
    c.Ellipse(38, 60, 15, 19, Cream);
    for (int k = 0; k < 3; ++k)
        c.Arc(38, 54 + 7 * k, 6, 3, 0.3, kPi - 0.3, CubeIndex(204, 153, 102), 1.2);
    c.Triangle(18, 26, 24, 10, 30, 24, CubeIndex(153, 102, 51));
    c.Triangle(58, 26, 52, 10, 46, 24, CubeIndex(153, 102, 51));
    for (int side = -1; side <= 1; side += 2) {
        c.OutlinedEllipse(38 + side * 10, 34, 9, 9, Paper, Ink, 1.5);
        c.Ellipse(38 + side * 10, 34, 4, 4, Ink);
        c.Ellipse(39 + side * 10, 32.5, 1.3, 1.3, Paper);
    }
    c.Triangle(34, 40, 42, 40, 38, 48, Orange);
    // A mortar board: the owl is the teacher.
    c.Triangle(38, 2, 14, 10, 38, 18, Navy);
    c.Triangle(38, 2, 62, 10, 38, 18, Navy);
    c.Line(58, 10, 62, 26, Gold, 1.5);
    for (int side = -1; side <= 1; side += 2)
        c.OutlinedEllipse(38 + side * 9, 82, 6, 2.5, Orange, Ink, 1);
    return c;
}

Canvas WeeMidQuestionSign() {
    Canvas c(64, 40);
    c.OutlinedEllipse(32, 18, 30, 16, Paper, Ink, 2);
    // The bubble's tail points down-left, with only its two outer edges outlined.
    c.Triangle(16, 28, 26, 31, 12, 39, Paper);
    c.Line(16, 29, 12, 39, Ink, 1.5);
    c.Line(12, 39, 24, 32, Ink, 1.5);
    // A purple question mark: the hook, the stem and the dot.
    c.Arc(32, 13, 6, 6, kPi, 2.3 * kPi, Purple, 3);
    c.Line(35, 18, 32, 22, Purple, 3);
    c.Ellipse(32, 28, 2, 2, Purple);
    return c;
}

Canvas WeeMidModeButton() {
    Canvas c(60, 60);
    c.OutlinedEllipse(30, 30, 28, 28, Gold, Ink, 2);
    c.OutlinedEllipse(30, 30, 22, 22, Yellow, Orange, 1.5);
    c.Arc(30, 23, 8, 8, kPi, 2.3 * kPi, Ink, 4);
    c.Line(34, 30, 30, 36, Ink, 4);
    c.Ellipse(30, 44, 3, 3, Ink);
    return c;
}

Canvas WeeMidShuffleButton(int frame) {
    Canvas c(50, 50);
    c.OutlinedEllipse(25, 25, 23, 23, Teal, Ink, 2);
    // The arrows turn π/5 per frame, so frames 0-9 make one full turn.
    const double turn = frame * kPi / 5;
    for (int k = 0; k < 2; ++k) {
        // Two arcs of three quarters of π, half a turn apart.
        const double from = turn + k * kPi, to = from + kPi * 0.75;
        c.Arc(25, 25, 14, 14, from, to, Paper, 3.5);
        const double ax = 25 + 14 * std::cos(to), ay = 25 + 14 * std::sin(to);
        // Each arrowhead's tip lies 6 pixels along the tangent (-sin, cos) at the arc's end, and
        // its base runs 6 pixels each way along the radius.
        const double tx = -std::sin(to), ty = std::cos(to);
        c.Triangle(ax + tx * 6, ay + ty * 6, ax + std::cos(to) * 6, ay + std::sin(to) * 6,
                   ax - std::cos(to) * 6, ay - std::sin(to) * 6, Paper);
    }
    return c;
}

Canvas WeeMidLeaveButton(bool pressed) {
    // The door and its knob are shifted by s, the offset that ButtonPicture passes to the
    // callback.
    return ButtonPicture(44, 44, Red, pressed, [](Canvas& c, int s) {
        c.FillRect(13 + s, 7 + s, 16, 27, Brown);
        c.Frame(13 + s, 7 + s, 16, 27, Ink);
        c.Ellipse(25 + s, 21 + s, 2, 2, Yellow);
    });
}

}  // namespace lumen::tools::sample
