// Drawing with brushes and pens, single pixels, and where a DC may draw: its clip region, the
// update rectangle of a paint, and the visible part of its window.
#include <gtest/gtest.h>

#include "tests/support/gdi_helpers.h"

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "platform/backend/screen.h"
#include "platform/win/gdi.h"
#include "platform/win/window.h"
#include "tests/support/windowing.h"

namespace {

using lumen::test::ScreenIndex;

using lumen::test::RecorderClass;
using lumen::test::WindowingTest;

// The screen indexes of a rectangle, as rows of '#' (index 255, white) and '.' (anything else).
std::vector<std::string> Drawn(int left, int top, int right, int bottom) {
    // Reads the screen itself rather than any DC, so the coordinates are screen coordinates; right
    // and bottom are exclusive, so Drawn(0, 0, 8, 6) gives six strings of eight characters, top
    // row first.
    std::vector<std::string> rows;
    for (int y = top; y < bottom; ++y) {
        std::string row;
        for (int x = left; x < right; ++x)
            row += ScreenIndex(x, y) == 255 ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

// A visible popup with no parent, placed at (x, y) on the screen; the tests call DispatchPending
// after creating it and before asking for its DC.
HWND TopWindow(int x, int y, int width, int height) {
    return CreateWindowEx(0, RecorderClass(), "", WS_POPUP | WS_VISIBLE, x, y, width, height,
                          nullptr, nullptr, nullptr, nullptr);
}

bool IsRect(const RECT& r, int left, int top, int right, int bottom) {
    return r.left == left && r.top == top && r.right == right && r.bottom == bottom;
}

// Stock brushes need no deleting; FillRect covers left to right - 1 and top to bottom - 1.
void Fill(HDC dc, int left, int top, int right, int bottom, int stockBrush) {
    RECT r{left, top, right, bottom};
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(stockBrush)));
}

void FillWhite(HDC dc, int left, int top, int right, int bottom) {
    Fill(dc, left, top, right, bottom, WHITE_BRUSH);
}

TEST(GdiDrawing, ClippingRegionsLimitDrawingAndTheClipBoxSaysWhere) {
    WindowingTest t;
    HWND top = TopWindow(0, 0, 8, 6);
    t.DispatchPending();
    HDC dc = GetDC(top);
    RECT box;
    EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
    EXPECT_TRUE(IsRect(box, 0, 0, 8, 6));

    // The two rectangles meet in (3, 1, 5, 4): columns 3 and 4, rows 1 to 3, which is what the
    // fill below leaves white and what the clip box reports.
    EXPECT_EQ(IntersectClipRect(dc, 1, 1, 5, 4), SIMPLEREGION);
    EXPECT_EQ(IntersectClipRect(dc, 3, 0, 8, 6), SIMPLEREGION);  // narrows what is there
    FillWhite(dc, 0, 0, 8, 6);
    EXPECT_EQ(Drawn(0, 0, 8, 6), (std::vector<std::string>{"........", "...##...", "...##...",
                                                           "...##...", "........", "........"}));
    EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
    EXPECT_TRUE(IsRect(box, 3, 1, 5, 4));

    // A selected region replaces the clip region (a copy: changing the region later does not
    // matter); none removes it.
    HRGN region = CreateRectRgn(6, 4, 8, 6);
    EXPECT_EQ(SelectClipRgn(dc, region), SIMPLEREGION);
    // Changing the region after selection must not move the clip: the fill still lands only on
    // columns 6-7 and rows 4-5, and pixel (0, 0) stays black.
    SetRectRgn(region, 0, 0, 1, 1);
    FillWhite(dc, 0, 0, 8, 6);
    EXPECT_EQ(Drawn(6, 4, 8, 6), (std::vector<std::string>{"##", "##"}));
    EXPECT_EQ(ScreenIndex(0, 0), 0);
    // (6, 4, 8, 6) and (0, 0, 2, 2) do not overlap, so the clip becomes empty and the clip box
    // reports NULLREGION as well.
    EXPECT_EQ(IntersectClipRect(dc, 0, 0, 2, 2), NULLREGION);
    EXPECT_EQ(GetClipBox(dc, &box), NULLREGION);
    // Selecting no region gives back the whole client area, so the fill covers all 8 by 6 pixels.
    EXPECT_EQ(SelectClipRgn(dc, nullptr), SIMPLEREGION);
    FillWhite(dc, 0, 0, 8, 6);
    EXPECT_EQ(Drawn(0, 0, 8, 6), std::vector<std::string>(6, "########"));
    DeleteObject(region);
    ReleaseDC(top, dc);
}

TEST(GdiDrawing, AnExcludedRectangleKeepsItsPixelsUntilAClipRegionIsSelected) {
    WindowingTest t;
    HWND top = TopWindow(0, 0, 8, 6);
    t.DispatchPending();
    HDC dc = GetDC(top);
    // Cutting a hole out of the client area leaves a region that is no longer one rectangle, hence
    // COMPLEXREGION.
    EXPECT_EQ(ExcludeClipRect(dc, 2, 1, 4, 3), COMPLEXREGION);
    // (6, 6, 5, 4) is taken as columns 5 and rows 4 to 5, which is the '.' at column 5 of the
    // bottom two rows.
    EXPECT_EQ(ExcludeClipRect(dc, 6, 6, 5, 4), COMPLEXREGION);    // corners in either order
    EXPECT_EQ(IntersectClipRect(dc, 0, 0, 7, 6), COMPLEXREGION);  // keeps what was taken out
    FillWhite(dc, 0, 0, 8, 6);
    EXPECT_EQ(Drawn(0, 0, 8, 6), (std::vector<std::string>{"#######.", "##..###.", "##..###.",
                                                           "#######.", "#####.#.", "#####.#."}));
    RECT box;
    EXPECT_EQ(GetClipBox(dc, &box), COMPLEXREGION);
    // The box bounds the region, holes included: the right edge is 7 after the intersection
    // dropped column 7.
    EXPECT_TRUE(IsRect(box, 0, 0, 7, 6));
    EXPECT_EQ(SelectClipRgn(dc, nullptr), SIMPLEREGION);
    FillWhite(dc, 0, 0, 8, 6);
    EXPECT_EQ(Drawn(0, 0, 8, 6), std::vector<std::string>(6, "########"));
    ReleaseDC(top, dc);
}

TEST(GdiDrawing, AWindowPartlyCoveredByAChildHasAComplexClipArea) {
    WindowingTest t;
    HWND top = TopWindow(10, 10, 100, 80);
    // The child covers client pixels 20 to 49 in both directions, so the parent's drawable area
    // has a hole while its clip box still spans the whole 100 by 80 client area.
    CreateWindowEx(0, RecorderClass(), "", WS_CHILD | WS_VISIBLE, 20, 20, 30, 30, top, nullptr,
                   nullptr, nullptr);
    t.DispatchPending();
    HDC dc = GetDC(top);
    RECT box;
    EXPECT_EQ(GetClipBox(dc, &box), COMPLEXREGION);
    EXPECT_TRUE(IsRect(box, 0, 0, 100, 80));
    // GetPixel gives CLR_INVALID for any point the DC may not draw; x = 100 is the first column
    // past a 100-wide client area.
    EXPECT_EQ(GetPixel(dc, 25, 25), CLR_INVALID);  // under the child
    EXPECT_EQ(GetPixel(dc, 5, 5), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc, 100, 5), CLR_INVALID);  // beyond the client area
    ReleaseDC(top, dc);
}

TEST(GdiDrawing, APaintDcDrawsOnlyInTheUpdateRectangle) {
    WindowingTest t;
    HWND top = TopWindow(0, 0, 10, 4);
    t.DispatchPending();
    RECT dirty{2, 1, 5, 3};
    // FALSE asks for no erase; BeginPaint's paint rectangle equals the invalidated one and its DC
    // is clipped to it, so the full-window fill lands only on columns 2-4 and rows 1-2.
    InvalidateRect(top, &dirty, FALSE);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(top, &ps);
    EXPECT_TRUE(EqualRect(&ps.rcPaint, &dirty));
    FillWhite(dc, 0, 0, 10, 4);
    EndPaint(top, &ps);
    EXPECT_EQ(Drawn(0, 0, 10, 4),
              (std::vector<std::string>{"..........", "..###.....", "..###.....", ".........."}));
}

TEST(GdiDrawing, RectanglesAndLinesUseThePenAndBrush) {
    WindowingTest t;
    HWND top = TopWindow(0, 0, 8, 6);
    t.DispatchPending();
    HDC dc = GetDC(top);
    HPEN white = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    HGDIOBJ oldPen = SelectObject(dc, white);
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
    // The white pen outlines columns 1 to 5 and rows 1 to 4 (right and bottom exclusive), and the
    // black brush leaves the inside unchanged on the black screen.
    EXPECT_TRUE(Rectangle(dc, 1, 1, 6, 5));
    EXPECT_EQ(Drawn(0, 0, 8, 6), (std::vector<std::string>{"........", ".#####..", ".#...#..",
                                                           ".#...#..", ".#####..", "........"}));
    // Lines leave out their end point; a diagonal steps one pixel a row.
    Fill(dc, 0, 0, 8, 6, BLACK_BRUSH);
    POINT previous;
    MoveToEx(dc, 0, 0, nullptr);
    // From (0, 0) to (4, 0) draws columns 0-3; the next line, from (4, 0) to (4, 4), starts at (4,
    // 0) and draws rows 0-3 of column 4.
    EXPECT_TRUE(LineTo(dc, 4, 0));
    EXPECT_TRUE(LineTo(dc, 4, 4));
    // MoveToEx hands back the current position, which is the end point of the last LineTo.
    MoveToEx(dc, 7, 1, &previous);
    EXPECT_EQ(previous.x, 4);
    EXPECT_EQ(previous.y, 4);
    // The diagonal draws (7, 1), (6, 2) and (5, 3); (4, 4) is its end point and stays black.
    EXPECT_TRUE(LineTo(dc, 4, 4));
    EXPECT_EQ(Drawn(0, 0, 8, 6), (std::vector<std::string>{"#####...", "....#..#", "....#.#.",
                                                           "....##..", "........", "........"}));
    // The null pen: the filled part stops one short on the right and bottom, no outline.
    SelectObject(dc, GetStockObject(NULL_PEN));
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    Fill(dc, 0, 0, 8, 6, BLACK_BRUSH);
    // With no pen only the inside is filled: columns 1-2 and rows 1-2.
    EXPECT_TRUE(Rectangle(dc, 1, 1, 4, 4));
    EXPECT_TRUE(LineTo(dc, 7, 5));  // nothing drawn with a null pen
    EXPECT_EQ(Drawn(0, 0, 8, 6), (std::vector<std::string>{"........", ".##.....", ".##.....",
                                                           "........", "........", "........"}));
    // The old pen and brush are put back first, so the created pen is no longer selected when it
    // is deleted.
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    EXPECT_TRUE(DeleteObject(white));
    ReleaseDC(top, dc);
}

TEST(GdiDrawing, PixelsAreSetToTheNearestColourTheDcHas) {
    WindowingTest t;
    HWND top = TopWindow(0, 0, 4, 4);
    t.DispatchPending();
    HDC dc = GetDC(top);
    // (250, 10, 10) is nearest to the static red at index 249.
    EXPECT_EQ(SetPixel(dc, 1, 2, RGB(250, 10, 10)), RGB(255, 0, 0));
    EXPECT_EQ(ScreenIndex(1, 2), 249);
    EXPECT_EQ(GetPixel(dc, 1, 2), RGB(255, 0, 0));
    EXPECT_EQ(GetNearestColor(dc, RGB(250, 10, 10)), RGB(255, 0, 0));
    // PALETTEINDEX names an entry of the DC's palette: entry 19 of the default one is white.
    EXPECT_EQ(SetPixel(dc, 2, 2, PALETTEINDEX(19)), RGB(255, 255, 255));
    EXPECT_EQ(ScreenIndex(2, 2), 255);
    // x = 4 is past a 4-wide client area: nothing is set and the screen pixel stays 0.
    EXPECT_EQ(SetPixel(dc, 4, 0, RGB(255, 255, 255)), CLR_INVALID);
    EXPECT_EQ(ScreenIndex(4, 0), 0);
    ReleaseDC(top, dc);
}

TEST(GdiDrawing, CoordinatesAtTheEndsOfTheirRangeDrawOnlyInsideTheWindow) {
    struct Case {
        const char* what;
        std::function<void(HDC)> draw;
        bool fills;  // the whole client area
    } cases[] = {
        {"FillRect", [](HDC dc) { Fill(dc, INT_MIN, INT_MIN, INT_MAX, INT_MAX, WHITE_BRUSH); },
         true},
        {"Rectangle",
         [](HDC dc) {
             SelectObject(dc, GetStockObject(WHITE_BRUSH));
             Rectangle(dc, INT_MIN, INT_MIN, INT_MAX, INT_MAX);
         },
         true},
        {"PatBlt", [](HDC dc) { PatBlt(dc, INT_MAX, INT_MAX, INT_MIN, INT_MIN, WHITENESS); },
         false},
        {"clip region",
         [](HDC dc) {
             IntersectClipRect(dc, INT_MIN, INT_MIN, INT_MAX, INT_MAX);
             Fill(dc, 0, 0, 8, 6, WHITE_BRUSH);
         },
         true},
        {"line",
         [](HDC dc) {
             SelectObject(dc, GetStockObject(WHITE_PEN));
             MoveToEx(dc, INT_MIN, 3, nullptr);
             EXPECT_FALSE(LineTo(dc, INT_MAX, 3));  // too long to step through
         },
         false},
        {"pixel", [](HDC dc) { EXPECT_EQ(SetPixel(dc, INT_MAX, 0, 0xFFFFFF), CLR_INVALID); },
         false},
    };
    for (const Case& c : cases) {
        WindowingTest t;
        HWND top = TopWindow(20, 10, 8, 6);
        t.DispatchPending();
        HDC dc = GetDC(top);
        c.draw(dc);
        ReleaseDC(top, dc);
        // Inside the window: all white when the case fills, all black otherwise.
        EXPECT_EQ(Drawn(20, 10, 28, 16),
                  std::vector<std::string>(6, c.fills ? "########" : "........"))
            << c.what;
        EXPECT_EQ(Drawn(19, 9, 29, 10), std::vector<std::string>(1, "..........")) << c.what;
        EXPECT_EQ(Drawn(28, 10, 29, 16), std::vector<std::string>(6, ".")) << c.what;
    }
}

TEST(GdiDrawing, HiddenWindowsAndInformationContextsDrawNothingScreenDcsEverywhere) {
    WindowingTest t;
    // Without WS_VISIBLE the window shows nowhere, so its DC draws nothing and its clip box is
    // empty.
    HWND hidden = CreateWindowEx(0, RecorderClass(), "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 nullptr, nullptr);
    HDC dc = GetDC(hidden);
    FillWhite(dc, 0, 0, 10, 10);
    EXPECT_EQ(ScreenIndex(0, 0), 0);
    RECT box;
    EXPECT_EQ(GetClipBox(dc, &box), NULLREGION);
    ReleaseDC(hidden, dc);

    // An information context reports the screen's capabilities, 8 bits per pixel here, but drawing
    // with it leaves the screen alone.
    HDC info = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(GetDeviceCaps(info, BITSPIXEL), 8);
    FillWhite(info, 0, 0, 10, 10);
    EXPECT_EQ(ScreenIndex(0, 0), 0);
    EXPECT_EQ(ReleaseDC(nullptr, info), 0);  // made DCs are deleted, not released
    EXPECT_TRUE(DeleteDC(info));
    // Only the display is known; a printer driver name gets no DC.
    EXPECT_EQ(CreateDC("WINSPOOL", "Some printer", nullptr, nullptr), nullptr);

    // A display DC and the desktop window's DC draw anywhere on the 1024 by 768 screen: the white
    // corner is then painted black again.
    HDC display = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    FillWhite(display, 1000, 700, 1024, 768);
    EXPECT_EQ(ScreenIndex(1023, 767), 255);
    HDC desktop = GetDC(GetDesktopWindow());
    ASSERT_NE(desktop, nullptr);
    Fill(desktop, 1010, 760, 1024, 768, BLACK_BRUSH);
    EXPECT_EQ(ScreenIndex(1023, 767), 0);
    // DCs obtained from GetDC return 1 when released.
    EXPECT_EQ(ReleaseDC(GetDesktopWindow(), desktop), 1);
    HDC common = GetDC(nullptr);
    EXPECT_FALSE(DeleteDC(common));  // common DCs are released, not deleted
    EXPECT_EQ(ReleaseDC(nullptr, common), 1);
    EXPECT_TRUE(DeleteDC(display));
}

}  // namespace
