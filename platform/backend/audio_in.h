// The host's sound input as the platform's wave-in device uses it: one stream of unsigned 8-bit
// mono samples (128 is silence) at the rate asked on opening, written into blocks of the
// program's memory in the order they were queued, while the device runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace lumen::backend {

class AudioIn {
public:
    enum class OpenResult { Ok, Missing, Busy };

    // Told that the block queued with tag is full (bytes = its size). Called on the device's own
    // thread (or on the thread that paces it) with no lock of the device held; never for a block
    // taken back by TakePartial, Flush or Close.
    using FilledFunction = std::function<void(uint64_t tag, size_t bytes)>;

    virtual ~AudioIn() = default;

    // Whether the host has an input device at all (it may still be busy).
    virtual bool Present() = 0;
    // Opens the device stopped, with nothing queued.
    virtual OpenResult Open(uint32_t rate, FilledFunction filled) = 0;
    // Drops what is queued without notices and releases the device. When it returns the device
    // writes no queued memory and no notice is under way.
    virtual void Close() = 0;
    // Adds a block to be filled after those queued; data stays valid until filled or taken back.
    virtual void Queue(uint8_t* data, size_t size, uint64_t tag) = 0;
    // While running, samples go into the blocks; while stopped, none are taken.
    virtual void SetRunning(bool running) = 0;
    // Takes the block being filled back when it holds samples: their count, and its tag in tag;
    // 0 (and nothing taken) when it holds none or nothing is queued.
    virtual size_t TakePartial(uint64_t* tag) = 0;
    // Drops every queued block; when it returns the device writes none of that memory.
    virtual void Flush() = 0;

    // A device that runs at the pace of the platform's clock (the headless one): the platform's
    // timer thread moves it as it moves a clock-paced output (platform/backend/audio_out.h).
    virtual bool PacedByClock() { return false; }
    virtual void AdvanceTo(uint64_t /*ms*/) {}
    virtual uint64_t NextDueMs() { return 0; }
};

}  // namespace lumen::backend
