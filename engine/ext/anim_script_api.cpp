/*
 * Flat calls that append instructions to an animation object's program. Each resource id goes
 * through Resolve, and the sound calls share AddSoundInstr.
 */
#include "engine/ext/anim_script_api.h"

#include "engine/core/engine_api.h"
#include "engine/core/engine_core.h"
#include "engine/graphics/lum_anim.h"

namespace {

int16_t Resolve(int16_t id) {
    // Without an engine the id is used as given, unresolved.
    return g_engine ? g_engine->ResolveResourceId(id) : id;
}

// A null object is left alone before the id is resolved, so no archive is opened for it.
void AddSoundInstr(CLumAnim* anim, int16_t opcode, int16_t id) {
    if (anim) anim->AddInstr(opcode, Resolve(id));
}

}  // namespace

void AnimAppendInstrs(CLumAnim* anim, const InstrTableEntry* table) {
    if (!anim) return;
    anim->AddInstrs(table);
    // Only the last instruction is checked, so a delay earlier in the table gets no end after it.
    const CAnimInstr* last = anim->GetLastInstr();
    if (last && last->opcode == OpDelay) anim->AddInstr(OpEnd, 0);
}

void AnimPlaySound(CLumAnim* anim, int16_t soundId) {
    AddSoundInstr(anim, OpPlaySound, soundId);
}

void AnimQueueSound(CLumAnim* anim, int16_t soundId) {
    AddSoundInstr(anim, OpQueueSound, soundId);
}

void AnimWaitSound(CLumAnim* anim, int16_t selector) {
    AddSoundInstr(anim, OpWaitSound, selector);
}

void AnimShowImageBy(CLumAnim* anim, int16_t imageId, int16_t dx, int16_t dy) {
    if (!anim) return;
    anim->AddInstr(OpShowImage, Resolve(imageId));
    anim->AddInstrXY(OpMoveBy, dx, dy);
    // The default delay from GetAnimDelay is narrowed to a 16-bit operand.
    anim->AddInstr(OpDelay, uint16_t(GetAnimDelay()));
    anim->AddInstr(OpEnd, 0);
}

void InvalidateAnim(CLumAnim* anim) {
    if (anim) anim->Invalidate();
}
