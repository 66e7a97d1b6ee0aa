/*
 * Forwards flat activity calls to the engine's static list, anim list and scene spots. Each call
 * returns quietly when the engine or the object it looks up is missing; spot ids are resolved
 * inside FindSceneSpot and GetSpotRect.
 */
#include "engine/ext/object_calls.h"

#include "engine/core/engine_core.h"
#include "engine/core/spot_api.h"
#include "engine/graphics/lum_anim.h"
#include "engine/graphics/lum_anim_list.h"
#include "engine/graphics/lum_static.h"
#include "engine/graphics/spot.h"
#include "engine/graphics/static_list.h"

void RecolourObject(int16_t number, const uint8_t* request, int16_t update) {
    CStaticList* statics = g_engine ? g_engine->StaticList() : nullptr;
    if (number <= 0 || !statics) return;
    // Numbers start at 1, so number 1 is slot 0.
    if (CLumStatic* item = statics->GetStatic(number - 1)) item->SetRecolourTable(request, update);
}

void ClearAnimProgram(CLumAnim* anim) {
    if (!anim) return;
    // kAllAnims is a marker rather than an anim, so it is tested before any call is made through
    // the pointer.
    if (anim != kAllAnims) {
        anim->ClearProgram();
        return;
    }
    if (g_engine && g_engine->AnimList()) g_engine->AnimList()->ClearAllPrograms();
}

int16_t GetSpotLeft(int16_t spotId) {
    int16_t left = 0;
    GetSpotRect(spotId, &left, nullptr, nullptr, nullptr);
    return left;
}

int16_t GetSpotTop(int16_t spotId) {
    int16_t top = 0;
    GetSpotRect(spotId, nullptr, &top, nullptr, nullptr);
    return top;
}

void SetSpotAlign(int16_t spotId, int32_t flags) {
    if (CSpot* spot = FindSceneSpot(spotId)) spot->SetAlignment(flags);
}
