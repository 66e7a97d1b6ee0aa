/*
 * Builds the 256-entry sample palette: the system colours at both ends, twenty named colours from
 * index 10 and a 6 x 6 x 6 cube from 30 to 245. CubeIndex rounds each channel to the nearest
 * multiple of 51 and returns that cube entry. Darker looks up an index's colour, scales it to two
 * thirds and maps the result back into the cube.
 */
#include "tools/sample/sample_palette.h"

namespace lumen::tools::sample {

namespace {

constexpr Rgb kLowSystem[10] = {{0, 0, 0},       {128, 0, 0},    {0, 128, 0},   {128, 128, 0},
                                {0, 0, 128},     {128, 0, 128},  {0, 128, 128}, {192, 192, 192},
                                {192, 220, 192}, {166, 202, 240}};
constexpr Rgb kHighSystem[10] = {{255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},
                                 {0, 255, 0},     {255, 255, 0},   {0, 0, 255},     {255, 0, 255},
                                 {0, 255, 255},   {255, 255, 255}};
// In the order of the Colour enumeration from White.
constexpr Rgb kNamed[20] = {{255, 255, 255}, {12, 12, 20},    {150, 210, 250}, {110, 200, 90},
                            {230, 50, 50},   {250, 150, 40},  {250, 225, 60},  {60, 170, 70},
                            {60, 110, 220},  {150, 80, 200},  {250, 150, 190}, {150, 95, 50},
                            {120, 200, 170}, {215, 215, 220}, {252, 252, 248}, {200, 240, 210},
                            {255, 245, 210}, {170, 30, 30},   {255, 200, 0},   {30, 60, 150}};

// Rounds a channel to the nearest of six levels 0..5: 25 gives 0, 26 gives 1 and 128 gives 3
// (153).
uint8_t Step(uint8_t channel) {
    return uint8_t((channel + 25) / 51);
}

}  // namespace

std::vector<Rgb> SamplePalette() {
    std::vector<Rgb> palette(256);
    for (int i = 0; i < 10; ++i) {
        palette[size_t(i)] = kLowSystem[i];
        palette[size_t(246 + i)] = kHighSystem[i];
    }
    for (int i = 0; i < 20; ++i)
        palette[size_t(White + i)] = kNamed[i];
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                palette[size_t(kFirstCubeIndex + r * 36 + g * 6 + b)] =
                    Rgb{uint8_t(r * 51), uint8_t(g * 51), uint8_t(b * 51)};
    return palette;
}

uint8_t CubeIndex(uint8_t red, uint8_t green, uint8_t blue) {
    return uint8_t(kFirstCubeIndex + Step(red) * 36 + Step(green) * 6 + Step(blue));
}

uint8_t Darker(uint8_t index) {
    // Builds the whole palette anew on each call. For Yellow (250, 225, 60): two thirds give (166,
    // 150, 40), steps (3, 3, 1), and index 30 + 108 + 18 + 1 = 157.
    const Rgb colour = SamplePalette()[index];
    return CubeIndex(uint8_t(colour.red * 2 / 3), uint8_t(colour.green * 2 / 3),
                     uint8_t(colour.blue * 2 / 3));
}

}  // namespace lumen::tools::sample
