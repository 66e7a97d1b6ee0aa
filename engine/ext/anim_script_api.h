// Further flat calls on animation objects: a whole instruction table at once, a sound, and a
// picture change with a move. Ids are engine resource ids, normalised as every flat call does;
// each call does nothing for a null object.
#pragma once

#include <cstdint>

#include "engine/graphics/anim_instr.h"

class CLumAnim;

// Appends the table's instructions (each operand resolved as usual); when the program then ends
// in a delay, an end follows, so that the delay is waited.
void AnimAppendInstrs(CLumAnim* anim, const InstrTableEntry* table);
// Appends the playing of the sound.
void AnimPlaySound(CLumAnim* anim, int16_t soundId);
// Appends the sound, queued behind what the object's channel plays.
void AnimQueueSound(CLumAnim* anim, int16_t soundId);
// Appends a wait while a channel plays: selector 0 is the object's own channel.
void AnimWaitSound(CLumAnim* anim, int16_t selector);
// Marks the object's picture for the next render: its pixels were changed in place.
void InvalidateAnim(CLumAnim* anim);
// Appends a picture change, a move by (dx, dy), the default delay and an end.
void AnimShowImageBy(CLumAnim* anim, int16_t imageId, int16_t dx, int16_t dy);
