/*
 * Plays sounds through one remembered channel and waits on it, a click ending the wait. Play does
 * nothing before the runtime is ready, and as a timed event it yields to the base only once sound
 * has stopped.
 */
#include "lobby/runtime/sound_sequence.h"

#include "engine/core/engine_api.h"
#include "engine/sound/sound_api.h"
#include "lobby/runtime/runtime_ready.h"

bool SoundSequence::Playing() const {
    return m_channel > 0 && IsSoundPlaying(m_channel);
}

int16_t SoundSequence::Play(int16_t soundId) {
    if (!IsRuntimeReady()) return 0;
    // While the previous sound still plays, its channel is passed on; otherwise 0 is passed.
    m_channel = PlaySoundOnChannel(soundId, Playing() ? m_channel : int16_t(0));
    return m_channel;
}

int16_t SoundSequence::PlayAndWait() {
    while (Playing()) {
        if (PeekClick(1)) {
            Stop();
            return 1;
        }
        WaitTicks(0);
    }
    return 0;
}

void SoundSequence::Wait() {
    while (Playing())
        WaitTicks(0);
}

void SoundSequence::Stop() {
    if (Playing()) StopAllSounds();
}

int16_t SoundSequence::Fire() {
    return Playing() ? 0 : TimedEvent::Fire();
}
