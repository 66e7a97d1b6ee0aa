/*
 * Tests the SDL backend's picture scaler. ScaleTaps maps each picture pixel along one axis to one
 * or two screen pixels and a blend weight out of 256. It first enlarges by a whole number, then
 * smooths what remains. Resize fixes the screen and picture sizes, after which Scale draws the
 * picture from a palette-indexed or true-colour screen. The tests check taps against hand-worked
 * tables, check their shape at monitor sizes, and compare scaled output pixel by pixel.
 */
#include "platform/backend/sdl/picture_scaler.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using lumen::backend::PictureScaler;
using lumen::backend::PixelSize;
using lumen::backend::ScaleTap;
using lumen::backend::ScaleTaps;

TEST(PictureScalerTest, TapsEnlargeByTheWholeNumberThenSmoothTheRest) {
    // Each case gives the screen and picture length along one axis, the whole-number factor, and
    // the taps as {first, second, weight}; weight is second's share out of 256, as 179 in the 1.25
    // case shows.
    struct Case {
        const char* what;
        int screen, picture, whole;
        std::vector<ScaleTap> taps;
    };
    const std::vector<Case> cases = {
        {"exactly 2: each pixel twice, nothing blended",
         3,
         6,
         2,
         {{0, 0, 0}, {0, 0, 0}, {1, 1, 0}, {1, 1, 0}, {2, 2, 0}, {2, 2, 0}}},
        {"2, then 1.25: one blended pixel between two whole ones, the edges clamped",
         2,
         5,
         2,
         {{0, 0, 0}, {0, 0, 0}, {0, 1, 128}, {1, 1, 0}, {1, 1, 0}}},
        {"1.5 alone: the middle sampled half way, the edges clamped",
         2,
         3,
         1,
         {{0, 0, 0}, {0, 1, 128}, {1, 1, 0}}},
        {"1.25 alone: weights rounded to the nearest 256th (179.2, 76.8)",
         4,
         5,
         1,
         {{0, 0, 0}, {0, 1, 179}, {1, 2, 128}, {2, 3, 77}, {3, 3, 0}}},
        {"nothing to show", 0, 5, 1, {}},
        {"no room", 4, 0, 1, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScaleTaps(c.screen, c.picture, c.whole), c.taps) << c.what;
}

// At a monitor's sizes: every picture pixel takes one screen pixel or blends two neighbours,
// never a weight of a whole pixel, walking the screen from its first pixel to its last.
TEST(PictureScalerTest, TapsWalkTheScreenInOrderAtMonitorSizes) {
    // Each triple is screen length, picture length and whole factor; 640 to 1440 by 2 leaves 1.125
    // to smooth, and 400 to 640 by 1 leaves 1.6.
    for (auto [screen, picture, whole] :
         {std::array{640, 1440, 2}, std::array{480, 1080, 2}, std::array{640, 1024, 1},
          std::array{480, 1440, 3}, std::array{640, 2880, 4}, std::array{400, 640, 1}}) {
        SCOPED_TRACE(std::to_string(screen) + " -> " + std::to_string(picture));
        const std::vector<ScaleTap> taps = ScaleTaps(screen, picture, whole);
        // There is one tap per picture pixel, so the size must equal the picture length exactly.
        ASSERT_EQ(taps.size(), size_t(picture));
        EXPECT_EQ(taps.front().first, 0);
        EXPECT_EQ(taps.back().second, screen - 1);
        for (size_t i = 0; i < taps.size(); ++i) {
            const ScaleTap& tap = taps[i];
            ASSERT_LT(tap.weight, 256u) << i;
            // A zero weight reads one pixel, so second equals first; any other weight blends with
            // the very next pixel.
            ASSERT_EQ(tap.second, tap.weight ? tap.first + 1 : tap.first) << i;
            if (i > 0) {
                // first never steps backwards, so no picture pixel returns to an earlier screen
                // pixel.
                ASSERT_GE(tap.first, taps[i - 1].first) << i;
            }
        }
    }
}

// A 2 x 2 screen shown 5 x 5 (2, then 1.25): each channel blended on its own and rounded, in
// rows farther apart than the picture is wide, from a screen whose rows are wider than it.
TEST(PictureScalerTest, ScalesPaletteAndTrueColourScreensAlike) {
    const std::array<uint32_t, 4> colors = {0x00FF0000, 0x0000FF00, 0xFF0000FF, 0x80402010};
    // The colours sit at indices 10 to 13; every other entry, 99 included, stays zero.
    std::array<uint32_t, 256> table{};
    for (size_t i = 0; i < colors.size(); ++i)
        table[i + 10] = colors[i];
    const uint8_t indices[] = {10, 11, 99, 12, 13, 99};  // pitch 3, the last of each row unused
    const uint32_t trueColour[] = {colors[0], colors[1], 7, colors[2], colors[3], 7};

    // Averages two colours channel by channel, rounding halves up: 0xFF and 0x00 give (255 + 0 +
    // 1) / 2 = 128.
    auto blend = [](uint32_t a, uint32_t b) {
        uint32_t out = 0;
        for (int shift = 0; shift < 32; shift += 8)
            out |= ((((a >> shift) & 0xFF) + ((b >> shift) & 0xFF) + 1) / 2) << shift;
        return out;
    };
    const uint32_t top = blend(colors[0], colors[1]), bottom = blend(colors[2], colors[3]);
    // The columns follow the 2-then-1.25 taps: two copies, a half blend, then two copies.
    const std::vector<uint32_t> topRow = {colors[0], colors[0], top, colors[1], colors[1]};
    const std::vector<uint32_t> bottomRow = {colors[2], colors[2], bottom, colors[3], colors[3]};
    // The middle row is the half blend of the rows above and below, matching the vertical taps.
    std::vector<uint32_t> middleRow;
    for (size_t x = 0; x < topRow.size(); ++x)
        middleRow.push_back(blend(topRow[x], bottomRow[x]));
    const std::vector<std::vector<uint32_t>> expected = {topRow, topRow, middleRow, bottomRow,
                                                         bottomRow};

    PictureScaler scaler;
    scaler.Resize({2, 2}, {5, 5});
    // The pitch of 7 exceeds the picture width of 5, so columns 5 and 6 must keep the fill value.
    constexpr int kPitch = 7;  // pixels a picture row
    for (bool palette : {true, false}) {
        SCOPED_TRACE(palette ? "palette" : "true colour");
        std::vector<uint32_t> out(5 * kPitch, 0xDEADBEEF);
        auto* bytes = reinterpret_cast<uint8_t*>(out.data());
        // The screen pitch is counted in pixels (3 for both buffers), while the picture pitch is
        // counted in bytes.
        if (palette)
            scaler.Scale(indices, 3, table, bytes, kPitch * 4);
        else
            scaler.Scale(trueColour, 3, bytes, kPitch * 4);
        for (int y = 0; y < 5; ++y) {
            EXPECT_EQ(std::vector<uint32_t>(out.begin() + y * kPitch, out.begin() + y * kPitch + 5),
                      expected[size_t(y)])
                << "row " << y;
            // Column 5 keeping the fill shows that no row spills into the padding.
            EXPECT_EQ(out[size_t(y * kPitch + 5)], 0xDEADBEEF) << "beyond row " << y;
        }
    }
}

}  // namespace
