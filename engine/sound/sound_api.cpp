/*
 * Flat sound calls over the engine core's sound manager. Each finds it through Manager, which is
 * null without g_engine, and then returns -1, 0 or false or does nothing. Ids pass through
 * NormaliseSoundId first, except in PlaySoundAndWait.
 */
#include "engine/sound/sound_api.h"

#include <cstdint>

#include "engine/core/engine_core.h"
#include "engine/sound/sound_manager.h"
#include "platform/win/wave_out.h"

namespace {

CSoundManager* Manager() {
    return g_engine ? &g_engine->SoundManager() : nullptr;
}

}  // namespace

int16_t NormaliseSoundId(int16_t id) {
    if (!g_engine) return id;
    // -32768 has no magnitude in 16 bits; it stays as it is and names no archive.
    if (id == INT16_MIN) return id;
    // E.g. -1234: 1234 is resolved to some R and -R is returned.
    const int16_t magnitude = g_engine->ResolveResourceId(int16_t(id < 0 ? -id : id));
    return id < 0 ? int16_t(-magnitude) : magnitude;
}

void StopAllSounds() {
    if (CSoundManager* m = Manager()) m->StopAll();
}

void KeepSoundLoaded(int16_t id) {
    if (CSoundManager* m = Manager()) m->SetKeepLoaded(NormaliseSoundId(id), 0);
}

int16_t PlaySoundOnChannel(int16_t id, int16_t channel) {
    CSoundManager* m = Manager();
    return m ? int16_t(m->Play(NormaliseSoundId(id), channel)) : int16_t(-1);
}

int16_t PlaySound(int16_t id) {
    // Channel 0 has the manager pick the next free channel.
    return PlaySoundOnChannel(id, 0);
}

void PreloadSound(int16_t id) {
    if (CSoundManager* m = Manager()) m->Preload(NormaliseSoundId(id));
}

void UnloadAllSounds() {
    if (CSoundManager* m = Manager()) m->UnloadAll();
}

bool CanRecordSound() {
    CSoundManager* m = Manager();
    return m && m->CanRecord() && g_engine->Settings().recordingAllowed != 0;
}

bool IsSoundPlaying(int16_t channel) {
    CSoundManager* m = Manager();
    return m && m->IsPlaying(channel);
}

uint32_t GetSoundMark(int16_t channel) {
    CSoundManager* m = Manager();
    return m ? m->Mark(channel) : 0;
}

bool IsSoundPlayingBefore(int16_t channel, uint32_t mark) {
    CSoundManager* m = Manager();
    return m && m->IsPlayingBefore(channel, mark);
}

void PlaySoundAndWait(int16_t id, int16_t volumePercent) {
    CSoundManager* m = Manager();
    if (!m) return;
    // The nested loop brackets the wait, since PlayAndWait dispatches messages itself until the
    // sound ends.
    g_engine->BeginNestedLoop();
    m->PlayAndWait(id, volumePercent);
    g_engine->EndNestedLoop();
}

bool HasVolumeControl() {
    // A failed query of the default device counts as no volume control.
    WAVEOUTCAPS caps{};
    return waveOutGetDevCaps(WAVE_MAPPER, &caps, sizeof caps) == MMSYSERR_NOERROR &&
           (caps.dwSupport & WAVECAPS_VOLUME) != 0;
}
