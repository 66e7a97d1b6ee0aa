/*
 * Emulates a sound output device that plays queued blocks at the clock's pace. Public calls take
 * m_mutex. Consume turns the time since m_position into samples, taking from m_queue in order and
 * collecting the tags of finished blocks. AdvanceTo then delivers those tags to the done function
 * outside the lock. TheHeadlessAudio builds the process's instance on first use, reading
 * LUMEN_AUDIO.
 */
#include "platform/backend/headless/headless_audio.h"

#include <strings.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/backend/backend.h"
#include "platform/backend/clock.h"

namespace lumen::backend {

HeadlessAudioOut::HeadlessAudioOut(bool keepPlayed) : m_keepPlayed(keepPlayed) {}

bool HeadlessAudioOut::Present() {
    std::lock_guard lock(m_mutex);
    return m_availability != Availability::Missing;
}

AudioOut::OpenResult HeadlessAudioOut::Open(uint32_t rate, DoneFunction done) {
    std::lock_guard lock(m_mutex);
    if (m_availability == Availability::Missing) return OpenResult::Missing;
    // A second Open of an open device is refused as busy, the same answer as a device another
    // application holds.
    if (m_availability == Availability::Busy || m_open) return OpenResult::Busy;
    m_open = true;
    m_paused = false;
    m_rate = rate;
    // Each open starts at full gain with an empty queue and m_position at the clock's time.
    m_gain = 0xFFFF;
    m_done = std::move(done);
    m_queue.clear();
    m_pendingDone.clear();
    m_position = CurrentClock().PeekMs();
    m_fraction = 0;
    return OpenResult::Ok;
}

void HeadlessAudioOut::Close() {
    std::unique_lock lock(m_mutex);
    // Waits until notices running outside the lock in AdvanceTo have finished, so none reaches the
    // caller after Close returns.
    m_noticesDone.wait(lock, [this] { return m_noticesUnderWay == 0; });
    m_open = false;
    m_paused = false;
    m_queue.clear();
    m_pendingDone.clear();
    m_done = nullptr;
}

void HeadlessAudioOut::Queue(const uint8_t* data, size_t size, uint64_t tag) {
    std::lock_guard lock(m_mutex);
    if (!m_open) return;
    if (m_queue.empty()) {
        // An idle device starts the block now, not at the last time it was moved.
        m_position = std::max(m_position, CurrentClock().PeekMs());
        m_fraction = 0;
    }
    // Only the pointer is kept: the bytes must stay valid until the block is done or flushed.
    m_queue.push_back(Block{data, size, 0, tag});
}

void HeadlessAudioOut::SetPaused(bool paused) {
    std::lock_guard lock(m_mutex);
    if (!m_open || paused == m_paused) return;
    const uint64_t now = CurrentClock().PeekMs();
    if (paused) {
        // What played up to now counts; its notices go out with the next move.
        Consume(now);
    } else {
        // Time spent paused is skipped, not played late.
        m_position = std::max(m_position, now);
    }
    m_paused = paused;
}

void HeadlessAudioOut::Flush() {
    std::lock_guard lock(m_mutex);
    // Flushed blocks give no done notice, and the position stays where it was.
    m_queue.clear();
    m_pendingDone.clear();
    m_fraction = 0;
}

void HeadlessAudioOut::SetGain(uint16_t gain) {
    std::lock_guard lock(m_mutex);
    m_gain = gain;
}

void HeadlessAudioOut::Consume(uint64_t ms) {
    if (!m_open || m_queue.empty()) {
        m_position = std::max(m_position, ms);
        m_fraction = 0;
        return;
    }
    if (ms < m_position) return;  // a move that an idle start already passed
    const uint64_t elapsed = ms - m_position;
    m_position = ms;
    if (m_paused) return;
    // Fractions carry over as thousandths of a sample: at 11025 samples a second, 1 ms yields 11
    // samples and leaves 25 thousandths owed.
    m_fraction += elapsed * m_rate;
    uint64_t samples = m_fraction / 1000;
    m_fraction %= 1000;
    while (!m_queue.empty()) {
        Block& block = m_queue.front();
        const size_t take = size_t(std::min<uint64_t>(samples, block.size - block.taken));
        if (m_keepPlayed) {
            for (size_t i = 0; i < take; ++i)
                m_played.push_back(ApplyGain(block.data[block.taken + i], m_gain));
        }
        block.taken += take;
        samples -= take;
        // A block only partly taken stays at the front for the next call.
        if (block.taken < block.size) break;
        m_pendingDone.push_back(block.tag);
        m_queue.pop_front();
    }
    // Samples owed past the end of the queue are lost: the device ran dry.
    if (m_queue.empty()) m_fraction = 0;
}

void HeadlessAudioOut::AdvanceTo(uint64_t ms) {
    std::vector<uint64_t> finished;
    DoneFunction done;
    {
        std::lock_guard lock(m_mutex);
        Consume(ms);
        if (m_pendingDone.empty() || !m_done) return;
        finished.swap(m_pendingDone);
        done = m_done;
        ++m_noticesUnderWay;
    }
    // Notices go out without the lock, so done may queue the next block without deadlocking on
    // m_mutex.
    for (uint64_t tag : finished)
        done(tag);
    {
        std::lock_guard lock(m_mutex);
        --m_noticesUnderWay;
    }
    m_noticesDone.notify_all();
}

uint64_t HeadlessAudioOut::NextDueMs() {
    std::lock_guard lock(m_mutex);
    // Zero means nothing is due; notices already waiting are due at the current position.
    if (!m_open) return 0;
    if (!m_pendingDone.empty()) return m_position;
    if (m_paused || m_queue.empty()) return 0;
    const Block& block = m_queue.front();
    const uint64_t left = block.size - block.taken;
    if (left == 0) return m_position;
    // The first time at which the samples owed reach the end of the block.
    const uint64_t needed = left * 1000 - m_fraction;
    // Rounds up: at rate 8000 with 100 samples left and 500 thousandths owed, needed is 99500 and
    // the block ends 13 ms on, when 104500 thousandths have accrued.
    return m_position + (needed + m_rate - 1) / m_rate;
}

void HeadlessAudioOut::SetAvailability(Availability availability) {
    std::lock_guard lock(m_mutex);
    m_availability = availability;
}

HeadlessAudioOut::Availability HeadlessAudioOut::GetAvailability() const {
    std::lock_guard lock(m_mutex);
    return m_availability;
}

std::vector<uint8_t> HeadlessAudioOut::Played() const {
    std::lock_guard lock(m_mutex);
    return m_played;
}

void HeadlessAudioOut::ClearPlayed() {
    std::lock_guard lock(m_mutex);
    m_played.clear();
}

bool HeadlessAudioOut::IsOpen() const {
    std::lock_guard lock(m_mutex);
    return m_open;
}

bool HeadlessAudioOut::IsPaused() const {
    std::lock_guard lock(m_mutex);
    return m_paused;
}

uint32_t HeadlessAudioOut::Rate() const {
    std::lock_guard lock(m_mutex);
    return m_rate;
}

size_t HeadlessAudioOut::QueuedBlocks() const {
    std::lock_guard lock(m_mutex);
    return m_queue.size();
}

namespace {

HeadlessAudioOut::Availability AvailabilityFromEnvironment() {
    const char* value = std::getenv("LUMEN_AUDIO");
    // Unset or empty means a present device; the names compare without regard to case.
    if (!value || !*value) return HeadlessAudioOut::Availability::Present;
    if (::strcasecmp(value, "missing") == 0) return HeadlessAudioOut::Availability::Missing;
    if (::strcasecmp(value, "busy") == 0) return HeadlessAudioOut::Availability::Busy;
    if (::strcasecmp(value, "present") != 0) {
        std::fprintf(stderr, "lumen: LUMEN_AUDIO=\"%s\" is not understood; the device is present\n",
                     value);
    }
    return HeadlessAudioOut::Availability::Present;
}

}  // namespace

HeadlessAudioOut& TheHeadlessAudio() {
    // Never destroyed: the timer thread may still move it while the process ends.
    static HeadlessAudioOut* device = [] {
        // Built once even if several threads ask first; this instance keeps every byte it plays.
        auto* made = new HeadlessAudioOut(true);
        made->SetAvailability(AvailabilityFromEnvironment());
        return made;
    }();
    return *device;
}

void ReloadAudioAvailabilityFromEnvironment() {
    // Reading again lets a test change LUMEN_AUDIO after first use.
    TheHeadlessAudio().SetAvailability(AvailabilityFromEnvironment());
}

// Backends without a sound device of their own (headless) play on the headless device.
AudioOut& Backend::AudioOutput() {
    return TheHeadlessAudio();
}

}  // namespace lumen::backend
