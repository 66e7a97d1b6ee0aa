// The one palette of the sample installation: archive 0's palette 0 and every sample scene's
// palette. Entries 0-9 and 246-255 are the system's static colours, so that the picture keeps
// them; 10-29 are the named colours the sample pictures are drawn with and 30-245 a 6 x 6 x 6
// colour cube for everything else.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/archive/image_items.h"

namespace lumen::tools::sample {

// Palette indexes of the named colours. Index 0 is transparent in every image, so a picture that
// needs black draws with Ink.
enum Colour : uint8_t {
    Clear = 0,
    Ink = 10,
    Paper = 11,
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
    Grey = 22,
    LightGrey = 23,
    Teal = 24,
    Mint = 25,
    Cream = 26,
    DarkRed = 27,
    Gold = 28,
    Navy = 29,
};

inline constexpr int kFirstCubeIndex = 30;

// The 256 entries.
std::vector<Rgb> SamplePalette();

// The cube entry nearest to the colour at the index with each channel at two thirds: the pressed
// look of a button face.
uint8_t Darker(uint8_t index);

// The cube entry nearest to the colour (each channel in steps of 51).
uint8_t CubeIndex(uint8_t red, uint8_t green, uint8_t blue);

}  // namespace lumen::tools::sample
