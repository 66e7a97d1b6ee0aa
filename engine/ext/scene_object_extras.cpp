/*
 * Forwards further scene-object calls to the engine's anim list and spot list, resolving ids
 * first. Each call does nothing when the engine, the list or the spot is missing.
 */
#include "engine/ext/scene_object_extras.h"

#include "engine/core/engine_core.h"
#include "engine/graphics/lum_anim_list.h"
#include "engine/graphics/spot.h"
#include "engine/graphics/spot_list.h"

namespace {

CSpot* SpotOf(int16_t id) {
    CSpotList* spots = g_engine ? g_engine->SpotList() : nullptr;
    return spots ? spots->FindById(g_engine->ResolveResourceId(id)) : nullptr;
}

}  // namespace

void RemoveAllAnims() {
    if (CLumAnimList* anims = g_engine ? g_engine->AnimList() : nullptr) anims->RemoveAll();
}

void LoadSpotList(int16_t id) {
    if (CSpotList* spots = g_engine ? g_engine->SpotList() : nullptr)
        spots->Load(g_engine->ResolveResourceId(id));
}

void ShowSpotPicture(int16_t spotId) {
    if (CSpot* spot = SpotOf(spotId)) {
        // Only showing touches the engine's spot drawing; hiding leaves it as it is.
        spot->SetState(1);
        g_engine->SetSpotDrawing(true);
    }
}

void HideSpotPicture(int16_t spotId) {
    if (CSpot* spot = SpotOf(spotId)) spot->SetState(0);
}

void GetSpotPos(int16_t spotId, int16_t* x, int16_t* y) {
    CSpot* spot = SpotOf(spotId);
    if (!spot) return;
    // Spot rectangles are in view coordinates, so subtracting the scene origin gives
    // scene-relative positions.
    const POINT origin = g_engine->SceneOrigin();
    if (x) *x = int16_t(spot->Rect().left - origin.x);
    if (y) *y = int16_t(spot->Rect().top - origin.y);
}
