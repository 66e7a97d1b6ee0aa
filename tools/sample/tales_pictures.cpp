/*
 * Draws every picture of the tales scene in code on Canvas objects, using the palette's colour
 * names. Most functions fill a canvas of fixed size and return it. TalesCharacter and TalesPlace
 * draw at a fixed design size and scale through Fitted to the size asked for. Some pictures reuse
 * others: the seeker pastes a bush, and the events page pastes scaled icons. Phase, pose or mouth
 * arguments change small details between frames, so pictures stored under neighbouring ids can
 * animate.
 */
#include "tools/sample/tales_pictures.h"

#include <cmath>
#include <string>

#include "tools/sample/common_items.h"
#include "tools/sample/critter_pictures.h"
#include "tools/sample/sample_palette.h"

namespace lumen::tools::sample {

namespace {

constexpr double kPi = 3.14159265358979;
// Where scene point (0, 0) lies on the 640 x 480 page.
constexpr int kOx = 64, kOy = 69;

// Characters 1-3 have their own fur colour; any other value, character 4 included, gets Paper.
uint8_t Fur(int c) {
    switch (c) {
        case 1:
            return Grey;
        case 2:
            return Brown;
        case 3:
            return Orange;
        default:
            return Paper;
    }
}

// The character drawn on a 90 x 120 canvas.
Canvas CharacterBase(int c, int pose) {
    // Drawn back to front: ears first so the head covers their bases, then body, feet and head;
    // pose 1 lifts most parts 10 px, while the ground line at y 118 stays at the bottom.
    Canvas k(90, 120);
    const int up = pose ? -10 : 0;
    const uint8_t fur = Fur(c);
    // Ears behind the head.
    if (c == 1) {
        k.OutlinedEllipse(25, 22 + up, 14, 14, fur, Ink, 2);
        k.OutlinedEllipse(65, 22 + up, 14, 14, fur, Ink, 2);
        k.Ellipse(25, 22 + up, 8, 8, Pink);
        k.Ellipse(65, 22 + up, 8, 8, Pink);
    } else if (c == 3) {
        k.Triangle(24, 10 + up, 22, 36 + up, 42, 28 + up, Ink);
        k.Triangle(66, 10 + up, 68, 36 + up, 48, 28 + up, Ink);
        k.Triangle(26, 15 + up, 25, 33 + up, 39, 28 + up, fur);
        k.Triangle(64, 15 + up, 65, 33 + up, 51, 28 + up, fur);
    } else if (c == 4) {
        k.OutlinedEllipse(34, 14 + up, 7, 18, fur, Ink, 2);
        k.OutlinedEllipse(56, 14 + up, 7, 18, fur, Ink, 2);
        k.Ellipse(34, 14 + up, 3, 12, Pink);
        k.Ellipse(56, 14 + up, 3, 12, Pink);
    }
    // Body, arms and feet.
    k.OutlinedEllipse(45, 82 + up, 24, 28, fur, Ink, 2);
    // Belly patch: Cream for character 4, Paper for the others.
    k.Ellipse(45, 88 + up, 13, 16, c == 4 ? Cream : Paper);
    // Pose 1 raises both arms above the shoulders; the standing arms hang down and ignore up,
    // which is 0 there anyway.
    if (pose) {
        k.Line(24, 70 + up, 8, 50 + up, Ink, 4);
        k.Line(66, 70 + up, 82, 50 + up, Ink, 4);
        k.Line(30, 118, 60, 118, LightGrey, 2);
    } else {
        k.Line(24, 74, 14, 92, Ink, 4);
        k.Line(66, 74, 76, 92, Ink, 4);
    }
    k.OutlinedEllipse(33, 110 + up, 10, 5, fur, Ink, 2);
    k.OutlinedEllipse(57, 110 + up, 10, 5, fur, Ink, 2);
    // Head.
    k.OutlinedEllipse(45, 40 + up, 22, 20, fur, Ink, 2);
    // Character 2's ears are drawn after the head so they hang over its sides.
    if (c == 2) {
        k.OutlinedEllipse(24, 42 + up, 7, 15, DarkRed, Ink, 2);
        k.OutlinedEllipse(66, 42 + up, 7, 15, DarkRed, Ink, 2);
    }
    k.Ellipse(37, 36 + up, 3.5, 4, Ink);
    k.Ellipse(53, 36 + up, 3.5, 4, Ink);
    // The nose is Pink for characters 1 and 4, Ink otherwise; the arc below it is the mouth.
    k.Ellipse(45, 45 + up, 3.5, 2.5, c == 1 || c == 4 ? Pink : Ink);
    k.Arc(45, 48 + up, 7, 5, 0.2, kPi - 0.2, Ink, 1.5);
    // Whiskers only for characters 1 and 3.
    if (c == 3 || c == 1) {
        k.Line(30, 46 + up, 16, 43 + up, Ink, 1);
        k.Line(60, 46 + up, 74, 43 + up, Ink, 1);
    }
    return k;
}

// Stretches to the given size without keeping the shape, so callers pass sizes with the drawing's
// ratio, such as 60 x 80 or 30 x 40 for the 90 x 120 characters.
Canvas Fitted(const Canvas& picture, int width, int height) {
    return picture.Scaled(width, height);
}

// Three overlapping ellipses scaled by s; s = 2.2 makes the main one 66 by 26.4 in radius.
void Cloud(Canvas& c, double x, double y, double s, uint8_t colour) {
    c.Ellipse(x, y, 30 * s, 12 * s, colour);
    c.Ellipse(x + 18 * s, y - 8 * s, 18 * s, 12 * s, colour);
    c.Ellipse(x - 14 * s, y - 5 * s, 14 * s, 10 * s, colour);
}

// Trunk 10s wide and 30s tall going down from y, with the crown centred 10s above y so it sits
// over the trunk's top.
void Tree(Canvas& c, double x, double y, double s) {
    c.FillRect(int(x - 5 * s), int(y), int(10 * s), int(30 * s), Brown);
    c.OutlinedEllipse(x, y - 10 * s, 24 * s, 28 * s, Green, Ink, 1.5);
}

}  // namespace

Canvas TalesCharacter(int c, int width, int height, int pose) {
    return Fitted(CharacterBase(c, pose), width, height);
}

Canvas TalesPlace(int p, int width, int height) {
    // Drawn at 200 x 100, then scaled by Fitted. The outline is drawn first with the Sky fill and
    // drawn again at the end with fill 0, so it lies over the scenery's edges.
    Canvas c(200, 100);
    c.RoundRect(0, 0, 200, 100, 10, Sky, Ink, 2);
    switch (p) {
        case 1:
            c.Ellipse(170, 22, 12, 12, Yellow);
            c.FillRect(2, 50, 196, 20, Blue);
            // Wave crests every 24 px along the water, from x 16 to 184.
            for (int x = 10; x < 190; x += 24)
                c.Arc(x + 6, 52, 6, 3, kPi, 2 * kPi, Paper, 1.5);
            c.RoundRect(2, 66, 196, 32, 8, Yellow, Yellow);
            c.Line(40, 66, 40, 30, Brown, 2);
            c.Triangle(40, 28, 64, 40, 40, 44, Red);
            break;
        case 2:
            c.RoundRect(2, 60, 196, 38, 8, Grass, Grass);
            c.FillRect(60, 36, 70, 44, Red);
            c.Triangle(54, 38, 95, 12, 136, 38, DarkRed);
            c.FillRect(85, 56, 20, 24, Paper);
            c.Line(85, 56, 105, 80, Red, 2);
            c.Line(105, 56, 85, 80, Red, 2);
            c.Frame(60, 36, 70, 44, Ink, 2);
            for (int x = 140; x < 196; x += 12)
                c.Line(x, 62, x, 78, Brown, 2);
            c.Line(140, 66, 194, 66, Brown, 2);
            break;
        case 3:
            c.RoundRect(2, 70, 196, 28, 8, Green, Green);
            for (int i = 0; i < 6; ++i)
                Tree(c, 18 + 34 * i, 58 + (i % 2) * 6, 0.9);
            break;
        // Any p other than 1-3 draws the snowy hill.
        default:
            c.Triangle(0, 98, 100, 28, 200, 98, Paper);
            c.Arc(100, 100, 100, 70, kPi, 2 * kPi, LightGrey, 2);
            c.Ellipse(40, 20, 10, 10, Yellow);
            for (int i = 0; i < 14; ++i)
                c.Ellipse(10 + (i * 37) % 180, 8 + (i * 23) % 50, 1.5, 1.5, Paper);
            Tree(c, 160, 62, 0.6);
            break;
    }
    c.RoundRect(0, 0, 200, 100, 10, 0, Ink, 2);
    return Fitted(c, width, height);
}

Canvas TalesPlaceSign(int p) {
    static const char* const kNames[4] = {"BEACH", "FARM", "WOODS", "HILL"};
    // Low enough that the hill's sign stays above the sentence's frame.
    Canvas c(120, 19);
    c.RoundRect(0, 0, 120, 19, 4, Brown, Ink, 2);
    // (p - 1) & 3 keeps the index in 0-3, so p = 5 wraps to BEACH and p = 0 to HILL.
    const std::string name = kNames[(p - 1) & 3];
    // Centred: half the spare width at scale 2 on each side.
    c.Letters((120 - Canvas::LettersWidth(name, 2)) / 2, 3, name, Paper, 2);
    return c;
}

Canvas TalesPage(int kind) {
    Canvas c(640, 480, White);
    static const uint8_t kBorders[9] = {Teal, Orange, Purple, Navy, Navy, Green, Red, Pink, Gold};
    // Kinds outside 0-8 take the last border colour, and still reach the default case and draw an
    // option page.
    const uint8_t border = kBorders[kind < 0 || kind > 8 ? 8 : kind];
    c.Frame(6, 6, 628, 468, border, 6);
    c.Frame(16, 16, 608, 448, border, 1);
    switch (kind) {
        // Scenery uses kOx and kOy so it lines up with positions given in scene points.
        case 0:  // the meadow of the characters, within the border
            c.Ellipse(kOx + 256, kOy + 300, 300, 60, Mint);
            c.Ellipse(kOx + 470, kOy - 30, 22, 22, Yellow);
            Cloud(c, kOx + 120, kOy - 20, 1.0, LightGrey);
            break;
        case 1:  // a path between the places
            c.Ellipse(kOx + 256, kOy + 170, 250, 150, Cream);
            break;
        case 2:  // the four events to choose from, down the left
            for (int e = 0; e < 4; ++e) {
                const int x = kOx - 48, y = kOy - 52 + 80 * e;
                c.RoundRect(x, y, 92, 66, 10, Cream, Ink, 2);
                Canvas icon = e == 0   ? TalesRainCloud(0)
                              : e == 1 ? TalesBug(0)
                              : e == 2 ? TalesApple(0)
                                       : TalesBalloon(0);
                // Icons are only shrunk, each side on its own: the 200 x 90 rain cloud becomes 80
                // x 56, while the 26 x 20 bug keeps its size; then it is centred in its 92 x 66
                // card.
                const Canvas small =
                    icon.Scaled(std::min(80, icon.Width()), std::min(56, icon.Height()));
                c.Paste(small, x + (92 - small.Width()) / 2, y + (66 - small.Height()) / 2);
            }
            break;
        case 8:  // the end: stars
            for (int i = 0; i < 20; ++i)
                c.Ellipse(40 + (i * 97) % 560, 40 + (i * 53) % 300, 3, 3, Gold);
            break;
        default: {  // the option page, under the sky of the event, its ground above the arrows
            static const uint8_t kSkies[4] = {LightGrey, Mint, Cream, Sky};
            // Kinds 4-7 take skies 0-3, and kind 3 gives (3 - 4) & 3 = 3, Sky; the Grass strip is
            // the ground above the arrows.
            c.RoundRect(kOx - 30, kOy - 50, 572, 305, 20, kSkies[(kind - 4) & 3], 0);
            c.FillRect(kOx - 14, kOy + 245, 540, 10, Grass);
            break;
        }
    }
    return c;
}

Canvas TalesTextFrame(int width) {
    Canvas c(width, 44);
    c.RoundRect(0, 0, width, 44, 10, Cream, Brown, 3);
    return c;
}

Canvas TalesArrow(bool forward) {
    Canvas c(40, 34);
    // The forward arrow points right with its tip at x 38; the backward one is its mirror image.
    if (forward) {
        c.Triangle(38, 17, 20, 2, 20, 32, Green);
        c.FillRect(2, 10, 20, 14, Green);
    } else {
        c.Triangle(2, 17, 20, 2, 20, 32, Green);
        c.FillRect(18, 10, 20, 14, Green);
    }
    return c;
}

Canvas TalesPageNumber(int n) {
    Canvas c(26, 26);
    c.OutlinedEllipse(13, 13, 12, 12, Gold, Ink, 1.5);
    c.CentredDigits(13, 13, std::to_string(n), Ink, 2);
    return c;
}

Canvas TalesBush(int n) {
    Canvas c(70, 50);
    // Odd n use Green leaves and even n Grass, so neighbouring bushes differ.
    const uint8_t leaf = n % 2 ? Green : Grass;
    c.OutlinedEllipse(20, 32, 18, 16, leaf, Ink, 1.5);
    c.OutlinedEllipse(50, 32, 18, 16, leaf, Ink, 1.5);
    c.OutlinedEllipse(35, 22, 20, 18, leaf, Ink, 1.5);
    c.Ellipse(28, 20, 2, 2, Red);
    c.Ellipse(46, 30, 2, 2, Red);
    return c;
}

Canvas TalesSeeker(int n) {
    Canvas c(70, 66);
    // The cat's ears and eyes over the bush.
    c.Triangle(22, 2, 20, 24, 34, 18, Ink);
    c.Triangle(48, 2, 50, 24, 36, 18, Ink);
    c.Triangle(23, 6, 22, 22, 32, 18, Orange);
    c.Triangle(47, 6, 48, 22, 38, 18, Orange);
    c.OutlinedEllipse(35, 26, 16, 12, Orange, Ink, 1.5);
    c.Ellipse(29, 24, 2.5, 3, Ink);
    c.Ellipse(41, 24, 2.5, 3, Ink);
    c.Paste(TalesBush(n), 0, 16);
    return c;
}

Canvas TalesShadow() {
    Canvas c(80, 14);
    c.Ellipse(40, 7, 38, 6, LightGrey);
    return c;
}

Canvas TalesSparkle(int phase) {
    Canvas c(40, 40);
    // Phase 1 enlarges the sparkle's cross from radius 12 to 18; the diagonals are half as long.
    const double r = phase ? 18 : 12;
    c.Line(20 - r, 20, 20 + r, 20, Gold, 3);
    c.Line(20, 20 - r, 20, 20 + r, Gold, 3);
    c.Line(20 - r / 2, 20 - r / 2, 20 + r / 2, 20 + r / 2, Yellow, 2);
    c.Line(20 - r / 2, 20 + r / 2, 20 + r / 2, 20 - r / 2, Yellow, 2);
    return c;
}

Canvas TalesRainCloud(int phase) {
    Canvas c(200, 90);
    Cloud(c, 100, 34, 2.2, Grey);
    for (int i = 0; i < 9; ++i) {
        // Each drop's height steps through three places with (i + phase) % 3, so phases 0, 1, 2
        // shift every drop one step and then repeat.
        const int x = 30 + i * 17, y = 52 + ((i + phase) % 3) * 10;
        c.Line(x, y, x - 3, y + 10, Blue, 2);
    }
    return c;
}

Canvas TalesBug(int phase) {
    Canvas c(26, 20);
    // Wings only for a nonzero phase; the body turns Purple in phase 2.
    if (phase) {
        c.Ellipse(7, 6, 6, 4, LightGrey);
        c.Ellipse(19, 6, 6, 4, LightGrey);
    }
    c.OutlinedEllipse(13, 12, 9, 6, phase == 2 ? Purple : Green, Ink, 1.5);
    c.Ellipse(21, 11, 3, 3, Ink);
    return c;
}

Canvas TalesLadybird(int phase) {
    Canvas c(24, 18);
    c.OutlinedEllipse(12, 10, 10, 7, Red, Ink, 1.5);
    c.Ellipse(3, 10, 3, 3, Ink);
    c.Line(12, 3, 12, 17, Ink, 1);
    // The spots move 1 px between even and odd phases, in opposite directions.
    c.Ellipse(8 + phase % 2, 8, 1.5, 1.5, Ink);
    c.Ellipse(16 - phase % 2, 12, 1.5, 1.5, Ink);
    return c;
}

Canvas TalesTree(int phase) {
    Canvas c(200, 200);
    c.FillRect(88, 110, 24, 88, Brown);
    c.Frame(88, 110, 24, 88, Ink, 2);
    // Crown and apples shift 6 px left in phase 0 and right in phase 1, so the two pictures sway.
    c.OutlinedEllipse(100 + (phase ? 6 : -6), 78, 90, 70, Green, Ink, 2);
    for (int i = 0; i < 6; ++i)
        c.OutlinedEllipse(40 + (i * 29) % 120 + (phase ? 6 : -6), 50 + (i * 17) % 60, 6, 6, Red,
                          Ink, 1);
    return c;
}

Canvas TalesApple(int phase) {
    Canvas c(24, 24);
    c.OutlinedEllipse(12, 14, 9, 9, Red, Ink, 1.5);
    // The stem's tip moves 1 px with the phase: x 11 at phase 0 and 12 at phase 1.
    c.Line(12, 5, 12 + phase - 1, 1, Brown, 2);
    c.Ellipse(16, 4, 4, 2, Green);
    return c;
}

Canvas TalesBasket(int phase) {
    Canvas c(110, 70);
    c.RoundRect(20, 36, 70, 32, 6, Brown, Ink, 2);
    for (int x = 28; x < 90; x += 10)
        c.Line(x, 38, x, 66, Gold, 1);
    // The handle's top ends move 4 px inward per phase.
    c.Line(30, 36, 40 + phase * 4, 4, Ink, 1);
    c.Line(80, 36, 70 - phase * 4, 4, Ink, 1);
    c.OutlinedEllipse(55, 6, 12, 6, Red, Ink, 1.5);
    return c;
}

Canvas TalesBalloon(int n) {
    static const uint8_t kColours[4] = {Red, Yellow, Blue, Pink};
    Canvas c(34, 56);
    // n & 3 picks the colour; the string leans right for odd n and left for even n.
    c.OutlinedEllipse(17, 18, 15, 17, kColours[n & 3], Ink, 1.5);
    c.Ellipse(11, 11, 3, 4, Paper);
    c.Line(17, 35, 17 + (n % 2 ? 4 : -4), 55, Ink, 1);
    return c;
}

Canvas TalesOption(int v, int phase) {
    Canvas c(90, 70);
    // Phase 1 lifts the moving parts 4 px; any v outside 1-7 draws the drum.
    const int lift = phase ? -4 : 0;
    switch (v) {
        case 1:  // a big red kite
            c.Triangle(45, 2 + lift, 20, 30 + lift, 70, 30 + lift, Red);
            c.Triangle(20, 30 + lift, 70, 30 + lift, 45, 62 + lift, DarkRed);
            c.Line(45, 62 + lift, 35 + phase * 10, 69, Ink, 1.5);
            break;
        case 2:  // a shiny new toy boat
            c.RoundRect(10, 44 + lift, 70, 18, 8, Blue, Ink, 2);
            c.Line(45, 44 + lift, 45, 6 + lift, Ink, 2);
            c.Triangle(47, 8 + lift, 47, 40 + lift, 76, 40 + lift, Paper);
            break;
        case 3:  // paint brushes
            for (int i = 0; i < 3; ++i) {
                const uint8_t tips[3] = {Red, Blue, Yellow};
                c.Line(24 + 20 * i, 66, 28 + 20 * i + phase * 4, 22, Brown, 4);
                c.OutlinedEllipse(28 + 20 * i + phase * 4, 14, 5, 9, tips[i], Ink, 1);
            }
            break;
        case 4:  // a picnic basket full of treats
            c.RoundRect(10, 30, 70, 36, 6, Gold, Ink, 2);
            c.Arc(45, 32, 28, 22, kPi, 2 * kPi, Ink, 3);
            c.OutlinedEllipse(30, 30 + lift, 8, 8, Red, Ink, 1);
            c.OutlinedEllipse(52, 28 + lift, 10, 6, Orange, Ink, 1);
            break;
        case 5:  // a big box of bubbles
            c.RoundRect(20, 36, 50, 32, 4, Teal, Ink, 2);
            for (int i = 0; i < 4; ++i)
                c.Ring(26 + i * 14 + phase * 3, 24 - (i % 2) * 12 + lift, 7, 5.5, Blue);
            break;
        case 6:  // a soft green blanket
            c.RoundRect(8, 24 + lift, 74, 40, 8, Green, Ink, 2);
            for (int x = 16; x < 80; x += 12)
                c.Line(x, 26 + lift, x, 62 + lift, Mint, 2);
            break;
        case 7:  // a bright red umbrella
            c.Arc(45, 34 + lift, 36, 28, kPi, 2 * kPi, Ink, 2);
            c.Triangle(9, 34 + lift, 45, 6 + lift, 81, 34 + lift, Red);
            c.Line(45, 34 + lift, 45, 64, Ink, 2);
            c.Arc(40, 64, 5, 4, 0, kPi, Ink, 2);
            break;
        default:  // a little toy drum
            c.OutlinedEllipse(45, 30, 26, 8, Paper, Ink, 2);
            c.FillRect(19, 30, 52, 28, Red);
            c.Frame(19, 30, 52, 28, Ink, 2);
            c.Line(30, 20 + lift, 50, 4 + lift, Brown, 3);
            // The second stick uses -lift, so the two sticks move in opposite directions between
            // phases.
            c.Line(60, 20 - lift, 40, 4 - lift, Brown, 3);
            break;
    }
    return c;
}

Canvas TalesTheEnd() {
    Canvas c(320, 90);
    c.RoundRect(0, 0, 320, 90, 18, Gold, Ink, 3);
    // THE END is centred across the 320 px width at letter scale 6.
    c.Letters((320 - Canvas::LettersWidth("THE END", 6)) / 2, 24, "THE END", DarkRed, 6);
    return c;
}

Canvas TalesBook() {
    Canvas c(130, 90);
    c.Triangle(65, 84, 4, 74, 4, 8, Blue);
    c.Triangle(65, 84, 126, 74, 126, 8, Blue);
    c.RoundRect(8, 6, 56, 70, 4, Paper, Ink, 2);
    c.RoundRect(66, 6, 56, 70, 4, Paper, Ink, 2);
    for (int y = 18; y < 70; y += 9) {
        c.Line(14, y, 56, y, Grey, 1);
        c.Line(72, y, 114, y, Grey, 1);
    }
    return c;
}

Canvas TalesAgain() {
    Canvas c(96, 96);
    c.OutlinedEllipse(48, 48, 46, 46, Mint, Ink, 2);
    c.Arc(48, 48, 28, 28, 0.6, 2 * kPi - 0.2, Green, 8);
    c.Triangle(70, 14, 84, 40, 58, 38, Green);
    return c;
}

Canvas TalesTalker(int mouth) {
    Canvas c(60, 60);
    c.OutlinedEllipse(12, 12, 10, 10, Grey, Ink, 1.5);
    c.OutlinedEllipse(48, 12, 10, 10, Grey, Ink, 1.5);
    c.OutlinedEllipse(30, 34, 24, 22, Grey, Ink, 2);
    c.Ellipse(22, 28, 3, 3.5, Ink);
    c.Ellipse(38, 28, 3, 3.5, Ink);
    c.Ellipse(30, 36, 3, 2, Pink);
    // Mouth 0 is a closed line, 1 a wide open oval, any other value a tall oval; the scene stores
    // these as 603, 604 and 605.
    if (mouth == 0)
        c.Line(24, 46, 36, 46, Ink, 2);
    else if (mouth == 1)
        c.OutlinedEllipse(30, 46, 7, 4, DarkRed, Ink, 1.5);
    else
        c.OutlinedEllipse(30, 46, 4, 5, DarkRed, Ink, 1.5);
    return c;
}

Canvas TalesButtonPicture(TalesButton button, bool pressed) {
    // Leave and PrintA reuse the common control buttons. PrintB and Restart draw their symbols
    // through ButtonPicture, which passes the offset s, and any other value also gets the Restart
    // picture.
    switch (button) {
        case TalesButton::Leave:
            return ControlButtonPicture(Control::Leave, pressed);
        case TalesButton::PrintA:
            return ControlButtonPicture(Control::Print, pressed);
        case TalesButton::PrintB:
            return ButtonPicture(48, 40, Teal, pressed, [](Canvas& c, int s) {
                for (int i = 0; i < 4; ++i)
                    c.RoundRect(11 + s + (i % 2) * 13, 6 + s + (i / 2) * 14, 11, 12, 2, Paper, Ink,
                                1);
            });
        case TalesButton::Restart:
        default:
            return ButtonPicture(48, 40, Green, pressed, [](Canvas& c, int s) {
                c.Arc(23 + s, 19 + s, 10, 10, 0.5, 2 * kPi - 0.3, Paper, 4);
                c.Triangle(30 + s, 4 + s, 38 + s, 16 + s, 26 + s, 16 + s, Paper);
            });
    }
}

}  // namespace lumen::tools::sample
