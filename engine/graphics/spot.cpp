/*
 * Loads a hot spot's rectangle and optional one-bit mask from its item, answers clicks by testing
 * a point against both and then switching scene or calling the callback, and manages the picture
 * and frame drawn for the spot. Load must run first: HitTest, ShowImage and DrawOutline all read
 * the rectangle it sets. Act may delete the spot, so OnClick does nothing after it. ShowImage and
 * HideImage pair up through m_pictureSlot. SetState only marks the frame dirty and leaves the
 * drawing to DrawOutline.
 */
#include "engine/graphics/spot.h"

#include "engine/core/engine_core.h"
#include "engine/core/res_mgr.h"
#include "engine/graphics/dib_g.h"
#include "engine/graphics/image_cache.h"
#include "engine/graphics/sprite.h"
#include "engine/graphics/static_list.h"
#include "platform/win/bitmaps.h"
#include "platform/win/blits.h"
#include "platform/win/device_context.h"
#include "platform/win/little_endian.h"

IMPLEMENT_DYNAMIC(CSpot, CResItem)

namespace {

// The item's header is four signed 16-bit values: left, top, right, bottom; any bytes after it are
// mask.
constexpr size_t kRectBytes = 8;

// The raw 16-bit value is reinterpreted as signed, so a stored 65535 reads as -1.
int16_t Short(const uint8_t* p) {
    return int16_t(lumen::ReadLe16(p));
}

// Mask rows are whole 16-bit words, as monochrome bitmap rows are.
int64_t MaskStride(int64_t width) {
    // Example: a width of 17 needs two words, so (17 + 15) / 16 * 2 = 4 bytes a row; a width of 16
    // gives 2.
    return (width + 15) / 16 * 2;
}

}  // namespace

CSpot::CSpot(int32_t resourceId) : CResItem(resourceId) {}

int32_t CSpot::GetTag() {
    return MakeResTag("SPT");
}

bool CSpot::Load() {
    ItemBytes bytes = ReadItemBytes();
    if (!bytes.data || bytes.size < kRectBytes) return false;
    const uint8_t* item = bytes.data.get();
    const int32_t left = Short(item), top = Short(item + 2);
    const int32_t right = Short(item + 4), bottom = Short(item + 6);
    const POINT origin = g_engine->SceneOrigin();
    // The sum is truncated to 16 bits, so a coordinate past that range wraps instead of growing.
    m_left = int16_t(left + origin.x);
    m_top = int16_t(top + origin.y);
    m_right = int16_t(right + origin.x);
    m_bottom = int16_t(bottom + origin.y);

    // The old mask is dropped before anything can fail, so a failed reload leaves a spot without a
    // mask rather than with an old one.
    m_mask.DeleteObject();
    m_maskWidth = m_maskHeight = 0;
    if (bytes.size == kRectBytes) return true;
    // The mask covers the item's rectangle with right and bottom included.
    const int64_t width = int64_t(right) - left + 1, height = int64_t(bottom) - top + 1;
    // Right before left, or bottom before top, refuses the item, though the rectangle is already
    // stored.
    if (width <= 0 || height <= 0) return false;
    // The size comes from the item's own values, not the origin-moved ones. Example: 10 x 3 pixels
    // need 2 * 3 = 6 bytes after the header; fewer refuse the item.
    if (int64_t(bytes.size - kRectBytes) < MaskStride(width) * height) return false;
    // The mask size is recorded only when the bitmap was made, so it stays 0 x 0 otherwise.
    if (!m_mask.CreateBitmap(int(width), int(height), 1, 1, item + kRectBytes)) return false;
    m_maskWidth = int32_t(width);
    m_maskHeight = int32_t(height);
    return true;
}

bool CSpot::HitTest(POINT point) {
    // Right and bottom are exclusive here, so a point at x == m_right misses even though the mask
    // has a column there.
    if (point.x < m_left || point.x >= m_right || point.y < m_top || point.y >= m_bottom)
        return false;
    if (!HasMask()) return true;
    const int64_t x = int64_t(point.x) - m_left, y = int64_t(point.y) - m_top;
    // Never past the mask, whatever the rectangle.
    if (x >= m_maskWidth || y >= m_maskHeight) return false;
    // A memory DC is compatible with the screen whichever DC it is made from.
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) return false;
    // When selecting fails, colour stays CLR_INVALID and the point counts as a miss; the old
    // object is put back before the DC is deleted.
    HGDIOBJ previous = SelectObject(dc, m_mask.GetSafeHandle());
    COLORREF colour = CLR_INVALID;
    if (previous) {
        colour = GetPixel(dc, int(x), int(y));
        SelectObject(dc, previous);
    }
    DeleteDC(dc);
    // A set bit reads as white.
    return colour != CLR_INVALID && colour != RGB(0, 0, 0);
}

bool CSpot::Act() {
    CEngineCore* engine = g_engine;
    // A scene number wins over the callback.
    if (m_scene != 0) {
        if (!engine) return false;
        // Leaving deletes every spot, this one too: nothing of it is used afterwards.
        const int scene = m_scene;
        engine->LeaveScene(true);
        engine->GoToScene(scene, true);
        return true;
    }
    // The callback runs only when it is both set and enabled; otherwise Act reports that nothing
    // happened.
    if (m_callback && m_callbackEnabled) {
        // The callback may change the scene and so delete this spot.
        const SpotCallback callback = m_callback;
        // Example: resource id 12345 gives item 345.
        const int16_t item = ItemNumber();
        callback(item);
        return true;
    }
    return false;
}

bool CSpot::OnClick(POINT point) {
    // && keeps the order: Act runs only after a hit.
    return HitTest(point) && Act();
}

void CSpot::ShowImage(int32_t imageId) {
    // Without the engine, its image cache or its static list, nothing is shown and m_pictureSlot
    // keeps its old value.
    if (!g_engine || !g_engine->ImageCache() || !g_engine->StaticList()) return;
    CSprite* image = g_engine->ImageCache()->Get(imageId, 1);
    if (!image) return;
    const int32_t w = image->Width(), h = image->Height();
    int32_t x, y;
    // Right wins over left and bottom over top when both bits are set. Example of centring: left
    // 100, right 200, width 40 gives x = 50 + 100 - 20 = 130.
    if (m_alignment & kAlignRight)
        x = m_right - w;
    else if (m_alignment & kAlignLeft)
        x = m_left;
    else
        x = (m_right - m_left) / 2 + m_left - w / 2;
    if (m_alignment & kAlignBottom)
        y = m_bottom - h;
    else if (m_alignment & kAlignTop)
        y = m_top;
    else
        y = (m_bottom - m_top) / 2 + m_top - h / 2;
    // A static that keeps the background under it, so that HideImage can erase it.
    m_pictureSlot = g_engine->StaticList()->AddStatic(&g_engine->BackgroundSurface(), POINT{x, y},
                                                      imageId, 1, true);
}

void CSpot::HideImage() {
    if (m_pictureSlot < 0) return;
    if (g_engine && g_engine->StaticList())
        g_engine->StaticList()->RemoveStatic(m_pictureSlot, &g_engine->BackgroundSurface());
    // The slot is forgotten even when the list is unavailable, so a second call does nothing.
    m_pictureSlot = -1;
}

void CSpot::SetState(int32_t outline) {
    // Only a real change, with an engine present, marks the frame dirty; the value is stored in
    // every case.
    if (outline != m_outline && g_engine) {
        // The frame lies two pixels outside the rectangle, and must go when it is hidden.
        const RECT framed{m_left - 2, m_top - 2, m_right + 2, m_bottom + 2};
        g_engine->AddDirtyRect(&framed);
    }
    m_outline = outline;
}

void CSpot::DrawOutline(CDibG* surface) {
    if (!surface || !g_engine || !surface->IsValid()) return;
    // A negative index means no colour is available, and nothing is drawn.
    const int colour = g_engine->ColourCodeToIndex(0, 10, 245);
    if (colour < 0) return;
    const int64_t width = surface->GetWidth(), height = surface->GetHeight();
    // Every pixel goes through put, which drops points off the surface, so a spot near an edge
    // gets a partial frame.
    auto put = [&](int64_t x, int64_t y) {
        if (x >= 0 && x < width && y >= 0 && y < height)
            surface->SetPixelAt(int(x), int(y), BYTE(colour));
    };
    auto row = [&](int64_t y, int64_t from, int64_t to) {
        if (y < 0 || y >= height) return;
        for (int64_t x = from < 0 ? 0 : from; x <= to && x < width; ++x)
            put(x, y);
    };
    const int64_t left = m_left, top = m_top, right = m_right, bottom = m_bottom;
    // The outer rows span left - 2 to right + 1 and the inner rows left - 1 to right, matching the
    // side columns left - 2, left - 1, right and right + 1 drawn below.
    row(top - 2, left - 2, right + 1);
    row(bottom + 1, left - 2, right + 1);
    row(top - 1, left - 1, right);
    row(bottom, left - 1, right);
    // The sides cover rows top - 1 to bottom, the rows between the outer lines, starting no higher
    // than row 0.
    for (int64_t y = (top - 1 < 0 ? 0 : top - 1); y <= bottom && y < height; ++y) {
        put(left - 2, y);
        put(left - 1, y);
        put(right, y);
        put(right + 1, y);
    }
}
