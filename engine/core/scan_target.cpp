/*
 * Three kinds of scanner target. A static is looked up by its slot in the engine's static list,
 * and a hot spot by id in the spot list, on each call; an animation is held by pointer. IsEnabled
 * answers 1 only for an enabled target whose object is found and has an image, or for a spot, has
 * its callback on. GetPoint gives the object's centre moved by the offsets, or (0, 0) when the
 * object is not found. Activate hands the object to the current scene table's click callback, or
 * runs the spot's own action.
 */
#include "engine/core/scan_target.h"

#include "engine/core/engine_core.h"
#include "engine/core/scene_table.h"
#include "engine/graphics/lum_anim.h"
#include "engine/graphics/lum_static.h"
#include "engine/graphics/spot.h"
#include "engine/graphics/spot_list.h"
#include "engine/graphics/sprite.h"
#include "engine/graphics/static_list.h"

IMPLEMENT_DYNAMIC(CScanTarget, CObject)
IMPLEMENT_DYNAMIC(CScanTargetStatic, CScanTarget)

namespace {

CLumStatic* StaticInSlot(int slot) {
    CStaticList* list = g_engine ? g_engine->StaticList() : nullptr;
    return list ? list->GetStatic(slot) : nullptr;
}

}  // namespace

int CScanTargetStatic::IsEnabled() {
    const CLumStatic* item = StaticInSlot(m_staticSlot);
    // A static that has no image counts as not there, so the scanner passes over it.
    return m_enabled && item && item->GetImage() ? 1 : 0;
}

POINT CScanTargetStatic::GetPoint() {
    const CLumStatic* item = StaticInSlot(m_staticSlot);
    if (!item) return POINT{0, 0};
    POINT point = item->GetPosition();
    if (const CSprite* image = item->GetImage()) {
        // The position is taken as the image's top-left corner: a 40x30 image at (100, 50) gives
        // the centre (120, 65) before the offsets are added.
        point.x += image->Width() / 2;
        point.y += image->Height() / 2;
    }
    return POINT{point.x + m_offsetX, point.y + m_offsetY};
}

void CScanTargetStatic::Activate() {
    CLumStatic* item = StaticInSlot(m_staticSlot);
    SceneTable* table = g_engine ? g_engine->CurrentSceneTable() : nullptr;
    if (!item || !table || !table->onStaticClick) return;
    const CSprite* image = item->GetImage();
    // The item number as the click road gives it: the signed 16-bit id's remainder.
    const int16_t number = image ? int16_t(int16_t(image->ResourceId()) % 1000) : int16_t(2);
    // The callback may remove this target (the scanner keeps it alive until it returns); nothing
    // of this object is used afterwards.
    table->onStaticClick(item, number);
}

IMPLEMENT_DYNAMIC(CScanTargetSpot, CScanTarget)

namespace {

CSpot* SpotOf(int32_t id) {
    CSpotList* spots = g_engine ? g_engine->SpotList() : nullptr;
    return spots ? spots->FindById(id) : nullptr;
}

}  // namespace

int CScanTargetSpot::IsEnabled() {
    CSpot* spot = SpotOf(m_spotId);
    return m_enabled && spot && spot->CallbackEnabled() ? 1 : 0;
}

POINT CScanTargetSpot::GetPoint() {
    CSpot* spot = SpotOf(m_spotId);
    if (!spot) return POINT{0, 0};
    const RECT r = spot->Rect();
    // Integer halves of the rectangle: left 10 and right 31 give x = 10 + 21/2 = 20, rounding
    // down.
    return POINT{r.left + (r.right - r.left) / 2 + m_offsetX,
                 r.top + (r.bottom - r.top) / 2 + m_offsetY};
}

void CScanTargetSpot::Activate() {
    // The spot's action may leave the scene, deleting the spot and this target's table.
    if (CSpot* spot = SpotOf(m_spotId)) spot->Act();
}

IMPLEMENT_DYNAMIC(CScanTargetAnim, CScanTarget)

int CScanTargetAnim::IsEnabled() {
    return m_enabled && m_anim && m_anim->GetImage() ? 1 : 0;
}

POINT CScanTargetAnim::GetPoint() {
    if (!m_anim) return POINT{0, 0};
    const POINT at = m_anim->GetPosition();
    const CSprite* image = m_anim->GetImage();
    if (!image) return at;
    // The animation's position is treated as its hotspot's place, so the hotspot is subtracted to
    // reach the image's corner before half the size is added.
    return POINT{at.x + image->Width() / 2 - image->HotspotX() + m_offsetX,
                 at.y + image->Height() / 2 - image->HotspotY() + m_offsetY};
}

void CScanTargetAnim::Activate() {
    SceneTable* table = g_engine ? g_engine->CurrentSceneTable() : nullptr;
    if (!m_anim || !table || !table->onAnimClick) return;
    const CSprite* image = m_anim->GetImage();
    // The same numbering as the static's click, but taken from the animation's image id rather
    // than from its sprite's resource id.
    const int16_t number = image ? int16_t(int16_t(m_anim->GetImageId()) % 1000) : int16_t(2);
    table->onAnimClick(m_anim, number);
}
