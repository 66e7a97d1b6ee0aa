/*
 * Maps letters to keyboard positions through two lookup tables that are inverse permutations of 0
 * to 25. It also picks the letter or position for either ordering and gives a position's key row
 * and a letter's mouth shape. Out-of-range input yields 0, or 1 for the mouth shape.
 */
#include "activities/Glyph/glyph_letters.h"

namespace {

// The three letter rows of a typewriter keyboard, top to bottom.
constexpr int16_t kKeyToLetter[kGlyphLetters] = {16, 22, 4, 17, 19, 24, 20, 8,  14, 15, 0, 18, 3,
                                                 5,  6,  7, 9,  10, 11, 25, 23, 2,  21, 1, 13, 12};
// Inverse of kKeyToLetter: kKeyToLetter[0] is 16 and kLetterToKey[16] is 0, and likewise for every
// entry.
constexpr int16_t kLetterToKey[kGlyphLetters] = {10, 23, 21, 12, 2, 13, 14, 15, 7,  16, 17, 18, 25,
                                                 24, 8,  9,  0,  3, 11, 4,  6,  22, 1,  20, 5,  19};
constexpr int16_t kMouthShapes[kGlyphLetters] = {3, 1, 6, 3, 3, 4, 3, 3, 1, 3, 3, 3, 1,
                                                 3, 2, 3, 2, 1, 6, 3, 2, 3, 2, 3, 3, 6};

bool IsLetter(int16_t n) {
    return n >= 0 && n < kGlyphLetters;
}

}  // namespace

int16_t GlyphLetterToKey(int16_t letter) {
    return IsLetter(letter) ? kLetterToKey[letter] : int16_t(0);
}

int16_t GlyphKeyToLetter(int16_t position) {
    return IsLetter(position) ? kKeyToLetter[position] : int16_t(0);
}

int16_t GlyphLetterAt(int16_t position, int16_t order) {
    return order ? GlyphKeyToLetter(position) : (IsLetter(position) ? position : int16_t(0));
}

int16_t GlyphPositionOf(int16_t letter, int16_t order) {
    return order ? GlyphLetterToKey(letter) : (IsLetter(letter) ? letter : int16_t(0));
}

// No range check is made: 9 gives row 0, 10 to 18 give row 1, 19 and above give row 2, and
// negative values give row 0.
int16_t GlyphKeyRow(int16_t position) {
    return position < 10 ? 0 : position < 19 ? 1 : 2;
}

int16_t GlyphMouthShape(int16_t letter) {
    return IsLetter(letter) ? kMouthShapes[letter] : int16_t(1);
}
