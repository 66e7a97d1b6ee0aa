// A two-state picture button along the bottom edge of the screen (Back, the second button,
// print): it shows its off picture in state 0 and its on picture otherwise, placed with the
// picture's hotspot at the button's point. A disabled button is neither drawn nor hit.
//
// The pictures come from archive 0, drawn in its palette; each scene has them recoloured for its
// own. The recolouring goes into copies the button owns, always made from the pictures as the
// archive has them: the cached pictures are never changed, so a purge that reloads them, or a
// scene that does not set the button up, cannot make a picture be recoloured twice.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/win/geometry.h"

class CDibG;
class CDirtyRectList;
class CPaletteItem;
class CSprite;

class CToggleButton {
public:
    CToggleButton();
    ~CToggleButton();

    // Takes both pictures from the image cache (ids as given) and makes them opaque.
    void Init(POINT point, int state, int32_t offImageId, int32_t onImageId, int enabled);
    // Leaving a scene: nothing is redrawn.
    void Disable() { m_enabled = 0; }
    void SetEnabled(int enabled);
    // Marks the rectangle of the picture of the current state dirty.
    void Invalidate();
    void Toggle();
    // Marks the old picture's area and the new one's.
    void SetState(int state);
    // Draws the picture shown where the dirty list touches it.
    void Draw(CDibG* surface, CDirtyRectList* dirty);
    // Inside the rectangle of the picture shown; transparent pixels count.
    bool HitTest(POINT point) const;
    // From here on the button draws copies of its pictures mapped from one palette's colours to
    // the nearest of the other's.
    void RemapImages(CPaletteItem* from, CPaletteItem* to);
    // Drops the recoloured copies: the button draws its pictures as the archive has them.
    void RestoreImages();

    POINT Point() const { return POINT{m_x, m_y}; }
    int State() const { return m_state; }
    bool IsEnabled() const { return m_enabled != 0; }
    CSprite* OffImage() const { return m_off; }
    CSprite* OnImage() const { return m_on; }

private:
    // The picture of the current state (off in state 0 when there is one), or null.
    CSprite* Shown() const;
    // The picture's rectangle with its hotspot at the button's point.
    RECT PlacedRect(const CSprite* image) const;

    // Members in their fixed order.
    int32_t m_x = 0, m_y = 0;
    int32_t m_state = 0;
    CSprite* m_off = nullptr;
    CSprite* m_on = nullptr;
    int32_t m_enabled = 0;
    // The recoloured copies of the off and on pictures, or null.
    std::unique_ptr<CSprite> m_offDrawn;
    std::unique_ptr<CSprite> m_onDrawn;
};
