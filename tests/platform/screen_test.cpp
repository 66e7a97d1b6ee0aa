/*
 * Tests the Screen pixel store and its palette. Reset(width, height, bits) sizes the store. An
 * 8-bit screen keeps one byte per pixel that indexes a 256-entry palette, and ColorAt resolves
 * that index to 0xRRGGBB. SetPaletteEntries clips its range to the table, and it raises
 * PaletteVersion and the pending-change flag only when a colour really differs. TakeChanges
 * reports that flag and clears it. A 32-bit screen holds colours directly, and TheScreen returns
 * one shared screen sized from the host settings.
 */
#include "platform/backend/screen.h"

#include <vector>

#include <gtest/gtest.h>

#include "platform/backend/host_settings.h"

namespace {

using lumen::backend::PaletteColor;
using lumen::backend::Screen;

TEST(ScreenTest, APaletteDeviceStartsWithTheStaticColours) {
    Screen screen;
    screen.Reset(4, 2, 8);
    const std::vector<std::pair<int, uint32_t>> entries = {
        {0, 0x000000},   {1, 0x800000},   {7, 0xC0C0C0},   {8, 0xC0DCC0},   {9, 0xA6CAF0},
        {10, 0x000000},  {128, 0x000000}, {245, 0x000000}, {246, 0xFFFBF0}, {247, 0xA0A0A4},
        {248, 0x808080}, {249, 0xFF0000}, {252, 0x0000FF}, {255, 0xFFFFFF},
    };
    for (const auto& [index, rgb] : entries) {
        const PaletteColor& c = screen.Palette()[size_t(index)];
        // Packs the entry into 0xRRGGBB so it compares with the table, and streams the index so a
        // failure names the entry.
        EXPECT_EQ((uint32_t(c.red) << 16) | (uint32_t(c.green) << 8) | c.blue, rgb) << index;
    }
}

TEST(ScreenTest, ThePaletteChangesColoursWithoutTouchingPixels) {
    Screen screen;
    screen.Reset(3, 2, 8);
    // Pixels are addressed as row * Pitch() + x, so this is the pixel ColorAt(2, 1) reads below.
    screen.Indices()[1 * screen.Pitch() + 2] = 100;
    // Clears the flag left by Reset, so the later checks see only the palette change.
    screen.TakeChanges();
    const uint64_t version = screen.PaletteVersion();
    EXPECT_EQ(screen.ColorAt(2, 1), 0x000000u);

    const PaletteColor orange{255, 128, 0, 0};
    screen.SetPaletteEntries(100, 1, &orange);
    EXPECT_EQ(screen.ColorAt(2, 1), 0xFF8000u);
    EXPECT_EQ(screen.Indices()[1 * screen.Pitch() + 2], 100);
    EXPECT_TRUE(screen.TakeChanges());
    EXPECT_EQ(screen.PaletteVersion(), version + 1);

    // The same colours again change nothing, so a backend need not convert the screen.
    screen.SetPaletteEntries(100, 1, &orange);
    EXPECT_FALSE(screen.TakeChanges());
    EXPECT_EQ(screen.PaletteVersion(), version + 1);

    // Outside the screen there is no colour.
    for (auto [x, y] : {std::pair{-1, 0}, {3, 0}, {0, 2}, {0, -1}})
        EXPECT_EQ(screen.ColorAt(x, y), 0u);
}

TEST(ScreenTest, PaletteRangesAreClippedToTheTable) {
    struct Case {
        int first, count;
        std::vector<int> changed;  // entries that must turn white
    };
    // For {250, 10}, only 250 to 255 are written, and 255 was already white, so five entries
    // change. For {-1, 3}, the whole call is rejected: entries 0 and 1 stay as they were.
    const std::vector<Case> cases = {
        {250, 10, {250, 251, 252, 253, 254}},  // only as far as 255 (already white)
        {-1, 3, {}},
        {256, 1, {}},
        {20, 0, {}},
        {20, -5, {}},
        {0, 1, {0}},
    };
    const std::vector<PaletteColor> white(16, PaletteColor{255, 255, 255, 0});
    for (const Case& c : cases) {
        // A fresh screen for each case, with no Reset, still has the full palette.
        Screen screen;
        screen.SetPaletteEntries(c.first, c.count, white.data());
        for (int i : c.changed)
            EXPECT_EQ(screen.Palette()[size_t(i)].green, 255) << c.first << " " << i;
        int whites = 0;
        for (const PaletteColor& p : screen.Palette())
            whites += p.red == 255 && p.green == 255 && p.blue == 255;
        // Entry 255 is white from the start; nothing else may change.
        EXPECT_EQ(whites, int(c.changed.size()) + 1) << c.first << "," << c.count;
    }
}

TEST(ScreenTest, ResetClearsPixelsKeepsThePaletteAndDeepScreensHoldColours) {
    Screen screen;
    screen.Reset(2, 2, 8);
    const PaletteColor red{255, 0, 0, 0};
    screen.SetPaletteEntries(50, 1, &red);
    screen.Indices()[3] = 50;
    screen.TakeChanges();

    // Resetting to the same size still counts as a change and zeroes the pixels.
    screen.Reset(2, 2, 8);
    EXPECT_TRUE(screen.TakeChanges());
    EXPECT_EQ(screen.Indices()[3], 0);
    EXPECT_EQ(screen.Palette()[50].red, 255);

    screen.Reset(5, 3, 32);
    EXPECT_FALSE(screen.IsPaletteDevice());
    screen.Colors()[2 * screen.Pitch() + 4] = 0xFF123456;  // the top byte is not a colour
    // Only the low 24 bits come back, so 0xFF123456 reads as 0x123456.
    EXPECT_EQ(screen.ColorAt(4, 2), 0x123456u);
    EXPECT_EQ(screen.ColorAt(0, 0), 0u);
}

TEST(ScreenTest, TheScreenFollowsTheSettings) {
    const lumen::platform::HostSettings& settings = lumen::platform::Settings();
    Screen& screen = lumen::backend::TheScreen();
    EXPECT_EQ(screen.Width(), settings.screenWidth);
    EXPECT_EQ(screen.Height(), settings.screenHeight);
    EXPECT_EQ(screen.BitsPerPixel(), settings.screenBits);
    EXPECT_EQ(&screen, &lumen::backend::TheScreen());
}

}  // namespace
