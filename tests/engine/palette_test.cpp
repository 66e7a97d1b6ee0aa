// Palettes: 'PAL' items read with gamma into identity palettes, the black index, items that must
// be refused, the palette files, and the fades to black and back on the virtual clock.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <vector>

#include "engine/graphics/dib_surface.h"
#include "engine/graphics/pal_id.h"
#include "engine/graphics/palette_item.h"
#include "platform/afx/exceptions.h"
#include "platform/backend/clock.h"
#include "platform/win/windows_path.h"
#include "tests/engine/drawing_fixture.h"

namespace {

using lumen::test::DisplayPath;
using lumen::test::DrawingTest;
using lumen::test::TestColour;
using lumen::test::TestColours;
using lumen::tools::ArchiveWriter;
using lumen::tools::Rgb;

// The raw bytes of a 'PAL' item with a given count field and colour bytes.
std::vector<uint8_t> RawPalette(int count, size_t colourBytes) {
    // The count is stored as two little-endian bytes (300 becomes 0x2C then 0x01), followed by
    // colourBytes filler bytes i x 13 + 7 cut to 8 bits.
    std::vector<uint8_t> item{uint8_t(count & 0xFF), uint8_t((count >> 8) & 0xFF)};
    for (size_t i = 0; i < colourBytes; ++i)
        item.push_back(uint8_t(i * 13 + 7));
    return item;
}

// Loads item as palette 0 of archive 0; false when the item loader refuses it.
bool LoadPalette(DrawingTest& t, const std::vector<uint8_t>& item, CPaletteItem& palette) {
    // Each call writes a fresh archive 0 with the item as PAL 0, then asks the caller's
    // CPaletteItem to load.
    ArchiveWriter writer;
    writer.Add("PAL", 0, item);
    t.OpenArchive(0, writer);
    return palette.Load();
}

TEST(Palettes, TheBlackIndexIsTheFirstBlackOrDarkestEntryFromTenToTwoHundredFortyFive) {
    // Each row gives the palette size, the entries overwritten on top of the base colours, and the
    // black index expected.
    struct Case {
        const char* name;
        int count;
        std::vector<std::pair<int, Rgb>> colours;  // entries set apart from the test colours
        int black;
    } cases[] = {
        {"entry 10 black", 16, {{10, {0, 0, 0}}, {12, {0, 0, 0}}}, 10},
        {"no black: the darkest", 16, {{13, {2, 1, 1}}, {11, {3, 3, 3}}}, 13},
        {"equally dark: the first", 16, {{12, {1, 2, 0}}, {14, {2, 1, 0}}}, 12},
        {"ten colours or fewer", 10, {{5, {0, 0, 0}}}, 0},
        {"black past 245 does not count", 256, {{250, {0, 0, 0}}, {100, {1, 1, 1}}}, 100},
    };
    for (const Case& c : cases) {
        DrawingTest t;
        // Test colours that are all far from black, so the set entries decide.
        std::vector<Rgb> colours;
        for (int i = 0; i < c.count; ++i)
            colours.push_back(Rgb{uint8_t(100 + i % 100), 120, 140});
        for (const auto& [entry, rgb] : c.colours)
            colours[size_t(entry)] = rgb;
        // A value no row expects, so every row proves the load set the index.
        t.Module().SetBlackIndex(99);
        CPaletteItem palette(0);
        ASSERT_TRUE(LoadPalette(t, lumen::test::PaletteItem(colours), palette)) << c.name;
        EXPECT_EQ(t.Module().BlackIndex(), c.black) << c.name;
    }
}

TEST(Palettes, GammaBrightensTheMiddleAndKeepsTheEnds) {
    struct Case {
        // The expected values match 255 x (v / 255)^(1 / gamma), rounded: 64 at gamma 2 gives
        // 127.7, so 128, and 10 at gamma 1.8 gives 42.2, so 42.
        double gamma;
        Rgb in, out;
    } cases[] = {
        {1.0, {64, 0, 255}, {64, 0, 255}},
        {2.0, {64, 0, 255}, {128, 0, 255}},
        {1.8, {128, 10, 200}, {174, 42, 223}},
    };
    for (const Case& c : cases) {
        DrawingTest t;
        t.Module().gamma = c.gamma;
        // 128 colours keep entry 60 inside the middle range checked by the next test.
        std::vector<Rgb> colours = TestColours(128);
        colours[60] = c.in;
        CPaletteItem palette(0);
        ASSERT_TRUE(LoadPalette(t, lumen::test::PaletteItem(colours), palette));
        PALETTEENTRY e{};
        ASSERT_EQ(palette.GetEntries(60, 1, &e), 1);
        EXPECT_EQ(e.peRed, c.out.red) << c.gamma;
        EXPECT_EQ(e.peGreen, c.out.green) << c.gamma;
        EXPECT_EQ(e.peBlue, c.out.blue) << c.gamma;
    }
}

TEST(Palettes, OnAPaletteDisplayTheEndsAreTheSystemColoursAndTheMiddleAnimates) {
    DrawingTest t;
    CPaletteItem palette(0);
    ASSERT_TRUE(LoadPalette(t, lumen::test::PaletteItem(TestColours()), palette));
    // The system palette is read from the screen DC, so the ends can be compared with it.
    PALETTEENTRY system[256] = {};
    HDC screen = GetDC(nullptr);
    GetSystemPaletteEntries(screen, 0, 256, system);
    ReleaseDC(nullptr, screen);
    PALETTEENTRY entries[256] = {};
    ASSERT_EQ(palette.GetEntries(0, 256, entries), 256);
    // Entries 0 to 9 and 246 to 255 must match the system palette with flags 0; the 236 entries
    // between take the item's colours and are marked PC_RESERVED.
    for (int i = 0; i < 256; ++i) {
        if (i < 10 || i > 245) {
            EXPECT_EQ(entries[i].peRed, system[i].peRed) << i;
            EXPECT_EQ(entries[i].peGreen, system[i].peGreen) << i;
            EXPECT_EQ(entries[i].peBlue, system[i].peBlue) << i;
            EXPECT_EQ(entries[i].peFlags, 0) << i;
        } else {
            EXPECT_EQ(entries[i].peRed, TestColour(i).red) << i;
            EXPECT_EQ(entries[i].peBlue, TestColour(i).blue) << i;
            EXPECT_EQ(entries[i].peFlags, PC_RESERVED) << i;
        }
    }
    // Entries past the table's end are not copied.
    EXPECT_EQ(palette.GetEntries(250, 10, entries), 6);
    EXPECT_EQ(palette.GetEntries(256, 1, entries), 0);
}

TEST(Palettes, ADamagedOrMissingItemLoadsNothing) {
    // Too many colours for a palette, a count read as negative, 100 colours needing 300 bytes but
    // given 150, and one byte where the count needs two.
    struct Case {
        const char* name;
        std::vector<uint8_t> item;
    } cases[] = {
        {"count above 256", RawPalette(300, 900)},
        {"negative count", RawPalette(-1, 30)},
        {"fewer colours than the count", RawPalette(100, 3 * 50)},
        {"no count", {7}},
    };
    for (const Case& c : cases) {
        DrawingTest t;
        CPaletteItem palette(0);
        EXPECT_FALSE(LoadPalette(t, c.item, palette)) << c.name;
        // A refused item leaves the palette's CPalId uncreated.
        EXPECT_FALSE(palette.GetPalId()->IsCreated()) << c.name;
    }
    DrawingTest t;
    ArchiveWriter writer;
    // Only PAL 5 is in the archive, so PAL 0 is missing.
    writer.Add("PAL", 5, lumen::test::PaletteItem(TestColours()));
    t.OpenArchive(0, writer);
    CPaletteItem missing(0);
    EXPECT_FALSE(missing.Load());
    // A count of 0 is a palette of black entries.
    CPaletteItem empty(0);
    EXPECT_TRUE(LoadPalette(t, RawPalette(0, 0), empty));
}

TEST(Palettes, PaletteFilesGiveTheirColoursAndUnreadableOnesThrow) {
    DrawingTest t;
    const auto& home = t.Windowing().Home();
    // Writes the bytes into the test home, truncating any old file, and answers the file's
    // Windows-style path.
    auto write = [&](const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream out(home.File(name), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return lumen::platform::HostToWindowsPath(home.File(name));
    };
    // A 54-byte zeroed header, then 256 colour entries in BMP order: blue, green, red, reserved.
    std::vector<uint8_t> bmp(54, 0);
    for (int i = 0; i < 256; ++i) {
        const Rgb c = TestColour(i);
        bmp.insert(bmp.end(), {c.blue, c.green, c.red, 0});
    }
    // 1000 filler bytes, then 256 red, green, blue triples at the file's end.
    std::vector<uint8_t> pcx(1000, 0x55);
    for (int i = 0; i < 256; ++i) {
        const Rgb c = TestColour(i);
        pcx.insert(pcx.end(), {c.red, c.green, c.blue});
    }
    const std::string files[] = {write("p.bmp", bmp), write("p.pcx", pcx)};
    const int kinds[] = {CPalId::kBmpFile, CPalId::kPcxFile};
    for (int k = 0; k < 2; ++k) {
        CPalId palette;
        palette.LoadFile(files[k].c_str(), kinds[k]);
        ASSERT_TRUE(palette.IsReady()) << files[k];
        RGBQUAD table[256] = {};
        palette.GetColourTable(table);
        // Entry 77's red and blue are checked for each kind, so each format's byte order shows.
        EXPECT_EQ(table[77].rgbRed, TestColour(77).red) << files[k];
        EXPECT_EQ(table[77].rgbBlue, TestColour(77).blue) << files[k];
    }
    // 40 bytes, shorter than the 54-byte header used above.
    const std::string shortFile = write("short.bmp", std::vector<uint8_t>(40, 0));
    // A missing path and a short file must each throw a CResourceException for both kinds; each
    // caught exception is released with Delete.
    for (const std::string& file : {std::string("C:\\missing.bmp"), shortFile}) {
        for (int kind : kinds) {
            CPalId palette;
            bool thrown = false;
            try {
                palette.LoadFromFile(file.c_str(), kind);
            } catch (CResourceException* e) {
                e->Delete();
                thrown = true;
            }
            EXPECT_TRUE(thrown) << file << " kind " << kind;
        }
    }
}

// What the screen showed of some system palette entries while a fade ran: each change recorded
// as it is seen at the clock's next move (the fades read the clock as they spin).
std::vector<PALETTEENTRY>& Seen(int which) {
    // One record per watched entry, static so that Watch, a plain function used as the clock's
    // hook, can reach it.
    static std::vector<PALETTEENTRY> seen[2];
    return seen[which];
}
// The palette indices Watch samples: Seen(0) follows entry 100 and Seen(1) follows entry 50.
int g_watched[2] = {100, 50};

void Watch(uint64_t) {
    const auto& palette = lumen::backend::TheScreen().Palette();
    for (int k = 0; k < 2; ++k) {
        const auto& c = palette[size_t(g_watched[k])];
        PALETTEENTRY e{c.red, c.green, c.blue, 0};
        auto& seen = Seen(k);
        // An entry is recorded only when its red or green differs from the last one recorded, so
        // the list holds each step once.
        if (seen.empty() || seen.back().peRed != e.peRed || seen.back().peGreen != e.peGreen)
            seen.push_back(e);
    }
}

std::vector<int> Reds(const std::vector<PALETTEENTRY>& entries) {
    std::vector<int> reds;
    for (const PALETTEENTRY& e : entries)
        reds.push_back(e.peRed);
    return reds;
}

TEST(Palettes, FadesPassThroughEveryStepOnTheVirtualClock) {
    for (DisplayPath path : {DisplayPath::PlainDib, DisplayPath::WinG}) {
        DrawingTest t(path);
        std::vector<Rgb> colours = TestColours();
        colours[100] = Rgb{200, 100, 40};
        colours[50] = Rgb{33, 66, 99};
        CPaletteItem palette(0);
        ASSERT_TRUE(LoadPalette(t, lumen::test::PaletteItem(colours), palette));
        t.Module().WorkSurface().Create(64, 48, palette.GetPalId());
        // The view realises the scene palette when it paints.
        lumen::test::PaletteWindowDC window(t.MakeWindow(64, 48), palette.GetPalId());
        // Realising the palette in the window puts entry 100's red, 200, on the screen before any
        // fade.
        ASSERT_EQ(lumen::backend::TheScreen().Palette()[100].red, 200);

        // Watch also runs before and after the fade, so the first and last colours are recorded
        // even without a clock move.
        auto run = [&](const std::function<void()>& fade) {
            Seen(0).clear();
            Seen(1).clear();
            Watch(0);
            // The platform's timer thread follows the clock through the hook: it gets it back.
            auto& clock = lumen::backend::VirtualClockForTest();
            const auto previous = clock.GetMoveHook();
            clock.SetMoveHook(&Watch);
            fade();
            clock.SetMoveHook(previous);
            Watch(0);
        };
        // One step a tick: c - c x elapsed / 20 down, c x elapsed / 20 up, then the end colour.
        std::vector<int> down, up, keptUp;
        // Twenty ticks down from 200 give 200, 190, ... 10, then 0; up gives 0, 10, ... 190, then
        // 200; entry 50 rises by 33 x e / 20 cut to an integer, so e = 7 gives 11.
        for (int e = 0; e < 20; ++e) {
            down.push_back(200 - 200 * e / 20);
            up.push_back(200 * e / 20);
            keptUp.push_back(33 * e / 20);
        }
        down.push_back(0);
        up.push_back(200);
        keptUp.push_back(33);

        run([&] { palette.FadeToBlack(20, 50); });
        EXPECT_EQ(Reds(Seen(0)), down) << lumen::test::PathName(path);
        // The kept entry holds its colour to the last step.
        EXPECT_EQ(Reds(Seen(1)), (std::vector<int>{33, 0})) << lumen::test::PathName(path);
        if (path == DisplayPath::WinG) {
            // The work surface's colour table follows the screen (WinG bitmaps keep their own).
            RGBQUAD table[236] = {};
            CDibG::WinG().getDIBColorTable(CDibG::SharedWinGDC(), 10, 236, table);
            // Index 90 of a table read from entry 10 is palette entry 100, black after the fade.
            EXPECT_EQ(table[90].rgbRed, 0);
        }

        // Fading in brings both entries up, entry 50 now step by step with entry 100.
        run([&] { palette.FadeIn(20, 0, -1, 0); });
        EXPECT_EQ(Reds(Seen(0)), up) << lumen::test::PathName(path);
        EXPECT_EQ(Reds(Seen(1)), keptUp) << lumen::test::PathName(path);
        if (path == DisplayPath::WinG) {
            RGBQUAD table[236] = {};
            CDibG::WinG().getDIBColorTable(CDibG::SharedWinGDC(), 10, 236, table);
            EXPECT_EQ(table[90].rgbRed, 200);
        }

        // No ticks: straight to black, and straight back.
        run([&] { palette.FadeToBlack(0, 0); });
        EXPECT_EQ(Reds(Seen(0)), (std::vector<int>{200, 0}));
        run([&] { palette.FadeIn(0, 0, -1, 0); });
        EXPECT_EQ(Reds(Seen(0)), (std::vector<int>{0, 200}));
        // The work surface's bits are freed before the next display path builds its own
        // DrawingTest.
        t.Module().WorkSurface().FreeBits();
    }
}

TEST(Palettes, AfterAFadeInTheColourSearchesSeeThePalettesColoursAgain) {
    DrawingTest t;
    std::vector<Rgb> colours = TestColours();
    colours[120] = Rgb{250, 5, 5};
    CPaletteItem palette(0);
    ASSERT_TRUE(LoadPalette(t, lumen::test::PaletteItem(colours), palette));
    CDibSurface surface;
    surface.Create(8, 8, palette.GetPalId());
    palette.FadeToBlack(20, 0);
    palette.FadeIn(20, 0, -1, 0);
    // RGBQUAD is blue, green, red, so this is red 250, green 5, blue 5: entry 120's colour.
    const RGBQUAD red{5, 5, 250, 0};
    // After the fade back, the exact search finds entry 120 again, not a faded colour.
    EXPECT_EQ(surface.ExactColourIndex(&red), 120);
}

}  // namespace
