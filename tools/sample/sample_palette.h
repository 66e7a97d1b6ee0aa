// The one palette of the sample installation: archive 0's palette 0 and every sample scene's
// palette. Entries 0-9 and 246-255 are the system's static colours, so that the picture keeps
// them; 10-29 are the named colours the sample pictures are drawn with and 30-245 a 6 x 6 x 6
// colour cube for everything else.
//
// The engine gives two entries a meaning of their own, and the named colours keep to it:
// - 10 is the paper, pure white: printing puts a picture on the nearest white and fills panel
//   sheets with 10;
// - 24 prints as 10 in colour: it is the pictures' own white (eyes, clouds, button faces),
//   which is paper on the page.
// The outlines are drawn in Ink, dark enough that line art prints it as black areas (the sum of
// its squared components is below 1000). Every colour is in the palette once between 10 and 245
// (the cube's black and white apart), so the bottom buttons, recoloured for a scene by nearest
// colour, keep the entries they were drawn with.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/archive/image_items.h"

namespace lumen::tools::sample {

inline constexpr int kFirstCubeIndex = 30;

// Palette indexes of the named colours. Index 0 is transparent in every image, so a picture that
// needs black draws with Ink.
enum Colour : uint8_t {
    Clear = 0,
    White = 10,
    Ink = 11,
    Sky = 12,
    Grass = 13,
    Red = 14,
    Orange = 15,
    Yellow = 16,
    Green = 17,
    Blue = 18,
    Purple = 19,
    Pink = 20,
    Brown = 21,
    Teal = 22,
    LightGrey = 23,
    Paper = 24,
    Mint = 25,
    Cream = 26,
    DarkRed = 27,
    Gold = 28,
    Navy = 29,
    // The cube's middle grey (153, 153, 153).
    Grey = kFirstCubeIndex + 3 * 36 + 3 * 6 + 3,
};

// The 256 entries.
std::vector<Rgb> SamplePalette();

// The cube entry nearest to the colour at the index with each channel at two thirds: the pressed
// look of a button face.
uint8_t Darker(uint8_t index);

// The cube entry nearest to the colour (each channel in steps of 51).
uint8_t CubeIndex(uint8_t red, uint8_t green, uint8_t blue);

}  // namespace lumen::tools::sample
