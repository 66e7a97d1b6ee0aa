// The flat calls on the current scene's hot spots. Each spot id is resolved like every engine
// resource id; a spot the scene does not have is left alone. Rectangles are scene-relative.
#pragma once

#include <cstdint>

#include "engine/graphics/spot.h"

// The current scene's spot of that id, or null when the scene has none.
CSpot* FindSceneSpot(int16_t spotId);
// The spot's click callback, called with the spot's item number.
void SetSpotCallback(int16_t spotId, SpotCallback callback);
// 0 keeps the spot's click callback from being called; any other value lets it be called.
void SetSpotValue(int16_t spotId, int16_t value);
// Erases the spot's picture, then shows the image in the spot unless its item number is 2.
void SetSpotImage(int16_t imageId, int16_t spotId);
void HideSpotImage(int16_t spotId);
// The spot's rectangle minus the scene origin (right and bottom exclusive); all 0 for a spot the
// scene does not have. Null outputs are skipped.
void GetSpotRect(int16_t spotId, int16_t* left, int16_t* top, int16_t* right, int16_t* bottom);
