// Flat calls on the scene's objects first needed by the later activities: recolouring a static,
// clearing animation programs, a hot spot's corner and the alignment of its picture. Spot ids are
// resolved like every engine resource id; positions are scene-relative.
#pragma once

#include <cstdint>

#include "engine/core/anim_api.h"

// Recolours static number n (its slot plus one) through request (CLumStatic::SetRecolourTable),
// or gives it its own colours again for null; n <= 0 does nothing.
void RecolourObject(int16_t number, const uint8_t* request, int16_t update);
// Deletes the anim's program (kAllAnims: every anim's); null does nothing. Pictures and
// positions stay.
void ClearAnimProgram(CLumAnim* anim);
// The spot rectangle's left or top edge, scene-relative; 0 for a spot the scene does not have.
int16_t GetSpotLeft(int16_t spotId);
int16_t GetSpotTop(int16_t spotId);
// The placement of a picture shown in the spot (CSpot's kAlign* bits); nothing for a spot the
// scene does not have.
void SetSpotAlign(int16_t spotId, int32_t flags);
