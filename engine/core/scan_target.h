// The things the switch scanner highlights: one kind per sort of clickable object. A target only
// names its object (an anim, a spot id, a static's slot), so an object that has gone makes the
// target skipped and inert rather than dangling.
#pragma once

#include <cstdint>

#include "platform/afx/object.h"
#include "platform/win/geometry.h"

class CLumAnim;
class CText;

class CScanTarget : public CObject {
    DECLARE_DYNAMIC(CScanTarget)
public:
    // What GetKind answers.
    static constexpr int kAnim = 3;
    static constexpr int kSpot = 4;
    static constexpr int kStatic = 5;
    static constexpr int kText = 6;

    ~CScanTarget() override = default;

    // Whether the walk stops here; each kind adds the conditions of its object.
    virtual int IsEnabled() { return m_enabled; }
    // The highlight point in screen coordinates.
    virtual POINT GetPoint() = 0;
    // Acts as a click on the object.
    virtual void Activate() = 0;
    virtual int GetKind() = 0;
    // The anim or text box a target of that kind scans; null for the other kinds.
    virtual CLumAnim* ScannedAnim() const { return nullptr; }
    virtual CText* ScannedText() const { return nullptr; }

    void SetEnabled(int enabled) { m_enabled = enabled; }
    // The highlight is taken off the screen before the target acts.
    bool HidesHighlight() const { return m_hideHighlight == 1; }
    POINT Offset() const { return POINT{m_offsetX, m_offsetY}; }

protected:
    CScanTarget(int dx, int dy, int hide, int enabled)
        : m_enabled(enabled), m_hideHighlight(hide), m_offsetX(dx), m_offsetY(dy) {}

    // Members in their fixed order.
    int32_t m_enabled;
    int32_t m_hideHighlight;
    int32_t m_offsetX, m_offsetY;
};

// An animation object: highlighted at its picture's centre, activated through the scene's anim
// click callback.
class CScanTargetAnim : public CScanTarget {
    DECLARE_DYNAMIC(CScanTargetAnim)
public:
    CScanTargetAnim(CLumAnim* anim, int dx, int dy, int hide, int enabled)
        : CScanTarget(dx, dy, hide, enabled), m_anim(anim) {}

    int IsEnabled() override;
    POINT GetPoint() override;
    void Activate() override;
    int GetKind() override { return kAnim; }
    CLumAnim* ScannedAnim() const override { return m_anim; }

private:
    CLumAnim* m_anim;
};

// A hot spot of the scene, named by its normalised id: highlighted at the centre of its
// rectangle, activated with the spot's own action.
class CScanTargetSpot : public CScanTarget {
    DECLARE_DYNAMIC(CScanTargetSpot)
public:
    CScanTargetSpot(int32_t spotId, int dx, int dy, int hide, int enabled)
        : CScanTarget(dx, dy, hide, enabled), m_spotId(spotId) {}

    int IsEnabled() override;
    POINT GetPoint() override;
    void Activate() override;
    int GetKind() override { return kSpot; }

    int32_t SpotId() const { return m_spotId; }

private:
    int32_t m_spotId;
};

// The static in a slot of the engine's static list: highlighted at its picture's centre,
// activated through the scene's static click callback.
class CScanTargetStatic : public CScanTarget {
    DECLARE_DYNAMIC(CScanTargetStatic)
public:
    CScanTargetStatic(int staticSlot, int dx, int dy, int hide, int enabled)
        : CScanTarget(dx, dy, hide, enabled), m_staticSlot(staticSlot) {}

    // Enabled, a static in the slot, and a picture to it.
    int IsEnabled() override;
    // The picture's centre plus the offset; without a picture its position plus the offset;
    // (0, 0) for an empty slot.
    POINT GetPoint() override;
    // The scene's static click callback with the static and its picture's item number (2
    // without a picture); nothing for an empty slot.
    void Activate() override;
    int GetKind() override { return kStatic; }

    int StaticSlot() const { return m_staticSlot; }

private:
    int32_t m_staticSlot;
};
