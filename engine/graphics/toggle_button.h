// A two-state picture button along the bottom edge of the screen (Back, the second button,
// print): it shows its off picture in state 0 and its on picture otherwise, placed with the
// picture's hotspot at the button's point. A disabled button is neither drawn nor hit.
#pragma once

#include <cstdint>

#include "platform/win/geometry.h"

class CDibG;
class CDirtyRectList;
class CPaletteItem;
class CSprite;

class CToggleButton {
public:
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
    void RemapImages(CPaletteItem* from, CPaletteItem* to);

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
};
