/*
 * Builds colour pointers from 'CUR' items and installs them as the engine's normal or wait
 * pointer. MakeColourCursor reads the item and fetches its picture from the image cache. It copies
 * the picture's top-left corner into a 32 x 32 block and converts that into a colour bitmap at the
 * screen's depth, using the scene palette's colours. It also derives a monochrome mask from index
 * 0, and joins the two into a cursor with the item's hot spot. SetColourCursor first clears the
 * pointers whose id is 0, then makes the new ones and swaps them in through Replace. The engine
 * keeps the installed handles, and each handle is destroyed when it is replaced or cleared.
 */
#include "engine/ext/colour_cursor.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/core/engine_core.h"
#include "engine/ext/cursor_item.h"
#include "engine/ext/pixel_depth.h"
#include "engine/graphics/image_cache.h"
#include "engine/graphics/pal_id.h"
#include "engine/graphics/palette_item.h"
#include "engine/graphics/sprite.h"
#include "platform/win/bitmaps.h"
#include "platform/win/device_context.h"
#include "platform/win/gdi_objects.h"
#include "platform/win/icons.h"
#include "platform/win/input.h"
#include "platform/win/palettes.h"

namespace {

// The side in pixels of the block, the mask and both bitmaps.
constexpr int kSide = 32;

// The display palette's 256 colours as red, green, blue triples (black where it has none).
std::vector<uint8_t> DisplayColours() {
    std::vector<uint8_t> colours(256 * 3, 0);
    // The scene palette comes before the default one; with neither, every colour stays black.
    CPaletteItem* item =
        g_engine->ScenePalette() ? g_engine->ScenePalette() : g_engine->DefaultPalette();
    if (!item) return colours;
    PALETTEENTRY entries[256] = {};
    // got bounds the copy, so entries past what the palette holds stay black.
    const UINT got = GetPaletteEntries(item->GetPalId()->Handle(), 0, 256, entries);
    for (UINT i = 0; i < got && i < 256; ++i) {
        colours[3 * i] = entries[i].peRed;
        colours[3 * i + 1] = entries[i].peGreen;
        colours[3 * i + 2] = entries[i].peBlue;
    }
    return colours;
}

// Swaps in a new pointer for one of the engine's two and shows it when the engine is in the
// pointer's state.
void Replace(HCURSOR made, bool busyPointer) {
    const HCURSOR old = busyPointer ? g_engine->BusyCursor() : g_engine->NormalCursor();
    if (busyPointer)
        g_engine->SetBusyCursor(made);
    else
        g_engine->SetNormalCursor(made);
    // Shown at once only when the engine's busy state matches: BusyCount above 0 means the wait
    // pointer is the one on screen.
    if ((g_engine->BusyCount() > 0) == busyPointer) SetCursor(made);
    // The old handle is destroyed only after the engine holds the new one; the same handle given
    // twice is kept.
    if (old && old != made) DestroyCursor(old);
}

void Clear(bool busyPointer) {
    const HCURSOR old = busyPointer ? g_engine->BusyCursor() : g_engine->NormalCursor();
    // Nothing to undo while the engine has no pointer of its own for this state.
    if (!old) return;
    // The system arrow or hourglass goes on screen before the old handle is destroyed.
    if ((g_engine->BusyCount() > 0) == busyPointer)
        SetCursor(LoadCursor(nullptr, busyPointer ? IDC_WAIT : IDC_ARROW));
    DestroyCursor(old);
    if (busyPointer)
        g_engine->SetBusyCursor(nullptr);
    else
        g_engine->SetNormalCursor(nullptr);
}

}  // namespace

HCURSOR MakeColourCursor(int16_t cursorId) {
    if (!g_engine || !g_engine->ImageCache()) return nullptr;
    const std::optional<CursorItem> item = ReadCursorItem(cursorId);
    if (!item) return nullptr;
    // The picture id is resolved here, unlike the 'CUR' id, which ReadCursorItem looks up as
    // given.
    CSprite* image = g_engine->ImageCache()->Get(g_engine->ResolveResourceId(item->imageId), 1);
    if (!image || !image->EnsureLoaded() || !image->Bits()) return nullptr;

    const std::vector<uint8_t> colours = DisplayColours();
    HDC screen = GetDC(nullptr);
    // The screen's bits per pixel choose the format that ConvertPixelsToDepth writes.
    const int bits = GetDeviceCaps(screen, BITSPIXEL);
    ReleaseDC(nullptr, screen);

    // Zero-filled, so where a picture is smaller than 32 x 32 the rest stays index 0, which the
    // mask makes transparent.
    uint8_t block[kSide * kSide] = {};
    // Copies at most 32 columns and 32 rows from the top-left corner; for example, a 20 x 40
    // picture gives 20 columns and 32 rows.
    CSprite::CopyBlock(block, 0, 0, kSide, kSide, kSide, image->Bits(),
                       std::min(image->Width(), kSide), std::min(image->Height(), kSide),
                       image->Stride());

    const HWND view = CEngineCore::MainViewWindow();
    HDC dc = GetDC(view);
    // The bitmap is made compatible with the main view's device context, so it has the screen's
    // format.
    HBITMAP colour = CreateCompatibleBitmap(dc, kSide, kSide);
    ReleaseDC(view, dc);
    std::vector<uint8_t> output(kSide * kSide * 4);
    if (colour)
        ConvertPixelsToDepth(bits, colours.data(), colour, block, output.data(), kSide * kSide);

    // A set bit lets the screen show through: each row one 32-bit word, pixel 0 in its top bit,
    // stored most significant byte first.
    uint8_t mask[kSide * 4] = {};
    for (int y = 0; y < kSide; ++y) {
        uint32_t word = 0;
        for (int x = 0; x < kSide; ++x)
            if (block[y * kSide + x] == 0) word |= 0x80000000u >> x;
        for (int b = 0; b < 4; ++b)
            mask[y * 4 + b] = uint8_t(word >> (24 - 8 * b));
    }
    // One plane of one bit per pixel: 32 rows of 4 bytes each.
    HBITMAP maskBitmap = CreateBitmap(kSide, kSide, 1, 1, mask);

    HCURSOR cursor = nullptr;
    if (colour && maskBitmap) {
        // FALSE makes a cursor rather than an icon. The hot spot passes through uint16_t, so -1
        // becomes 65535.
        const ICONINFO info{FALSE, DWORD(uint16_t(item->hotX)), DWORD(uint16_t(item->hotY)),
                            maskBitmap, colour};
        cursor = reinterpret_cast<HCURSOR>(CreateIconIndirect(&info));
    }
    // Both bitmaps are deleted whether or not a cursor was made, since CreateIconIndirect keeps
    // its own copies.
    if (colour) DeleteObject(colour);
    if (maskBitmap) DeleteObject(maskBitmap);
    return cursor;
}

void SetColourCursor(int16_t normalId, int16_t waitId) {
    // Under Win32s neither pointer changes.
    if (!g_engine || g_engine->WinVersion().IsWin32s()) return;
    // Clears run first, so an id of 0 restores the system pointer even when the other id fails.
    if (normalId == 0) Clear(false);
    if (waitId == 0) Clear(true);
    // A pointer that cannot be made leaves the current one in place.
    if (normalId != 0)
        if (HCURSOR made = MakeColourCursor(normalId)) Replace(made, false);
    if (waitId != 0)
        if (HCURSOR made = MakeColourCursor(waitId)) Replace(made, true);
}
