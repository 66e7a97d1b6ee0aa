// Icons and pointers made at run time from a mask and a picture: what the host is shown, the
// refusals, and the trace of a change to or from such a pointer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backend/screen.h"
#include "platform/win/bitmaps.h"
#include "platform/win/gdi_objects.h"
#include "platform/win/icons.h"
#include "platform/win/input.h"
#include "tests/support/windowing.h"

namespace {

using lumen::backend::CursorShape;
using lumen::test::WindowingTest;

// A 2 x 2 picture in the screen's format and a 2 x 2 mask (rows of two bytes) with the top-right
// pixel showing through.
struct Bitmaps {
    // The colour bitmap takes whatever bytes the case supplies: four for an 8-bit screen and
    // sixteen for a 32-bit one, two pixels per row.
    explicit Bitmaps(const std::vector<uint8_t>& bits) {
        colour = CreateCompatibleBitmap(nullptr, 2, 2);
        SetBitmapBits(colour, DWORD(bits.size()), bits.data());
        // 0x40 sets the second bit of the first row, so pixel 1 is the only one marked. The second
        // row's two bytes are zero.
        const uint8_t rows[] = {0x40, 0, 0, 0};
        mask = CreateBitmap(2, 2, 1, 1, rows);
    }
    // Both bitmaps are deleted when the case ends, after the icon made from them has been set and
    // checked.
    ~Bitmaps() {
        DeleteObject(colour);
        DeleteObject(mask);
    }
    HBITMAP colour, mask;
};

TEST(IconMaking, APointerShowsItsPictureWhereTheMaskIsClearWithItsHotSpot) {
    struct Case {
        int screenBits;
        std::vector<uint8_t> bits;
    } cases[] = {
        {8, {250, 251, 252, 253}},  // system palette slots
        {32, {0x30, 0x20, 0x10, 0, 0, 0, 0, 0, 0x33, 0x22, 0x11, 0, 1, 2, 3, 0}},
    };
    for (const Case& c : cases) {
        WindowingTest t;
        lumen::backend::TheScreen().Reset(1024, 768, c.screenBits);
        Bitmaps b(c.bits);
        // Not an icon, so the given hot spot (1, 0) is used as is, and hotX and hotY below must
        // echo it.
        const ICONINFO info{FALSE, 1, 0, b.mask, b.colour};
        HICON made = CreateIconIndirect(&info);
        ASSERT_NE(made, nullptr) << c.screenBits;
        const HCURSOR cursor = reinterpret_cast<HCURSOR>(made);
        SetCursor(cursor);
        const CursorShape shape = t.Backend().Cursor();
        ASSERT_EQ(shape.kind, CursorShape::Kind::Picture);
        EXPECT_EQ(shape.hotX, 1);
        EXPECT_EQ(shape.hotY, 0);
        std::vector<uint32_t> expected;
        if (c.screenBits == 8) {
            for (int slot : {250, 251, 252, 253}) {
                const auto& p = lumen::backend::TheScreen().Palette()[size_t(slot)];
                // An 8-bit picture is shown as the palette colours of its slots, packed as opaque
                // 0xAARRGGBB.
                expected.push_back(0xFF000000u | uint32_t(p.red) << 16 | uint32_t(p.green) << 8 |
                                   p.blue);
            }
        } else {
            // 32-bit pixels are read as little-endian words with blue first, so 30 20 10 00
            // becomes 0xFF102030, the alpha byte taken as FF.
            expected = {0xFF102030u, 0, 0xFF112233u, 0xFF030201u};
        }
        expected[1] = 0;  // through the mask
        EXPECT_EQ(shape.argb, expected) << c.screenBits;

        // Switching from the picture to a standard shape is a change away from a picture, so it is
        // traced.
        SetCursor(LoadCursor(nullptr, IDC_WAIT));
        EXPECT_EQ(t.Backend().Cursor().kind, CursorShape::Kind::Wait);
        DestroyCursor(cursor);
        // The handle was destroyed just above, so setting it again gives the arrow, not the
        // picture.
        SetCursor(cursor);  // a destroyed pointer is no picture any more
        EXPECT_EQ(t.Backend().Cursor().kind, CursorShape::Kind::Arrow);
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
        // Only two lines appear, because the later steps from wait to arrow involve no picture.
        EXPECT_EQ(t.TraceEvents(), (std::vector<std::string>{"cursor 2x2 1,0", "cursor wait"}))
            << "only changes to or from a picture are traced";
        // Leaves the screen at 8 bits whichever depth the case used.
        lumen::backend::TheScreen().Reset(1024, 768, 8);
    }
}

TEST(IconMaking, AnIconIsHeldAtItsCentreAndBadBitmapsAreRefused) {
    WindowingTest t;
    Bitmaps b({1, 2, 3, 4});
    // An icon does not use the given hot spot (0, 0). It is held at its centre, 2 / 2 on each
    // axis, which gives (1, 1).
    const ICONINFO icon{TRUE, 0, 0, b.mask, b.colour};
    HICON made = CreateIconIndirect(&icon);
    ASSERT_NE(made, nullptr);
    SetCursor(reinterpret_cast<HCURSOR>(made));
    EXPECT_EQ(t.Backend().Cursor().hotX, 1);
    EXPECT_EQ(t.Backend().Cursor().hotY, 1);
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    EXPECT_EQ(DestroyIcon(made), TRUE);

    // It is 4 x 2 and monochrome, the right depth for a mask but twice the picture's width.
    HBITMAP wide = CreateBitmap(4, 2, 1, 1, nullptr);
    struct Case {
        const char* what;
        HBITMAP mask, colour;
    } cases[] = {
        {"no mask", nullptr, b.colour},
        {"no picture", b.mask, nullptr},
        {"a mask of another size", wide, b.colour},
        {"a mask that is not monochrome", b.colour, b.colour},
        {"a monochrome picture", b.mask, b.mask},
    };
    for (const Case& c : cases) {
        const ICONINFO info{FALSE, 0, 0, c.mask, c.colour};
        EXPECT_EQ(CreateIconIndirect(&info), nullptr) << c.what;
    }
    // A null ICONINFO is refused as well.
    EXPECT_EQ(CreateIconIndirect(nullptr), nullptr);
    DeleteObject(wide);
}

}  // namespace
