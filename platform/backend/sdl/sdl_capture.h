// The SDL backend's sound input: an SDL capture device opened for unsigned 8-bit mono at the
// rate asked (SDL converts from the device's own format), its callback writing the samples into
// the queued blocks in order and reporting each one when it is full. Opened only while the
// program holds the wave-in device; while the device is stopped its samples are dropped.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>

#include "platform/backend/audio_in.h"

namespace lumen::backend {

class SdlAudioIn final : public AudioIn {
public:
    bool Present() override;
    OpenResult Open(uint32_t rate, FilledFunction filled) override;
    void Close() override;
    void Queue(uint8_t* data, size_t size, uint64_t tag) override;
    void SetRunning(bool running) override;
    size_t TakePartial(uint64_t* tag) override;
    void Flush() override;

    // The device's callback: size samples to put into the blocks.
    void Take(const uint8_t* samples, size_t size);

private:
    struct Block {
        uint8_t* data;
        size_t size;
        size_t filled;
        uint64_t tag;
    };

    std::mutex m_mutex;
    std::deque<Block> m_queue;
    std::atomic<bool> m_running{false};
    uint32_t m_device = 0;    // SDL_AudioDeviceID, 0 when none
    FilledFunction m_filled;  // set before the device starts, cleared after it stopped
};

}  // namespace lumen::backend
