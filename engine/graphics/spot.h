// A hot spot: an invisible clickable region of a scene, a rectangle optionally narrowed by a
// one-bit mask, loaded from its 'SPT' item. A click either takes the child to another scene or
// calls the click callback that activity code installed. A spot can also show a picture aligned
// inside its rectangle (as a static) and be outlined on screen.
//
// 'SPT' item, little-endian: left, top, right, bottom (signed 16-bit, scene coordinates), then an
// optional mask of (right - left + 1) x (bottom - top + 1) pixels: rows from the top, each
// (width + 7) / 8 bytes rounded up to an even count, the leftmost pixel in a byte's high bit, a
// set bit inside the spot. Items come from outside: a short item or a mask shorter than its rows
// is refused.
#pragma once

#include <cstdint>

#include "engine/core/res_item.h"
#include "platform/afx/gdi_objects.h"
#include "platform/win/geometry.h"

class CDibG;

// Called with the spot's item number (its id modulo 1000); the answer is not used.
using SpotCallback = int16_t (*)(int16_t item);

class CSpot : public CResItem {
    DECLARE_DYNAMIC(CSpot)
public:
    // Alignment bits of the spot's picture; none centres it.
    static constexpr int32_t kAlignLeft = 0x200;
    static constexpr int32_t kAlignRight = 0x100;
    static constexpr int32_t kAlignTop = 0x2;
    static constexpr int32_t kAlignBottom = 0x1;

    explicit CSpot(int32_t resourceId);
    // The picture is not erased here: the spot list is emptied after the statics on leaving.
    ~CSpot() override = default;
    CSpot(const CSpot&) = delete;
    CSpot& operator=(const CSpot&) = delete;

    void* GetData() override { return nullptr; }
    void SetData(void*) override {}
    int32_t GetTag() override;
    // Reads the item: the rectangle (moved by the scene origin) and the mask, which replaces any
    // earlier one. False when the item is missing or damaged or the mask cannot be made.
    bool Load() override;

    // In the rectangle (right and bottom exclusive) and, with a mask, on a set bit.
    bool HitTest(POINT point);
    // The spot's action without the hit test: with a scene number, leaves the current scene and
    // enters that one; otherwise the enabled callback. False when nothing happened. After true
    // the spot may no longer exist (a scene change deletes every spot).
    bool Act();
    // HitTest, then Act.
    bool OnClick(POINT point);

    // Shows the picture inside the rectangle as the alignment says, as a static of the background
    // surface that keeps what it covers. Nothing when the image cache cannot supply it.
    void ShowImage(int32_t imageId);
    // Erases the picture shown, if any.
    void HideImage();
    // A frame two pixels wide just outside the rectangle, in the palette index nearest to black;
    // pixels outside the surface are skipped.
    void DrawOutline(CDibG* surface);

    // Screen coordinates.
    RECT Rect() const { return RECT{m_left, m_top, m_right, m_bottom}; }
    int32_t Id() const { return m_resourceId; }
    // The number the callback is given: the id as a signed 16-bit value, modulo 1000.
    int16_t ItemNumber() const { return int16_t(int16_t(m_resourceId) % 1000); }
    bool HasMask() const { return m_mask.GetSafeHandle() != nullptr; }

    void SetCallback(SpotCallback callback) { m_callback = callback; }
    SpotCallback Callback() const { return m_callback; }
    void SetCallbackEnabled(int32_t enabled) { m_callbackEnabled = enabled; }
    bool CallbackEnabled() const { return m_callbackEnabled != 0; }
    // A scene to enter on a click instead of calling the callback; 0 for none.
    void SetScene(int32_t scene) { m_scene = scene; }
    int32_t Scene() const { return m_scene; }
    // Whether the renderer outlines the spot (while the engine's spot drawing is on). A change
    // marks the spot with its frame for the next render.
    void SetState(int32_t outline);
    bool Outlined() const { return m_outline != 0; }
    void SetAlignment(int32_t alignment) { m_alignment = alignment; }
    int32_t Alignment() const { return m_alignment; }
    // The static list slot of the picture shown, -1 for none.
    int32_t PictureSlot() const { return m_pictureSlot; }

private:
    // Members in their fixed order.
    int32_t m_left = 0, m_top = 0, m_right = 0, m_bottom = 0;
    CBitmap m_mask;
    SpotCallback m_callback = nullptr;
    int32_t m_scene = 0;
    int32_t m_outline = 0;
    int32_t m_callbackEnabled = 1;
    int32_t m_alignment = 0;
    int32_t m_pictureSlot = -1;
    // The mask's size, for bounds-checked reads.
    int32_t m_maskWidth = 0, m_maskHeight = 0;
};
