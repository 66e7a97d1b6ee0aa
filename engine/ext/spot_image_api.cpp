/*
 * Reads which image the static in a spot's picture slot shows, answered as an item number.
 */
#include "engine/ext/spot_image_api.h"

#include "engine/core/engine_core.h"
#include "engine/core/spot_api.h"
#include "engine/graphics/lum_static.h"
#include "engine/graphics/sprite.h"
#include "engine/graphics/static_list.h"

int16_t GetSpotImage(int16_t spotId) {
    const CSpot* spot = FindSceneSpot(spotId);
    if (!spot || spot->PictureSlot() < 0 || !g_engine->StaticList()) return 0;
    const CLumStatic* picture = g_engine->StaticList()->GetStatic(spot->PictureSlot());
    if (!picture) return 0;
    if (!picture->GetImage()) return 2;
    // The id is narrowed to 16 bits before %, which keeps the sign: 1005 gives 5 and -1005 gives
    // -5.
    return int16_t(int16_t(picture->GetImage()->ResourceId()) % 1000);
}
