// The drawings of the Chime Verse scene, a picture book of rhymes: the page with its frames,
// arrows and buttons, the 28 rhyming words (hat, cat, bat, mat; log, frog, dog, hog; bee, tree,
// key, pea; cake, snake, rake, lake; box, fox, socks, rocks; bug, rug, mug, jug; star, car, jar,
// guitar) as picture cards and as larger pictures for the show area, the show's sparkles and
// notes, and the singing bird who asks the questions.
#pragma once

#include <cstdint>

#include "tools/sample/canvas.h"

namespace lumen::tools::sample {

// Where scene point (0, 0) lies on the 640 x 480 page.
inline constexpr int16_t kChimeOriginX = 80, kChimeOriginY = 40;

struct ChimeRect {
    int16_t left, top, right, bottom;  // scene coordinates, right and bottom exclusive
};
inline constexpr int kChimeCardWidth = 96, kChimeCardHeight = 86;
inline constexpr ChimeRect kChimeModeButton{-58, 296, -6, 348};
inline constexpr ChimeRect kChimePrevButton{386, 372, 434, 420};
inline constexpr ChimeRect kChimeNextButton{446, 372, 494, 420};
inline constexpr ChimeRect kChimeTalkerArea{32, 176, 116, 260};
inline constexpr ChimeRect kChimeShowTop{160, -30, 560, 100};
inline constexpr ChimeRect kChimeShowBottom{160, 100, 560, 232};

Canvas ChimeBackground();
// Word w (0-27) drawn into a 100 x 90 box scaled by s with its top-left at (x, y).
void DrawChimeWord(Canvas& c, int w, double x, double y, double s);
// Word w (0-27) on a picture card.
Canvas ChimeWordCard(int w);
// Word w drawn large for the show area, width x height.
Canvas ChimeWordPicture(int w, int width, int height);
Canvas ChimeMarker();
// kind 0 a sparkle, 1 a note, 2 a heart; phase 0 or 1.
Canvas ChimeShowBit(int kind, int phase);
// The question's big question mark.
Canvas ChimeQuestionMark();
// The bird's faces: 0 rest, 1 mouth a little open, 2 open, 3 smiling, 4 round, 5 eyes up.
Canvas ChimeBird(int face);
Canvas ChimeBell();
Canvas ChimePortraitFrame();
Canvas ChimeBunting();
Canvas ChimeLeaveButton(bool pressed);

}  // namespace lumen::tools::sample
