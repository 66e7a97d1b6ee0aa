// The letters of the Glyph Mill keyboard: where each letter sits in keyboard order, which letter a
// key position shows in either order, and the mouth the talking face makes for each letter's name.
// Letters are numbered 0 (a) to 25 (z); positions 0-9, 10-18 and 19-25 are the three key rows.
#pragma once

#include <cstdint>

constexpr int16_t kGlyphLetters = 26;

// The keyboard position of a letter, and the letter at a keyboard position.
int16_t GlyphLetterToKey(int16_t letter);
int16_t GlyphKeyToLetter(int16_t position);

// In the order in force (0 alphabetical, 1 keyboard): the letter shown at a position, and the
// position of a letter.
int16_t GlyphLetterAt(int16_t position, int16_t order);
int16_t GlyphPositionOf(int16_t letter, int16_t order);

// The key row (0-2) of a position: the groups of keys that the blanking keeps.
int16_t GlyphKeyRow(int16_t position);

// The mouth shape (1-6) of the face while the letter's name is spoken.
int16_t GlyphMouthShape(int16_t letter);
