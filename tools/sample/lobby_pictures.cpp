/*
 * Draws every picture of the lobby menu on fresh Canvas objects in the sample palette: the two
 * backgrounds, the banner, the sun, the two characters, the speech bubbles, the exit button, and
 * the activity cards with their icons. Small private helpers draw the shared parts, such as
 * clouds, flowers, trees, eyes, mouths and the page edge. Characters are assembled from parts
 * pasted at fixed offsets, so a body and its face or head must keep the sizes the paste positions
 * assume. Buttons and cards are drawn through ButtonPicture, whose callback adds the offset s it
 * is given to every coordinate. No state is shared between calls.
 */
#include "tools/sample/lobby_pictures.h"

#include <cmath>

#include "tools/sample/common_items.h"
#include "tools/sample/sample_palette.h"
#include "tools/sample/tales_pictures.h"

namespace lumen::tools::sample {

namespace {

constexpr double kPi = 3.14159265358979;
// Every Pippin part reads this one constant, so changing it recolours the figure, the ears and the
// bubble head together.
constexpr uint8_t kBearFur = Orange;
constexpr uint8_t kBunnyFur = LightGrey;

// s scales both the radii and the offsets of the three lobes, so a smaller cloud keeps the same
// shape.
void Cloud(Canvas& c, double x, double y, double s) {
    c.Ellipse(x, y, 34 * s, 13 * s, Paper);
    c.Ellipse(x + 18 * s, y - 9 * s, 18 * s, 13 * s, Paper);
    c.Ellipse(x - 14 * s, y - 6 * s, 15 * s, 11 * s, Paper);
}

// The stem runs 14 pixels down from the flower's centre. The five petals sit 5 pixels out at 72°
// steps, and the yellow centre is drawn last so it covers their inner edges.
void Flower(Canvas& c, double x, double y, uint8_t petals) {
    c.Line(x, y, x, y + 14, Green, 2);
    for (int i = 0; i < 5; ++i) {
        const double a = i * 2 * kPi / 5;
        c.Ellipse(x + 5 * std::cos(a), y + 5 * std::sin(a), 3.5, 3.5, petals);
    }
    c.Ellipse(x, y, 3, 3, Yellow);
}

// y is the top of the trunk. The crown is centred 18 pixels above it and overlaps the trunk's top.
void Tree(Canvas& c, double x, double y) {
    c.FillRect(int(x - 7), int(y), 14, 46, Brown);
    c.OutlinedEllipse(x, y - 18, 34, 38, Green, Ink, 2);
    c.Ellipse(x - 12, y - 26, 5, 5, Red);
    c.Ellipse(x + 10, y - 10, 5, 5, Red);
    c.Ellipse(x + 6, y - 36, 5, 5, Red);
}

// The book's page edge around a picture.
void PageEdge(Canvas& c) {
    // An 8-pixel cream band runs round the whole canvas, with a 2-pixel ink line just inside it.
    // Callers draw this last so it lies over everything else.
    c.Frame(0, 0, c.Width(), c.Height(), Cream, 8);
    c.Frame(8, 8, c.Width() - 16, c.Height() - 16, Ink, 2);
}

// Integer halving puts any odd leftover pixel on the right or bottom. For example, a 56 x 39
// picture in side 56 goes to (0, 8).
Canvas Centred(const Canvas& picture, int side) {
    Canvas c(side, side);
    c.Paste(picture, (side - picture.Width()) / 2, (side - picture.Height()) / 2);
    return c;
}

// Any mouth value other than 1 or 2 gives the closed smile arc.
void Mouth(Canvas& c, double x, double y, int mouth) {
    if (mouth == 1)
        c.OutlinedEllipse(x, y + 3, 7, 6, DarkRed, Ink, 1.5);
    else if (mouth == 2)
        c.OutlinedEllipse(x, y + 3, 4, 5, DarkRed, Ink, 1.5);
    else
        c.Arc(x, y, 7, 5, 0.3, kPi - 0.3, Ink, 1.5);
}

void Eye(Canvas& c, double x, double y) {
    c.OutlinedEllipse(x, y, 5, 6, Paper, Ink, 1.2);
    c.Ellipse(x + 1, y + 1, 2.5, 3, Ink);
}

}  // namespace

Canvas MenuBackground() {
    Canvas c(640, 480, Sky);
    Cloud(c, 90, 70, 1.2);
    Cloud(c, 250, 120, 0.8);
    Cloud(c, 470, 112, 0.7);
    c.Ellipse(130, 480, 340, 190, Grass);
    c.Ellipse(520, 500, 380, 200, Green);
    Tree(c, 170, 250);
    // (i * 53) % 600 never wraps for i up to 11, since 583 < 600, so x runs from 30 to 613. For i
    // = 3, the flower is at (189, 411) and is pink.
    for (int i = 0; i < 12; ++i)
        Flower(c, 30 + i * 53 % 600, 400 + (i * 37) % 50,
               i % 3 == 0   ? Pink
               : i % 3 == 1 ? Red
                            : Purple);
    // The noticeboard that the activities' cards are pinned to.
    c.FillRect(300, 350, 10, 56, Brown);
    // The posts stand below the board, which spans x 278–632 and y 112–360. The cream panel is
    // inset 10 pixels on every side.
    c.FillRect(600, 350, 10, 56, Brown);
    c.RoundRect(278, 112, 354, 248, 10, Brown, Ink, 3);
    c.RoundRect(288, 122, 334, 228, 6, Cream, Ink, 1);
    PageEdge(c);
    return c;
}

Canvas OpeningBackground() {
    Canvas c(640, 480, Sky);
    // A gold band over a yellow band make the dawn sky. The sun is two discs at (320, 310), drawn
    // before the hills so the grass covers its lower half.
    c.FillRect(0, 0, 640, 90, Gold);
    c.FillRect(0, 90, 640, 60, Yellow);
    c.Ellipse(320, 310, 110, 110, Orange);
    c.Ellipse(320, 310, 90, 90, Yellow);
    Cloud(c, 120, 60, 1.0);
    c.Ellipse(160, 500, 360, 200, Grass);
    c.Ellipse(520, 520, 360, 210, Green);
    // A little house with a red roof.
    c.FillRect(262, 300, 110, 80, Cream);
    c.Frame(262, 300, 110, 80, Ink, 2);
    // The roof's base at y 302 overlaps the wall's top by 2 pixels and reaches 12 pixels past each
    // wall.
    c.Triangle(250, 302, 384, 302, 317, 246, Red);
    c.FillRect(304, 336, 26, 44, Brown);
    c.FillRect(276, 318, 20, 18, Sky);
    c.Frame(276, 318, 20, 18, Ink, 2);
    Tree(c, 420, 330);
    for (int i = 0; i < 8; ++i)
        Flower(c, 140 + i * 47, 420 + (i * 29) % 40, i % 2 ? Pink : Purple);
    PageEdge(c);
    return c;
}

Canvas BannerPicture() {
    const std::string text = "PIPPIN AND TASKER";
    Canvas c(330, 56);
    // Each ribbon end is two triangles meeting at the middle height of 30, which leaves a notch,
    // backed by a dark strip. The red round rect drawn after them covers their inner edges.
    c.Triangle(0, 14, 30, 14, 14, 30, DarkRed);
    c.Triangle(0, 46, 30, 46, 14, 30, DarkRed);
    c.Triangle(330, 14, 300, 14, 316, 30, DarkRed);
    c.Triangle(330, 46, 300, 46, 316, 30, DarkRed);
    c.FillRect(10, 14, 20, 33, DarkRed);
    c.FillRect(300, 14, 20, 33, DarkRed);
    c.RoundRect(22, 4, 286, 48, 8, Red, Ink, 2);
    const int w = Canvas::LettersWidth(text, 2);
    // Subtracting the measured width from 330 and halving centres the text horizontally.
    // Subtracting half the letter height from 28, the canvas's middle, centres it vertically.
    c.Letters((330 - w) / 2, 28 - Canvas::LettersHeight(2) / 2, text, Paper, 2);
    return c;
}

Canvas MenuSunPicture() {
    Canvas c(70, 70);
    // There are twelve rays every 30°, from radius 22 to 33. They are drawn before the disc of
    // radius 21 so the disc hides their inner ends.
    for (int i = 0; i < 12; ++i) {
        const double a = i * kPi / 6;
        c.Line(35 + 22 * std::cos(a), 35 + 22 * std::sin(a), 35 + 33 * std::cos(a),
               35 + 33 * std::sin(a), Gold, 3);
    }
    c.OutlinedEllipse(35, 35, 21, 21, Yellow, Gold, 2);
    c.Arc(35, 37, 10, 8, 0.4, kPi - 0.4, Ink, 1.5);
    c.Ellipse(28, 31, 2, 2.5, Ink);
    c.Ellipse(42, 31, 2, 2.5, Ink);
    return c;
}

Canvas PippinFigure(bool waving) {
    Canvas c(150, 186);
    // Parts are painted back to front: feet, body, belly, arms, ears, head. The face is left out;
    // PippinStanding pastes it.
    c.OutlinedEllipse(62, 176, 20, 9, kBearFur, Ink, 2);
    c.OutlinedEllipse(114, 176, 20, 9, kBearFur, Ink, 2);
    c.OutlinedEllipse(88, 138, 50, 42, kBearFur, Ink, 2);
    c.Ellipse(88, 146, 30, 26, Cream);
    c.OutlinedEllipse(40, 132, 13, 26, kBearFur, Ink, 2);
    if (waving)
        c.OutlinedEllipse(138, 84, 12, 28, kBearFur, Ink, 2);
    else
        c.OutlinedEllipse(136, 132, 13, 26, kBearFur, Ink, 2);
    // The ears are drawn before the head so the head covers their lower halves.
    for (double x : {50.0, 126.0}) {
        c.OutlinedEllipse(x, 22, 16, 16, kBearFur, Ink, 2);
        c.Ellipse(x, 22, 8, 8, Pink);
    }
    c.OutlinedEllipse(88, 60, 48, 46, kBearFur, Ink, 2);
    return c;
}

Canvas PippinFace(int mouth) {
    Canvas c(54, 48);
    Eye(c, 14, 12);
    Eye(c, 40, 12);
    c.OutlinedEllipse(27, 33, 17, 13, Cream, Ink, 1.5);
    c.Ellipse(27, 26, 5, 3.5, Ink);
    Mouth(c, 27, 34, mouth);
    return c;
}

Canvas TaskerBody(bool hopping) {
    // Hopping adds 72 empty rows on top for the head and shifts every body part down by that
    // amount. The raised arms at y 60 then sit above the body's top, while the resting arms are at
    // top + 52.
    const int top = hopping ? 72 : 0;
    Canvas c(110, 120 + top);
    c.OutlinedEllipse(30, top + 110, 20, 8, kBunnyFur, Ink, 2);
    c.OutlinedEllipse(80, top + 110, 20, 8, kBunnyFur, Ink, 2);
    c.OutlinedEllipse(55, top + 60, 42, 56, kBunnyFur, Ink, 2);
    c.Ellipse(55, top + 70, 24, 32, Paper);
    if (hopping) {
        c.OutlinedEllipse(12, 60, 9, 24, kBunnyFur, Ink, 2);
        c.OutlinedEllipse(98, 60, 9, 24, kBunnyFur, Ink, 2);
    } else {
        c.OutlinedEllipse(20, top + 52, 9, 18, kBunnyFur, Ink, 2);
        c.OutlinedEllipse(90, top + 52, 9, 18, kBunnyFur, Ink, 2);
    }
    return c;
}

Canvas TaskerHead(int mouth) {
    Canvas c(104, 75);
    // The ears come first so the head covers their bases. The eyes at 40 and 64 sit symmetrically
    // about the head's centre at 52.
    for (double x : {36.0, 68.0}) {
        c.OutlinedEllipse(x, 22, 10, 21, kBunnyFur, Ink, 2);
        c.Ellipse(x, 24, 5, 14, Pink);
    }
    c.OutlinedEllipse(52, 50, 34, 24, kBunnyFur, Ink, 2);
    Eye(c, 40, 44);
    Eye(c, 64, 44);
    c.Ellipse(52, 55, 4, 3, Pink);
    Mouth(c, 52, 61, mouth);
    return c;
}

Canvas PippinStanding(bool waving) {
    Canvas c = PippinFigure(waving);
    // (61, 34) is the face's place on the 150 x 186 figure.
    c.Paste(PippinFace(0), 61, 34);
    return c;
}

Canvas TaskerStanding(bool hopping) {
    // Both forms come out 110 x 192. The sitting body is pasted 72 pixels down into a blank canvas
    // of the hopping size, so the head goes at (3, 0) either way. Scaling 110 x 192 to 86 x 150
    // keeps the proportions (about 0.78 on each axis).
    Canvas c = TaskerBody(true);
    if (!hopping) {
        c = Canvas(110, 192);
        c.Paste(TaskerBody(false), 0, 72);
    }
    c.Paste(TaskerHead(0), 3, 0);
    return c.Scaled(86, 150);
}

Canvas SpeechBubble(bool pippin, int mouth) {
    // Pippin's bubble is 150 tall with a 128-pixel body; Tasker's is 140 with 118. The remaining
    // rows hold the tail.
    const int height = pippin ? 150 : 140, body = pippin ? 128 : 118;
    Canvas c(200, height);
    // The tail triangle starts 6 pixels inside the body and is painted first, so the body's
    // outline is drawn over the seam. Its two sides then get ink lines, because a triangle has no
    // outline.
    if (pippin)
        c.Triangle(120, body - 6, 150, body - 6, 164, height - 1, Paper);
    else
        c.Triangle(40, body - 6, 70, body - 6, 30, height - 1, Paper);
    c.RoundRect(0, 0, 200, body, 24, Paper, Ink, 2);
    if (pippin) {
        c.Line(120, body - 1, 164, height - 1, Ink, 2);
        c.Line(150, body - 1, 164, height - 1, Ink, 2);
        // Pippin's bubble head is rebuilt at a larger size rather than scaled from the figure. The
        // face is scaled 1.5 times, from 54 x 48 to 81 x 72.
        Canvas head(116, 106);
        for (double x : {22.0, 94.0}) {
            head.OutlinedEllipse(x, 18, 16, 16, kBearFur, Ink, 2);
            head.Ellipse(x, 18, 8, 8, Pink);
        }
        head.OutlinedEllipse(58, 58, 54, 46, kBearFur, Ink, 2);
        head.Paste(PippinFace(mouth).Scaled(81, 72), 18, 24);
        c.Paste(head, 42, 10);
    } else {
        c.Line(40, body - 1, 30, height - 1, Ink, 2);
        c.Line(70, body - 1, 30, height - 1, Ink, 2);
        // Tasker's head is enlarged about 1.3 times, from 104 x 75 to 135 x 97.
        c.Paste(TaskerHead(mouth).Scaled(135, 97), 32, 10);
    }
    return c;
}

Canvas ExitButtonPicture(bool playpen, bool pressed) {
    // The playpen form has a green face with a house; the other form has a red face with a door, a
    // gold knob and a white arrow.
    return ButtonPicture(88, 50, playpen ? Green : Red, pressed, [playpen](Canvas& c, int s) {
        if (playpen) {
            c.Triangle(s + 24, s + 24, s + 64, s + 24, s + 44, s + 6, Red);
            c.FillRect(s + 30, s + 24, 28, 18, Yellow);
            c.Frame(s + 30, s + 24, 28, 18, Ink, 2);
            c.FillRect(s + 40, s + 30, 9, 12, Brown);
        } else {
            c.FillRect(s + 30, s + 8, 26, 34, Brown);
            c.Frame(s + 30, s + 8, 26, 34, Ink, 2);
            c.Ellipse(s + 50, s + 26, 2.5, 2.5, Gold);
            c.Line(s + 62, s + 25, s + 78, s + 25, Paper, 3);
            c.Triangle(s + 78, s + 18, s + 78, s + 32, s + 85, s + 25, Paper);
        }
    });
}

Canvas ActivityCard(const Canvas& icon, const std::vector<std::string>& label, uint8_t face,
                    bool pressed) {
    return ButtonPicture(kCardWidth, kCardHeight, face, pressed, [&](Canvas& c, int s) {
        c.Paste(icon, (kCardWidth - 2 - icon.Width()) / 2 + s, 6 + s);
        int y = label.size() > 1 ? 66 : 72;
        for (const std::string& line : label) {
            c.Letters((kCardWidth - 2 - Canvas::LettersWidth(line, 1)) / 2 + s, y + s, line, Ink,
                      1);
            y += 10;
        }
    });
}

Canvas BookIcon() {
    // The book is squeezed to 56 x 39 and centred, which puts it 8 pixels down.
    return Centred(TalesBook().Scaled(56, 39), 56);
}

Canvas LettersIcon() {
    Canvas c(56, 56);
    const uint8_t colours[3] = {Red, Blue, Green};
    const char* letters[3] = {"A", "B", "C"};
    // The letters step 18 pixels right, and the middle one drops 18 pixels: (2, 8), (20, 26), (38,
    // 8).
    for (int i = 0; i < 3; ++i)
        c.Letters(2 + i * 18, 8 + (i % 2) * 18, letters[i], colours[i], 3);
    return c;
}

Canvas BellIcon() {
    // A dome, a filled block and a rim make the bell, with a clapper below and a knob on top. A
    // stem and a dot sit beside it.
    Canvas c(56, 56);
    c.OutlinedEllipse(28, 24, 16, 18, Gold, Ink, 2);
    c.FillRect(12, 24, 33, 16, Gold);
    c.OutlinedEllipse(28, 40, 22, 6, Gold, Ink, 2);
    c.Ellipse(28, 47, 5, 5, Ink);
    c.Ellipse(28, 5, 4, 4, Ink);
    c.Line(48, 10, 48, 24, Ink, 1.5);
    c.Ellipse(45, 25, 3.5, 2.5, Ink);
    return c;
}

Canvas SizesIcon() {
    Canvas c(56, 56);
    // The three balls grow left to right, and each bottom lands on y 52 (46 + 6, 41 + 11, 35 +
    // 17).
    c.OutlinedEllipse(8, 46, 6, 6, Red, Ink, 1.5);
    c.OutlinedEllipse(24, 41, 11, 11, Yellow, Ink, 1.5);
    c.OutlinedEllipse(42, 35, 13, 17, Blue, Ink, 1.5);
    return c;
}

Canvas NumbersIcon() {
    Canvas c(56, 56);
    const uint8_t colours[3] = {Red, Green, Blue};
    const char* digits[3] = {"1", "2", "3"};
    // The digits are 17 pixels apart at scale 4, at x 4, 21 and 38.
    for (int i = 0; i < 3; ++i)
        c.Digits(4 + i * 17, 14, digits[i], colours[i], 4);
    return c;
}

}  // namespace lumen::tools::sample
