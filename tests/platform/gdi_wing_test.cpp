// WinG as the engine reaches it: through the run-time lookup (and missing when told so), its
// bitmaps written directly in either row order, their colour tables, and their blits to a window.
#include <gtest/gtest.h>

#include "tests/support/gdi_helpers.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/backend/screen.h"
#include "platform/win/dynamic_library.h"
#include "platform/win/gdi.h"
#include "platform/win/window.h"
#include "platform/win/wing.h"
#include "tests/support/windowing.h"

namespace {

using lumen::test::FreeColor;
using lumen::test::ScreenIndex;

using lumen::test::RecorderClass;
using lumen::test::WindowingTest;

// The ten WinG names the first test looks up one by one. The halftone palette and brush are also
// called directly in the last test.
const char* const kEntryPoints[] = {
    "WinGCreateDC",
    "WinGRecommendDIBFormat",
    "WinGCreateBitmap",
    "WinGGetDIBPointer",
    "WinGGetDIBColorTable",
    "WinGSetDIBColorTable",
    "WinGBitBlt",
    "WinGStretchBlt",
    "WinGCreateHalftoneBrush",
    "WinGCreateHalftonePalette",
};

// The WinG functions, looked up by name as the engine does.
struct WinG {
    HMODULE library = LoadLibrary("WING32.DLL");
    template <class F>
    F Get(const char* name) const {
        return reinterpret_cast<F>(GetProcAddress(library, name));
    }
    WinGCreateDCProc createDC = Get<WinGCreateDCProc>("WinGCreateDC");
    WinGRecommendDIBFormatProc recommend =
        Get<WinGRecommendDIBFormatProc>("WinGRecommendDIBFormat");
    WinGCreateBitmapProc createBitmap = Get<WinGCreateBitmapProc>("WinGCreateBitmap");
    WinGGetDIBPointerProc pointer = Get<WinGGetDIBPointerProc>("WinGGetDIBPointer");
    WinGGetDIBColorTableProc getColors = Get<WinGGetDIBColorTableProc>("WinGGetDIBColorTable");
    WinGSetDIBColorTableProc setColors = Get<WinGSetDIBColorTableProc>("WinGSetDIBColorTable");
    WinGBitBltProc bitBlt = Get<WinGBitBltProc>("WinGBitBlt");
    WinGStretchBltProc stretchBlt = Get<WinGStretchBltProc>("WinGStretchBlt");
};

// A BITMAPINFOHEADER followed by a full 256-entry colour table. This is the layout of a BITMAPINFO
// for an 8-bit DIB, so it is passed by casting to BITMAPINFO*.
struct Surface {
    BITMAPINFOHEADER header;
    RGBQUAD colors[256];
};

TEST(GdiWinG, TheTenEntryPointsAreFoundAtRunTimeAndCanBeMadeMissing) {
    WindowingTest t;
    HMODULE wing = LoadLibrary("WING32.DLL");
    ASSERT_NE(wing, nullptr);
    for (const char* name : kEntryPoints)
        EXPECT_NE(GetProcAddress(wing, name), nullptr) << name;
    // Hiding one function by name makes only that lookup fail; its neighbour WinGBitBlt is still
    // found. Naming the library alone makes LoadLibrary itself fail.
    lumen::platform::HideLibraryForTest("WING32", "WinGStretchBlt");
    EXPECT_EQ(GetProcAddress(wing, "WinGStretchBlt"), nullptr);
    EXPECT_NE(GetProcAddress(wing, "WinGBitBlt"), nullptr);
    lumen::platform::HideLibraryForTest("WING32");
    EXPECT_EQ(LoadLibrary("WING32.DLL"), nullptr);
    lumen::platform::RestoreLibrariesForTest();
    // After restoring, the library loads again, even when named in lower case and without ".DLL".
    EXPECT_NE(LoadLibrary("wing32"), nullptr);
}

TEST(GdiWinG, LumenNoWingMakesTheLibraryMissingForTheWholeProgram) {
    // The setting is read when the program starts, so each case runs in a program of its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        const char* value;
        bool present;
        const char* complaint;  // on stderr
    } cases[] = {
        {"1", false, "^$"},
        {"0", true, "^$"},
        {"", true, "^$"},
        {"yes", true, "LUMEN_NO_WING=\"yes\" is not understood"},
        {"11", true, "LUMEN_NO_WING=\"11\" is not understood"},
    };
    for (const auto& c : cases) {
        ::setenv("LUMEN_NO_WING", c.value, 1);
        // The child exits 1 when WING32.DLL loads and 0 when it is missing, so the expected exit
        // code encodes presence. "^$" requires stderr to be empty, while values other than "0",
        // "1" and "" must produce the complaint.
        EXPECT_EXIT(std::exit(LoadLibrary("WING32.DLL") ? 1 : 0),
                    testing::ExitedWithCode(c.present ? 1 : 0), c.complaint)
            << c.value;
    }
    ::unsetenv("LUMEN_NO_WING");
}

TEST(GdiWinG, ABitmapWrittenDirectlyReachesTheWindowThroughTheIdentityPalette) {
    // The same checks run for a top-down bitmap (negative height) and a bottom-up one, with a
    // fresh window each time.
    for (bool topDown : {true, false}) {
        SCOPED_TRACE(topDown ? "top-down" : "bottom-up");
        WindowingTest t;
        WinG wing;
        ASSERT_NE(wing.library, nullptr);
        HWND hwnd = CreateWindowEx(0, RecorderClass(), "", WS_POPUP | WS_VISIBLE, 10, 10, 100, 60,
                                   nullptr, nullptr, nullptr, nullptr);
        t.DispatchPending();

        Surface info{};
        ASSERT_TRUE(wing.recommend(reinterpret_cast<BITMAPINFO*>(&info)));
        EXPECT_EQ(info.header.biHeight, -1);  // top-down is what WinG recommends
        EXPECT_EQ(info.header.biBitCount, 8);
        // 6 bytes per 8-bit row round up to the next multiple of 4, giving the stride of 8 used in
        // the writes below.
        info.header.biWidth = 6;  // a stride of 8
        info.header.biHeight = topDown ? -4 : 4;
        // The colour table copies the identity palette, so each bitmap index keeps its own colour
        // and, through the matching window palette, its own screen index.
        std::vector<PALETTEENTRY> entries = lumen::test::IdentityEntries();
        for (int i = 0; i < 256; ++i)
            info.colors[i] = RGBQUAD{entries[size_t(i)].peBlue, entries[size_t(i)].peGreen,
                                     entries[size_t(i)].peRed, 0};

        HDC wingDc = wing.createDC();
        void* bits = nullptr;
        HBITMAP bitmap =
            wing.createBitmap(wingDc, reinterpret_cast<const BITMAPINFO*>(&info), &bits);
        ASSERT_NE(bitmap, nullptr);
        ASSERT_NE(bits, nullptr);
        Surface back{};
        // WinGGetDIBPointer returns the same bits pointer handed out at creation and fills in the
        // header, including the row order.
        EXPECT_EQ(wing.pointer(bitmap, reinterpret_cast<BITMAPINFO*>(&back)), bits);
        EXPECT_EQ(back.header.biHeight, info.header.biHeight);
        // Image row y lies at memory row y (top-down) or 3 - y (bottom-up).
        auto* pixels = static_cast<uint8_t*>(bits);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x)
                pixels[(topDown ? y : 3 - y) * 8 + x] = static_cast<uint8_t>(30 + 10 * y + x);
        HGDIOBJ initial = SelectObject(wingDc, bitmap);

        HPALETTE palette = lumen::test::MakePalette(entries);
        HDC dc = GetDC(hwnd);
        SelectPalette(dc, palette, FALSE);
        RealizePalette(dc);

        EXPECT_TRUE(wing.bitBlt(dc, 0, 0, 6, 4, wingDc, 0, 0));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x)
                ASSERT_EQ(ScreenIndex(10 + x, 10 + y), 30 + 10 * y + x) << x << "," << y;
        // Source 2x1 at (1,1), holding 41 and 42, is stretched to 4x2 at window (20,0), which is
        // screen (30,10). Each source pixel covers two columns and both rows, hence 41 + x/2.
        EXPECT_TRUE(wing.stretchBlt(dc, 20, 0, 4, 2, wingDc, 1, 1, 2, 1));
        for (int x = 0; x < 4; ++x)
            for (int y = 0; y < 2; ++y)
                ASSERT_EQ(ScreenIndex(30 + x, 10 + y), 41 + x / 2) << x << "," << y;

        // A colour table entry changed to the static red: index 30 now reaches the screen as it.
        RGBQUAD red{0, 0, 255, 0};
        EXPECT_EQ(wing.setColors(wingDc, 30, 1, &red), 1u);
        RGBQUAD read[2];
        // Asking for five entries from 254 returns only 2, because the table ends at entry 255.
        EXPECT_EQ(wing.getColors(wingDc, 254, 5, read), 2u);
        EXPECT_EQ(read[1].rgbRed, 255);  // entry 255: white
        wing.bitBlt(dc, 0, 0, 1, 1, wingDc, 0, 0);
        // After the table change, index 30's colour decides the screen pixel, so the blit follows
        // the table's colour and not the raw index 30.
        EXPECT_EQ(ScreenIndex(10, 10), 249);

        SelectObject(wingDc, initial);
        // Once the WinG bitmap is deselected, the DC has no colour table to write, and nothing is
        // set.
        EXPECT_EQ(wing.setColors(wingDc, 0, 1, &red), 0u);  // no WinG bitmap selected
        EXPECT_TRUE(DeleteObject(bitmap));
        DeleteDC(wingDc);
        ReleaseDC(hwnd, dc);
        DeleteObject(palette);
        lumen::platform::ResetSystemPaletteForTest();
    }
}

TEST(GdiWinG, ABlitInTheMiddleOfAFadeKeepsEveryIndexSoTheFadeInShowsThePicture) {
    WindowingTest t;
    WinG wing;
    // A one-row window exactly as wide as the 236 entries 10..245 that the fade animates.
    HWND hwnd = CreateWindowEx(0, RecorderClass(), "", WS_POPUP | WS_VISIBLE, 0, 0, 236, 1, nullptr,
                               nullptr, nullptr, nullptr);
    t.DispatchPending();
    std::vector<PALETTEENTRY> entries = lumen::test::IdentityEntries();
    HPALETTE palette = lumen::test::MakePalette(entries);
    HDC dc = GetDC(hwnd);
    SelectPalette(dc, palette, FALSE);
    RealizePalette(dc);

    Surface info{};
    wing.recommend(reinterpret_cast<BITMAPINFO*>(&info));
    // The recommended height of -1 is kept, giving a single top-down row of 236 bytes holding
    // indices 10..245.
    info.header.biWidth = 236;
    for (int i = 0; i < 256; ++i)
        info.colors[i] = RGBQUAD{entries[size_t(i)].peBlue, entries[size_t(i)].peGreen,
                                 entries[size_t(i)].peRed, 0};
    HDC wingDc = wing.createDC();
    void* bits = nullptr;
    HBITMAP bitmap = wing.createBitmap(wingDc, reinterpret_cast<const BITMAPINFO*>(&info), &bits);
    for (int x = 0; x < 236; ++x)
        static_cast<uint8_t*>(bits)[x] = static_cast<uint8_t>(10 + x);
    HGDIOBJ initial = SelectObject(wingDc, bitmap);

    // Faded to black as the engine does it: the palette animated, the table following it.
    std::vector<PALETTEENTRY> black(236, PALETTEENTRY{0, 0, 0, PC_RESERVED});
    AnimatePalette(palette, 10, 236, black.data());
    std::vector<RGBQUAD> blackTable(236);
    wing.setColors(wingDc, 10, 236, blackTable.data());
    // Both the palette and the table are all black here. The pixels must still reach the screen as
    // indices 10..245. Had the blit matched by colour, every pixel would share one index and the
    // fade-in would not bring the picture back.
    wing.bitBlt(dc, 0, 0, 236, 1, wingDc, 0, 0);
    auto& screen0 = lumen::backend::TheScreen();
    for (int x = 0; x < 236; ++x) {
        ASSERT_EQ(ScreenIndex(x, 0), 10 + x) << x;
        ASSERT_EQ(screen0.ColorAt(x, 0), 0u) << x;
    }
    // Animating the identity colours back changes the screen's colours without another blit. Pixel
    // 90 holds index 100 and shows that entry's colour again.
    AnimatePalette(palette, 10, 236, entries.data() + 10);
    EXPECT_EQ(screen0.ColorAt(90, 0), 0x64 << 16 | 0x9B << 8 | ((100 * 37) & 0xFF));

    SelectObject(wingDc, initial);
    DeleteObject(bitmap);
    DeleteDC(wingDc);
    ReleaseDC(hwnd, dc);
    DeleteObject(palette);
    lumen::platform::ResetSystemPaletteForTest();
}

TEST(GdiWinG, TheHalftonePaletteKeepsTheStaticColoursAtBothEnds) {
    WindowingTest t;
    HPALETTE halftone = WinGCreateHalftonePalette();
    ASSERT_NE(halftone, nullptr);
    PALETTEENTRY entries[256];
    ASSERT_EQ(GetPaletteEntries(halftone, 0, 256, entries), 256u);
    // Entry 0 must be black and entry 255 white, keeping the static colours at the ends. Entry 10
    // is marked PC_NOCOLLAPSE.
    EXPECT_EQ(entries[0].peRed + entries[0].peGreen + entries[0].peBlue, 0);
    EXPECT_EQ(entries[255].peRed + entries[255].peGreen + entries[255].peBlue, 3 * 255);
    EXPECT_EQ(entries[10].peFlags, PC_NOCOLLAPSE);
    DeleteObject(halftone);
    HBRUSH brush = WinGCreateHalftoneBrush(nullptr, RGB(250, 5, 5), WING_DISPERSED_4x4);
    EXPECT_NE(brush, nullptr);
    DeleteObject(brush);
}

}  // namespace
