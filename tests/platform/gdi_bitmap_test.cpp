// Bitmaps: the program's registered bitmap resources (LoadBitmap, FindResource, the framework's
// CBitmap), monochrome masks read through a memory DC, and the rules of selecting bitmaps.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/afx/dc.h"
#include "platform/afx/gdi_objects.h"
#include "platform/backend/screen.h"
#include "platform/win/dynamic_library.h"
#include "platform/win/gdi.h"
#include "platform/win/last_error.h"
#include "tests/support/windowing.h"

namespace {

using lumen::platform::RegisterBitmap;
using lumen::test::WindowingTest;

// The bitmap's bytes as GetBitmapBits gives them (device rows are 2-byte aligned).
std::vector<uint8_t> Bits(HBITMAP bitmap) {
    BITMAP info{};
    // GetObject supplies the height and the bytes per row, and their product is the size of the
    // whole bitmap.
    GetObject(bitmap, sizeof info, &info);
    std::vector<uint8_t> bits(size_t(info.bmWidthBytes) * size_t(info.bmHeight));
    EXPECT_EQ(GetBitmapBits(bitmap, LONG(bits.size()), bits.data()), LONG(bits.size()));
    return bits;
}

// Entries 0, 1 and 2 are the colours the registered pixel indexes refer to. The comments give the
// static palette index each one maps to.
const std::vector<PALETTEENTRY> kColors = {
    {255, 255, 255, 0},  // white: static 255
    {250, 10, 10, 0},    // nearest the static red, 249
    {0, 0, 130, 0},      // nearest the static navy, 4
};

TEST(GdiBitmaps, ARegisteredBitmapLoadsInTheNearestStaticColours) {
    WindowingTest t;
    // 3 x 2 pixels, given top row first, as indexes into kColors.
    ASSERT_TRUE(RegisterBitmap(9001, 3, 2, {0, 1, 2, 2, 1, 0}, kColors));
    HBITMAP bitmap = LoadBitmap(GetModuleHandle(nullptr), MAKEINTRESOURCE(9001));
    ASSERT_NE(bitmap, nullptr);
    BITMAP info{};
    ASSERT_EQ(GetObject(bitmap, sizeof info, &info), int(sizeof info));
    EXPECT_EQ(info.bmWidth, 3);
    EXPECT_EQ(info.bmHeight, 2);
    EXPECT_EQ(info.bmBitsPixel, 8);
    // A row of 3 one-byte pixels is padded to an even 4 bytes.
    EXPECT_EQ(info.bmWidthBytes, 4);
    // Row 0,1,2 becomes 255,249,4 and row 2,1,0 becomes 4,249,255. Each row ends in a padding byte
    // of 0.
    EXPECT_EQ(Bits(bitmap), (std::vector<uint8_t>{255, 249, 4, 0, 4, 249, 255, 0}));
    // Every load makes a bitmap of its own.
    HBITMAP again = LoadBitmap(GetModuleHandle(nullptr), MAKEINTRESOURCE(9001));
    EXPECT_NE(again, bitmap);
    DeleteObject(again);
    DeleteObject(bitmap);

    // The framework's way, and a missing one.
    CBitmap tile;
    // The framework class finds the same registered number.
    EXPECT_TRUE(tile.LoadBitmap(9001));
    CBitmap missing;
    SetLastError(0);
    // Clearing the error first shows the failed load set ERROR_RESOURCE_NAME_NOT_FOUND itself.
    EXPECT_FALSE(missing.LoadBitmap(9002));
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
    // Looking the bitmap up by the string "TILE" finds nothing.
    EXPECT_EQ(LoadBitmap(GetModuleHandle(nullptr), "TILE"), nullptr);
    // A null module finds nothing, unlike the handle returned by GetModuleHandle(nullptr).
    EXPECT_EQ(LoadBitmap(nullptr, MAKEINTRESOURCE(9001)), nullptr);
}

TEST(GdiBitmaps, TheResourceHoldsAPackedBottomUpDibOf256Colours) {
    WindowingTest t;
    ASSERT_TRUE(RegisterBitmap(9003, 3, 2, {0, 1, 2, 2, 1, 0}, kColors));
    HMODULE self = GetModuleHandle(nullptr);
    HRSRC found = FindResource(self, MAKEINTRESOURCE(9003), RT_BITMAP);
    ASSERT_NE(found, nullptr);
    // The same number under another resource type is not found, so the type must match.
    EXPECT_EQ(FindResource(self, MAKEINTRESOURCE(9003), MAKEINTRESOURCE(14)), nullptr);
    EXPECT_EQ(FindResource(self, MAKEINTRESOURCE(9004), RT_BITMAP), nullptr);
    const auto* data = static_cast<const BYTE*>(LockResource(LoadResource(self, found)));
    ASSERT_NE(data, nullptr);
    // The resource is a 40-byte header, then a 256-entry colour table of 4-byte RGBQUADs (1024
    // bytes), then 2 rows of 3 pixels padded to 4 bytes (8 bytes).
    ASSERT_EQ(SizeofResource(self, found), 40u + 1024u + 8u);
    BITMAPINFOHEADER h{};
    std::memcpy(&h, data, sizeof h);
    EXPECT_EQ(h.biSize, 40u);
    EXPECT_EQ(h.biWidth, 3);
    EXPECT_EQ(h.biHeight, 2);
    EXPECT_EQ(h.biBitCount, 8);
    RGBQUAD second{};
    // Entry 1 starts 4 bytes into the table and holds kColors[1]: red 250, blue 10.
    std::memcpy(&second, data + 40 + 4, sizeof second);
    EXPECT_EQ(second.rgbRed, 250);
    EXPECT_EQ(second.rgbBlue, 10);
    const BYTE* rows = data + 40 + 1024;
    // The rows run bottom up, so row 2,1,0 comes first. Each is padded to 4 bytes, and the bytes
    // index the resource's own colour table rather than static palette slots.
    EXPECT_EQ(std::vector<BYTE>(rows, rows + 8), (std::vector<BYTE>{2, 1, 0, 0, 0, 1, 2, 0}));
    // Locking a null resource gives null.
    EXPECT_EQ(LockResource(nullptr), nullptr);
}

TEST(GdiBitmaps, ABadRegistrationIsRefusedAndKeepsThePreviousOne) {
    WindowingTest t;
    // This first registration has one pixel of index 1, which loads as static red 249.
    ASSERT_TRUE(RegisterBitmap(9005, 1, 1, {1}, kColors));
    struct Case {
        const char* what;
        int width, height;
        std::vector<BYTE> pixels;
        std::vector<PALETTEENTRY> colors;
    } cases[] = {
        {"fewer pixels than the size", 2, 2, {0, 0, 0}, kColors},
        {"zero width", 0, 1, {}, kColors},
        {"negative height", 1, -1, {0}, kColors},
        {"an index without a colour", 1, 1, {3}, kColors},
        {"no colours", 1, 1, {0}, {}},
        {"257 colours", 1, 1, {0}, std::vector<PALETTEENTRY>(257)},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(RegisterBitmap(9005, c.width, c.height, c.pixels, c.colors)) << c.what;
    HBITMAP kept = LoadBitmap(GetModuleHandle(nullptr), MAKEINTRESOURCE(9005));
    // The first registration survives all the refusals.
    EXPECT_EQ(Bits(kept)[0], 249);
    DeleteObject(kept);
}

TEST(GdiBitmaps, AMonochromeMaskIsReadThroughAMemoryDc) {
    WindowingTest t;
    // 10 x 2: rows of two bytes each, the leftmost pixel in the top bit.
    const uint8_t mask[] = {0b10100000, 0b01000000, 0b00000001, 0b10000000};
    HBITMAP bitmap = CreateBitmap(10, 2, 1, 1, mask);
    ASSERT_NE(bitmap, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ initial = SelectObject(dc, bitmap);
    std::string seen;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 10; ++x)
            seen += GetPixel(dc, x, y) == RGB(255, 255, 255) ? '1' : '0';
    // A set bit reads back as white. Row one is 10100000 plus the top two bits 01 of its second
    // byte; row two is 00000001 plus 10.
    EXPECT_EQ(seen, "10100000010000000110");
    // Column 10 lies beyond the 10-pixel width.
    EXPECT_EQ(GetPixel(dc, 10, 0), CLR_INVALID);
    SetPixel(dc, 1, 0, RGB(250, 250, 250));
    // The near-white colour is stored as a set bit for pixel 1, turning 10100000 into 11100000.
    EXPECT_EQ(Bits(bitmap)[0], 0b11100000);
    SelectObject(dc, initial);
    DeleteDC(dc);
    DeleteObject(bitmap);
    // Two planes are refused.
    EXPECT_EQ(CreateBitmap(10, 2, 2, 1, nullptr), nullptr);
    // A 24-bit depth is refused here.
    EXPECT_EQ(CreateBitmap(10, 2, 1, 24, nullptr), nullptr);
}

TEST(GdiBitmaps, ADeviceBitmapsBitsAreInTheScreensFormat) {
    // At 16 bits a pixel is 5-6-5 little endian, so (8, 4, 8) packs to 0x0821, stored as 0x21
    // 0x08, and red packs to 0xF800. At 24 bits the order is blue, green, red, with the 9-byte row
    // padded to 10. At 32 bits it is blue, green, red and a zero byte.
    struct Case {
        int screenBits;
        std::vector<uint8_t> bits;  // 3 x 1: white, (8, 4, 8), (255, 0, 0); rows even
        std::vector<COLORREF> colours;
    } cases[] = {
        {16,
         {0xFF, 0xFF, 0x21, 0x08, 0x00, 0xF8},
         {RGB(255, 255, 255), RGB(8, 4, 8), RGB(255, 0, 0)}},
        {24,
         {0xFF, 0xFF, 0xFF, 8, 4, 8, 0, 0, 0xFF, 0},
         {RGB(255, 255, 255), RGB(8, 4, 8), RGB(255, 0, 0)}},
        {32,
         {0xFF, 0xFF, 0xFF, 0, 8, 4, 8, 0, 0, 0, 0xFF, 0},
         {RGB(255, 255, 255), RGB(8, 4, 8), RGB(255, 0, 0)}},
    };
    for (const Case& c : cases) {
        WindowingTest t;
        // The device bitmap takes the pixel layout of the screen at the moment it is made.
        lumen::backend::TheScreen().Reset(1024, 768, c.screenBits);
        HBITMAP bitmap = CreateCompatibleBitmap(nullptr, 3, 1);
        ASSERT_NE(bitmap, nullptr);
        EXPECT_EQ(SetBitmapBits(bitmap, DWORD(c.bits.size()), c.bits.data()), LONG(c.bits.size()))
            << c.screenBits;
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ initial = SelectObject(dc, bitmap);
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(GetPixel(dc, x, 0), c.colours[size_t(x)]) << c.screenBits << " " << x;
        SelectObject(dc, initial);
        std::vector<uint8_t> back(c.bits.size() + 4, 0xAA);
        // Even given a larger buffer, the call returns only the bitmap's own byte count. The
        // surplus is cut off before the compare.
        EXPECT_EQ(GetBitmapBits(bitmap, LONG(back.size()), back.data()), LONG(c.bits.size()));
        back.resize(c.bits.size());
        EXPECT_EQ(back, c.bits) << c.screenBits;
        DeleteDC(dc);
        DeleteObject(bitmap);
        // Puts the screen back to 8 bits for the tests that follow.
        lumen::backend::TheScreen().Reset(1024, 768, 8);
    }
}

TEST(GdiBitmaps, ABitmapIsSelectedIntoOneMemoryDcAtATime) {
    WindowingTest t;
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 4, 4);
    HDC first = CreateCompatibleDC(screen);
    HDC second = CreateCompatibleDC(screen);
    // A fresh memory DC holds a 1 x 1 monochrome bitmap, and makes bitmaps like it.
    HBITMAP mono = CreateCompatibleBitmap(first, 4, 4);
    BITMAP info{};
    GetObject(mono, sizeof info, &info);
    EXPECT_EQ(info.bmBitsPixel, 1);
    GetObject(bitmap, sizeof info, &info);
    EXPECT_EQ(info.bmBitsPixel, 8);

    HGDIOBJ initial = SelectObject(first, bitmap);
    ASSERT_NE(initial, nullptr);
    // While the bitmap is selected into first, second cannot take it.
    EXPECT_EQ(SelectObject(second, bitmap), nullptr);
    EXPECT_EQ(SelectObject(screen, bitmap), nullptr);  // not into a window or screen DC
    // A selected bitmap cannot be deleted.
    EXPECT_FALSE(DeleteObject(bitmap));
    // Selecting the original back returns the bitmap and releases it.
    EXPECT_EQ(SelectObject(first, initial), bitmap);
    EXPECT_NE(SelectObject(second, bitmap), nullptr);
    EXPECT_TRUE(DeleteDC(second));  // deleting the DC lets the bitmap go
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_TRUE(DeleteObject(mono));
    for (SIZE bad : {SIZE{0, 4}, SIZE{4, -1}, SIZE{40000, 1}})
        EXPECT_EQ(CreateCompatibleBitmap(screen, bad.cx, bad.cy), nullptr);
    DeleteDC(first);
    ReleaseDC(nullptr, screen);
}

TEST(GdiBitmaps, TheFrameworksDcDeletesTheDcItMade) {
    WindowingTest t;
    HDC made = nullptr;
    {
        CDC dc;
        ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
        made = dc.GetSafeHdc();
        CBitmap bitmap;
        CClientDC screen(nullptr);
        ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&screen, 2, 2));
        // Locals are destroyed in reverse order, so bitmap goes before dc. Selecting old back
        // first leaves the DC no longer holding the bitmap.
        CBitmap* old = dc.SelectObject(&bitmap);
        ASSERT_NE(old, nullptr);
        // WHITENESS fills without needing a brush.
        EXPECT_TRUE(dc.PatBlt(0, 0, 2, 2, WHITENESS));
        EXPECT_EQ(dc.GetPixel(1, 1), RGB(255, 255, 255));
        dc.SelectObject(old);
    }
    // Deleting the handle fails because the CDC already deleted it when its scope ended.
    EXPECT_FALSE(DeleteDC(made));  // already deleted
}

}  // namespace
