// The lobby's colour pointers from 'CUR' items: the item's fields, the 32 x 32 pointer made of its
// picture with the mask and the hot spot, which of the engine's two pointers is shown when, and
// the conversion of picture pixels to the display's depth.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine_api.h"
#include "engine/ext/colour_cursor.h"
#include "engine/ext/cursor_item.h"
#include "engine/ext/pixel_depth.h"
#include "engine/graphics/palette_item.h"
#include "platform/backend/backend.h"
#include "platform/backend/host_settings.h"
#include "platform/backend/screen.h"
#include "platform/backend/sdl/sdl_backend.h"
#include "platform/win/bitmaps.h"
#include "platform/win/gdi_objects.h"
#include "platform/win/input.h"
#include "tests/engine/api_scene.h"
#include "tools/archive/scene_items.h"

namespace {

using namespace lumen::test::api_scene;
using lumen::backend::CursorShape;
using lumen::tools::MakeCursorItem;

// A 40 x 20 picture: index 30 + x % 5, with index 0 (showing through) on its diagonal.
uint8_t Pointer40x20(int x, int y) {
    // For example, (7, 3) gives 30 + 7 % 5 = 32, and every (n, n) gives 0.
    return x == y ? 0 : uint8_t(30 + x % 5);
}

// Scene 2 with pointer items: 2050 the 40 x 20 picture (item 2010) with hot spot (3, 4), 2051 a
// 2 x 2 one (item 11) with hot spot (1, 0), 2052 a short item, 2053 one whose picture is missing.
ArchiveWriter PointerScene() {
    ArchiveWriter scene;
    scene.Add("SPR", 2010, SpriteItem(Picture(40, 20, Pointer40x20)));
    scene.Add("SPR", 2011, Solid(2, 2, 40));
    // The item names its picture as 10, yet the pointer checked later shows the 40 x 20 picture
    // stored as 2010.
    scene.Add("CUR", 2050, MakeCursorItem(10, 3, 4));
    scene.Add("CUR", 2051, MakeCursorItem(2011, 1, 0));
    // Five bytes, one short of the six that a cursor item needs.
    scene.Add("CUR", 2052, {0xDA, 0x07, 3, 0, 4});
    // No picture 77 is written, so this item's picture is missing.
    scene.Add("CUR", 2053, MakeCursorItem(77, 0, 0));
    return scene;
}

uint32_t SystemColour(uint8_t index) {
    const auto& c = lumen::backend::TheScreen().Palette()[index];
    // The colour is opaque, with red in bits 16 to 23, green in bits 8 to 15 and blue in bits 0 to
    // 7.
    return 0xFF000000u | uint32_t(c.red) << 16 | uint32_t(c.green) << 8 | c.blue;
}

CursorShape Shown(ApiScene& s) {
    // The shape the windowing backend is showing now, whatever handle made it.
    return s.t.Windowing().Backend().Cursor();
}

TEST(CursorItem, AnItemShorterThanItsThreeFieldsIsMissing) {
    const uint8_t bytes[] = {0xFE, 0xFF, 0x03, 0x00, 0x00, 0x80, 0x55};
    // Every size below kCursorItemSize is refused, as is null data even when its size is 6.
    for (size_t size = 0; size < kCursorItemSize; ++size)
        EXPECT_FALSE(ParseCursorItem(bytes, size).has_value()) << size;
    EXPECT_FALSE(ParseCursorItem(nullptr, 6).has_value());
    // Sizes 6 and 7 both parse, so bytes past the three fields are ignored; each field is a
    // little-endian signed 16-bit value.
    for (size_t size : {size_t(6), size_t(7)}) {
        const std::optional<CursorItem> item = ParseCursorItem(bytes, size);
        ASSERT_TRUE(item.has_value()) << size;
        EXPECT_EQ(item->imageId, -2);
        EXPECT_EQ(item->hotX, 3);
        EXPECT_EQ(item->hotY, -32768);
    }
    const std::vector<uint8_t> written = MakeCursorItem(-2, 3, -32768);
    EXPECT_EQ(written, std::vector<uint8_t>(bytes, bytes + 6)) << "the writer is the inverse";
}

TEST(ColourCursor, APictureIsCutTo32By32WithIndexZeroAndTheRestShowingThrough) {
    ApiScene s(PointerScene());
    // The first argument is the normal pointer and the second the busy one; 0 leaves that slot
    // without a pointer of its own.
    SetColourCursor(2050, 0);
    const HCURSOR made = s.module.NormalCursor();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(GetCursor(), made) << "shown at once while not busy";
    const CursorShape shape = Shown(s);
    ASSERT_EQ(shape.kind, CursorShape::Kind::Picture);
    EXPECT_EQ(shape.width, 32);
    EXPECT_EQ(shape.height, 32);
    EXPECT_EQ(shape.hotX, 3);
    EXPECT_EQ(shape.hotY, 4);
    ASSERT_EQ(shape.argb.size(), 32u * 32u);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // Columns 32-39 are cut off; rows 20-31 are outside the picture.
            const uint8_t index = y < 20 ? Pointer40x20(x, y) : 0;
            // Index 0 becomes a fully clear pixel; every other index becomes the opaque
            // screen-palette colour.
            const uint32_t expected = index == 0 ? 0 : SystemColour(index);
            ASSERT_EQ(shape.argb[size_t(y * 32 + x)], expected) << x << "," << y;
        }
    const std::vector<std::string> trace = s.t.Windowing().TraceEvents();
    // The trace records the pointer's size and hot spot.
    EXPECT_NE(std::find(trace.begin(), trace.end(), "cursor 32x32 3,4"), trace.end());

    // Clearing the normal slot frees its pointer and shows the standard arrow again.
    SetColourCursor(0, 0);
    EXPECT_EQ(s.module.NormalCursor(), nullptr);
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_ARROW));
    EXPECT_EQ(Shown(s).kind, CursorShape::Kind::Arrow);
    EXPECT_EQ(s.t.Windowing().TraceEvents().back(), "cursor arrow");
}

TEST(ColourCursor, EachPointerIsShownOnlyInItsOwnStateAndAReplacedOneIsDestroyed) {
    ApiScene s(PointerScene());
    // While busy with the hourglass up, a new normal pointer is made but not shown.
    s.module.SetBusyCount(1);
    SetCursor(LoadCursor(nullptr, IDC_WAIT));
    SetColourCursor(2051, 0);
    const HCURSOR normal = s.module.NormalCursor();
    ASSERT_NE(normal, nullptr);
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_WAIT)) << "busy: the normal one waits";

    // A busy pointer given while busy is shown at once; giving 2051 again makes a fresh normal
    // handle.
    SetColourCursor(2051, 2050);
    const HCURSOR wait = s.module.BusyCursor();
    ASSERT_NE(wait, nullptr);
    EXPECT_EQ(GetCursor(), wait);
    EXPECT_EQ(Shown(s).hotX, 3);
    const HCURSOR second = s.module.NormalCursor();
    EXPECT_NE(second, normal) << "made again";
    SetCursor(normal);
    // Showing the replaced handle falls back to the arrow, which shows that handle was destroyed.
    EXPECT_EQ(Shown(s).kind, CursorShape::Kind::Arrow) << "the replaced pointer is destroyed";
    SetCursor(wait);

    // Back to the engine's own: the wait pointer goes while busy, the hourglass is shown.
    SetColourCursor(2051, 0);
    EXPECT_EQ(s.module.BusyCursor(), nullptr);
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_WAIT));
    EXPECT_EQ(Shown(s).kind, CursorShape::Kind::Wait);

    s.module.SetBusyCount(0);
    // No longer busy, the arrow request shows the engine's own normal pointer, the one from item
    // 2051 with hot spot x 1.
    SetArrowCursor();
    EXPECT_EQ(GetCursor(), s.module.NormalCursor());
    EXPECT_EQ(Shown(s).hotX, 1);
    SetColourCursor(0, 0);
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_ARROW));
}

TEST(ColourCursor, AnItemThatCannotBeMadeChangesNothing) {
    ApiScene s(PointerScene());
    // Both slots are filled first, so each failing id can be checked against handles that must
    // stay as they are.
    SetColourCursor(2051, 2051);
    const HCURSOR normal = s.module.NormalCursor(), wait = s.module.BusyCursor();
    ASSERT_NE(normal, nullptr);
    ASSERT_NE(wait, nullptr);
    // A short item, a missing picture, a missing item, an archive that is not there.
    for (int16_t id : {int16_t(2052), int16_t(2053), int16_t(2054), int16_t(7050)}) {
        EXPECT_EQ(MakeColourCursor(id), nullptr) << id;
        SetColourCursor(id, id);
        EXPECT_EQ(s.module.NormalCursor(), normal) << id;
        EXPECT_EQ(s.module.BusyCursor(), wait) << id;
        EXPECT_EQ(GetCursor(), normal) << id;
    }
    SetColourCursor(0, 0);
    EXPECT_EQ(s.module.NormalCursor(), nullptr);
    EXPECT_EQ(s.module.BusyCursor(), nullptr);
}

// SDL's offscreen video driver: a real SDL backend without a display.
TEST(ColourCursor, OnTheSdlBackendAPointerFromACurItemBecomesAnSdlColourCursor) {
    ApiScene s(PointerScene());
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::unique_ptr<lumen::backend::SdlBackend> sdl = lumen::backend::SdlBackend::Open();
    ::unsetenv("SDL_VIDEODRIVER");
    ASSERT_NE(sdl, nullptr);
    // A raw pointer is kept before ownership moves into the backend, and it stays usable while the
    // backend holds it.
    const lumen::backend::SdlBackend* shown = sdl.get();
    lumen::backend::SetBackendForTest(std::move(sdl));
    SetColourCursor(2050, 0);
    ASSERT_NE(s.module.NormalCursor(), nullptr);
    // The backend keeps the requested shape even when SDL cannot make a pointer from it.
    const CursorShape& shape = shown->Cursor().Shape();
    EXPECT_EQ(shape.kind, CursorShape::Kind::Picture);
    EXPECT_EQ(shape.width, 32);
    EXPECT_EQ(shape.hotX, 3);
    EXPECT_EQ(shape.hotY, 4);
    // Pixel (0, 0) lies on the diagonal and is clear; pixel (1, 0) has index 30 + 1 = 31.
    EXPECT_EQ(shape.argb[0], 0u);
    EXPECT_EQ(shape.argb[1], SystemColour(31));
    // The offscreen driver of SDL 2 has no pointers of its own; a driver with them makes one.
    if (!shown->Cursor().Made()) {
        EXPECT_EQ(shown->Cursor().Error(), "Cursors are not currently supported");
    }
    SetColourCursor(0, 0);
    EXPECT_EQ(shown->Cursor().Shape().kind, CursorShape::Kind::Arrow);
    // The test's home puts its own backend back when it ends.
}

TEST(ColourCursor, UnderWin32sNothingChanges) {
    const auto saved = lumen::platform::Settings().version;
    lumen::platform::Settings().version = lumen::platform::WindowsVersion::Win32s;
    {
        ApiScene s(PointerScene());
        ASSERT_TRUE(s.module.WinVersion().IsWin32s());
        const HCURSOR before = GetCursor();
        // Under Win32s neither pointer is made and the shown pointer does not change.
        SetColourCursor(2050, 2050);
        EXPECT_EQ(s.module.NormalCursor(), nullptr);
        EXPECT_EQ(s.module.BusyCursor(), nullptr);
        EXPECT_EQ(GetCursor(), before);
    }
    lumen::platform::Settings().version = saved;
}

// The pointer's colours at each depth of the screen: the display palette's, in the screen's
// format (16 bits keep the top five, six and five bits).
TEST(ColourCursor, ThePointerTakesTheDisplayPalettesColoursAtTheScreensDepth) {
    ApiScene s(PointerScene());
    PALETTEENTRY entry{};
    // Palette entry 40 is the colour of the 2 x 2 solid picture that item 2051 uses.
    s.module.ScenePalette()->GetEntries(40, 1, &entry);
    for (int bits : {16, 24, 32}) {
        // The screen is reset before each pointer is made, since the picture's pixels are
        // converted at the screen's depth.
        lumen::backend::TheScreen().Reset(1024, 768, bits);
        const HCURSOR made = MakeColourCursor(2051);
        ASSERT_NE(made, nullptr) << bits;
        SetCursor(made);
        const CursorShape shape = Shown(s);
        ASSERT_EQ(shape.argb.size(), 32u * 32u);
        // At 16 bits, a channel keeps its top bits and the low bits are refilled from its own high
        // bits; for example, 255 with 5 bits gives t = 31 and (31 << 3) | (31 >> 2) = 255.
        auto keep = [bits](uint8_t v, int top) {
            if (bits != 16) return uint32_t(v);
            const unsigned t = v >> (8 - top);
            return uint32_t((t << (8 - top)) | (t >> (2 * top - 8)));
        };
        const uint32_t expected = 0xFF000000u | keep(entry.peRed, 5) << 16 |
                                  keep(entry.peGreen, 6) << 8 | keep(entry.peBlue, 5);
        // argb[0] is pixel (0, 0) and argb[33] is pixel (1, 1), both inside the 2 x 2 picture;
        // argb[2] is pixel (2, 0), outside it and clear.
        EXPECT_EQ(shape.argb[0], expected) << bits;
        EXPECT_EQ(shape.argb[33], expected) << bits;
        EXPECT_EQ(shape.argb[2], 0u) << bits;
        // The arrow is put up before the pointer is destroyed, so the shown pointer is never a
        // destroyed one.
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
        DestroyCursor(made);
    }
    lumen::backend::TheScreen().Reset(1024, 768, 8);
}

TEST(PixelDepth, EachDepthWritesThePaletteColoursInTheScreensFormat) {
    lumen::test::WindowingTest t;
    // Only indices 1 to 3 are set; index 0 stays black, so it gives zero bytes at every depth.
    uint8_t palette[256 * 3] = {};
    const uint8_t colours[][3] = {{255, 255, 255}, {8, 4, 8}, {0x12, 0x34, 0x56}};
    for (int i = 0; i < 3; ++i)
        for (int c = 0; c < 3; ++c)
            palette[3 * (i + 1) + c] = colours[i][c];
    const uint8_t pixels[] = {1, 2, 3, 0};
    // 16 bits pack 5-6-5 in little-endian order, so (8, 4, 8) gives 1 << 11 | 1 << 5 | 1 = 0x0821,
    // written as 21 08; 24 bits write blue, green and red; 32 bits add a zero fourth byte.
    struct Case {
        int bits;
        std::vector<uint8_t> output;
    } cases[] = {
        {8, {1, 2, 3, 0}},
        {16, {0xFF, 0xFF, 0x21, 0x08, 0xAA, 0x11, 0, 0}},
        {24, {255, 255, 255, 8, 4, 8, 0x56, 0x34, 0x12, 0, 0, 0}},
        {32, {255, 255, 255, 0, 8, 4, 8, 0, 0x56, 0x34, 0x12, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        lumen::backend::TheScreen().Reset(1024, 768, c.bits);
        HBITMAP bitmap = CreateCompatibleBitmap(nullptr, 4, 1);
        ASSERT_NE(bitmap, nullptr);
        // The buffer is one byte longer than the largest result, 4 pixels at 4 bytes each, and
        // filled with 0xEE so that any write past the pixels shows.
        std::vector<uint8_t> output(16 + 1, 0xEE);
        ConvertPixelsToDepth(c.bits, palette, bitmap, pixels, output.data(), 4);
        EXPECT_EQ(output[c.output.size()], 0xEE) << c.bits << ": nothing past the pixels";
        output.resize(c.output.size());
        EXPECT_EQ(output, c.output) << c.bits;
        std::vector<uint8_t> set(c.output.size());
        EXPECT_EQ(GetBitmapBits(bitmap, LONG(set.size()), set.data()), LONG(set.size()));
        EXPECT_EQ(set, c.output) << c.bits << ": handed to the bitmap";
        DeleteObject(bitmap);
    }
    // Any other depth writes and sets nothing.
    lumen::backend::TheScreen().Reset(1024, 768, 8);
    HBITMAP bitmap = CreateCompatibleBitmap(nullptr, 4, 1);
    std::vector<uint8_t> output(16, 0xEE);
    // Depth 15 is not one of the handled depths, so the buffer is untouched and the bitmap keeps
    // its zero bytes.
    ConvertPixelsToDepth(15, palette, bitmap, pixels, output.data(), 4);
    EXPECT_EQ(output, std::vector<uint8_t>(16, 0xEE));
    std::vector<uint8_t> set(4, 0x77);
    GetBitmapBits(bitmap, 4, set.data());
    EXPECT_EQ(set, std::vector<uint8_t>(4, 0));
    DeleteObject(bitmap);
}

}  // namespace
