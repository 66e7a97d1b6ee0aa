#include "engine/sound/sound_api.h"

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
    const bool reversed = id < 0;
    int magnitude = reversed ? -int(id) : int(id);
    if (magnitude >= 1000) {
        const int digit = magnitude / 1000;
        CResMgr* archive = digit <= 9 ? g_engine->GetResourceFile(int16_t(magnitude)) : nullptr;
        if (archive && !archive->IsOpen()) g_engine->OpenResourceFile(digit, true);
    } else {
        // Every local id belongs to the current scene while the local-id limit is at its default
        // of 1000, the only limit the engine sets so far.
        magnitude += g_engine->CurrentScene() * 1000;
    }
    // -32768 has no magnitude in 16 bits; it stays as it is and names no archive.
    if (magnitude > 0x7FFF) return id;
    return int16_t(reversed ? -magnitude : magnitude);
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
    return PlaySoundOnChannel(id, 0);
}

void PreloadSound(int16_t id) {
    if (CSoundManager* m = Manager()) m->Preload(NormaliseSoundId(id));
}

void UnloadAllSounds() {
    if (CSoundManager* m = Manager()) m->UnloadAll();
}

bool CanRecordSound() {
    // The grown-ups' recording-allowed setting joins this once a recording device is offered.
    CSoundManager* m = Manager();
    return m && m->CanRecord();
}

bool IsSoundPlaying(int16_t channel) {
    CSoundManager* m = Manager();
    return m && m->IsPlaying(channel);
}

void PlaySoundAndWait(int16_t id, int16_t volumePercent) {
    if (CSoundManager* m = Manager()) m->PlayAndWait(id, volumePercent);
}

bool HasVolumeControl() {
    WAVEOUTCAPS caps{};
    return waveOutGetDevCaps(WAVE_MAPPER, &caps, sizeof caps) == MMSYSERR_NOERROR &&
           (caps.dwSupport & WAVECAPS_VOLUME) != 0;
}
