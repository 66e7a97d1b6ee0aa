/*
 * Plays a list of narration sounds while driving a talker's pictures from 'CUE' timing lists.
 * PlayNarration preloads the sounds, sleeps while IsSoundPlaying(-1) answers true and flushes
 * queued input. It then plays each sound on channel 0 and runs a reduced tick loop. Each tick
 * checks for a click or a handed-on message, shows the next cue's picture once its time has come,
 * animates, ticks the scene and steps the scanner. Rest ends the talker's script and sets the rest
 * picture. BeginBusy and EndBusy enclose the whole call when it is not interruptible.
 */
#include "engine/ext/narration.h"

#include "engine/core/anim_api.h"
#include "engine/core/engine_api.h"
#include "engine/core/engine_core.h"
#include "engine/core/scanner.h"
#include "engine/ext/cue_list.h"
#include "engine/graphics/lum_anim.h"
#include "engine/graphics/lum_anim_list.h"
#include "engine/sound/sound_api.h"

namespace {

// The end of a sound timed by its own list, or of narration timed as a whole: the talker's
// queued picture changes are dropped and it shows its rest picture, the last entry of the list
// (of restId's list instead when given).
void Rest(CLumAnim* talker, CCueList& cues, int16_t restId) {
    // Queued changes are dropped before the rest picture is set, so none of them can overwrite it.
    StopAnim(talker);
    // Loads restId's list in place of the current one, not for playing, so no pictures are cached.
    if (restId) cues.Load(restId, false);
    if (!cues.Empty()) {
        AnimSetImage(talker, cues.Last().imageId);
        cues.Free();
    }
    WaitAnimDone(talker);
}

// The last sound of a list ended by 0.
int16_t LastSound(const int16_t* sounds) {
    int16_t last = 0;
    // An empty list gives 0.
    for (; *sounds; ++sounds)
        last = *sounds;
    return last;
}

}  // namespace

void StopAnim(CLumAnim* anim) {
    if (!anim) return;
    // kAllAnims finishes every anim on the engine's list, when there is one.
    if (anim == kAllAnims) {
        if (CLumAnimList* anims = g_engine ? g_engine->AnimList() : nullptr) anims->FinishAll();
        return;
    }
    anim->Finish();
}

int16_t PlayNarration(CLumAnim* talker, int16_t interruptible, int16_t clickRemoval,
                      int16_t* channel, const int16_t* sounds) {
    if (!g_engine || !sounds) return 0;
    int16_t result = 0;
    if (!interruptible) BeginBusy();
    // A leading -1 selects timing as a whole, and the marker itself is never played.
    const bool asWhole = sounds[0] == -1;
    const int16_t* first = asWhole ? sounds + 1 : sounds;
    for (const int16_t* s = first; *s; ++s)
        PreloadSound(*s);
    while (IsSoundPlaying(-1))
        g_engine->SleepUntilNextTick();
    FlushInput(0xFFFF);

    CCueList cues;
    size_t next = 0;
    uint32_t start = 0;
    // The loop ends at the 0, or as soon as result becomes 1.
    for (const int16_t* s = first; *s && result == 0; ++s) {
        // Timed as a whole, the list and the start are taken only at the first sound, so later
        // sounds keep counting from it.
        if (!asWhole || s == first) {
            cues.Load(*s, true);
            next = 0;
            start = GetTicks();
        }
        const int16_t playing = PlaySoundOnChannel(*s, 0);
        if (channel) *channel = playing;
        // A channel below 1 skips the wait and goes straight to the rest.
        while (playing >= 1 && IsSoundPlaying(playing)) {
            if (interruptible && PeekClick(clickRemoval)) {
                StopAllSounds();
                result = 1;
                break;
            }
            if (g_engine->HandOnWaitMessage()) {
                result = 1;
                break;
            }
            // At most one cue is taken per tick. The difference is taken unsigned, then read as
            // signed. For example, an entry at 90 ticks fires once 90 ticks have passed since
            // start.
            if (next < cues.Count() && int32_t(GetTicks() - start) >= cues.At(next).ticks) {
                AnimSetImage(talker, cues.At(next).imageId);
                ++next;
            }
            g_engine->AnimateFrame();
            g_engine->TickScene();
            if (CScanner* scanner = g_engine->Scanner(); scanner && scanner->IsActive())
                scanner->Step();
            g_engine->SleepUntilNextTick();
        }
        // Cut short with sounds still left, the rest picture comes from the list of the last
        // sound; otherwise it comes from the current list.
        if (!asWhole) Rest(talker, cues, result && s[1] ? LastSound(s) : 0);
    }
    if (asWhole) Rest(talker, cues, 0);
    if (!interruptible) EndBusy();
    return result;
}
