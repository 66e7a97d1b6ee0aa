/*
 * Thin wrappers that look up a spot in the engine's spot list by its resolved id and pass the call
 * on to it. When there is no engine, no spot list or no such spot, each does nothing, and
 * GetSpotRect reports zeros.
 */
#include "engine/core/spot_api.h"

#include "engine/core/engine_core.h"
#include "engine/graphics/spot_list.h"

namespace {

// Stores the low 16 bits, and skips a null pointer.
void Put(int16_t* out, int32_t value) {
    if (out) *out = int16_t(value);
}

}  // namespace

CSpot* FindSceneSpot(int16_t spotId) {
    if (!g_engine || !g_engine->SpotList()) return nullptr;
    return g_engine->SpotList()->FindById(g_engine->ResolveResourceId(spotId));
}

void SetSpotCallback(int16_t spotId, SpotCallback callback) {
    if (CSpot* spot = FindSceneSpot(spotId)) spot->SetCallback(callback);
}

void SetSpotValue(int16_t spotId, int16_t value) {
    if (CSpot* spot = FindSceneSpot(spotId)) spot->SetCallbackEnabled(value);
}

void SetSpotImage(int16_t imageId, int16_t spotId) {
    CSpot* spot = FindSceneSpot(spotId);
    if (!spot) return;
    spot->HideImage();
    const int16_t image = g_engine->ResolveResourceId(imageId);
    // The test is on the resolved id: 3002 only erases the picture, while 3005 erases it and then
    // shows image 3005.
    if (image % 1000 != 2) spot->ShowImage(image);
}

void HideSpotImage(int16_t spotId) {
    if (CSpot* spot = FindSceneSpot(spotId)) spot->HideImage();
}

void GetSpotRect(int16_t spotId, int16_t* left, int16_t* top, int16_t* right, int16_t* bottom) {
    RECT rect{0, 0, 0, 0};
    POINT origin{0, 0};
    if (CSpot* spot = FindSceneSpot(spotId)) {
        rect = spot->Rect();
        // The origin is read only for a spot that was found, so a missing spot yields zeros, not a
        // negative origin.
        origin = g_engine->SceneOrigin();
    }
    Put(left, rect.left - origin.x);
    Put(top, rect.top - origin.y);
    Put(right, rect.right - origin.x);
    Put(bottom, rect.bottom - origin.y);
}
