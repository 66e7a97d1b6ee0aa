// Sounds that a scene node plays one after another on one remembered channel: a sound played
// while the previous one still sounds waits its turn behind it.
#pragma once

#include <cstdint>

#include "lobby/runtime/timed_event.h"

class SoundSequence : public TimedEvent {
public:
    explicit SoundSequence(TimedEventTarget* target) : TimedEvent(target) {}

    // Plays the sound on the remembered channel while it still plays, else on the next free one,
    // and remembers and answers that channel. Before the runtime is ready nothing plays: 0.
    int16_t Play(int16_t soundId);
    // Waits (running ticks) for the channel to fall silent: 0; a click waiting meanwhile stops
    // every sound and answers 1.
    int16_t PlayAndWait();
    // Waits for the channel to fall silent, whatever comes.
    void Wait();
    // Stops every sound while the channel still plays.
    void Stop();
    // Finished when the channel has fallen silent: then the target's answer; else 0.
    int16_t Fire() override;

    int16_t Channel() const { return m_channel; }

private:
    bool Playing() const;

    int16_t m_channel = 0;  // 0: none
};
