// The flat calls with which activity code declares what the switch scanner visits, usually when a
// scene starts. Each add call takes a slot: -1 lists a new target after the others, a slot an
// earlier call answered replaces the target held there. It answers the slot, or -1 when all 100
// are used (the target is not kept). (dx, dy) moves the highlight from the object's centre; hide 1
// takes the highlight off the screen before the object acts; enabled 0 makes the scanner pass it
// over.
#pragma once

#include <cstdint>

class CLumAnim;

// Removes every target.
void ClearScanTargets();
// Targets the animation object.
int16_t AddScanTargetAnim(int16_t slot, CLumAnim* anim, int16_t dx, int16_t dy, int16_t hide,
                          int16_t enabled);
// Targets the scene's hot spot of that id.
int16_t AddScanTargetSpot(int16_t slot, int16_t spotId, int16_t dx, int16_t dy, int16_t hide,
                          int16_t enabled);
// Targets the static of that number (the 1-based number AddStaticAt answers).
int16_t AddScanTargetStatic(int16_t slot, int16_t staticNumber, int16_t dx, int16_t dy,
                            int16_t hide, int16_t enabled);
