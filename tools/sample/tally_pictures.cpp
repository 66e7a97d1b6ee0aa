/*
 * Draws the Count Mill scene's pictures and works out where each stands. Fixed rectangles for the
 * machine, lever plate and tray, with the shared places of tally_places.h, shape both the 640 x
 * 480 background and the hot spots the content writer stores. A key, lever frame or crate laid by
 * its hot spot therefore covers the socket or plate already painted in the background.
 * Scene-relative places become screen pixels by adding the scene origin. Growing pictures share
 * one scale rule, and the crate hot spot repeats the crate picture's size arithmetic so the two
 * stay matched.
 */
#include "tools/sample/tally_pictures.h"

#include <cmath>
#include <string>

#include "activities/Tally/tally_places.h"
#include "tools/sample/common_items.h"
#include "tools/sample/sample_palette.h"

namespace lumen::tools::sample {

// Kind k's motif and colour, shared by its single objects and its crates.
const Motif kTallyKindMotifs[kTallyKindCount] = {Apple, Star, Bird, Balloon, Flower};
const uint8_t kTallyKindColours[kTallyKindCount] = {Red, Gold, Sky, Purple, Pink};

namespace {

// A 52 x 40 label makes a key 52 + 2 x 5 = 62 wide and leaves 54 - 4 - 40 = 10 pixels of key below
// the label.
constexpr int kLabelWidth = 52, kLabelHeight = 40;
// The key's rim around its label, and the deeper edge below it.
constexpr int kRimX = 5, kRimY = 4, kKeyWidth = kLabelWidth + 2 * kRimX, kKeyHeight = 54;
// One colour per button 0 to 10; the last two repeat the first two.
const uint8_t kKeyColours[11] = {Red,  Orange, Yellow, Green, Teal,  Sky,
                                 Blue, Purple, Pink,   Red,   Orange};

// The lever's plate on the machine's left side, and the knob's heights down its slot: at rest
// (drawn with the machine), then the five frames from just pulled to all the way down.
constexpr TallyRect kLeverPlate{126, 92, 188, 264};
constexpr int kKnobRest = 112;
// Indexed by lever step 0 to 4, the step that also picks the frame's id.
constexpr int kKnobSteps[5] = {140, 168, 196, 222, 244};

constexpr TallyRect kMachine{112, 12, 494, 274};
constexpr TallyRect kDisplayWindow{322, 26, 376, 66};
constexpr TallyRect kTray{86, 286, 506, 406};

// The middle of the counted rows, where the crates stand.
constexpr int kRowsMiddleX = 297;

// Adds the origin to a scene-relative point, the reverse of the subtraction made when spots and
// layout are stored.
int16_t ScreenX(int16_t sceneX) {
    return int16_t(sceneX + kTallyOriginX);
}
int16_t ScreenY(int16_t sceneY) {
    return int16_t(sceneY + kTallyOriginY);
}

// Frame 0 is 2/8 = 0.25 of full size, frame 6 is 8/8 = 1.0, each step adding an eighth.
double Scale(int frame) {
    return (frame + 2) / 8.0;
}

// The canvas has the plate's size, so the screen height knobY is shifted by the plate's top; the
// handle runs from the slot's middle up and left to the knob.
void Lever(Canvas& c, int knobY) {
    const int w = kLeverPlate.right - kLeverPlate.left, h = kLeverPlate.bottom - kLeverPlate.top;
    c.RoundRect(0, 0, w, h, 10, LightGrey, Ink, 2);
    c.RoundRect(w / 2 - 5, 14, 10, h - 28, 4, Navy, Ink, 1);
    const int y = knobY - kLeverPlate.top;
    c.Line(w / 2, y, w / 2 - 16, y - 6, Grey, 6);
    c.Line(w / 2, y, w / 2 - 16, y - 6, Ink, 1.5);
    c.OutlinedEllipse(w / 2 - 18, y - 8, 11, 11, Red, Ink, 2);
    c.Ellipse(w / 2 - 22, y - 12, 3, 3, Paper);
}

void Owl(Canvas& c, int x, int y, bool talking) {
    // An 80 x 95 owl with its top-left at (x, y).
    const double cx = x + 40;
    c.Triangle(cx - 30, y + 22, cx - 24, y + 2, cx - 14, y + 18, Brown);
    c.Triangle(cx + 30, y + 22, cx + 24, y + 2, cx + 14, y + 18, Brown);
    c.OutlinedEllipse(cx, y + 56, 34, 38, Brown, Ink, 2);
    c.OutlinedEllipse(cx, y + 64, 22, 26, Cream, Ink, 1.5);
    for (int i = 0; i < 3; ++i)
        for (int j = -1; j <= 1; ++j)
            c.Arc(cx + 12 * j, y + 56 + 12 * i, 5, 4, 0.3, 2.8, Brown, 1.5);
    c.OutlinedEllipse(cx - 30, y + 58, 8, 22, Darker(Brown), Ink, 1.5);
    c.OutlinedEllipse(cx + 30, y + 58, 8, 22, Darker(Brown), Ink, 1.5);
    for (int side : {-1, 1}) {
        c.OutlinedEllipse(cx + 14 * side, y + 30, 13, 13, Paper, Ink, 2);
        c.Ellipse(cx + 14 * side, y + 31, 6, 6, Ink);
        c.Ellipse(cx + 14 * side + 2, y + 28, 2, 2, Paper);
    }
    // Talking splits the beak into an upper and a lower triangle; shut draws one longer beak.
    if (talking) {
        c.Triangle(cx - 6, y + 40, cx + 6, y + 40, cx, y + 47, Orange);
        c.Triangle(cx - 5, y + 49, cx + 5, y + 49, cx, y + 54, DarkRed);
    } else {
        c.Triangle(cx - 6, y + 40, cx + 6, y + 40, cx, y + 52, Orange);
    }
    for (int side : {-1, 1})
        for (int toe = -1; toe <= 1; ++toe)
            c.Line(cx + 12 * side, y + 88, cx + 12 * side + 4 * toe, y + 94, Orange, 3);
}

void CloudShape(Canvas& c, double x, double y, double s) {
    c.Ellipse(x, y, 26 * s, 14 * s, Paper);
    c.Ellipse(x - 20 * s, y + 4 * s, 16 * s, 10 * s, Paper);
    c.Ellipse(x + 22 * s, y + 4 * s, 18 * s, 10 * s, Paper);
}

// Eight rays at 45-degree steps, radius 26 to 33, around a globe centred 6 pixels above cy, with
// the base below it.
void LightBulb(Canvas& c, double cx, double cy) {
    for (int i = 0; i < 8; ++i) {
        const double a = i * 3.14159265358979 / 4;
        c.Line(cx + 26 * std::cos(a), cy + 26 * std::sin(a) - 6, cx + 33 * std::cos(a),
               cy + 33 * std::sin(a) - 6, Gold, 3);
    }
    c.OutlinedEllipse(cx, cy - 6, 18, 19, Yellow, Ink, 2);
    c.Arc(cx - 6, cy - 10, 7, 8, 3.4, 4.6, Paper, 2.5);
    c.RoundRect(int(cx - 9), int(cy + 11), 18, 14, 3, Grey, Ink, 2);
    c.FillRect(int(cx - 8), int(cy + 17), 16, 2, Ink);
}

}  // namespace

TallyPlace TallyLabelPlace(int button) {
    const TallyKeyPlaces& p = kTallyKeyPlaces[button];
    return {ScreenX(p.label.x), ScreenY(p.label.y)};
}

TallyPlace TallyKeyPlace(int button) {
    const TallyKeyPlaces& p = kTallyKeyPlaces[button];
    return {ScreenX(p.key.x), ScreenY(p.key.y)};
}

// The key's top-left is the label's top-left less the rim, so the label fills the key's cleared
// window; a label at (100, 200) gives a key from (95, 196) to (157, 250).
TallyRect TallyKeyRect(int button) {
    const TallyPlace l = TallyLabelPlace(button);
    return {int16_t(l.x - kRimX), int16_t(l.y - kRimY), int16_t(l.x - kRimX + kKeyWidth),
            int16_t(l.y - kRimY + kKeyHeight)};
}

// The key place measured inside the key picture, so a key laid by this hot spot at the key place
// covers exactly TallyKeyRect.
TallyPlace TallyKeyHotspot(int button) {
    const TallyPlace k = TallyKeyPlace(button);
    const TallyRect r = TallyKeyRect(button);
    return {int16_t(k.x - r.left), int16_t(k.y - r.top)};
}

// Rows 0 to 2 are 36 pixels apart and positions 0 to 9 are 40 apart; row 1, position 2 is (195,
// 344).
TallyPlace TallyObjectPlace(int row, int position) {
    return {int16_t(115 + 40 * position), int16_t(308 + 36 * row)};
}

// A lever frame laid by this hot spot at the machine point has its top-left on the plate's
// top-left, over the lever at rest.
TallyPlace TallyLeverHotspot() {
    return {int16_t(ScreenX(kTallyMachinePoint.x) - kLeverPlate.left),
            int16_t(ScreenY(kTallyMachinePoint.y) - kLeverPlate.top)};
}

Canvas TallyBackground() {
    Canvas c(640, 480, Sky);
    // Sky, sun and clouds; a meadow.
    c.Ellipse(48, 52, 30, 30, Yellow);
    c.Ring(48, 52, 31, 29, Orange);
    for (int i = 0; i < 12; ++i) {
        const double a = i * 3.14159265358979 / 6;
        c.Line(48 + 36 * std::cos(a), 52 + 36 * std::sin(a), 48 + 46 * std::cos(a),
               52 + 46 * std::sin(a), Orange, 3);
    }
    CloudShape(c, 60, 170, 1.0);
    CloudShape(c, 500, 250, 0.8);
    c.FillRect(0, 276, 640, 204, Grass);
    c.Ellipse(120, 282, 200, 20, Grass);
    c.Ellipse(470, 280, 220, 18, Grass);
    for (int x = 6; x < 640; x += 23)
        c.Line(x, 470 - (x * 7) % 30, x + 4, 462 - (x * 7) % 30, Green, 2);

    // The tree with the owl's branch, its hollow and the lamp.
    c.Ellipse(560, 20, 90, 60, Green);
    c.Ellipse(620, 70, 50, 50, Green);
    c.Ellipse(500, 30, 46, 36, Green);
    c.FillRect(552, 40, 70, 390, Brown);
    c.Frame(552, 40, 70, 390, Ink, 2);
    for (int y = 70; y < 420; y += 34)
        c.Arc(572 + (y % 3) * 10, y, 8, 14, 1.2, 2.0, Darker(Brown), 2);
    // The branch's top follows kTallyBranch.bottom, the same line the asking picture seats the owl
    // on.
    c.RoundRect(512, kTallyBranch.bottom - 2, 128, 12, 5, Brown, Ink, 2);
    c.Ellipse(520, kTallyBranch.bottom - 6, 10, 6, Green);
    const double hx = (kTallyHollow.left + kTallyHollow.right) / 2.0;
    c.OutlinedEllipse(hx, 248, 30, 44, Darker(Darker(Brown)), Ink, 2);
    c.RoundRect(int(hx) - 22, 232, 44, 22, 4, Cream, Ink, 2);
    c.CentredDigits(int(hx), 243, "123", Red, 2);
    c.RoundRect(int(hx) - 30, kTallyHollow.bottom - 6, 60, 10, 4, Brown, Ink, 2);
    LightBulb(c, (kTallyLamp.left + kTallyLamp.right) / 2.0, 356);

    // The machine: body, name plate, display window, chute.
    c.RoundRect(kMachine.left + 6, kMachine.top + 6, kMachine.right - kMachine.left,
                kMachine.bottom - kMachine.top, 22, Ink, Ink);
    // The ink copy drawn just before, 6 pixels down and right, shows as the machine's shadow.
    c.RoundRect(kMachine.left, kMachine.top, kMachine.right - kMachine.left,
                kMachine.bottom - kMachine.top, 22, Orange, Ink, 3);
    c.RoundRect(kMachine.left + 84, 74, kMachine.right - kMachine.left - 94, 190, 16, Cream, Ink,
                2);
    c.RoundRect(138, 24, 170, 30, 8, Yellow, Ink, 2);
    c.Letters(150, 32, "COUNT MILL", Red, 2);
    c.RoundRect(kDisplayWindow.left, kDisplayWindow.top, kDisplayWindow.right - kDisplayWindow.left,
                kDisplayWindow.bottom - kDisplayWindow.top, 6, Mint, Ink, 3);
    for (int i = 0; i < 3; ++i) {
        c.OutlinedEllipse(402 + 26 * i, 40, 9, 9, i == 1 ? Green : i == 0 ? Red : Yellow, Ink, 1.5);
    }
    c.Triangle(270, 272, 320, 272, 295, 292, Darker(Orange));
    c.FillRect(276, 270, 38, 4, Ink);

    // The lever at rest on its plate.
    Canvas lever(kLeverPlate.right - kLeverPlate.left, kLeverPlate.bottom - kLeverPlate.top);
    // The rest position is painted into the background, so only the five pulled frames are
    // separate pictures.
    Lever(lever, kKnobRest);
    c.Paste(lever, kLeverPlate.left, kLeverPlate.top);

    // The sockets under the keys.
    for (int i = 0; i < 11; ++i) {
        const TallyRect r = TallyKeyRect(i);
        c.RoundRect(r.left, r.top, r.right - r.left, r.bottom - r.top, 10, Navy, Ink, 2);
    }

    // The tray the objects are counted onto.
    c.RoundRect(kTray.left + 4, kTray.top + 4, kTray.right - kTray.left, kTray.bottom - kTray.top,
                14, Darker(Grass), Darker(Grass));
    c.RoundRect(kTray.left, kTray.top, kTray.right - kTray.left, kTray.bottom - kTray.top, 14,
                Brown, Ink, 3);
    c.RoundRect(kTray.left + 8, kTray.top + 6, kTray.right - kTray.left - 16,
                kTray.bottom - kTray.top - 12, 10, Cream, Ink, 2);
    return c;
}

Canvas TallyNumberPicture(int number) {
    Canvas c(32, 24);
    c.CentredDigits(16, 12, std::to_string(number), Ink, 4);
    return c;
}

Canvas TallyEmptyLabel() {
    Canvas c(kLabelWidth, kLabelHeight);
    c.RoundRect(0, 0, kLabelWidth, kLabelHeight, 7, Paper, Ink, 2);
    c.FillRect(6, 3, kLabelWidth - 12, 2, White);
    return c;
}

Canvas TallyKeyPicture(int button) {
    Canvas c(kKeyWidth, kKeyHeight);
    const uint8_t colour = kKeyColours[button];
    // The full key is drawn in the darker shade, then a face 6 pixels shorter, leaving a 6-pixel
    // deeper edge along the bottom.
    c.RoundRect(0, 0, kKeyWidth, kKeyHeight, 10, Darker(colour), Ink, 2);
    c.RoundRect(0, 0, kKeyWidth, kKeyHeight - 6, 10, colour, Ink, 2);
    // Room for the label, which stands under the key.
    c.FillRect(kRimX, kRimY, kLabelWidth, kLabelHeight, Clear);
    return c;
}

Canvas TallyLeverPicture(int step) {
    Canvas c(kLeverPlate.right - kLeverPlate.left, kLeverPlate.bottom - kLeverPlate.top);
    Lever(c, kKnobSteps[step]);
    return c;
}

Canvas TallyObjectPicture(int kind, int frame) {
    // Rounded to the nearest pixel; frame 6 gives kTallyObjectSide itself and frame 0 a quarter of
    // it.
    const int side = int(std::lround(kTallyObjectSide * Scale(frame)));
    return MotifPicture(kTallyKindMotifs[kind], kTallyKindColours[kind], side);
}

namespace {

// Each crate is 404 x 38, stacked 36 apart so neighbours share 2 pixels, and holds ten objects at
// x = 6 + 40j, the counted rows' 40-pixel spacing.
Canvas WholeCrates(int kind, int crates) {
    Canvas c(404, 36 * crates + 2);
    const Canvas object = MotifPicture(kTallyKindMotifs[kind], kTallyKindColours[kind], 28);
    for (int q = 0; q < crates; ++q) {
        c.RoundRect(0, 36 * q, 404, 38, 8, Brown, Ink, 2);
        c.RoundRect(5, 36 * q + 4, 394, 30, 6, Gold, Ink, 1);
        for (int j = 0; j < 10; ++j)
            c.Paste(object, 6 + 40 * j, 36 * q + 5);
    }
    return c;
}

}  // namespace

Canvas TallyCratePicture(int kind, int crates, int frame) {
    const Canvas whole = WholeCrates(kind, crates);
    return whole.Scaled(std::max(1, int(std::lround(whole.Width() * Scale(frame)))),
                        std::max(1, int(std::lround(whole.Height() * Scale(frame)))));
}

// An empty canvas gives the strip's size so the same rounding as TallyCratePicture applies. The
// scaled strip is centred on kRowsMiddleX across and on the full strip's middle down, its top 19
// above row 0. One crate, frame 6: 404 x 38, hot spot (20, 19), top-left (95, 289), first object
// centred on 115. Frame 0: 101 x 10, hot spot (-132, 5).
TallyPlace TallyCrateHotspot(int crates, int frame) {
    const Canvas whole(404, 36 * crates + 2);
    const int w = std::max(1, int(std::lround(whole.Width() * Scale(frame))));
    const int h = std::max(1, int(std::lround(whole.Height() * Scale(frame))));
    const TallyPlace first = TallyObjectPlace(0, 0);
    const double middleY = first.y - 19 + whole.Height() / 2.0;
    return {int16_t(first.x - (kRowsMiddleX - w / 2)), int16_t(first.y - (middleY - h / 2.0))};
}

Canvas TallyOwlPicture() {
    Canvas c(80, 95);
    Owl(c, 0, 0, false);
    return c;
}

Canvas TallyAskingPicture() {
    // The canvas starts at kTallyFigurePlace, so every drawing position below subtracts it.
    const int width = 640 - kTallyFigurePlace.x, height = kTallyBranch.bottom - kTallyFigurePlace.y;
    Canvas c(width, height);
    // The bubble around the question's number, its tail pointing at the owl.
    const double bx = kTallyBubbleNumber.x + 16 - kTallyFigurePlace.x;
    const double by = kTallyBubbleNumber.y + 12 - kTallyFigurePlace.y;
    // Ink tail, then bubble, then a smaller paper tail over both, hiding the bubble's outline
    // where the tail joins.
    c.Triangle(bx + 20, by + 10, bx + 40, by + 2, bx + 62, by + 30, Ink);
    c.OutlinedEllipse(bx, by, 40, 27, Paper, Ink, 2.5);
    c.Triangle(bx + 22, by + 8, bx + 38, by + 4, bx + 58, by + 27, Paper);
    // The owl where it sits on its branch, now talking.
    const int owlX = (kTallyBranch.left + kTallyBranch.right) / 2 - 40 - kTallyFigurePlace.x;
    const int owlY = kTallyBranch.bottom - 95 - kTallyFigurePlace.y;
    Owl(c, owlX, owlY, true);
    return c;
}

Canvas TallyRangeButton(int range, bool lit) {
    // Range r reads 10r, a dash and 10r + 10 (range 1 shows 10-20), centred across 48 pixels and
    // shifted by the s ButtonPicture passes in.
    const int from = 10 * range;
    return ButtonPicture(50, 42, lit ? Green : Yellow, false, [&](Canvas& c, int s) {
        const std::string a = std::to_string(from), b = std::to_string(from + 10);
        const int wa = Canvas::DigitsWidth(a, 2), wb = Canvas::DigitsWidth(b, 2);
        const int total = wa + 8 + wb, x = (48 - total) / 2 + s, y = 14 + s;
        c.Digits(x, y, a, Ink, 2);
        c.FillRect(x + wa + 2, y + 4, 4, 2, Ink);
        c.Digits(x + wa + 8, y, b, Ink, 2);
    });
}

}  // namespace lumen::tools::sample
