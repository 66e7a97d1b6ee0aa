// Text in device contexts: measuring with the dialog face (or fixed figures without one),
// drawing with TextOut, ExtTextOut and DrawText, and the DC's colours and background mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win/font_faces.h"
#include "platform/win/gdi.h"
#include "tests/support/gdi_helpers.h"
#include "tests/support/windowing.h"

namespace {

using lumen::test::ScreenIndex;
using lumen::test::WindowingTest;

// ScreenIndex reports palette indices; the tests draw with RGB(0,0,0) text and RGB(255,255,255)
// background and expect those to land on index 0 and index 255.
constexpr uint8_t kBlack = 0, kWhite = 255;

// The screen's ink (black pixels) inside a rectangle: its bounding box, empty when none.
RECT InkBox(const RECT& area) {
    // The box starts inside out, with left at area.right and top at area.bottom, so the first ink
    // pixel sets all four edges through min/max. For example, a lone ink pixel at (5,7) gives
    // {5,7,6,8}. When no pixel is ink, left stays at or past right and the empty rectangle is
    // returned, so callers can test right == 0 for "nothing drawn".
    RECT box{area.right, area.bottom, area.left, area.top};
    for (LONG y = area.top; y < area.bottom; ++y)
        for (LONG x = area.left; x < area.right; ++x)
            if (ScreenIndex(x, y) == kBlack) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x + 1);
                box.bottom = std::max(box.bottom, y + 1);
            }
    if (box.left >= box.right) return RECT{0, 0, 0, 0};
    return box;
}

// Counts the screen pixels in the half-open rectangle whose index equals index. The tests use it
// to check that every pixel of a cell is accounted for as ink, background or untouched grey.
int Count(const RECT& area, uint8_t index) {
    int n = 0;
    for (LONG y = area.top; y < area.bottom; ++y)
        for (LONG x = area.left; x < area.right; ++x)
            n += ScreenIndex(x, y) == index;
    return n;
}

// A screen DC over a grey screen, with the dialog font selected.
class TextFixture {
public:
    // The screen is first painted light grey over 400x200. Grey is then read back from (0,0)
    // rather than assumed, so every later count compares against whatever index that brush
    // produced. Height -11 asks for an 11-pixel character height rather than cell height (see the
    // metrics test).
    TextFixture() {
        dc = GetDC(nullptr);
        RECT all{0, 0, 400, 200};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
        font =
            CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
        SelectObject(dc, font);
        grey = ScreenIndex(0, 0);
    }
    // The stock font is put back before the created font is deleted, so the DC is not left holding
    // a deleted font.
    ~TextFixture() {
        SelectObject(dc, GetStockObject(SYSTEM_FONT));
        DeleteObject(font);
        ReleaseDC(nullptr, dc);
    }
    // EXPECT rather than ASSERT lets a failed measurement return {0,0} and the test go on to
    // report its other checks.
    SIZE Extent(const std::string& s) {
        SIZE size{};
        EXPECT_TRUE(GetTextExtentPoint32(dc, s.c_str(), int(s.size()), &size));
        return size;
    }

    // Declared before dc and font, so the windowing setup exists when the constructor body calls
    // GetDC. It is destroyed only after the destructor body has released the DC.
    WindowingTest windowing;
    HDC dc = nullptr;
    HFONT font = nullptr;
    uint8_t grey = 0;
};

// A negative height requests the character height: tmHeight minus internal leading must equal it
// exactly. A positive height requests the whole cell, and only within one pixel. Each case also
// checks that ascent plus descent makes up the cell.
TEST(GdiText, FontsAreSizedByCharacterOrCellHeight) {
    WindowingTest t;
    HDC dc = GetDC(nullptr);
    struct Case {
        int height;
        int weight;
    } cases[] = {
        {-11, FW_NORMAL}, {-11, FW_BOLD}, {-24, FW_NORMAL}, {16, FW_NORMAL}, {40, FW_BOLD}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        HFONT font = CreateFont(c.height, 0, 0, 0, c.weight, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
        ASSERT_NE(font, nullptr);
        HGDIOBJ old = SelectObject(dc, font);
        ASSERT_NE(old, nullptr);
        TEXTMETRIC tm;
        ASSERT_TRUE(GetTextMetrics(dc, &tm));
        if (c.height < 0)
            EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, -c.height);
        else
            EXPECT_NEAR(tm.tmHeight, c.height, 1);
        EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
        EXPECT_GT(tm.tmAveCharWidth, 0);
        // SelectObject hands back what it replaced, so restoring old must return the font selected
        // above.
        EXPECT_EQ(SelectObject(dc, old), font);
        DeleteObject(font);
    }
    ReleaseDC(nullptr, dc);
}

TEST(GdiText, ExtentsAddUpAndBoldIsWider) {
    TextFixture f;
    SIZE a = f.Extent("Adult"), b = f.Extent(" Options"), ab = f.Extent("Adult Options");
    // Extents add up with no kerning: "Adult" plus " Options" is exactly "Adult Options".
    EXPECT_EQ(ab.cx, a.cx + b.cx);
    // Each character's advance, and the extent is their sum.
    int widths[256] = {};
    ASSERT_TRUE(GetCharWidth32(f.dc, 0, 255, widths));
    int sum = 0;
    // Indexing through unsigned char keeps any character above 127 from becoming a negative index
    // into widths.
    for (unsigned char c : std::string("Adult Options"))
        sum += widths[c];
    EXPECT_EQ(sum, ab.cx);
    int some[3] = {};
    // The range 'A'..'C' fills three slots, so slot 2 is 'C' and must match the full table.
    ASSERT_TRUE(GetCharWidth32(f.dc, 'A', 'C', some));
    EXPECT_EQ(some[2], widths['C']);
    EXPECT_EQ(ab.cy, a.cy);
    EXPECT_EQ(f.Extent("").cx, 0);
    // The empty string still has the line height. The DrawText test relies on this as its line
    // height.
    EXPECT_EQ(f.Extent("").cy, a.cy);
    HFONT bold = CreateFont(-11, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "MS Sans Serif");
    SelectObject(f.dc, bold);
    EXPECT_GT(f.Extent("Adult Options").cx, ab.cx);
    SelectObject(f.dc, f.font);
    DeleteObject(bold);
}

// TRANSPARENT leaves the grey behind the glyphs, while OPAQUE fills the whole text cell with the
// background colour, white here.
TEST(GdiText, TextOutInksInsideTheCellAndTheModeDecidesTheBackground) {
    struct Case {
        int mode;
        bool cellWhite;
    } cases[] = {{TRANSPARENT, false}, {OPAQUE, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        TextFixture f;
        SetTextColor(f.dc, RGB(0, 0, 0));
        SetBkColor(f.dc, RGB(255, 255, 255));
        // A new fixture DC starts in OPAQUE mode, and SetBkMode returns the previous mode.
        EXPECT_EQ(SetBkMode(f.dc, c.mode), OPAQUE);
        ASSERT_TRUE(TextOut(f.dc, 20, 30, "Help", 4));
        SIZE size = f.Extent("Help");
        RECT cell{20, 30, 20 + size.cx, 30 + size.cy};
        RECT ink = InkBox(RECT{0, 0, 200, 100});
        EXPECT_GT(ink.right, ink.left);
        RECT inside;
        IntersectRect(&inside, &ink, &cell);
        EXPECT_TRUE(EqualRect(&inside, &ink))
            << ink.left << "," << ink.top << " " << ink.right << "," << ink.bottom;
        // Every cell pixel is either ink or background: white in opaque mode, untouched grey in
        // transparent mode. The two counts below must therefore add up to the cell area.
        int pixels = int(size.cx * size.cy);
        int ink_n = Count(cell, kBlack);
        EXPECT_EQ(Count(cell, kWhite), c.cellWhite ? pixels - ink_n : 0);
        EXPECT_EQ(Count(cell, f.grey), c.cellWhite ? 0 : pixels - ink_n);
        // Nothing outside the cell.
        EXPECT_EQ(Count(RECT{0, 0, 200, 100}, f.grey), 200 * 100 - pixels + Count(cell, f.grey));
    }
}

// Text goes to a 60x20 bitmap selected into a memory DC. The text colour is left at the DC's
// default, and the test expects it to come out black.
TEST(GdiText, TextDrawsIntoABitmapThroughAMemoryDc) {
    TextFixture f;
    HBITMAP bitmap = CreateCompatibleBitmap(f.dc, 60, 20);
    HDC memory = CreateCompatibleDC(f.dc);
    HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
    SelectObject(memory, f.font);
    RECT all{0, 0, 60, 20};
    FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetBkMode(memory, TRANSPARENT);
    ASSERT_TRUE(TextOut(memory, 2, 2, "Off", 3));
    SIZE size{};
    GetTextExtentPoint32(memory, "Off", 3, &size);
    int inside = 0, outside = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 60; ++x)
            if (GetPixel(memory, x, y) == RGB(0, 0, 0))
                (x >= 2 && x < 2 + size.cx && y >= 2 && y < 2 + size.cy ? inside : outside)++;
    EXPECT_GT(inside, 10);
    EXPECT_EQ(outside, 0);
    // The screen must show no black at all, so drawing into the memory DC reached only the bitmap.
    EXPECT_EQ(InkBox(RECT{0, 0, 200, 100}).right, 0);  // nothing on the screen
    SelectObject(memory, oldBitmap);
    DeleteDC(memory);
    DeleteObject(bitmap);
}

TEST(GdiText, ExtTextOutFillsAndClipsToItsRectangle) {
    TextFixture f;
    SetBkMode(f.dc, TRANSPARENT);
    SetBkColor(f.dc, RGB(255, 255, 255));
    RECT r{10, 10, 30, 40};
    // ETO_OPAQUE fills r with the background colour even in TRANSPARENT mode. ETO_CLIPPED keeps
    // the long string from inking past r.right, which is 30.
    ASSERT_TRUE(
        ExtTextOut(f.dc, 12, 12, ETO_OPAQUE | ETO_CLIPPED, &r, "Wide words here", 15, nullptr));
    RECT ink = InkBox(RECT{0, 0, 200, 100});
    EXPECT_GE(ink.left, 12);
    EXPECT_LE(ink.right, 30);
    EXPECT_EQ(Count(r, f.grey), 0);  // the opaque fill covers the rectangle whatever the mode
    // Everything right of the rectangle is untouched: 170 columns by 100 rows of grey.
    EXPECT_EQ(Count(RECT{30, 0, 200, 100}, f.grey), 170 * 100);
}

TEST(GdiText, DrawTextPlacesLinesAsTheFormatSays) {
    struct Case {
        const char* name;
        const char* text;
        UINT format;
        // Where the ink lies: 'L' at the left, 'R' at the right, 'C' around the middle of the
        // rectangle; and how many lines high the text is.
        char place;
        int lines;
    } cases[] = {
        {"left", "OK", DT_LEFT | DT_SINGLELINE, 'L', 1},
        {"right", "OK", DT_RIGHT | DT_SINGLELINE, 'R', 1},
        {"centre", "OK", DT_CENTER | DT_SINGLELINE | DT_VCENTER, 'C', 1},
        {"two lines", "One\nTwo", DT_LEFT, 'L', 2},
        {"cr lf", "One\r\nTwo", DT_LEFT, 'L', 2},
        {"wrapped", "Use  Default Volume", DT_LEFT | DT_WORDBREAK, 'L', 3},
        {"single line ignores breaks", "One\nTwo", DT_LEFT | DT_SINGLELINE, 'L', 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextFixture f;
        SetBkMode(f.dc, TRANSPARENT);
        // The height of the empty string is one line; all expected heights below are multiples of
        // it.
        int lineHeight = f.Extent("").cy;
        // Each word of the wrapped case fits alone, no two together.
        int wordWidth =
            std::max({f.Extent("Use").cx, f.Extent("Default").cx, f.Extent("Volume").cx});
        // The rectangle is at least 60 wide and four lines tall, giving room for centring and for
        // the three wrapped lines.
        RECT r{10, 10, 10 + std::max<LONG>(wordWidth + 4, 60), 10 + 4 * lineHeight};
        // Narrowed to the widest word plus 2, so "Use", "Default" and "Volume" each take a line of
        // their own (3 lines). The double space between the first two words does not add a line.
        if (std::string(c.name) == "wrapped") r.right = 10 + wordWidth + 2;
        RECT calc = r;
        // DT_CALCRECT must return the height and shrink calc to the text without drawing, which
        // the check on the screen just below confirms.
        int calcHeight = DrawText(f.dc, c.text, -1, &calc, c.format | DT_CALCRECT);
        EXPECT_EQ(calcHeight, c.lines * lineHeight);
        EXPECT_EQ(calc.bottom - calc.top, c.lines * lineHeight);
        EXPECT_LE(calc.right, r.right);
        EXPECT_EQ(InkBox(RECT{0, 0, 200, 100}).right, 0) << "DT_CALCRECT drew";

        // Drawing for real uses the original r, not the calculated one, and must return the same
        // height.
        EXPECT_EQ(DrawText(f.dc, c.text, -1, &r, c.format), c.lines * lineHeight);
        RECT ink = InkBox(RECT{0, 0, 200, 150});
        ASSERT_GT(ink.right, ink.left);
        EXPECT_GE(ink.left, r.left);
        EXPECT_LE(ink.right, r.right);
        LONG middle = (r.left + r.right) / 2;
        switch (c.place) {
            case 'L':
                EXPECT_LT(ink.left, r.left + 3);
                break;
            case 'R':
                EXPECT_GT(ink.right, r.right - 3);
                break;
            case 'C':
                EXPECT_LT(ink.left, middle);
                EXPECT_GT(ink.right, middle);
                // One line centred in a four-line rectangle starts about 1.5 lines down, so its
                // ink lies below the first line's band.
                EXPECT_GT(ink.top, r.top + lineHeight);  // vertically centred
                break;
        }
        if (c.place != 'C') {
            // The lowest ink must fall in the last line's band. For two lines that is below r.top
            // + lineHeight and no lower than r.top + 2*lineHeight.
            EXPECT_GT(ink.bottom, r.top + (c.lines - 1) * lineHeight);
            EXPECT_LE(ink.bottom, r.top + c.lines * lineHeight);
        }
    }
}

TEST(GdiText, PrefixesUnderlineOneLetterAndDoubleAmpersandsShowOne) {
    TextFixture f;
    struct Case {
        const char* text;
        UINT format;
        const char* shown;
    } cases[] = {
        {"&OK", 0, "OK"},
        {"E&xit", 0, "Exit"},
        {"Fish && Chips", 0, "Fish & Chips"},
        {"&OK", DT_NOPREFIX, "&OK"},
        {"trailing&", 0, "trailing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        RECT r{0, 0, 300, 50};
        // With DT_CALCRECT the width is that of the shown text: an "&" before a letter is dropped,
        // "&&" shows as one "&", a trailing lone "&" disappears, and DT_NOPREFIX keeps the text as
        // written.
        DrawText(f.dc, c.text, -1, &r, c.format | DT_SINGLELINE | DT_CALCRECT);
        EXPECT_EQ(r.right, f.Extent(c.shown).cx);
    }
    // The underline of "&OK" runs under the O only, below the baseline.
    SetBkMode(f.dc, TRANSPARENT);
    RECT r{10, 10, 200, 60};
    DrawText(f.dc, "&OK", -1, &r, DT_SINGLELINE);
    TEXTMETRIC tm;
    GetTextMetrics(f.dc, &tm);
    // The band runs from one row under the baseline (the ascent) to the bottom of the cell, so
    // only the underline, not the glyph bodies, can be ink there.
    RECT below{10, 10 + tm.tmAscent + 1, 200, 10 + tm.tmHeight};
    RECT underline = InkBox(below);
    EXPECT_EQ(underline.left, 10);
    EXPECT_EQ(underline.right, 10 + f.Extent("O").cx);
}

TEST(GdiText, DrawTextClipsToItsRectangleUnlessToldNot) {
    for (UINT extra : {0u, DT_NOCLIP}) {
        TextFixture f;
        SetBkMode(f.dc, TRANSPARENT);
        // The rectangle is only 8x4. Unclipped, "Wide words" must spill past x 18. Clipped, either
        // nothing is inked or all ink stays inside.
        RECT r{10, 10, 18, 14};
        DrawText(f.dc, "Wide words", -1, &r, DT_LEFT | DT_SINGLELINE | extra);
        RECT ink = InkBox(RECT{0, 0, 200, 100});
        if (extra)
            EXPECT_GT(ink.right, 18);
        else
            EXPECT_TRUE(ink.right == 0 || (ink.right <= 18 && ink.bottom <= 14));
    }
}

TEST(GdiText, WithoutAFaceTextMeasuresButDrawsNothing) {
    TextFixture f;
    // Pointing the dialog face at a path that does not exist leaves no face. The already selected
    // font then measures with fixed advances and draws nothing.
    lumen::platform::SetDialogFacePaths({"/nonexistent/face.ttf"}, {});
    SIZE one = f.Extent("i"), two = f.Extent("WW");
    EXPECT_GT(one.cx, 0);
    // Two characters measure twice one, whatever the letters.
    EXPECT_EQ(two.cx, 2 * one.cx);  // fixed advances
    EXPECT_GT(one.cy, 0);
    SetBkMode(f.dc, TRANSPARENT);
    EXPECT_TRUE(TextOut(f.dc, 10, 10, "Hello", 5));
    RECT r{10, 40, 100, 80};
    // DrawText still lays out both lines and returns a positive height, even though no pixel is
    // inked.
    EXPECT_GT(DrawText(f.dc, "&Hello\nthere", -1, &r, DT_LEFT), 0);
    EXPECT_EQ(InkBox(RECT{0, 0, 200, 100}).right, 0);
    lumen::platform::ResetDialogFacePaths();
    // With the face restored, widths are proportional again, so "WW" outmeasures "ii".
    EXPECT_GT(f.Extent("WW").cx, f.Extent("ii").cx);  // the face is back
}

TEST(GdiText, BadArgumentsFailWithoutTouchingAnything) {
    TextFixture f;
    // A handle value the test never obtained, so every call given it must fail.
    HDC unknown = reinterpret_cast<HDC>(uintptr_t(0x7777));
    SIZE size{5, 5};
    RECT r{0, 0, 50, 50};
    TEXTMETRIC tm;
    EXPECT_FALSE(TextOut(f.dc, 0, 0, nullptr, 3));
    // TextOut rejects a negative count, unlike DrawText, where -1 means a NUL-terminated string
    // (used in the other tests) and only -2 is rejected below.
    EXPECT_FALSE(TextOut(f.dc, 0, 0, "abc", -1));
    EXPECT_FALSE(TextOut(unknown, 0, 0, "abc", 3));
    EXPECT_FALSE(GetTextExtentPoint32(f.dc, "abc", 3, nullptr));
    EXPECT_FALSE(GetTextExtentPoint32(unknown, "abc", 3, &size));
    EXPECT_FALSE(GetTextMetrics(unknown, &tm));
    int widths[256];
    EXPECT_FALSE(GetCharWidth32(unknown, 0, 255, widths));
    EXPECT_FALSE(GetCharWidth32(f.dc, 0, 255, nullptr));
    // A reversed range ('b' to 'a') and a last character of 256 both fail instead of writing
    // outside the 256-entry range.
    EXPECT_FALSE(GetCharWidth32(f.dc, 'b', 'a', widths));
    EXPECT_FALSE(GetCharWidth32(f.dc, 0, 256, widths));
    EXPECT_EQ(DrawText(f.dc, "abc", -2, &r, 0), 0);
    EXPECT_EQ(DrawText(f.dc, nullptr, 3, &r, 0), 0);
    EXPECT_EQ(DrawText(f.dc, "abc", 3, nullptr, 0), 0);
    // 7 is not a background mode, and SetBkMode reports failure by returning 0 instead of a
    // previous mode.
    EXPECT_EQ(SetBkMode(f.dc, 7), 0);
    EXPECT_EQ(SetTextColor(unknown, 0), CLR_INVALID);
    EXPECT_EQ(CreateFontIndirect(nullptr), nullptr);
    // A face name that overflows LOGFONT's field is cut, not read past.
    LOGFONT lf;
    // Every byte of the face name is 'x', with no terminating NUL inside the field. Creation must
    // still succeed.
    std::memset(lf.lfFaceName, 'x', sizeof lf.lfFaceName);
    HFONT font = CreateFontIndirect(&lf);
    EXPECT_NE(font, nullptr);
    DeleteObject(font);
    // None of the failed calls may have inked the screen.
    EXPECT_EQ(InkBox(RECT{0, 0, 200, 100}).right, 0);
}

}  // namespace
