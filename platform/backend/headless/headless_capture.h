// The sound input of the headless backend: no microphone. While it runs it fills the queued
// blocks at the pace of the platform's clock (rate samples a second, fractions of a sample counted
// across moves) from a source recording, resampled to the rate opened (nearest sample); past the
// source's end it takes silence. Every open starts the source from its beginning. Samples that
// come while no block is queued are lost, as with a real device.
//
// What it hears, from LUMEN_CAPTURE: "missing" (no input device at all), "busy" (taken by another
// application), a WAV file's path (PCM, 8 or 16 bits, mono or stereo, mixed to mono), or nothing
// (silence). A file that cannot be read is reported on standard error and heard as silence.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/audio_in.h"

namespace lumen::backend {

// A WAV file's samples as unsigned 8-bit mono, and their rate.
struct CaptureSource {
    std::vector<uint8_t> samples;
    uint32_t rate = 11025;
};

// Reads RIFF WAVE bytes (PCM, 8 or 16 bits, 1 or 2 channels); nothing when they are not such.
std::optional<CaptureSource> ParseWav(const uint8_t* data, size_t size);

class HeadlessAudioIn final : public AudioIn {
public:
    enum class Availability { Present, Missing, Busy };

    bool Present() override;
    OpenResult Open(uint32_t rate, FilledFunction filled) override;
    void Close() override;
    void Queue(uint8_t* data, size_t size, uint64_t tag) override;
    void SetRunning(bool running) override;
    size_t TakePartial(uint64_t* tag) override;
    void Flush() override;
    bool PacedByClock() override { return true; }
    void AdvanceTo(uint64_t ms) override;
    uint64_t NextDueMs() override;

    void SetAvailability(Availability availability);
    void SetSource(CaptureSource source);
    bool IsOpen() const;
    bool IsRunning() const;

private:
    struct Block {
        uint8_t* data;
        size_t size;
        size_t filled;
        uint64_t tag;
    };

    uint8_t NextSample();  // with m_mutex held
    void Capture(uint64_t ms);

    mutable std::mutex m_mutex;
    std::condition_variable m_noticesDone;
    Availability m_availability = Availability::Present;
    CaptureSource m_source;
    std::vector<uint8_t> m_resampled;  // the source at the open rate
    size_t m_read = 0;                 // the next sample of m_resampled
    bool m_open = false;
    bool m_running = false;
    uint32_t m_rate = 0;
    FilledFunction m_filled;
    std::deque<Block> m_queue;
    std::vector<std::pair<uint64_t, size_t>> m_pendingFilled;
    uint64_t m_position = 0;
    uint64_t m_fraction = 0;
    int m_noticesUnderWay = 0;
};

// The process's headless input device, set from LUMEN_CAPTURE on first use.
HeadlessAudioIn& TheHeadlessCapture();

// Reads LUMEN_CAPTURE again into the process's headless input device.
void ReloadCaptureFromEnvironment();

}  // namespace lumen::backend
