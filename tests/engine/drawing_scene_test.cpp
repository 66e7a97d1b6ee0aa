// A scene-sized picture composed from generated items, presented through either display path and
// compared pixel for pixel in the headless screenshot; and the surfaces, palettes and image cache
// the engine makes at start-up and frees at shutdown.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "engine/graphics/dib_surface.h"
#include "engine/graphics/image_cache.h"
#include "engine/graphics/palette_item.h"
#include "engine/graphics/sprite.h"
#include "platform/backend/png_writer.h"
#include "platform/win/process.h"
#include "tests/engine/drawing_fixture.h"

namespace {

using lumen::test::DisplayPath;
using lumen::test::DrawingTest;
using lumen::test::Picture;
using lumen::test::SpriteItem;
using lumen::tools::ArchiveWriter;
using lumen::tools::HotspotRecord;
using lumen::tools::SpriteForm;

// The scene's size. The start-up test expects the engine's work and background surfaces to be made
// at exactly this size.
constexpr int kWidth = 640, kHeight = 480;

// The background: bands of the free entries 10 to 245.
uint8_t Background(int x, int y) {
    // Every value lies in 10 to 245 and is never 0, so the background has no transparent pixels.
    // For example, (16, 12) gives 16 / 8 + 12 / 6 = 4, which is index 14.
    return uint8_t(10 + (x / 8 + y / 6) % 236);
}

// The scene's pictures: their item, size, hotspot, where they are drawn, and their pixels (0
// transparent).
struct Piece {
    // The item number under "SPR". Its remainder by 1000 is the key of the piece's hotspot record.
    uint16_t id;
    int width, height;
    int16_t hotspotX, hotspotY;
    // The point the piece is drawn at. The picture's top-left pixel lands at at minus the hotspot.
    POINT at;
    uint8_t Pixel(int x, int y) const {
        // Scattered holes, or (the last piece) long transparent and opaque runs.
        if (id == 2014 ? (x / 12 + y / 3) % 2 == 0 : (x + y) % 5 == 0) return 0;
        // Opaque pixels also stay within 10 to 245, so only the holes above are transparent.
        return uint8_t(10 + (id * 7 + x * 3 + y) % 236);
    }
};

// The pieces are drawn in this order, so later ones cover earlier ones where both are opaque.
const Piece kPieces[] = {
    {2010, 120, 90, 60, 45, {200, 150}},  // placed by its middle
    {2011, 33, 17, 0, 0, {0, 0}},         // at the corner
    {2012, 250, 60, 10, 59, {500, 470}},  // runs past the right edge: clipped
    {2013, 64, 64, 0, 0, {180, 120}},     // over the first
    {2014, 301, 40, 0, 0, {37, 300}},     // runs, at an odd column
};

// What the screen must show at (x, y).
uint8_t Expected(int x, int y) {
    uint8_t value = Background(x, y);
    for (const Piece& p : kPieces) {
        // This maps the screen point into the piece. For example, piece 2010 at (200, 150) with
        // hotspot (60, 45) covers x 140 to 259 and y 105 to 194.
        const int px = x - (p.at.x - p.hotspotX), py = y - (p.at.y - p.hotspotY);
        // Only the screen's own pixels are visited, so clipping needs no extra code. Piece 2012
        // starts at x 490 and is 250 wide, so it ends at 739, but only columns up to 639 are
        // checked. Transparent pixels keep the value from earlier layers, and the last opaque
        // piece wins.
        if (px >= 0 && px < p.width && py >= 0 && py < p.height && p.Pixel(px, py))
            value = p.Pixel(px, py);
    }
    return value;
}

TEST(DrawingScene, AComposedScenePresentedThroughEitherPathShowsEveryPixelExactly) {
    for (DisplayPath path : {DisplayPath::PlainDib, DisplayPath::WinG}) {
        // Each pass gets its own fixture, so the display state is set up afresh for that path.
        DrawingTest t(path);
        const std::string name = lumen::test::PathName(path);
        ArchiveWriter writer;
        // The palette and the background picture share item number 2000 under different types.
        writer.Add("PAL", 2000, lumen::test::PaletteItem(lumen::test::TestColours()));
        writer.Add("SPR", 2000,
                   SpriteItem(Picture(kWidth, kHeight, Background), SpriteForm::Compressed));
        std::vector<HotspotRecord> hotspots;
        for (const Piece& p : kPieces) {
            writer.Add("SPR", p.id, SpriteItem(Picture(p.width, p.height, [&p](int x, int y) {
                           return p.Pixel(x, y);
                       })));
            // The hotspot records are keyed 10 to 14, the ids' remainders by 1000.
            hotspots.push_back(HotspotRecord{int16_t(p.id % 1000), p.hotspotX, p.hotspotY});
        }
        writer.Add("HT#", 2000, lumen::tools::MakeHotspotItem(hotspots));
        // Digit 2 writes Critter2.res and opens it as resource file 2000, the archive that scene 2
        // reads.
        t.OpenArchive(2, writer);
        t.Module().SetCurrentScene(2);

        CPaletteItem palette(2000);
        // If the palette item fails to load, this pass stops here.
        ASSERT_TRUE(palette.Load()) << name;
        CImageCache cache;
        cache.Init(100);
        cache.LoadHotspots(2000);
        CDibSurface background, work;
        background.Create(kWidth, kHeight, palette.GetPalId());
        work.Create(kWidth, kHeight, palette.GetPalId());
        const RECT screen{0, 0, kWidth, kHeight};
        // Item 2000 in the cache is the full-screen compressed background.
        CSprite* picture = cache.Get(2000, 1);
        ASSERT_NE(picture, nullptr) << name;
        picture->SetTransparent(false);
        // The last argument is FALSE, so the background is drawn without transparency. Every pixel
        // of the surface is set.
        background.DrawImageClipped(picture, POINT{0, 0}, screen, FALSE);
        // The pieces are composed on the work surface, so the background surface stays untouched.
        work.CopyRect(&background, POINT{0, 0}, POINT{0, 0}, SIZE{kWidth, kHeight});
        for (const Piece& p : kPieces)
            work.DrawImageClipped(cache.Get(p.id, 1), p.at, screen, TRUE);

        // Selecting and realising the palette in the foreground is what makes the screen's indexes
        // equal the surface's indexes.
        lumen::test::PaletteWindowDC window(t.MakeWindow(kWidth, kHeight), palette.GetPalId());
        work.BlitRect(window.Dc(), screen, screen, SRCCOPY);
        const std::string file = t.Windowing().Home().File("scene.png");
        std::string error;
        // The headless screen is written as a PNG and read back. The indexed check means the
        // pixels compared below are palette indexes, not colours.
        ASSERT_TRUE(lumen::backend::WriteScreenPng(lumen::backend::TheScreen(), file, &error));
        lumen::backend::PngImage shot;
        ASSERT_TRUE(lumen::backend::ReadPng(file, &shot, &error)) << error;
        ASSERT_TRUE(shot.indexed);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                ASSERT_EQ(shot.pixels[size_t(y) * size_t(shot.width) + size_t(x)], Expected(x, y))
                    << name << " at " << x << "," << y;
        // And the indexes show the item's colours.
        for (int i : {10, 100, 245}) {
            // These three indexes cover the bottom, middle and top of the free range used by the
            // pictures.
            EXPECT_EQ(shot.palette[size_t(i)].red, lumen::test::TestColour(i).red) << name;
            EXPECT_EQ(shot.palette[size_t(i)].blue, lumen::test::TestColour(i).blue) << name;
        }
        // The cached sprites are freed at the end of each pass.
        cache.Destroy();
    }
}

TEST(DrawingScene, StartUpMakesTheSurfacesPalettesAndCacheAndShutdownFreesThem) {
    // One pass has the start-up archive with a PAL 0 item, and one pass has the archive without
    // it.
    for (bool withPalette : {true, false}) {
        DrawingTest t;
        std::filesystem::create_directories(t.Windowing().Home().File("prog"));
        // The program's path is placed in prog, where the test writes Critter0.res and
        // Critter2.res. The test then checks that resource file 0 is open.
        lumen::platform::SetProcessForTest(t.Windowing().Home().File("prog/Critter"), {});
        ArchiveWriter writer;
        std::vector<lumen::tools::Rgb> colours = lumen::test::TestColours();
        // Entry 12 is the only black entry, so BlackIndex is expected to be 12 when this palette
        // is present and 0 when it is not.
        colours[12] = {0, 0, 0};
        if (withPalette) writer.Add("PAL", 0, lumen::test::PaletteItem(colours));
        lumen::test::WriteArchive(t.Windowing().Home().File("prog/Critter0.res"), writer);
        // Scene 2's archive is written with no items.
        lumen::test::WriteBareArchive(t.Windowing().Home().File("prog/Critter2.res"));
        auto& module = t.Module();
        module.InitEngine();
        ASSERT_TRUE(module.GetResourceFile(0)->IsOpen());
        EXPECT_TRUE(module.WorkSurface().IsCreated());
        EXPECT_EQ(module.WorkSurface().GetWidth(), kWidth);
        EXPECT_EQ(module.BackgroundSurface().GetHeight(), kHeight);
        ASSERT_NE(module.ScenePalette(), nullptr);
        ASSERT_NE(module.DefaultPalette(), nullptr);
        // The scene palette and the default palette must be distinct objects. The work surface
        // draws with the scene palette.
        EXPECT_NE(module.ScenePalette(), module.DefaultPalette());
        EXPECT_EQ(module.WorkSurface().GetPalette(), module.ScenePalette()->GetPalId());
        // The scene palette is created only when the archive holds PAL 0.
        EXPECT_EQ(module.ScenePalette()->GetPalId()->IsCreated(), withPalette);
        EXPECT_EQ(module.BlackIndex(), withPalette ? 12 : 0);
        ASSERT_NE(module.ImageCache(), nullptr);
        EXPECT_EQ(module.ImageCache()->BucketCount(), 100);

        module.StartEngine();
        // After Shutdown, both surfaces are freed and the palette and cache pointers are null.
        module.Shutdown();
        EXPECT_FALSE(module.WorkSurface().IsCreated());
        EXPECT_FALSE(module.BackgroundSurface().IsCreated());
        EXPECT_EQ(module.ScenePalette(), nullptr);
        EXPECT_EQ(module.DefaultPalette(), nullptr);
        EXPECT_EQ(module.ImageCache(), nullptr);
    }
}

}  // namespace
