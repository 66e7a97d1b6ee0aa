// Logical palettes on the emulated palette screen: foreground realisation into the system
// palette, identity palettes, palette animation, background realisation and nearest colours.
#include <gtest/gtest.h>

#include "tests/support/gdi_helpers.h"

#include <cstring>
#include <vector>

#include "platform/backend/screen.h"
#include "platform/win/gdi.h"
#include "platform/win/window.h"
#include "tests/support/windowing.h"

namespace {

using lumen::test::MakePalette;
using lumen::test::ScreenIndex;
using lumen::test::SystemPalette;

using lumen::test::RecorderClass;
using lumen::test::WindowingTest;

bool Same(const PALETTEENTRY& a, const PALETTEENTRY& b) {
    return a.peRed == b.peRed && a.peGreen == b.peGreen && a.peBlue == b.peBlue;
}

PALETTEENTRY Color(int r, int g, int b, BYTE flags = 0) {
    return PALETTEENTRY{BYTE(r), BYTE(g), BYTE(b), flags};
}

// The engine's identity palette: the system's static colours, distinct flagged colours between.
std::vector<PALETTEENTRY> IdentityEntries() {
    std::vector<PALETTEENTRY> entries = SystemPalette();
    for (int i = 10; i < 246; ++i)
        entries[size_t(i)] = Color(i, 255 - i, (i * 37) & 0xFF, PC_RESERVED);
    return entries;
}

// Each test starts and ends with the system palette as a fresh screen has it.
class GdiPalettes : public testing::Test {
protected:
    GdiPalettes() { lumen::platform::ResetSystemPaletteForTest(); }
    ~GdiPalettes() override { lumen::platform::ResetSystemPaletteForTest(); }

    // The system slot that entry i of the DC's palette draws with.
    static int SlotOf(HDC dc, int i) {
        SetPixel(dc, 0, 0, PALETTEINDEX(WORD(i)));
        return ScreenIndex(0, 0);
    }

    WindowingTest t;
};

TEST_F(GdiPalettes, ForegroundRealisationGivesTheFreeSlotsInEntryOrder) {
    const PALETTEENTRY plain = Color(1, 2, 3), keep = Color(4, 5, 6, PC_NOCOLLAPSE),
                       animated = Color(7, 8, 9, PC_RESERVED), white = Color(255, 255, 255),
                       black = Color(0, 0, 0, PC_NOCOLLAPSE), samePlain = Color(1, 2, 3),
                       sameKept = Color(4, 5, 6, PC_NOCOLLAPSE);
    HPALETTE palette = MakePalette({plain, keep, animated, white, black, samePlain, sameKept});
    std::vector<PALETTEENTRY> before = SystemPalette();
    HDC dc = GetDC(nullptr);
    SelectPalette(dc, palette, FALSE);
    uint64_t version = lumen::backend::TheScreen().PaletteVersion();
    EXPECT_EQ(RealizePalette(dc), 4u);  // slots 10 to 14, but 13 was black already
    EXPECT_NE(lumen::backend::TheScreen().PaletteVersion(), version);
    std::vector<PALETTEENTRY> after = SystemPalette();
    // A plain colour equal to a static one or to one given before shares its slot; flagged
    // entries always take their own.
    struct Expected {
        int entry, slot;
    } expected[] = {{0, 10}, {1, 11}, {2, 12}, {3, 255}, {4, 13}, {5, 10}, {6, 14}};
    for (const Expected& e : expected)
        EXPECT_EQ(SlotOf(dc, e.entry), e.slot) << "entry " << e.entry;
    EXPECT_TRUE(Same(after[10], plain));
    EXPECT_TRUE(Same(after[13], black));
    EXPECT_TRUE(Same(after[14], sameKept));
    for (int s : {0, 9, 15, 245, 246, 255})
        EXPECT_TRUE(Same(after[size_t(s)], before[size_t(s)])) << "slot " << s;
    // Realising it again changes nothing.
    EXPECT_EQ(RealizePalette(dc), 0u);
    ReleaseDC(nullptr, dc);
    DeleteObject(palette);
}

TEST_F(GdiPalettes, AnIdentityPaletteMapsEveryIndexToItsOwnSlot) {
    HDC dc = GetDC(nullptr);
    // As the engine builds one: the system palette cleared with a black palette, then the
    // identity palette realised into it.
    HPALETTE black = MakePalette(std::vector<PALETTEENTRY>(256, Color(0, 0, 0, PC_NOCOLLAPSE)));
    HPALETTE previous = SelectPalette(dc, black, FALSE);
    RealizePalette(dc);
    EXPECT_TRUE(Same(SystemPalette()[200], Color(0, 0, 0)));
    SelectPalette(dc, previous, FALSE);
    DeleteObject(black);

    std::vector<PALETTEENTRY> entries = IdentityEntries();
    entries[50] = Color(0, 0, 0, PC_RESERVED);  // a second black must keep its own slot
    HPALETTE identity = MakePalette(entries);
    SelectPalette(dc, identity, FALSE);
    RealizePalette(dc);
    std::vector<PALETTEENTRY> system = SystemPalette();
    for (int i = 0; i < 256; ++i) {
        ASSERT_TRUE(Same(system[size_t(i)], entries[size_t(i)])) << i;
        ASSERT_EQ(SlotOf(dc, i), i);
    }
    // A palette made of the system palette's entries maps one to one as well, and realising it
    // changes nothing.
    HPALETTE copy = MakePalette(system);
    SelectPalette(dc, copy, FALSE);
    EXPECT_EQ(RealizePalette(dc), 0u);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(SlotOf(dc, i), i);
    ReleaseDC(nullptr, dc);
    DeleteObject(identity);
    DeleteObject(copy);
}

TEST_F(GdiPalettes, AnimatingChangesTheScreensColoursAtOnceAndOnlyForReservedEntries) {
    std::vector<PALETTEENTRY> entries = IdentityEntries();
    entries[40].peFlags = PC_NOCOLLAPSE;  // not animated
    HPALETTE palette = MakePalette(entries);
    HDC dc = GetDC(nullptr);
    SelectPalette(dc, palette, FALSE);
    RealizePalette(dc);
    for (int i : {5, 20, 39, 40})
        SetPixel(dc, i, 1, PALETTEINDEX(WORD(i)));
    auto& screen = lumen::backend::TheScreen();
    uint64_t version = screen.PaletteVersion();

    std::vector<PALETTEENTRY> dark(21, Color(1, 2, 3));
    EXPECT_TRUE(AnimatePalette(palette, 20, 21, dark.data()));
    EXPECT_NE(screen.PaletteVersion(), version);
    EXPECT_EQ(screen.ColorAt(20, 1), 0x010203u);
    EXPECT_EQ(screen.ColorAt(39, 1), 0x010203u);
    EXPECT_EQ(screen.ColorAt(40, 1), 0x28D7C8u);  // (40, 215, 200): not reserved, unchanged
    EXPECT_EQ(screen.ColorAt(5, 1), 0x800080u);   // a static colour
    for (int i : {5, 20, 39, 40})
        EXPECT_EQ(ScreenIndex(i, 1), i);  // the pixels themselves stay
    PALETTEENTRY now[2];
    GetPaletteEntries(palette, 39, 2, now);
    EXPECT_TRUE(Same(now[0], Color(1, 2, 3)));
    EXPECT_EQ(now[0].peFlags, PC_RESERVED);
    EXPECT_TRUE(Same(now[1], entries[40]));

    // Once another palette holds the system palette, animating this one leaves the screen alone.
    HPALETTE other = MakePalette(IdentityEntries());
    SelectPalette(dc, other, FALSE);
    RealizePalette(dc);
    version = screen.PaletteVersion();
    std::vector<PALETTEENTRY> light(1, Color(200, 200, 200));
    EXPECT_TRUE(AnimatePalette(palette, 20, 1, light.data()));
    EXPECT_EQ(screen.PaletteVersion(), version);
    GetPaletteEntries(palette, 20, 1, now);
    EXPECT_TRUE(Same(now[0], Color(200, 200, 200)));
    ReleaseDC(nullptr, dc);
    DeleteObject(palette);
    DeleteObject(other);
}

TEST_F(GdiPalettes, BackgroundAndMemoryRealisationsLeaveTheSystemPaletteAlone) {
    std::vector<PALETTEENTRY> before = SystemPalette();
    HPALETTE palette = MakePalette({Color(0, 0, 0), Color(250, 0, 0, PC_NOCOLLAPSE)});
    HDC screen = GetDC(nullptr);
    SelectPalette(screen, palette, TRUE);
    EXPECT_EQ(RealizePalette(screen), 0u);
    EXPECT_EQ(SlotOf(screen, 1), 249);  // the nearest colour there is: the static red
    HDC memory = CreateCompatibleDC(nullptr);
    SelectPalette(memory, palette, FALSE);
    EXPECT_EQ(RealizePalette(memory), 0u);
    std::vector<PALETTEENTRY> after = SystemPalette();
    for (int i = 0; i < 256; ++i)
        ASSERT_TRUE(Same(after[size_t(i)], before[size_t(i)])) << i;
    ReleaseDC(nullptr, screen);
    DeleteDC(memory);
    DeleteObject(palette);
}

TEST_F(GdiPalettes, TheNearestEntryIsTheLowestOfEqualDistances) {
    HPALETTE palette =
        MakePalette({Color(0, 0, 0), Color(10, 0, 0), Color(0, 10, 0), Color(10, 0, 0)});
    struct Case {
        COLORREF color;
        UINT index;
    } cases[] = {
        {RGB(5, 0, 0), 0},          // entries 0 and 1 equally near
        {RGB(5, 5, 0), 0},          // entries 0, 1 and 2 equally near
        {RGB(10, 0, 0), 1},         // entries 1 and 3 both exact
        {RGB(9, 1, 0), 1},          //
        {RGB(6, 9, 0), 2},          //
        {PALETTERGB(10, 0, 0), 1},  // the palette-relative flag does not matter
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetNearestPaletteIndex(palette, c.color), c.index) << std::hex << c.color;
    EXPECT_EQ(GetNearestPaletteIndex(nullptr, RGB(0, 0, 0)), CLR_INVALID);
    DeleteObject(palette);
}

TEST_F(GdiPalettes, EntriesAreReadAndWrittenWithinThePalette) {
    HPALETTE palette = MakePalette({Color(1, 1, 1), Color(2, 2, 2), Color(3, 3, 3)});
    PALETTEENTRY out[4] = {};
    EXPECT_EQ(GetPaletteEntries(palette, 0, 0, nullptr), 3u);
    EXPECT_EQ(GetPaletteEntries(palette, 1, 4, out), 2u);
    EXPECT_TRUE(Same(out[1], Color(3, 3, 3)));
    PALETTEENTRY in[2] = {Color(9, 9, 9, PC_RESERVED), Color(8, 8, 8)};
    EXPECT_EQ(SetPaletteEntries(palette, 2, 2, in), 1u);
    EXPECT_EQ(SetPaletteEntries(palette, 3, 1, in), 0u);
    EXPECT_EQ(GetPaletteEntries(palette, 2, 1, out), 1u);
    EXPECT_TRUE(Same(out[0], Color(9, 9, 9)));
    EXPECT_EQ(out[0].peFlags, PC_RESERVED);
    EXPECT_FALSE(AnimatePalette(palette, 3, 1, in));
    WORD count = 0;
    EXPECT_EQ(GetObject(palette, sizeof count, &count), int(sizeof count));
    EXPECT_EQ(count, 3);
    DeleteObject(palette);

    LOGPALETTE wrongVersion{0x200, 1, {Color(0, 0, 0)}};
    LOGPALETTE empty{0x300, 0, {Color(0, 0, 0)}};
    EXPECT_EQ(CreatePalette(&wrongVersion), nullptr);
    EXPECT_EQ(CreatePalette(&empty), nullptr);
    EXPECT_EQ(CreatePalette(nullptr), nullptr);
}

TEST_F(GdiPalettes, AboveEightBitsThePaletteGivesColoursAndTheSystemPaletteIsAbsent) {
    lumen::backend::TheScreen().Reset(1024, 768, 32);
    HPALETTE palette = MakePalette({Color(0, 0, 0), Color(12, 34, 56)});
    HDC dc = GetDC(nullptr);
    SelectPalette(dc, palette, FALSE);
    EXPECT_EQ(RealizePalette(dc), 0u);
    EXPECT_EQ(GetSystemPaletteEntries(dc, 0, 0, nullptr), 0u);
    EXPECT_EQ(GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE, 0);
    struct {
        BITMAPINFOHEADER header;
        WORD indexes[2];
    } dib{};
    dib.header.biSize = sizeof(BITMAPINFOHEADER);
    dib.header.biWidth = 2;
    dib.header.biHeight = 1;
    dib.header.biPlanes = 1;
    dib.header.biBitCount = 8;
    dib.header.biClrUsed = 2;
    dib.indexes[0] = 1;
    dib.indexes[1] = 0;
    uint8_t bits[4] = {0, 1, 0, 0};
    StretchDIBits(dc, 0, 0, 2, 1, 0, 0, 2, 1, bits, reinterpret_cast<const BITMAPINFO*>(&dib),
                  DIB_PAL_COLORS, SRCCOPY);
    EXPECT_EQ(lumen::backend::TheScreen().ColorAt(0, 0), 0x0C2238u);
    EXPECT_EQ(lumen::backend::TheScreen().ColorAt(1, 0), 0x000000u);
    ReleaseDC(nullptr, dc);
    DeleteObject(palette);
}

}  // namespace
