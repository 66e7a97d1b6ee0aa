// The sound device of the headless backend: no sound card. It plays at the pace of the platform's
// clock (virtual or real) and keeps every byte it played, after the volume gain, so tests compare
// the mixed output byte for byte. The SDL backend uses one that keeps nothing when the host has no
// sound device, so that output runs silent at the right pace.
//
// How it keeps pace: the platform's timer thread calls AdvanceTo as the clock moves (on the
// virtual clock, before each timer event at that event's due time). Between two calls the device
// takes rate samples a second, counting fractions of a sample across calls, from the blocks
// queued, in order; a block is done when its last byte has been taken. Time passes without taking
// anything while the device is paused or has nothing queued, and a block queued on an idle device
// starts at the clock's time of queueing.
//
// Whether the device is there: LUMEN_AUDIO=missing makes it absent (no wave-out device at all),
// LUMEN_AUDIO=busy makes it present but taken by another application (opening it fails with
// "allocated"); tests call SetAvailability.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "platform/backend/audio_out.h"

namespace lumen::backend {

class HeadlessAudioOut final : public AudioOut {
public:
    enum class Availability { Present, Missing, Busy };

    explicit HeadlessAudioOut(bool keepPlayed);

    bool Present() override;
    OpenResult Open(uint32_t rate, DoneFunction done) override;
    void Close() override;
    void Queue(const uint8_t* data, size_t size, uint64_t tag) override;
    void SetPaused(bool paused) override;
    void Flush() override;
    void SetGain(uint16_t gain) override;
    bool PacedByClock() override { return true; }
    void AdvanceTo(uint64_t ms) override;
    uint64_t NextDueMs() override;

    void SetAvailability(Availability availability);
    Availability GetAvailability() const;

    // What the device played since it was made or last cleared (with keepPlayed).
    std::vector<uint8_t> Played() const;
    void ClearPlayed();
    bool IsOpen() const;
    bool IsPaused() const;
    uint32_t Rate() const;
    size_t QueuedBlocks() const;

private:
    struct Block {
        const uint8_t* data;
        size_t size;
        size_t taken;
        uint64_t tag;
    };

    // Plays what the time up to ms takes (with m_mutex held); finished blocks wait in
    // m_pendingDone for their notices.
    void Consume(uint64_t ms);

    const bool m_keepPlayed;
    mutable std::mutex m_mutex;
    std::condition_variable m_noticesDone;
    Availability m_availability = Availability::Present;
    bool m_open = false;
    bool m_paused = false;
    uint32_t m_rate = 0;
    uint16_t m_gain = 0xFFFF;
    DoneFunction m_done;
    std::deque<Block> m_queue;
    std::vector<uint64_t> m_pendingDone;
    uint64_t m_position = 0;  // the clock time up to which the device has played
    uint64_t m_fraction = 0;  // thousandths of a sample owed from earlier calls
    int m_noticesUnderWay = 0;
    std::vector<uint8_t> m_played;
};

// The process's headless sound device, its availability read from LUMEN_AUDIO on first use.
HeadlessAudioOut& TheHeadlessAudio();

// Reads LUMEN_AUDIO again into the process's headless device ("missing", "busy"; anything else,
// or nothing, is a present device; a value that cannot be understood is reported on standard
// error).
void ReloadAudioAvailabilityFromEnvironment();

}  // namespace lumen::backend
