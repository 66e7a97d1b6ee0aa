// Copies between device contexts: memory DCs and windows (covered parts left alone), the screen
// onto itself, stretching and mirroring, and the raster operations.
#include <gtest/gtest.h>

#include "tests/support/gdi_helpers.h"

#include <functional>
#include <vector>

#include "platform/backend/screen.h"
#include "platform/win/gdi.h"
#include "platform/win/window.h"
#include "tests/support/windowing.h"

namespace {

using lumen::test::ScreenIndex;

using lumen::test::RecorderClass;
using lumen::test::WindowingTest;

// A memory DC holding a screen-compatible bitmap whose pixel (x, y) is value(x, y).
struct MemoryPicture {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    // The DC's own bitmap from creation, selected back before the DC is deleted.
    HGDIOBJ initial = nullptr;

    int width = 0, stride = 0;

    MemoryPicture(int w, int height, const std::function<uint8_t(int, int)>& value)
        : width(w), stride((w + 1) & ~1) {  // device rows are 2-byte aligned
        HDC screen = GetDC(nullptr);
        bitmap = CreateCompatibleBitmap(screen, width, height);
        ReleaseDC(nullptr, screen);
        std::vector<uint8_t> bits(size_t(stride) * size_t(height));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                bits[size_t(y * stride + x)] = value(x, y);
        SetBitmapBits(bitmap, DWORD(bits.size()), bits.data());
        dc = CreateCompatibleDC(nullptr);
        initial = SelectObject(dc, bitmap);
    }
    ~MemoryPicture() {
        // A bitmap still selected into a DC cannot be deleted, so the original goes back in first.
        SelectObject(dc, initial);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    // The pixel's system palette index (the free slots are all black, so colours would not tell).
    uint8_t At(int x, int y) const {
        // Reads only as many rows as needed to reach row y.
        std::vector<uint8_t> bits(size_t(stride) * size_t(y + 1));
        GetBitmapBits(bitmap, LONG(bits.size()), bits.data());
        return bits[size_t(y * stride + x)];
    }
};

uint8_t Pattern(int x, int y) {
    // Values stay within 20..219 and never reach 0, so a drawn pixel is always distinct from
    // untouched index 0.
    return static_cast<uint8_t>(20 + (x * 7 + y * 13) % 200);
}

HWND Window(int x, int y, int width, int height, HWND parent = nullptr) {
    // Children are visible inside their parent, and top-level windows are pop-ups.
    DWORD style = parent ? WS_CHILD | WS_VISIBLE : WS_POPUP | WS_VISIBLE;
    return CreateWindowEx(0, RecorderClass(), "", style, x, y, width, height, parent, nullptr,
                          nullptr, nullptr);
}

TEST(GdiBlits, AMemoryPictureReachesTheWindowButNotItsChildOrBeyondItsClientArea) {
    WindowingTest t;
    HWND top = Window(20, 10, 400, 300);
    HWND child = Window(100, 100, 50, 40, top);
    ASSERT_NE(child, nullptr);
    // Handles the messages that creating the windows queued, before anything is drawn.
    t.DispatchPending();
    MemoryPicture picture(500, 500, Pattern);
    HDC dc = GetDC(top);
    // The 500 x 500 picture placed at (50, 60) is far larger than the rest of the 400 x 300 client
    // area, so most of it must be clipped.
    ASSERT_TRUE(BitBlt(dc, 50, 60, 500, 500, picture.dc, 0, 0, SRCCOPY));
    for (int y = 0; y < 768; y += 7)
        for (int x = 0; x < 1024; x += 5) {
            int cx = x - 20, cy = y - 10;  // client coordinates of the top window
            bool inWindow = cx >= 0 && cy >= 0 && cx < 400 && cy < 300;
            bool inChild = cx >= 100 && cy >= 100 && cx < 150 && cy < 140;
            bool drawn = inWindow && !inChild && cx >= 50 && cy >= 60;
            // Samples every 5th column and 7th row of the 1024 x 768 screen. Only top-window
            // client pixels at or beyond (50, 60) and outside the child show the pattern; every
            // other sampled pixel is 0.
            ASSERT_EQ(ScreenIndex(x, y), drawn ? Pattern(cx - 50, cy - 60) : 0) << x << "," << y;
        }
    // And back: the window's pixels copied into another memory picture.
    MemoryPicture copy(30, 20, [](int, int) { return 0; });
    // Client point (60, 65) holds picture pixel (10, 5), because the picture was drawn from (50,
    // 60).
    ASSERT_TRUE(BitBlt(copy.dc, 0, 0, 30, 20, dc, 60, 65, SRCCOPY));
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x)
            ASSERT_EQ(copy.At(x, y), Pattern(x + 10, y + 5)) << x << "," << y;
    ReleaseDC(top, dc);
}

TEST(GdiBlits, MovingAScreenAreaOntoItselfKeepsThePictureIntact) {
    struct Case {
        int dx, dy;
    } cases[] = {{2, 0}, {-2, 0}, {0, 3}, {0, -3}, {8, 5}};
    for (const Case& c : cases) {
        WindowingTest t;
        HWND top = Window(0, 0, 200, 100);
        t.DispatchPending();
        MemoryPicture picture(200, 100, Pattern);
        HDC dc = GetDC(top);
        BitBlt(dc, 0, 0, 200, 100, picture.dc, 0, 0, SRCCOPY);
        // The 100 x 50 area at (20, 20) moves by (dx, dy) onto itself. Shifting in each direction
        // checks that the copy never reads pixels it has already overwritten.
        ASSERT_TRUE(BitBlt(dc, 20 + c.dx, 20 + c.dy, 100, 50, dc, 20, 20, SRCCOPY));
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 200; ++x) {
                int sx = x - c.dx, sy = y - c.dy;
                // Outside the moved rectangle the original pattern stays, including the uncovered
                // strip of the old area.
                bool moved = x >= 20 + c.dx && x < 120 + c.dx && y >= 20 + c.dy && y < 70 + c.dy;
                ASSERT_EQ(ScreenIndex(x, y), moved ? Pattern(sx, sy) : Pattern(x, y))
                    << c.dx << "," << c.dy << " at " << x << "," << y;
            }
        ReleaseDC(top, dc);
    }
}

TEST(GdiBlits, StretchingTakesTheNearestPixelAndOppositeSignsMirror) {
    // A 4 x 2 source: 10 11 12 13 / 20 21 22 23.
    auto source = [](int x, int y) { return static_cast<uint8_t>(10 * (y + 1) + x); };
    // For "halved" the two destination pixels take source columns 0 and 2, giving 10 and 12. A
    // negative width starting at x = 3 covers columns 3 down to 0, so column 3 gets 10. When both
    // rectangles are flipped the image comes out upright. A source running to column 5 has nothing
    // for destination columns 2 and 3.
    struct Case {
        const char* what;
        int x, y, width, height, xs, ys, ws, hs;
        std::vector<std::vector<int>> rows;  // the destination from (0, 0); -1 untouched
    } cases[] = {
        {"doubled",
         0,
         0,
         8,
         4,
         0,
         0,
         4,
         2,
         {{10, 10, 11, 11, 12, 12, 13, 13},
          {10, 10, 11, 11, 12, 12, 13, 13},
          {20, 20, 21, 21, 22, 22, 23, 23},
          {20, 20, 21, 21, 22, 22, 23, 23}}},
        {"halved", 0, 0, 2, 1, 0, 0, 4, 2, {{10, 12}}},
        {"mirrored left to right", 3, 0, -4, 2, 0, 0, 4, 2, {{13, 12, 11, 10}, {23, 22, 21, 20}}},
        {"mirrored top to bottom", 0, 1, 4, -2, 0, 0, 4, 2, {{20, 21, 22, 23}, {10, 11, 12, 13}}},
        {"both negative: upright",
         3,
         1,
         -4,
         -2,
         3,
         1,
         -4,
         -2,
         {{10, 11, 12, 13}, {20, 21, 22, 23}}},
        {"source partly outside", 0, 0, 4, 1, 2, 0, 4, 1, {{12, 13, -1, -1}}},
    };
    for (const Case& c : cases) {
        WindowingTest t;
        MemoryPicture src(4, 2, source);
        // The destination is filled with 1, so pixels that were not drawn can be recognised.
        MemoryPicture dst(8, 4, [](int, int) { return 1; });
        ASSERT_TRUE(StretchBlt(dst.dc, c.x, c.y, c.width, c.height, src.dc, c.xs, c.ys, c.ws, c.hs,
                               SRCCOPY))
            << c.what;
        for (size_t y = 0; y < c.rows.size(); ++y)
            for (size_t x = 0; x < c.rows[y].size(); ++x) {
                int expected = c.rows[y][x] < 0 ? 1 : c.rows[y][x];
                ASSERT_EQ(dst.At(int(x), int(y)), expected) << c.what << " at " << x << "," << y;
            }
    }
}

TEST(GdiBlits, RasterOperationsCombinePatternSourceAndDestinationBitByBit) {
    // On a palette device the operations work on the system palette indexes.
    constexpr uint8_t p = 249;  // the brush: static red
    // In 0xCA and 0xAC, every pairing of source and destination bits, 1/1, 1/0, 0/1 and 0/0,
    // occurs, so each operation is checked on all four combinations.
    constexpr uint8_t s = 0xCA, d = 0xAC;
    struct Case {
        const char* name;
        DWORD rop;
        uint8_t expected;
    } cases[] = {
        {"SRCCOPY", SRCCOPY, s},
        {"SRCAND", SRCAND, s & d},
        {"SRCPAINT", SRCPAINT, s | d},
        {"SRCINVERT", SRCINVERT, s ^ d},
        {"SRCERASE", SRCERASE, uint8_t(s & ~d)},
        {"NOTSRCCOPY", NOTSRCCOPY, uint8_t(~s)},
        {"NOTSRCERASE", NOTSRCERASE, uint8_t(~(s | d))},
        {"MERGECOPY", MERGECOPY, p & s},
        {"MERGEPAINT", MERGEPAINT, uint8_t(~s | d)},
        {"PATCOPY", PATCOPY, p},
        {"PATPAINT", PATPAINT, uint8_t(p | ~s | d)},
        {"PATINVERT", PATINVERT, p ^ d},
        {"DSTINVERT", DSTINVERT, uint8_t(~d)},
        {"BLACKNESS", BLACKNESS, 0},
        {"WHITENESS", WHITENESS, 255},
    };
    WindowingTest t;
    MemoryPicture src(1, 1, [](int, int) { return s; });
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    for (const Case& c : cases) {
        MemoryPicture dst(2, 1, [](int, int) { return d; });
        SelectObject(dst.dc, red);
        ASSERT_TRUE(BitBlt(dst.dc, 0, 0, 1, 1, src.dc, 0, 0, c.rop)) << c.name;
        EXPECT_EQ(dst.At(0, 0), c.expected) << c.name;
        // The right-hand pixel keeps d, which shows the blit stays within its 1 x 1 rectangle.
        EXPECT_EQ(dst.At(1, 0), d) << c.name;
        // The operations without a source work with PatBlt too; the others are refused there.
        MemoryPicture again(1, 1, [](int, int) { return d; });
        SelectObject(again.dc, red);
        // Operations that read the source are refused by PatBlt and leave the pixel as it was.
        bool needsSource = c.rop != PATCOPY && c.rop != PATINVERT && c.rop != DSTINVERT &&
                           c.rop != BLACKNESS && c.rop != WHITENESS;
        EXPECT_EQ(PatBlt(again.dc, 0, 0, 1, 1, c.rop), needsSource ? FALSE : TRUE) << c.name;
        EXPECT_EQ(again.At(0, 0), needsSource ? d : c.expected) << c.name;
    }
    DeleteObject(red);
}

TEST(GdiBlits, PatBltWithNegativeExtentsFillsBackFromTheEdge) {
    WindowingTest t;
    MemoryPicture dst(6, 4, [](int, int) { return 7; });
    SelectObject(dst.dc, GetStockObject(BLACK_BRUSH));
    // Starting at (5, 3) with extents -3 and -2 fills columns 2..4 and rows 1..2. Column 5 and row
    // 3 themselves are excluded.
    ASSERT_TRUE(PatBlt(dst.dc, 5, 3, -3, -2, PATCOPY));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(dst.At(x, y), (x >= 2 && x < 5 && y >= 1 && y < 3) ? 0 : 7) << x << "," << y;
    // A hollow brush paints nothing.
    SelectObject(dst.dc, GetStockObject(NULL_BRUSH));
    // The call succeeds yet changes nothing.
    EXPECT_TRUE(PatBlt(dst.dc, 0, 0, 6, 4, PATCOPY));
    EXPECT_EQ(dst.At(0, 0), 7);
}

TEST(GdiBlits, BlitsFromOrToAnUnknownDcFail) {
    WindowingTest t;
    MemoryPicture picture(2, 2, Pattern);
    HDC gone = CreateCompatibleDC(nullptr);
    // The handle now refers to a DC that has been deleted.
    DeleteDC(gone);
    EXPECT_FALSE(BitBlt(gone, 0, 0, 2, 2, picture.dc, 0, 0, SRCCOPY));
    EXPECT_FALSE(BitBlt(picture.dc, 0, 0, 2, 2, gone, 0, 0, SRCCOPY));
    // A null source with an operation that needs one also fails.
    EXPECT_FALSE(BitBlt(picture.dc, 0, 0, 2, 2, nullptr, 0, 0, SRCCOPY));
    // None of the failed blits touched the picture.
    EXPECT_EQ(picture.At(1, 1), Pattern(1, 1));
}

}  // namespace
