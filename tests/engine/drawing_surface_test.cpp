// The drawing surface: its layout in both row orders, creation and memory failures, copies,
// scaling, the colour searches, the WinG decision and selection, blits and printing blits, and
// the BMP and PCX loaders with pictures that must be refused.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <vector>

#include "engine/graphics/dib_g.h"
#include "engine/graphics/dib_surface.h"
#include "engine/graphics/pal_id.h"
#include "engine/graphics/pixel_rows.h"
#include "platform/afx/dc.h"
#include "platform/afx/exceptions.h"
#include "platform/win/bitmap_resources.h"
#include "platform/win/windows_path.h"
#include "tests/engine/drawing_fixture.h"

namespace {

using lumen::test::DisplayPath;
using lumen::test::DisplayScope;
using lumen::test::DrawingTest;
using lumen::test::ScreenIndex;
using lumen::test::TestColour;
using lumen::test::WindowingTest;

// Runs f; true when it threw the framework exception E (which is then deleted).
template <class E>
bool Throws(const std::function<void()>& f) {
    // Only exceptions of type E* are caught here. Any other exception propagates out of the test.
    try {
        f();
    } catch (E* e) {
        // Framework exceptions are heap objects, so Delete frees the one caught.
        e->Delete();
        return true;
    }
    return false;
}

// Fills a created surface with value(x, y), through its row table.
void Paint(CDibG& surface, const std::function<uint8_t(int, int)>& value) {
    // Writing through SetPixelAt lets the surface's row table map rows in either memory order.
    for (int y = 0; y < surface.GetHeight(); ++y)
        for (int x = 0; x < surface.GetWidth(); ++x)
            surface.SetPixelAt(x, y, value(x, y));
}

// A picture with zeros in it, so that transparency shows.
uint8_t Pattern(int x, int y) {
    // The values are multiples of 30 from 0 to 180. The value is 0 wherever (x + 3y) % 7 is 0, for
    // example at (0, 0), (4, 1) and (1, 2).
    return uint8_t((x + 3 * y) % 7 * 30);
}

// A palette of the test colours (or of given colours at some entries).
void MakePalette(CPalId& palette, const std::function<RGBQUAD(int)>& colour) {
    RGBQUAD quads[256];
    for (int i = 0; i < 256; ++i)
        quads[i] = colour(i);
    palette.CreateFromQuads(quads);
}

// An RGBQUAD stores blue, green, red; this takes the arguments in red, green, blue order.
RGBQUAD Quad(int r, int g, int b) {
    return RGBQUAD{BYTE(b), BYTE(g), BYTE(r), 0};
}

RGBQUAD TestQuad(int i) {
    auto c = TestColour(i);
    return Quad(c.red, c.green, c.blue);
}

TEST(DrawingSurface, RowsStrideAndTheTopLeftPixelInEitherRowOrder) {
    struct Case {
        DisplayPath path;
        // 0 keeps the path's own row order, while kBottomUp forces bottom-up rows under WinG.
        int orientationOverride;
        int width, height;
        // Rows are padded to a multiple of 4 bytes, so a width of 5 gives a stride of 8. A width
        // of 640 needs no padding.
        int stride;
        // For bottom-up rows this is (height − 1) × stride: 2 × 8 = 16, or 479 × 640.
        int firstRowOffset;  // where image row 0 lies in memory
    } cases[] = {
        {DisplayPath::PlainDib, 0, 5, 3, 8, 2 * 8},  // bottom-up: the last memory row
        {DisplayPath::WinG, 0, 5, 3, 8, 0},          // WinG recommends top-down rows
        {DisplayPath::WinG, CDibG::kBottomUp, 5, 3, 8, 16},
        {DisplayPath::PlainDib, 0, 640, 480, 640, 479 * 640},
    };
    for (const Case& c : cases) {
        WindowingTest t;
        CDibG::ShutdownDisplay();
        // The display is set up directly rather than through DisplayScope, because only this call
        // can pass the orientation override.
        CDibG::SetupDisplay(nullptr, c.path == DisplayPath::WinG ? 0 : 1, c.orientationOverride);
        {
            CDibG surface;
            // On success, Create returns the surface's height.
            EXPECT_EQ(surface.Create(c.width, c.height, nullptr), c.height);
            EXPECT_EQ(surface.GetStride(), c.stride) << c.width;
            EXPECT_EQ(surface.GetImageSize(), c.stride * c.height);
            EXPECT_EQ(surface.GetRowTable()[0], c.firstRowOffset);
            // A negative biHeight marks top-down rows, as in any DIB header.
            EXPECT_EQ(surface.GetHeader()->bmiHeader.biHeight,
                      CDibG::RowOrientation() == CDibG::kTopDown ? -c.height : c.height);
            surface.FillIndex(0);
            // A raw byte is written at the row table's offset for row 0, and GetPixel at (0, 0)
            // must read it back. This shows the table maps image rows to memory.
            surface.GetBits()[c.firstRowOffset] = 77;
            EXPECT_EQ(surface.GetPixel(POINT{0, 0}), 77);
            EXPECT_EQ(surface.GetPixelAt(1, 0), 0);
            const RECT bounds = surface.GetBounds();
            // The bounds are inclusive: right is width − 1 and bottom is height − 1.
            EXPECT_EQ(bounds.right, c.width - 1);
            EXPECT_EQ(bounds.bottom, c.height - 1);
        }
        CDibG::ShutdownDisplay();
    }
}

TEST(DrawingSurface, CreatingACreatedSurfaceChangesNothingUntilItIsFreed) {
    DrawingTest t;
    CDibSurface surface;
    surface.Create(8, 4, nullptr);
    BYTE* bits = surface.GetBits();
    // Create on a surface that is already created returns 1 and keeps the old size and the same
    // pixel memory.
    EXPECT_EQ(surface.Create(16, 16, nullptr), 1);
    EXPECT_EQ(surface.GetWidth(), 8);
    EXPECT_EQ(surface.GetHeight(), 4);
    EXPECT_EQ(surface.GetBits(), bits);
    // FreeBits drops the pixels but keeps the header, so the old width is still reported.
    surface.FreeBits();
    EXPECT_FALSE(surface.IsCreated());
    EXPECT_FALSE(surface.IsValid());
    EXPECT_EQ(surface.GetWidth(), 8);  // the header stays
    // Once the pixels are freed, Create works again and returns the new height.
    EXPECT_EQ(surface.Create(16, 16, nullptr), 16);
    EXPECT_EQ(surface.GetWidth(), 16);
}

TEST(DrawingSurface, MemoryThatCannotBeHadThrowsTheMemoryExceptionAndLeavesNothingBehind) {
    DrawingTest t;
    // The baseline of global memory in use. Every failed Create must return to this value.
    const size_t before = lumen::platform::GlobalMemoryInUse();
    for (int failing : {1, 2}) {  // the pixels, then the row table
        CDibG surface;
        // FailGlobalAllocAt(n) makes the nth global allocation fail. The fixture's destructor
        // resets it to 0.
        lumen::platform::FailGlobalAllocAt(failing);
        EXPECT_TRUE(Throws<CMemoryException>([&] { surface.Create(32, 32, nullptr); })) << failing;
        EXPECT_FALSE(surface.IsCreated());
        // When the row table's allocation fails, the pixels allocated before it must have been
        // given back.
        EXPECT_EQ(lumen::platform::GlobalMemoryInUse(), before) << failing;
    }
    lumen::platform::FailGlobalAllocAt(0);
    CDibG tooLarge;
    // A width of 40000 on a single row is refused with the same memory exception.
    EXPECT_TRUE(Throws<CMemoryException>([&] { tooLarge.Create(40000, 1, nullptr); }));
    // A surface whose pixels were freed is not valid to copy from, though its size matches.
    CDibG a, b;
    a.Create(4, 4, nullptr);
    b.Create(4, 4, nullptr);
    b.FreeBits();
    // Copying from a surface whose pixels were freed throws the memory exception.
    EXPECT_TRUE(Throws<CMemoryException>([&] { a.CopyFrom(&b, FALSE); }));
}

TEST(DrawingSurface, CopyFromCopiesOnlyBetweenEqualSizesAndCreatesAnEmptyTarget) {
    DrawingTest t;
    CDibG source;
    source.Create(6, 5, nullptr);
    Paint(source, Pattern);
    // Entry 9 of the source's colour table is changed so the copy can show that the colour table
    // is carried along. The cast relies on 256 colours following the header.
    reinterpret_cast<DibInfo256*>(source.GetHeader())->colours[9] = Quad(1, 2, 3);

    CDibG empty;
    // With TRUE, an empty target is created at the source's size before the pixels are copied.
    empty.CopyFrom(&source, TRUE);
    ASSERT_TRUE(empty.IsCreated());
    EXPECT_EQ(empty.GetWidth(), 6);
    EXPECT_EQ(std::memcmp(empty.GetBits(), source.GetBits(), size_t(source.GetImageSize())), 0);
    EXPECT_EQ(reinterpret_cast<DibInfo256*>(empty.GetHeader())->colours[9].rgbRed, 1);

    CDibG other;
    other.Create(7, 5, nullptr);
    other.FillIndex(200);
    // The widths are 7 and 6, so the copy is skipped and row 2 keeps the fill of 200.
    other.CopyFrom(&source, FALSE);
    for (int x = 0; x < 7; ++x)
        EXPECT_EQ(other.GetPixelAt(x, 2), 200);

    CDibG same;
    same.AssignSameSize(&other);  // sizes differ: nothing, not even creation
    EXPECT_FALSE(same.IsCreated());
}

TEST(DrawingSurface, RectangleCopiesLeaveOutIndexZeroOnlyWhenTransparent) {
    struct Case {
        POINT from, to;
        SIZE size;
        bool transparent;
    } cases[] = {
        {{4, 0}, {8, 4}, {8, 5}, false},  // columns and width multiples of 4
        {{4, 0}, {8, 4}, {8, 5}, true},
        {{1, 2}, {3, 1}, {7, 6}, false},  // unaligned
        {{1, 2}, {3, 1}, {7, 6}, true},
        {{0, 0}, {10, 6}, {9, 9}, false},  // running past the target's corner
    };
    // Both paths are run because their row orders differ.
    for (DisplayPath path : {DisplayPath::PlainDib, DisplayPath::WinG}) {
        DrawingTest t(path);
        for (const Case& c : cases) {
            CDibG source, target;
            source.Create(16, 12, nullptr);
            target.Create(16, 12, nullptr);
            Paint(source, Pattern);
            // 200 is a value Pattern never produces, so any pixel the copy writes can be told from
            // the fill.
            target.FillIndex(200);
            if (c.transparent)
                target.CopyRectTransparent(&source, c.from, c.to, c.size);
            else
                target.CopyRect(&source, c.from, c.to, c.size);
            for (int y = 0; y < 12; ++y) {
                for (int x = 0; x < 16; ++x) {
                    // The last case covers x 10 to 18 and y 6 to 14. Only the part inside the 16 ×
                    // 12 target is checked, so anything written past the target's edge would have
                    // to clip.
                    const bool inside = x >= c.to.x && x < c.to.x + c.size.cx && y >= c.to.y &&
                                        y < c.to.y + c.size.cy;
                    int expected = 200;
                    if (inside) {
                        const int s = Pattern(c.from.x + x - c.to.x, c.from.y + y - c.to.y);
                        // A transparent copy keeps the target's 200 wherever the source pixel is
                        // 0.
                        expected = (c.transparent && s == 0) ? 200 : s;
                    }
                    ASSERT_EQ(target.GetPixelAt(x, y), expected)
                        << lumen::test::PathName(path) << " at " << x << "," << y;
                }
            }
        }
    }
}

// The block-at-a-time copy decides per byte from a mask of the block: every value next to
// zeros, at every place in a block, rows whose length is not a whole number of blocks of any
// width, and nothing written past the row's end.
TEST(DrawingSurface, OpaquePixelCopyKeepsExactlyTheZeroBytesOfTheTarget) {
    // Bytes past the count that the copy must leave unchanged.
    constexpr size_t kPast = 64;
    for (int value = 1; value < 256; ++value) {
        // The counts lie on both sides of multiples of 8, 16 and 64.
        for (int count : {1, 7, 8, 9, 16, 23, 48, 63, 64, 65, 130}) {
            const size_t n = size_t(count);
            // The source bytes past the count are 7, not 0, so any write past the end would show
            // up in the comparison.
            std::vector<uint8_t> from(n + kPast, 7), to(n + kPast), expected(n + kPast);
            for (size_t i = 0; i < n + kPast; ++i) {
                // Every third byte transparent, the others this value or its neighbours.
                if (i < n) from[i] = i % 3 == 1 ? 0 : uint8_t(value + (i % 3 == 2 ? 1 : 0));
                // Every target byte is different, so a byte copied to the wrong place would not go
                // unnoticed.
                to[i] = uint8_t(0xA5 ^ i);
                expected[i] = i < n && from[i] ? from[i] : to[i];
            }
            CopyOpaquePixels(to.data(), from.data(), count);
            ASSERT_EQ(to, expected) << "value " << value << ", " << count << " pixels";
        }
    }
}

TEST(DrawingSurface, ScaledCopyStepsThroughTheSourceAndSkipsDestinationColumnsLeftOfZero) {
    DrawingTest t;
    CDibG source, target;
    source.Create(20, 4, nullptr);
    // Source pixel (x, y) holds 10y + x + 1; for example, (4, 0) holds 5.
    Paint(source, [](int x, int y) { return uint8_t(10 * y + x + 1); });
    target.Create(40, 8, nullptr);
    target.FillIndex(0);
    // Twice the size, starting 10 columns left of the target: 10 columns' worth of half steps
    // (5 source columns) are skipped and drawing starts at x = 0.
    target.ScaledCopy(&source, RECT{-10, 0, 30, 8}, RECT{0, 0, 20, 4});
    for (int x = 0; x < 30; ++x)
        EXPECT_EQ(target.GetPixelAt(x, 0), 1 + (x + 10) / 2) << x;
    // Target row 7 maps to source row 3, and x 0 maps to source column 5, giving 30 + 5 + 1 = 36.
    EXPECT_EQ(target.GetPixelAt(0, 7), 31 + 5);
    // The destination's right edge, 30, is exclusive, so column 30 keeps the 0 fill.
    EXPECT_EQ(target.GetPixelAt(30, 0), 0);
    // Halving takes every other pixel; an empty destination draws nothing.
    target.FillIndex(0);
    target.ScaledCopy(&source, RECT{0, 0, 10, 2}, RECT{0, 0, 20, 4});
    // Target (3, 1) reads source (6, 2): 20 + 6 + 1 = 27.
    EXPECT_EQ(target.GetPixelAt(3, 1), 20 + 6 + 1);
    // This destination has zero width.
    target.ScaledCopy(&source, RECT{5, 5, 5, 8}, RECT{0, 0, 20, 4});
    EXPECT_EQ(target.GetPixelAt(5, 5), 0);
    // A source rectangle outside the source is not read.
    target.ScaledCopy(&source, RECT{0, 4, 10, 8}, RECT{10, 0, 30, 4});
    // The 20-wide source ends at column 19, but the source rectangle reaches column 29. Even (0,
    // 4), which would map to source column 10, stays 0, so nothing is drawn.
    EXPECT_EQ(target.GetPixelAt(0, 4), 0);
}

TEST(DrawingSurface, ColourSearchesUseTheSharedPaletteAndNeverAnswerIndexZero) {
    DrawingTest t;
    CPalId palette;
    MakePalette(palette, [](int i) {
        switch (i) {
            case 17:
                // Entries 17 and 200 hold the same grey, and the exact search answers 17.
                return Quad(90, 90, 90);
            case 200:
                return Quad(90, 90, 90);
            case 20:
                return Quad(100, 99, 100);  // both at distance 1 from (100, 100, 100)
            case 30:
                return Quad(101, 100, 100);
            case 40:
                return Quad(3, 3, 3);
            default:
                return TestQuad(i);
        }
    });
    CDibG surface;
    surface.Create(4, 4, &palette);  // its palette becomes the shared one
    const RGBQUAD grey = Quad(90, 90, 90);
    // The exact search answers 17 of the two equal entries.
    EXPECT_EQ(surface.ExactColourIndex(&grey), 17);
    const RGBQUAD nearly = Quad(100, 100, 100);
    // Entries 20 and 30 tie for nearest, and the search answers 20.
    EXPECT_EQ(surface.NearestColourIndex(&nearly), 20);
    EXPECT_EQ(surface.ExactColourIndex(&nearly), 20);  // no exact entry: the nearest
    // Entry 0 is the system's black; the search passes it by for the darkest other entry.
    const RGBQUAD black = Quad(0, 0, 0);
    // The answer is entry 40, at (3, 3, 3).
    EXPECT_EQ(surface.NearestColourIndex(&black), 40);
    // Every pixel gets the nearest index to grey, 17.
    surface.FillNearestColour(&grey);
    EXPECT_EQ(surface.GetPixelAt(3, 3), 17);
}

TEST(DrawingSurface, FlipRowsSwapsTheRowsAroundTheMiddle) {
    DrawingTest t;
    CDibG surface;
    surface.Create(4, 5, nullptr);
    Paint(surface, [](int, int y) { return uint8_t(y + 1); });
    // With 5 rows, row 2 is the middle and stays in place.
    surface.FlipRows();
    for (int y = 0; y < 5; ++y)
        EXPECT_EQ(surface.GetPixelAt(2, y), 5 - y);
}

// Counting stand-ins for WinG's two blits, forwarding to the platform's.
int g_bitBlts = 0, g_stretchBlts = 0;
// These wrappers count the calls before forwarding to the platform's WinG blits.
BOOL CountingBitBlt(HDC d, int x, int y, int w, int h, HDC s, int xs, int ys) {
    ++g_bitBlts;
    return WinGBitBlt(d, x, y, w, h, s, xs, ys);
}
BOOL CountingStretchBlt(HDC d, int x, int y, int w, int h, HDC s, int xs, int ys, int ws, int hs) {
    ++g_stretchBlts;
    return WinGStretchBlt(d, x, y, w, h, s, xs, ys, ws, hs);
}

TEST(DrawingSurface, UnderWinGAnUnmovedRectangleUsesTheUnscaledBlitAndAMovedOneTheStretch) {
    // The exports are registered before the fixture sets up the display, so the WinG path binds to
    // these counting wrappers.
    lumen::platform::RegisterLibraryExport("WING32", "WinGBitBlt",
                                           reinterpret_cast<FARPROC>(&CountingBitBlt));
    lumen::platform::RegisterLibraryExport("WING32", "WinGStretchBlt",
                                           reinterpret_cast<FARPROC>(&CountingStretchBlt));
    DrawingTest t(DisplayPath::WinG);
    ASSERT_TRUE(CDibG::UsesWinG());
    CPalId palette;
    lumen::test::MakeTestPalette(palette);
    lumen::test::PaletteWindowDC window(t.MakeWindow(64, 48), &palette);
    CDibG surface;
    surface.Create(64, 48, &palette);
    surface.FillIndex(120);
    g_bitBlts = g_stretchBlts = 0;
    // The same destination and source rectangle goes through the unscaled blit only.
    EXPECT_NE(surface.BlitRect(window.Dc(), RECT{4, 4, 20, 20}, RECT{4, 4, 20, 20}, SRCCOPY), 0);
    EXPECT_EQ(g_bitBlts, 1);
    EXPECT_EQ(g_stretchBlts, 0);
    // A rectangle of the same size at another place goes through the stretch blit, and the
    // unscaled count stays at 1.
    EXPECT_NE(surface.BlitRect(window.Dc(), RECT{30, 4, 46, 20}, RECT{4, 4, 20, 20}, SRCCOPY), 0);
    EXPECT_EQ(g_bitBlts, 1);
    EXPECT_EQ(g_stretchBlts, 1);
    // (35, 10) lies in the moved destination rectangle, so the screen shows the fill index 120.
    EXPECT_EQ(ScreenIndex(35, 10), 120);
}

TEST(DrawingSurface, WinGIsUsedOnlyWhenAllowedAndComplete) {
    struct Case {
        const char* name;
        int wingOff;
        const char* hidden;  // library or entry point made missing
        bool entry;
        bool uses;
    } cases[] = {
        {"allowed and present", 0, nullptr, false, true},
        {"switched off", 1, nullptr, false, false},
        {"library missing", 0, "WING32", false, false},
        {"an entry point missing", 0, "WinGCreateHalftoneBrush", true, false},
    };
    for (const Case& c : cases) {
        WindowingTest t;
        // A named entry point hides only that export of WING32. Otherwise the whole library is
        // hidden.
        if (c.hidden && c.entry)
            lumen::platform::HideLibraryForTest("WING32", c.hidden);
        else if (c.hidden)
            lumen::platform::HideLibraryForTest(c.hidden);
        CDibG::ShutdownDisplay();
        // A nonzero second argument switches WinG off.
        CDibG::SetupDisplay("profiling", c.wingOff, 0);
        EXPECT_EQ(CDibG::UsesWinG(), c.uses) << c.name;
        EXPECT_EQ(CDibG::SharedWinGDC() != nullptr, c.uses) << c.name;
        // Rows are top-down only when WinG is in use.
        EXPECT_EQ(CDibG::RowOrientation(), c.uses ? CDibG::kTopDown : CDibG::kBottomUp) << c.name;
        // A palette display takes palette indexes in plain DIBs.
        EXPECT_EQ(CDibG::DibUsage(), UINT(DIB_PAL_COLORS)) << c.name;
        // Without WinG, surfaces are plain memory and draw the same way.
        CDibG surface;
        surface.Create(8, 8, nullptr);
        surface.FillIndex(9);
        EXPECT_EQ(surface.GetPixelAt(7, 7), 9) << c.name;
        // The pixels are freed before the display is shut down.
        surface.FreeBits();
        CDibG::ShutdownDisplay();
        // The hidden library is restored so that the next case starts complete.
        lumen::platform::RestoreLibrariesForTest();
    }
}

TEST(DrawingSurface, OneSurfaceAtATimeIsSelectedIntoTheSharedWinGDC) {
    DrawingTest t(DisplayPath::WinG);
    CDibG a, b;
    a.Create(8, 8, nullptr);
    b.Create(8, 8, nullptr);
    a.SelectIntoWinGDC();
    EXPECT_TRUE(a.IsSelected());
    // Selecting b deselects a, because the shared DC holds one surface at a time.
    b.SelectIntoWinGDC();
    EXPECT_FALSE(a.IsSelected());
    EXPECT_TRUE(b.IsSelected());
    EXPECT_EQ(CDibG::SelectedSurface(), &b);
    // Freeing the selected surface puts the DC's first bitmap back, so its bitmap can go.
    b.FreeBits();
    EXPECT_EQ(CDibG::SelectedSurface(), nullptr);
    // Once b is freed, a can be selected again.
    a.SelectIntoWinGDC();
    EXPECT_TRUE(a.IsSelected());
}

TEST(DrawingSurface, SetColourTableChangesTheWinGBitmapsColoursOnlyUnderWinG) {
    for (DisplayPath path : {DisplayPath::WinG, DisplayPath::PlainDib}) {
        DrawingTest t(path);
        CDibG surface;
        surface.Create(8, 8, nullptr);
        // A PALETTEENTRY stores red, green, blue, then flags. These three go to entries 100 to
        // 102.
        PALETTEENTRY entries[3] = {{10, 20, 30, 0}, {40, 50, 60, 0}, {70, 80, 90, 0}};
        surface.SetColourTable(100, 3, entries);
        if (path == DisplayPath::WinG) {
            RGBQUAD got[3] = {};
            // Reading entries 100 to 102 back from the shared DC must give three quads. got[1] is
            // the second entry, whose red is 40; got[2] is the third, whose blue is 90.
            ASSERT_EQ(CDibG::WinG().getDIBColorTable(CDibG::SharedWinGDC(), 100, 3, got), 3u);
            EXPECT_EQ(got[1].rgbRed, 40);
            EXPECT_EQ(got[2].rgbBlue, 90);
            // Under WinG, setting the colour table leaves the surface selected into the shared DC.
            // On the plain path it is not selected.
            EXPECT_TRUE(surface.IsSelected());
        } else {
            EXPECT_FALSE(surface.IsSelected());
        }
    }
}

TEST(DrawingSurface, PrintBlitsPutTheRectangleUprightInEitherRowOrder) {
    for (DisplayPath path : {DisplayPath::PlainDib, DisplayPath::WinG}) {
        DrawingTest t(path);
        CPalId palette;
        lumen::test::MakeTestPalette(palette);
        lumen::test::PaletteWindowDC window(t.MakeWindow(64, 48), &palette);
        CDibG surface;
        surface.Create(16, 12, &palette);
        Paint(surface, [](int x, int y) { return uint8_t(100 + 10 * y + x); });
        // This draws at (20, 10), 6 × 4, from source (3, 2), 6 × 4. Screen (20, 10) must show the
        // source's (3, 2), which is 100 + 20 + 3 = 123.
        surface.PrintBlit(window.Dc(), 20, 10, 6, 4, 3, 2, 6, 4, SRCCOPY);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x)
                ASSERT_EQ(ScreenIndex(20 + x, 10 + y), 100 + 10 * (2 + y) + 3 + x)
                    << lumen::test::PathName(path) << " at " << x << "," << y;
    }
}

// Picture files written by the tests.
struct PictureFile {
    std::vector<uint8_t> bytes;
    // Each multi-byte value is written low byte first.
    void U8(int v) { bytes.push_back(uint8_t(v)); }
    void U16(int v) {
        U8(v & 0xFF);
        U8((v >> 8) & 0xFF);
    }
    // This takes a 64-bit value so that a negative height is written as its two's complement.
    void U32(int64_t v) {
        for (int i = 0; i < 4; ++i)
            U8(int((v >> (8 * i)) & 0xFF));
    }
    // The file is written on the host, and the Windows form of its path is returned for the
    // loaders.
    std::string Write(const lumen::test::TempHome& home, const std::string& name) const {
        std::ofstream out(home.File(name), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return lumen::platform::HostToWindowsPath(home.File(name));
    }
};

// An 8-bit BMP of value(x, y), rows bottom-up (or top-down with a negative height).
PictureFile Bmp(int width, int height, bool topDown, const std::function<uint8_t(int, int)>& value,
                int bitCount = 8) {
    // The stride is the width rounded up to a multiple of 4; 7 becomes 8.
    const int stride = (width + 3) & ~3;
    PictureFile f;
    f.U8('B');
    f.U8('M');
    // The file size is 54 header bytes, 1024 bytes of colour table, then the rows.
    f.U32(54 + 1024 + stride * height);
    f.U32(0);
    // The offset of the pixel data.
    f.U32(54 + 1024);
    // The size of the info header.
    f.U32(40);
    f.U32(width);
    f.U32(topDown ? -height : height);
    f.U16(1);
    f.U16(bitCount);
    // Compression, image size, both resolutions, colours used and important colours are all 0.
    for (int i = 0; i < 6; ++i)
        f.U32(0);
    for (int i = 0; i < 256; ++i) {
        RGBQUAD q = TestQuad(i);
        f.U8(q.rgbBlue);
        f.U8(q.rgbGreen);
        f.U8(q.rgbRed);
        f.U8(0);
    }
    for (int r = 0; r < height; ++r) {
        // Rows go to the file bottom row first unless the picture is top-down. The padding bytes
        // are 0.
        const int y = topDown ? r : height - 1 - r;
        for (int x = 0; x < stride; ++x)
            f.U8(x < width ? value(x, y) : 0);
    }
    return f;
}

// A PCX of width x height with bytesPerLine pixels a line, run-length coded per line, with the
// 768-byte palette at its end.
PictureFile Pcx(int width, int height, int bytesPerLine,
                const std::function<uint8_t(int, int)>& value) {
    PictureFile f;
    // The PCX header: manufacturer 10, version 5, run-length encoding, 8 bits per pixel.
    f.U8(10);
    f.U8(5);
    f.U8(1);
    f.U8(8);
    // The window starts at (2, 1), so the loader must take the size from the maximum minus the
    // minimum, plus 1.
    f.U16(2);  // xmin
    f.U16(1);  // ymin
    f.U16(2 + width - 1);
    f.U16(1 + height - 1);
    // The number of planes lies at byte 65.
    while (f.bytes.size() < 65)
        f.U8(0);
    f.U8(1);  // planes
    f.U16(bytesPerLine);
    // The header is 128 bytes long.
    while (f.bytes.size() < 128)
        f.U8(0);
    for (int y = 0; y < height; ++y) {
        int x = 0;
        while (x < bytesPerLine) {
            const uint8_t v = x < width ? value(x, y) : 0;
            int n = 1;
            // A run stops at the line's end or at 63 bytes, and padding counts as part of the
            // line.
            while (x + n < bytesPerLine && n < 63 && (x + n < width ? value(x + n, y) : 0) == v)
                ++n;
            // A lone value of 192 or more is written with a count byte, since its top two bits
            // would otherwise read as a count.
            if (n > 1 || v >= 192) {
                f.U8(192 | n);
                f.U8(v);
            } else {
                f.U8(v);
            }
            x += n;
        }
    }
    // The marker byte 12 comes before the 768-byte palette.
    f.U8(12);
    for (int i = 0; i < 256; ++i) {
        auto c = TestColour(i);
        f.U8(c.red);
        f.U8(c.green);
        f.U8(c.blue);
    }
    return f;
}

uint8_t Stripes(int x, int y) {
    // Columns 0 to 2 hold 50 + y, and the rest alternate 200 and 201, so the PCX holds runs as
    // well as single high values.
    return uint8_t(x < 3 ? 50 + y : 200 + (x % 2));
}

void ExpectPicture(CDibG& surface, int width, int height,
                   const std::function<uint8_t(int, int)>& value, const std::string& what) {
    // The size is asserted first, so the pixel loop never reads past a smaller surface.
    ASSERT_EQ(surface.GetWidth(), width) << what;
    ASSERT_EQ(surface.GetHeight(), height) << what;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            ASSERT_EQ(surface.GetPixelAt(x, y), value(x, y)) << what << " at " << x << "," << y;
}

TEST(DrawingSurface, BmpAndPcxFilesLoadUprightInEitherRowOrderWithTheirPalette) {
    for (DisplayPath path : {DisplayPath::PlainDib, DisplayPath::WinG}) {
        DrawingTest t(path);
        const auto& home = t.Windowing().Home();
        const std::string name = lumen::test::PathName(path);
        struct Case {
            std::string file;
            int kind;
        } cases[] = {
            {Bmp(7, 5, false, Stripes).Write(home, "up.bmp"), CDibG::kBmpFile},
            {Bmp(7, 5, true, Stripes).Write(home, "down.bmp"), CDibG::kBmpFile},
            {Pcx(7, 5, 8, Stripes).Write(home, "p.pcx"), CDibG::kPcxFile},
        };
        for (const Case& c : cases) {
            CPalId palette;
            CDibG surface;
            // Load creates the surface at the picture's size and builds the palette from the file.
            surface.Load(c.file.c_str(), &palette, c.kind);
            ExpectPicture(surface, 7, 5, Stripes, name + " " + c.file);
            // The palette was built from the picture's colours.
            ASSERT_TRUE(palette.IsCreated());
            PALETTEENTRY e{};
            palette.GetPaletteEntries(123, 1, &e);
            EXPECT_EQ(e.peRed, TestColour(123).red);
            EXPECT_EQ(e.peBlue, TestColour(123).blue);
            // Loading into the surface again takes pictures of its size only.
            surface.FillIndex(0);
            // The same 7 × 5 picture is loaded again into the now-created surface.
            surface.LoadInto(c.file.c_str(), &palette, c.kind);
            ExpectPicture(surface, 7, 5, Stripes, name + " into " + c.file);
        }
    }
}

TEST(DrawingSurface, PcxRunsStopAtTheEndOfTheirLine) {
    DrawingTest t;
    // A line of 8 pixels (6 used, 2 of padding) where a run of 20 starts at pixel 5: it fills
    // the line and the next line starts with its own bytes.
    PictureFile f = Pcx(6, 2, 8, [](int, int) { return uint8_t(0); });
    // Only the 128-byte header is kept, and hand-made line data follows.
    f.bytes.resize(128);
    for (int v : {1, 2, 3, 4, 5, 192 | 20, 9, 192 | 8, 60})
        f.U8(v);
    f.U8(12);
    // The palette's 768 bytes follow the marker.
    f.bytes.resize(f.bytes.size() + 768, 0);
    const std::string file = f.Write(t.Windowing().Home(), "runs.pcx");
    CPalId palette;
    CDibG surface;
    surface.Load(file.c_str(), &palette, CDibG::kPcxFile);
    const uint8_t expected[2][6] = {{1, 2, 3, 4, 5, 9}, {60, 60, 60, 60, 60, 60}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(surface.GetPixelAt(x, y), expected[y][x]) << x << "," << y;
}

TEST(DrawingSurface, PicturesThatCannotBeReadThrowTheResourceException) {
    DrawingTest t;
    const auto& home = t.Windowing().Home();
    PictureFile shortPcx = Pcx(40, 40, 40, [](int x, int) { return uint8_t(x * 5 + 1); });
    // This keeps the first 200 bytes and the last 769 (the marker and the palette), so the run
    // data ends before the picture does.
    shortPcx.bytes.erase(shortPcx.bytes.begin() + 200, shortPcx.bytes.end() - 769);
    PictureFile truncatedBmp = Bmp(8, 8, false, Stripes);
    // The last 5 pixel bytes are cut off.
    truncatedBmp.bytes.resize(truncatedBmp.bytes.size() - 5);
    PictureFile hugePcx = Pcx(4, 4, 4, Stripes);
    hugePcx.bytes[8] = hugePcx.bytes[9] = 0xFF;  // xmax 65535: a picture far past its data
    struct Case {
        const char* name;
        std::string file;
        int kind;
    } cases[] = {
        {"missing file", "C:\\no\\such.bmp", CDibG::kBmpFile},
        {"24-bit BMP", Bmp(4, 4, false, Stripes, 24).Write(home, "deep.bmp"), CDibG::kBmpFile},
        {"not a BMP", Pcx(4, 4, 4, Stripes).Write(home, "p.bmp"), CDibG::kBmpFile},
        {"BMP shorter than its rows", truncatedBmp.Write(home, "short.bmp"), CDibG::kBmpFile},
        {"PCX shorter than its palette", std::string(), CDibG::kPcxFile},
        {"PCX runs ending early", shortPcx.Write(home, "short.pcx"), CDibG::kPcxFile},
        {"PCX far larger than its data", hugePcx.Write(home, "huge.pcx"), CDibG::kPcxFile},
        {"PCX lines shorter than the picture", Pcx(8, 2, 4, Stripes).Write(home, "narrow.pcx"),
         CDibG::kPcxFile},
    };
    // 300 bytes cannot hold a 128-byte header as well as a 769-byte palette. This file takes the
    // place of case 4's empty name.
    PictureFile tiny;
    tiny.bytes.assign(300, 0);
    cases[4].file = tiny.Write(home, "tiny.pcx");
    // Each case gets a fresh surface and palette.
    for (const Case& c : cases) {
        CPalId palette;
        CDibG surface;
        EXPECT_TRUE(Throws<CResourceException>([&] {
            surface.Load(c.file.c_str(), &palette, c.kind);
        })) << c.name;
    }
    // The into forms and a created surface take only pictures of their own size.
    const std::string bmp = Bmp(7, 5, false, Stripes).Write(home, "ok.bmp");
    const std::string pcx = Pcx(7, 5, 8, Stripes).Write(home, "ok.pcx");
    CDibG other;
    // The pictures are 7 × 5, so this 8 × 5 surface refuses them both through LoadInto and through
    // Load.
    other.Create(8, 5, nullptr);
    CDibG empty;
    for (const std::string& file : {bmp, pcx}) {
        const int kind = file == bmp ? CDibG::kBmpFile : CDibG::kPcxFile;
        EXPECT_TRUE(Throws<CResourceException>([&] {
            other.LoadInto(file.c_str(), nullptr, kind);
        })) << file;
        EXPECT_TRUE(Throws<CResourceException>([&] { other.Load(file.c_str(), nullptr, kind); }))
            << file;
        EXPECT_TRUE(Throws<CResourceException>([&] {
            // A surface that was never created refuses LoadInto as well.
            empty.LoadInto(file.c_str(), nullptr, kind);
        })) << file;
    }
}

TEST(DrawingSurface, BitmapResourcesOfTheProgramLoadAndMissingOnesThrow) {
    DrawingTest t;
    std::vector<BYTE> pixels;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            pixels.push_back(BYTE(x + 5 * y));
    std::vector<PALETTEENTRY> colours;
    for (int i = 0; i < 15; ++i)
        colours.push_back(PALETTEENTRY{BYTE(i * 10), 0, 0, 0});
    // A 5 × 3 bitmap with 15 colours is registered as resource 7301, and its pixels hold x + 5y.
    ASSERT_TRUE(lumen::platform::RegisterBitmap(7301, 5, 3, pixels, colours));
    CPalId palette;
    CDibG surface;
    surface.Load(MAKEINTRESOURCE(7301), &palette, CDibG::kBmpResource);
    ExpectPicture(
        surface, 5, 3, [](int x, int y) { return uint8_t(x + 5 * y); }, "resource");
    CDibG missing;
    // No bitmap is registered under 7399, so loading it throws.
    EXPECT_TRUE(Throws<CResourceException>(
        [&] { missing.Load(MAKEINTRESOURCE(7399), &palette, CDibG::kBmpResource); }));
}

}  // namespace
