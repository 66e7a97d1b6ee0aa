/*
 * Checks that a screen written with WriteScreenPng reads back through ReadPng with the same size
 * and pixels, and for palette screens the same palette. It also checks that bad paths, empty
 * screens and damaged or foreign files make either call return false with a message instead of
 * stopping the test. Each test works in its own TempFolder.
 */
#include "platform/backend/png_writer.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/temp_home.h"

namespace {

using lumen::backend::PaletteColor;
using lumen::backend::PngImage;
using lumen::backend::ReadPng;
using lumen::backend::Screen;
using lumen::backend::WriteScreenPng;

// A small screen whose every pixel differs from its neighbours.
void Paint(Screen& screen) {
    // Rows step by Pitch, not Width, so any padding past a row's last pixel is left alone.
    for (int y = 0; y < screen.Height(); ++y) {
        for (int x = 0; x < screen.Width(); ++x) {
            if (screen.IsPaletteDevice())
                screen.Indices()[y * screen.Pitch() + x] = uint8_t(x * 37 + y * 101);
            else
                screen.Colors()[y * screen.Pitch() + x] = uint32_t(x * 0x030507 + y * 0x100F01);
        }
    }
}

TEST(PngTest, TheScreenRoundTrips) {
    lumen::test::TempFolder folder;
    for (int bits : {8, 4, 32, 16}) {
        SCOPED_TRACE(bits);
        Screen screen;
        screen.Reset(7, 5, bits);
        std::vector<PaletteColor> ramp(256);
        for (int i = 0; i < 256; ++i)
            ramp[size_t(i)] = PaletteColor{uint8_t(i), uint8_t(255 - i), uint8_t(i * 3), 0};
        // Only entries 10 through 245 come from the ramp (236 of them); the rest keep what Reset
        // gave them, yet the palette check below still expects all 256 to read back.
        screen.SetPaletteEntries(10, 236, ramp.data() + 10);
        Paint(screen);

        std::string path = folder.File("shot" + std::to_string(bits) + ".png");
        std::string error;
        ASSERT_TRUE(WriteScreenPng(screen, path, &error)) << error;
        PngImage image;
        ASSERT_TRUE(ReadPng(path, &image, &error)) << error;
        EXPECT_EQ(image.width, 7);
        EXPECT_EQ(image.height, 5);
        // Whether the PNG is indexed must follow the screen's kind, so the two branches below
        // cover palette and direct-colour depths.
        ASSERT_EQ(image.indexed, screen.IsPaletteDevice());
        if (image.indexed) {
            EXPECT_EQ(image.pixels, std::vector<uint8_t>(screen.Indices(), screen.Indices() + 35));
            ASSERT_EQ(image.palette.size(), 256u);
            for (size_t i = 0; i < 256; ++i) {
                const PaletteColor& want = screen.Palette()[i];
                const PaletteColor& got = image.palette[i];
                // Only red, green and blue are compared; the fourth PaletteColor field is not.
                EXPECT_TRUE(got.red == want.red && got.green == want.green && got.blue == want.blue)
                    << i;
            }
        } else {
            ASSERT_EQ(image.pixels.size(), 35u * 3);
            for (int i = 0; i < 35; ++i) {
                // Each pixel is three bytes in red, green, blue order, packed back to 0xRRGGBB to
                // match ColorAt; pixel i sits at column i % 7, row i / 7, so pixel 9 is (2, 1).
                uint32_t rgb = (uint32_t(image.pixels[size_t(i) * 3]) << 16) |
                               (uint32_t(image.pixels[size_t(i) * 3 + 1]) << 8) |
                               image.pixels[size_t(i) * 3 + 2];
                EXPECT_EQ(rgb, screen.ColorAt(i % 7, i / 7)) << i;
            }
        }
    }
}

TEST(PngTest, FailuresAreReportedNotFatal) {
    lumen::test::TempFolder folder;
    Screen screen;
    screen.Reset(3, 3, 8);
    std::string error;
    EXPECT_FALSE(WriteScreenPng(screen, folder.File("no/such/folder/a.png"), &error));
    // The message must name the path that could not be written.
    EXPECT_NE(error.find("no/such/folder/a.png"), std::string::npos) << error;

    Screen empty;
    empty.Reset(0, 0, 8);
    // A zero-sized screen is refused rather than written as an empty picture.
    EXPECT_FALSE(WriteScreenPng(empty, folder.File("empty.png"), &error));

    ASSERT_TRUE(WriteScreenPng(screen, folder.File("good.png"), &error)) << error;
    // The damaged inputs below are cut or altered copies of this valid file.
    const std::string good = folder.Read("good.png");
    struct Case {
        const char* name;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {"text.png", "hello, not a picture"},
        {"short.png", good.substr(0, 4)},
        {"cut.png", good.substr(0, good.size() / 2)},
        {"header-only.png", good.substr(0, 33)},
        {"flipped.png",
         [&] {
             std::string bad = good;
             bad[good.size() / 2] = char(bad[good.size() / 2] ^ 0x55);  // a checksum fails
             return bad;
         }()},
    };
    for (const Case& c : cases) {
        folder.Write(c.name, c.bytes);
        PngImage image;
        // Cleared so the non-empty check below sees only this call's message.
        error.clear();
        EXPECT_FALSE(ReadPng(folder.File(c.name), &image, &error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
    PngImage image;
    EXPECT_FALSE(ReadPng(folder.File("missing.png"), &image, &error));
}

}  // namespace
