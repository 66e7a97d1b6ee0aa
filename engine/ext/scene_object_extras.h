// Further calls on the scene's objects: every anim at once, the hot-spot list, and the outline
// that shows where a spot is (its "picture" to the child). Spot ids are resolved like every engine
// id; positions are scene-relative.
#pragma once

#include <cstdint>

// Deletes every anim of the scene.
void RemoveAllAnims();
// (Re)builds the scene's hot spots from the 'SP#' item of the id.
void LoadSpotList(int16_t id);
// Outlines the spot and switches the engine's spot drawing on.
void ShowSpotPicture(int16_t spotId);
void HideSpotPicture(int16_t spotId);
// The spot's top-left corner; nothing is written for a spot the scene does not have.
void GetSpotPos(int16_t spotId, int16_t* x, int16_t* y);
