// The drawings of the Glyph Mill scene, in the look of a picture book: the letter machine with its
// keys, the pressed key, the mode button, the option pictures, the talking face and its speech
// balloon, and a picture for every letter's word with the little pictures of the word shows.
// Scene coordinates are screen coordinates minus the scene origin.
#pragma once

#include <cstdint>

#include "tools/sample/canvas.h"

namespace lumen::tools::sample {

inline constexpr int16_t kGlyphOriginX = 64, kGlyphOriginY = 70;

struct GlyphRect {
    int16_t left, top, right, bottom;  // scene coordinates, right and bottom exclusive
};
// The key at position 0-25 (three rows of 10, 9 and 7 keys).
GlyphRect GlyphKeyRect(int position);
inline constexpr int kGlyphKeySide = 38;
// Where the word picture lies (scene coordinates) and its side.
inline constexpr int16_t kGlyphWordX = 250, kGlyphWordY = -64;
inline constexpr int kGlyphWordSide = 120;
inline constexpr int kGlyphSmallSide = 36;

// The whole screen behind the scene (640 x 480): the machine, its stage and its key deck.
Canvas GlyphBackground();
// The key pushed in, to lie one pixel left of and two above its key.
Canvas GlyphKeyCapPicture();
// The mode button: explore is the letters' look, question the asking look that lies over it.
Canvas GlyphModePicture(bool question);
// Option pictures: kind 0 alphabetical, 1 keyboard order, 2 capitals, 3 small letters, 4 asked
// capital, 5 asked small letter, 6 asked in turns; selected pictures are lit.
Canvas GlyphOptionPicture(int kind, bool selected);
// The talking face: 0 at rest, 1-6 the mouth shapes, 7 talking, 8 smiling.
Canvas GlyphFacePicture(int mouth);
// The talking face's body, the Question mode's decoration.
Canvas GlyphBodyPicture();
Canvas GlyphBalloonPicture();
// The word picture of the letter (0-25).
Canvas GlyphWordPicture(int letter);
// The little show pictures: 0 star, 1 heart, 2 flower, 3 bird, 4 cloud, 5 ball, 6 music note,
// 7 bubble, 8 nail.
inline constexpr int kGlyphSmallKinds = 9;
Canvas GlyphSmallPicture(int kind);

}  // namespace lumen::tools::sample
