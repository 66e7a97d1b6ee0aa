// A still picture painted into the background surface, where it stays: the renderer rebuilds
// dirty rectangles from the background, so a static costs nothing per frame. A static of mode 1
// keeps a private copy of the background under it, so that it can be erased without repainting
// the scene.
#pragma once

#include <cstdint>

#include "platform/afx/object.h"
#include "platform/win/geometry.h"
#include "platform/win/types.h"

class CDibG;
class CDibSurface;
class CSprite;

class CLumStatic : public CObject {
    DECLARE_DYNAMIC(CLumStatic)
public:
    // The mode that keeps a copy of the background.
    static constexpr int kSaveBackground = 1;

    CLumStatic() = default;
    ~CLumStatic() override;  // Release
    CLumStatic(const CLumStatic&) = delete;
    CLumStatic& operator=(const CLumStatic&) = delete;

    // The picture's hotspot goes to point. An id whose item number (id modulo 1000, as a signed
    // 16-bit number) is 2 gives no picture, as does one the image cache cannot supply. Mode 1
    // with a picture makes the private surface (not filled yet).
    void Init(POINT point, int32_t imageId, int mode);
    // Frees the private surface and the remap table.
    void Release();
    // Another picture at the same anchor point; nothing is drawn.
    void SetImage(int32_t imageId);
    // The picture at (x, y), clipped to clip and the screen, through the remap table if any.
    void Draw(CDibG* surface, const RECT& clip);
    // Copies the surface under the picture into the private surface (its on-surface part).
    void SaveBackground(CDibG* surface);
    // Puts the saved background back, marks it dirty and redraws the listed statics above that
    // overlap it (refreshing their own saved backgrounds first).
    void Erase(CDibG* surface);

    CSprite* GetImage() const { return m_image; }
    POINT GetPosition() const { return POINT{m_x, m_y}; }
    // The picture's rectangle on the screen; empty without a picture.
    RECT PictureRect() const;
    bool ContainsPoint(POINT point) const;
    // Whether the screen point lies on a non-zero pixel of the picture (loaded when needed).
    bool IsOpaqueAt(POINT point) const;
    bool Intersects(const RECT& rect) const;
    // Sets the flag of the cached image, so every user of the image sees it.
    void SetTransparent(bool transparent);

    int Mode() const { return m_mode; }
    int Slot() const { return m_slot; }
    void SetSlot(int slot) { m_slot = slot; }
    CDibSurface* PrivateSurface() const { return m_private; }
    // 256 entries (drawn index = table[picture index]) or null; owned by the static.
    BYTE* RemapTable() const { return m_remap; }
    void SetRemapTable(BYTE* table);
    // Recolours the static through a request (colour_remap.h: a count, then (from, to) pairs
    // relative to the engine's first free palette index, as long as its count says), or draws its
    // own colours again for null. The background and every static are then repainted; the
    // rectangle the dirty list covered and the static's own are marked dirty, and rendered at once
    // when update is non-zero.
    void SetRecolourTable(const uint8_t* request, int16_t update);

private:
    // The private surface's rectangle at (x, y), cut to the surface.
    RECT SavedRect(CDibG* surface) const;
    // Copies the part of the surface inside rect into the private surface.
    void SaveBackgroundPart(CDibG* surface, const RECT& rect);

    // Members in their fixed order.
    int32_t m_x = 0, m_y = 0;
    CSprite* m_image = nullptr;
    int32_t m_mode = 0;
    BYTE* m_remap = nullptr;
    CDibSurface* m_private = nullptr;
    int32_t m_slot = -1;
};
