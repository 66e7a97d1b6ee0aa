// The SDL backend's sound output: an SDL audio device opened for unsigned 8-bit mono at the rate
// asked (SDL converts to the device's own format), its callback draining the queued blocks in
// order and reporting each one done when it has taken the block's last byte. The device's buffer
// is kept small (kDeviceSamples, about 23 ms at 11025 Hz). The volume is a gain on the samples.
//
// While nothing plays the device rests: its callback, finding nothing to take, waits inside
// until a block comes instead of handing SDL silence 43 times a second, so SDL's audio thread
// sleeps (the sound server sees the stream run dry, as between sounds). A block queued on the
// resting device is taken at once, its first sample at the start of the device's next buffer.
//
// When no host device opens, output goes to a headless device that keeps nothing: it runs silent
// at the clock's pace, so programs see their buffers come back as if they had been heard.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "platform/backend/audio_out.h"
#include "platform/backend/headless/headless_audio.h"

namespace lumen::backend {

// The blocks an SDL device plays, in order, drained by its callback on SDL's audio thread.
class AudioBlockQueue {
public:
    void Push(const uint8_t* data, size_t size, uint64_t tag);
    void Clear();  // when it returns, no queued byte is read any more
    void SetPaused(bool paused);
    void SetGain(uint16_t gain);
    // Fills out with the next samples, after the gain; silence while paused or when the queue runs
    // dry. The tags of the blocks whose last byte was taken go to finished, in order; at most
    // finishedRoom blocks end in one call (the rest of out is then silence). Returns their count.
    // While resting is allowed, a call that finds nothing to take (nothing queued, or paused)
    // first waits until there is something.
    size_t Fill(uint8_t* out, size_t size, uint64_t* finished, size_t finishedRoom);
    // Once the device runs, its callback may rest. Before the device is closed (SDL waits for a
    // callback under way), resting ends: a resting Fill returns silence, and no later one rests.
    void AllowResting();
    void EndResting();
    // Whether a Fill is resting now.
    bool Resting();

private:
    struct Block {
        const uint8_t* data;
        size_t size;
        size_t taken;
        uint64_t tag;
    };

    bool NothingToTake() const { return m_paused || m_blocks.empty(); }

    std::mutex m_mutex;
    std::condition_variable m_wake;  // a resting Fill waits on it
    std::deque<Block> m_blocks;
    bool m_paused = false;
    uint16_t m_gain = 0xFFFF;
    bool m_mayRest = false;
    bool m_resting = false;
};

class SdlAudioOut final : public AudioOut {
public:
    static constexpr uint16_t kDeviceSamples = 256;

    SdlAudioOut();

    bool Present() override { return true; }
    OpenResult Open(uint32_t rate, DoneFunction done) override;
    void Close() override;
    void Queue(const uint8_t* data, size_t size, uint64_t tag) override;
    void SetPaused(bool paused) override;
    void Flush() override;
    void SetGain(uint16_t gain) override;
    bool PacedByClock() override { return m_silent.load(); }
    void AdvanceTo(uint64_t ms) override;
    uint64_t NextDueMs() override;

    // The device's callback: the next samples, and notices for the blocks that ended.
    void Fill(uint8_t* out, size_t size);

private:
    HeadlessAudioOut m_silentDevice{false};
    std::atomic<bool> m_silent{false};  // no host device: m_silentDevice does the work
    uint32_t m_device = 0;              // SDL_AudioDeviceID, 0 when none
    AudioBlockQueue m_blocks;
    DoneFunction m_done;  // set before the device starts, cleared after it stopped
};

}  // namespace lumen::backend
