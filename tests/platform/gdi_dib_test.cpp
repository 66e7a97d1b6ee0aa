// DIBs drawn from memory: both row orders and both colour usages, stretching and mirroring, bands
// of rows, and headers that must be refused before anything is read.
#include <gtest/gtest.h>

#include "tests/support/gdi_helpers.h"

#include <climits>
#include <cstring>
#include <functional>
#include <vector>

#include "platform/backend/screen.h"
#include "platform/win/gdi.h"
#include "platform/win/window.h"
#include "platform/win/wing.h"
#include "tests/support/windowing.h"

namespace {

using lumen::test::FreeColor;
using lumen::test::ScreenIndex;

HPALETTE IdentityPalette() {
    return lumen::test::MakePalette(lumen::test::IdentityEntries());
}

using lumen::test::RecorderClass;
using lumen::test::WindowingTest;

struct DibInfo {
    BITMAPINFOHEADER header;
    RGBQUAD colors[256];
};

// A DIB of the identity palette's colours (or of indexes 0..255 with DIB_PAL_COLORS).
DibInfo Header(int width, int height, UINT usage) {
    DibInfo info{};
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    info.header.biWidth = width;
    info.header.biHeight = height;
    info.header.biPlanes = 1;
    info.header.biBitCount = 8;
    HDC screen = GetDC(nullptr);
    PALETTEENTRY statics[256];
    GetSystemPaletteEntries(screen, 0, 256, statics);
    ReleaseDC(nullptr, screen);
    for (int i = 0; i < 256; ++i) {
        PALETTEENTRY e = (i >= 10 && i < 246) ? FreeColor(i) : statics[i];
        if (usage == DIB_PAL_COLORS) {
            WORD index = static_cast<WORD>(i);
            std::memcpy(reinterpret_cast<BYTE*>(info.colors) + i * 2, &index, 2);
        } else {
            info.colors[i] = RGBQUAD{e.peBlue, e.peGreen, e.peRed, 0};
        }
    }
    return info;
}

// Rows of pixels as memory holds them for that row order: image row y (from the top) is
// value(x, y).
std::vector<uint8_t> Pixels(int width, int height, bool bottomUp,
                            const std::function<uint8_t(int, int)>& value) {
    int stride = (width + 3) & ~3;
    std::vector<uint8_t> bits(size_t(stride) * size_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bits[size_t((bottomUp ? height - 1 - y : y) * stride + x)] = value(x, y);
    return bits;
}

uint8_t Picture(int x, int y) {
    return static_cast<uint8_t>(100 + 10 * y + x);
}

// A window filling the screen's top-left corner with the identity palette realised in it.
struct PaletteWindow {
    HWND hwnd = nullptr;
    HDC dc = nullptr;
    HPALETTE palette = nullptr;

    explicit PaletteWindow(WindowingTest& t) {
        hwnd = CreateWindowEx(0, RecorderClass(), "", WS_POPUP | WS_VISIBLE, 0, 0, 64, 48, nullptr,
                              nullptr, nullptr, nullptr);
        t.DispatchPending();
        dc = GetDC(hwnd);
        palette = IdentityPalette();
        SelectPalette(dc, palette, FALSE);
        RealizePalette(dc);
    }
    ~PaletteWindow() {
        ReleaseDC(hwnd, dc);
        DeleteObject(palette);
        lumen::platform::ResetSystemPaletteForTest();
    }
};

// The screen from (x0, y0), as rows of indexes.
std::vector<std::vector<int>> ScreenRows(int x0, int y0, int width, int height) {
    std::vector<std::vector<int>> rows(size_t(height), std::vector<int>(size_t(width), 0));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            rows[size_t(y)][size_t(x)] = ScreenIndex(x0 + x, y0 + y);
    return rows;
}

TEST(GdiDibs, BothRowOrdersAndBothColourUsagesDrawThePictureUpright) {
    struct Case {
        bool bottomUp;
        UINT usage;
    } cases[] = {{true, DIB_RGB_COLORS},
                 {true, DIB_PAL_COLORS},
                 {false, DIB_RGB_COLORS},
                 {false, DIB_PAL_COLORS}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.bottomUp ? "bottom-up" : "top-down")
                                        << (c.usage == DIB_PAL_COLORS ? ", palette" : ", RGB"));
        WindowingTest t;
        PaletteWindow w(t);
        DibInfo info = Header(4, c.bottomUp ? 3 : -3, c.usage);
        std::vector<uint8_t> bits = Pixels(4, 3, c.bottomUp, Picture);
        const auto* bmi = reinterpret_cast<const BITMAPINFO*>(&info);
        EXPECT_EQ(StretchDIBits(w.dc, 2, 1, 4, 3, 0, 0, 4, 3, bits.data(), bmi, c.usage, SRCCOPY),
                  3);
        EXPECT_EQ(ScreenRows(2, 1, 4, 3), (std::vector<std::vector<int>>{
                                              {100, 101, 102, 103},
                                              {110, 111, 112, 113},
                                              {120, 121, 122, 123},
                                          }));
        // The picture's rows 1-2, columns 1-2, as the engine asks for them: bottom-up rows are
        // counted from the bottom edge, top-down rows from the top.
        int ys = c.bottomUp ? 3 - 1 - 2 : 1;
        StretchDIBits(w.dc, 20, 20, 2, 2, 1, ys, 2, 2, bits.data(), bmi, c.usage, SRCCOPY);
        EXPECT_EQ(ScreenRows(20, 20, 2, 2),
                  (std::vector<std::vector<int>>{{111, 112}, {121, 122}}));
        EXPECT_EQ(SetDIBitsToDevice(w.dc, 30, 30, 4, 3, 0, 0, 0, 3, bits.data(), bmi, c.usage), 3);
        EXPECT_EQ(ScreenRows(30, 30, 4, 3), ScreenRows(2, 1, 4, 3));
    }
}

TEST(GdiDibs, StretchingAndMirroringFollowTheSignsOfTheExtents) {
    struct Case {
        const char* what;
        int height;  // of the header: negative for top-down rows
        int x, y, width, heightDest, xs, ys, ws, hs;
        std::vector<std::vector<int>> rows;
    } cases[] = {
        {"doubled",
         3,
         0,
         0,
         8,
         2,
         0,
         2,
         4,
         1,
         {{100, 100, 101, 101, 102, 102, 103, 103}, {100, 100, 101, 101, 102, 102, 103, 103}}},
        {"mirrored", 3, 3, 0, -4, 1, 0, 2, 4, 1, {{103, 102, 101, 100}}},
        // The top-down rows of a surface described by a bottom-up header (positive height): a
        // negative source height from y + height + 1 shows rows y .. y + height - 1 upright.
        {"top-down rows under a bottom-up header",
         3,
         0,
         0,
         4,
         2,
         0,
         0 + 2 + 1,
         4,
         -2,
         {{100, 101, 102, 103}, {110, 111, 112, 113}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WindowingTest t;
        PaletteWindow w(t);
        DibInfo info = Header(4, c.height, DIB_PAL_COLORS);
        // The last case's memory holds the picture top-down whatever the header says.
        bool memoryBottomUp = c.height > 0 && c.hs > 0;
        std::vector<uint8_t> bits = Pixels(4, 3, memoryBottomUp, Picture);
        StretchDIBits(w.dc, c.x, c.y, c.width, c.heightDest, c.xs, c.ys, c.ws, c.hs, bits.data(),
                      reinterpret_cast<const BITMAPINFO*>(&info), DIB_PAL_COLORS, SRCCOPY);
        EXPECT_EQ(ScreenRows(0, 0, int(c.rows[0].size()), int(c.rows.size())), c.rows);
    }
}

TEST(GdiDibs, SetDIBitsToDeviceDrawsOnlyTheBandOfRowsGiven) {
    for (bool bottomUp : {true, false}) {
        SCOPED_TRACE(bottomUp ? "bottom-up" : "top-down");
        WindowingTest t;
        PaletteWindow w(t);
        DibInfo info = Header(4, bottomUp ? 6 : -6, DIB_PAL_COLORS);
        std::vector<uint8_t> whole = Pixels(4, 6, bottomUp, Picture);
        // Scans 2 and 3, counted the DIB's way: from the bottom for bottom-up rows.
        std::vector<uint8_t> band(whole.begin() + 2 * 4, whole.begin() + 4 * 4);
        EXPECT_EQ(SetDIBitsToDevice(w.dc, 0, 0, 4, 6, 0, 0, 2, 2, band.data(),
                                    reinterpret_cast<const BITMAPINFO*>(&info), DIB_PAL_COLORS),
                  2);
        std::vector<std::vector<int>> expected(6, std::vector<int>(4, 0));
        for (int y : {2, 3})
            for (int x = 0; x < 4; ++x)
                expected[size_t(y)][size_t(x)] = Picture(x, y);
        EXPECT_EQ(ScreenRows(0, 0, 4, 6), expected);
        // A band that reaches past the picture is refused.
        EXPECT_EQ(SetDIBitsToDevice(w.dc, 0, 0, 4, 6, 0, 0, 5, 2, band.data(),
                                    reinterpret_cast<const BITMAPINFO*>(&info), DIB_PAL_COLORS),
                  0);
    }
}

TEST(GdiDibs, ABadHeaderIsRefusedBeforeAnythingIsReadOrDrawn) {
    struct Case {
        const char* what;
        std::function<void(DibInfo&)> spoil;
        UINT usage = DIB_RGB_COLORS;
    } cases[] = {
        {"core header size", [](DibInfo& i) { i.header.biSize = 12; }},
        {"huge header size", [](DibInfo& i) { i.header.biSize = 100000; }},
        {"zero width", [](DibInfo& i) { i.header.biWidth = 0; }},
        {"negative width", [](DibInfo& i) { i.header.biWidth = -4; }},
        {"zero height", [](DibInfo& i) { i.header.biHeight = 0; }},
        {"most negative height", [](DibInfo& i) { i.header.biHeight = INT_MIN; }},
        {"width past the limit", [](DibInfo& i) { i.header.biWidth = 40000; }},
        {"rows past the size limit",
         [](DibInfo& i) {
             i.header.biWidth = 30000;
             i.header.biHeight = 30000;
         }},
        {"two planes", [](DibInfo& i) { i.header.biPlanes = 2; }},
        {"4 bits", [](DibInfo& i) { i.header.biBitCount = 4; }},
        {"24 bits", [](DibInfo& i) { i.header.biBitCount = 24; }},
        {"run-length compression", [](DibInfo& i) { i.header.biCompression = 1; }},
        {"257 colours", [](DibInfo& i) { i.header.biClrUsed = 257; }},
        {"image size short of the rows", [](DibInfo& i) { i.header.biSizeImage = 11; }},
        {"unknown usage", [](DibInfo&) {}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WindowingTest t;
        PaletteWindow w(t);
        DibInfo info = Header(4, 3, DIB_RGB_COLORS);
        c.spoil(info);
        std::vector<uint8_t> bits(12, 100);
        const auto* bmi = reinterpret_cast<const BITMAPINFO*>(&info);
        EXPECT_EQ(StretchDIBits(w.dc, 0, 0, 4, 3, 0, 0, 4, 3, bits.data(), bmi, c.usage, SRCCOPY),
                  0);
        EXPECT_EQ(SetDIBitsToDevice(w.dc, 0, 0, 4, 3, 0, 0, 0, 3, bits.data(), bmi, c.usage), 0);
        if (c.usage == DIB_RGB_COLORS) {
            void* pixels = &info;
            EXPECT_EQ(WinGCreateBitmap(nullptr, bmi, &pixels), nullptr);
            EXPECT_EQ(pixels, nullptr);
        }
        EXPECT_EQ(ScreenRows(0, 0, 4, 3), std::vector<std::vector<int>>(3, std::vector<int>(4, 0)));
    }
    WindowingTest t;
    PaletteWindow w(t);
    DibInfo info = Header(4, 3, DIB_RGB_COLORS);
    std::vector<uint8_t> bits(12, 100);
    EXPECT_EQ(
        StretchDIBits(w.dc, 0, 0, 4, 3, 0, 0, 4, 3, bits.data(), nullptr, DIB_RGB_COLORS, SRCCOPY),
        0);
    EXPECT_EQ(StretchDIBits(w.dc, 0, 0, 4, 3, 0, 0, 4, 3, nullptr,
                            reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS, SRCCOPY),
              0);
}

TEST(GdiDibs, AShortColourTableAndAPictureHangingOffTheScreenStayInBounds) {
    WindowingTest t;
    PaletteWindow w(t);
    HDC screen = GetDC(nullptr);
    SelectPalette(screen, w.palette, FALSE);
    // Exactly the header and two colours, and exactly the rows: nothing more may be read.
    std::vector<BYTE> record(sizeof(BITMAPINFOHEADER) + 2 * sizeof(RGBQUAD));
    BITMAPINFOHEADER h{};
    h.biSize = sizeof h;
    h.biWidth = 3;
    h.biHeight = 2;
    h.biPlanes = 1;
    h.biBitCount = 8;
    h.biClrUsed = 2;
    std::memcpy(record.data(), &h, sizeof h);
    RGBQUAD colors[2] = {{0, 0, 255, 0}, {255, 255, 255, 0}};  // red, white
    std::memcpy(record.data() + sizeof h, colors, sizeof colors);
    std::vector<uint8_t> bits = {0, 1, 9, 0, 1, 0, 1, 0};  // the last byte of each row is padding
    const auto* bmi = reinterpret_cast<const BITMAPINFO*>(record.data());
    // Hanging over the top-left and the bottom-right corners of the screen.
    for (POINT at : {POINT{-1, -1}, POINT{1022, 767}}) {
        EXPECT_EQ(StretchDIBits(screen, at.x, at.y, 3, 2, 0, 0, 3, 2, bits.data(), bmi, 0, SRCCOPY),
                  2);
    }
    // The top row is 1 0 1 (white red white), the bottom row 0 1 9: 9 is past the table (black).
    EXPECT_EQ(ScreenIndex(0, 0), 255);
    EXPECT_EQ(ScreenIndex(1, 0), 0);
    EXPECT_EQ(ScreenIndex(1022, 767), 255);
    EXPECT_EQ(ScreenIndex(1023, 767), 249);
    ReleaseDC(nullptr, screen);
}

}  // namespace
