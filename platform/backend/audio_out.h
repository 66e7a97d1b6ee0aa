// The host's sound output as the platform's wave-out device uses it: one stream of unsigned 8-bit
// mono samples (128 is silence) at the rate asked on opening, fed with blocks of the program's
// memory that are played in the order they were queued.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace lumen::backend {

class AudioOut {
public:
    enum class OpenResult { Ok, Missing, Busy };

    // Told that the block queued with tag has been played to its last byte. Called on the
    // device's own thread (or on the thread that paces it) with no lock of the device held, so it
    // may take locks of its own; never for a block dropped by Flush or Close, except that a notice
    // already under way when Flush runs may still arrive (the receiver ignores tags it no longer
    // holds).
    using DoneFunction = std::function<void(uint64_t tag)>;

    virtual ~AudioOut() = default;

    // Whether the host has a device at all (it may still be busy).
    virtual bool Present() = 0;
    virtual OpenResult Open(uint32_t rate, DoneFunction done) = 0;
    // Drops what is queued without notices and releases the device. When it returns, the device
    // reads no queued memory and no notice is under way: the caller must not hold a lock that the
    // done function takes.
    virtual void Close() = 0;
    // Plays size bytes at data after what is queued; data stays valid until done or dropped.
    virtual void Queue(const uint8_t* data, size_t size, uint64_t tag) = 0;
    // While paused the device takes no bytes; time still passes.
    virtual void SetPaused(bool paused) = 0;
    // Drops everything queued; when it returns the device reads none of that memory any more.
    virtual void Flush() = 0;
    // The volume from 0 (silent) to 0xFFFF (as written), applied to the samples as they are
    // played: the host's own mixer is never changed.
    virtual void SetGain(uint16_t gain) = 0;

    // A device that plays at the pace of the platform's clock instead of a sound card's (the
    // headless one; SDL's when the host has no sound device). The platform's timer thread moves
    // it: AdvanceTo plays what the time up to ms takes, NextDueMs is the clock time at which the
    // block being played ends (0 when nothing is playing).
    virtual bool PacedByClock() { return false; }
    virtual void AdvanceTo(uint64_t /*ms*/) {}
    virtual uint64_t NextDueMs() { return 0; }
};

// A sample as played at gain: its distance from silence scaled by gain / 0xFFFF, truncated
// towards silence.
inline uint8_t ApplyGain(uint8_t sample, uint16_t gain) {
    if (gain == 0xFFFF) return sample;
    int scaled = (int(sample) - 128) * int(gain) / 0xFFFF;
    return static_cast<uint8_t>(128 + scaled);
}

}  // namespace lumen::backend
