/*
 * Emulates a sound input device that fills caller-supplied blocks at the clock's pace from a mono
 * 8-bit source, which ParseWav decodes from the PCM WAV file LUMEN_CAPTURE names. Open resamples
 * the source to the requested rate. Capture, run by AdvanceTo under m_mutex, writes samples into
 * the front block and records full blocks, which AdvanceTo reports to the filled function outside
 * the lock. Close waits on m_noticesUnderWay, and TakePartial hands back a block cut short.
 */
#include "platform/backend/headless/headless_capture.h"

#include <strings.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/backend/backend.h"
#include "platform/backend/clock.h"

namespace lumen::backend {

namespace {

uint32_t Le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t Le16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}

}  // namespace

std::optional<CaptureSource> ParseWav(const uint8_t* data, size_t size) {
    if (!data || size < 12 || std::string(reinterpret_cast<const char*>(data), 4) != "RIFF" ||
        std::string(reinterpret_cast<const char*>(data + 8), 4) != "WAVE")
        return std::nullopt;
    uint16_t channels = 0, bits = 0;
    uint32_t rate = 0;
    bool haveFormat = false;
    size_t at = 12;
    // Walks chunks laid out as id, 32-bit length and body; the loop needs 8 bytes left for a chunk
    // header.
    while (size - at >= 8) {
        const std::string id(reinterpret_cast<const char*>(data + at), 4);
        const uint32_t length = Le32(data + at + 4);
        at += 8;
        // A chunk that claims more bytes than remain refuses the whole file.
        if (length > size - at) return std::nullopt;
        const uint8_t* body = data + at;
        if (id == "fmt ") {
            // Format code 1 is plain PCM; anything else is refused.
            if (length < 16 || Le16(body) != 1) return std::nullopt;
            channels = Le16(body + 2);
            rate = Le32(body + 4);
            bits = Le16(body + 14);
            if ((channels != 1 && channels != 2) || (bits != 8 && bits != 16) || rate == 0 ||
                rate > 192000)
                return std::nullopt;
            haveFormat = true;
        } else if (id == "data") {
            // A data chunk before any fmt chunk cannot be decoded.
            if (!haveFormat) return std::nullopt;
            const size_t frame = size_t(channels) * (bits / 8);
            CaptureSource source;
            source.rate = rate;
            source.samples.reserve(length / frame);
            for (size_t f = 0; f + frame <= length; f += frame) {
                int sum = 0;
                for (int c = 0; c < channels; ++c) {
                    const uint8_t* s = body + f + size_t(c) * (bits / 8);
                    // Each channel is brought to signed 8-bit range: 8-bit bytes are offset by 128
                    // and 16-bit samples divided by 256, so -32768 gives -128.
                    sum += bits == 8 ? int(s[0]) - 128 : int(int16_t(Le16(s))) / 256;
                }
                // Channels are averaged and offset back: 8-bit stereo bytes 200 and 100 give 72
                // and -28, sum 44, average 22, stored as 150.
                source.samples.push_back(uint8_t(std::clamp(sum / channels + 128, 0, 255)));
            }
            return source;
        }
        // RIFF pads odd-length chunks with one byte, which is skipped.
        at += length + (length & 1);
        if (at > size) break;
    }
    return std::nullopt;
}

bool HeadlessAudioIn::Present() {
    std::lock_guard lock(m_mutex);
    return m_availability != Availability::Missing;
}

AudioIn::OpenResult HeadlessAudioIn::Open(uint32_t rate, FilledFunction filled) {
    std::lock_guard lock(m_mutex);
    if (m_availability == Availability::Missing) return OpenResult::Missing;
    // A zero rate is refused as busy, which keeps the divisions by m_rate below from dividing by
    // zero.
    if (m_availability == Availability::Busy || m_open || rate == 0) return OpenResult::Busy;
    m_open = true;
    m_running = false;
    m_rate = rate;
    m_filled = std::move(filled);
    m_queue.clear();
    m_pendingFilled.clear();
    m_resampled.clear();
    if (!m_source.samples.empty() && m_source.rate > 0) {
        // Takes the nearest earlier sample: 100 source samples at 22050 opened at 11025 give 50,
        // sample i taken from source index 2i.
        const uint64_t count = uint64_t(m_source.samples.size()) * rate / m_source.rate;
        m_resampled.reserve(size_t(count));
        for (uint64_t i = 0; i < count; ++i)
            m_resampled.push_back(m_source.samples[size_t(i * m_source.rate / rate)]);
    }
    m_read = 0;
    m_position = CurrentClock().PeekMs();
    m_fraction = 0;
    return OpenResult::Ok;
}

void HeadlessAudioIn::Close() {
    std::unique_lock lock(m_mutex);
    m_noticesDone.wait(lock, [this] { return m_noticesUnderWay == 0; });
    m_open = false;
    m_running = false;
    m_queue.clear();
    m_pendingFilled.clear();
    m_filled = nullptr;
}

void HeadlessAudioIn::Queue(uint8_t* data, size_t size, uint64_t tag) {
    std::lock_guard lock(m_mutex);
    if (!m_open) return;
    // The block's bytes are written later, from AdvanceTo, so the buffer must stay valid until it
    // is filled, taken or flushed.
    m_queue.push_back(Block{data, size, 0, tag});
}

void HeadlessAudioIn::SetRunning(bool running) {
    std::lock_guard lock(m_mutex);
    if (!m_open || running == m_running) return;
    const uint64_t now = CurrentClock().PeekMs();
    // The timer thread has moved the device up to the clock's time (it catches up with every
    // move of the virtual clock), so stopping takes what is in the blocks now.
    if (running) {
        // Starting skips the time spent stopped, so no samples are owed for it.
        m_position = std::max(m_position, now);
        m_fraction = 0;
    }
    m_running = running;
}

size_t HeadlessAudioIn::TakePartial(uint64_t* tag) {
    std::lock_guard lock(m_mutex);
    // Returns 0, leaving the queue as it is, when the front block has nothing written yet.
    if (m_queue.empty() || m_queue.front().filled == 0) return 0;
    const Block block = m_queue.front();
    m_queue.pop_front();
    if (tag) *tag = block.tag;
    return block.filled;
}

void HeadlessAudioIn::Flush() {
    std::lock_guard lock(m_mutex);
    // Blocks already full stay in m_pendingFilled and are still reported.
    m_queue.clear();
}

uint8_t HeadlessAudioIn::NextSample() {
    // After the source runs out, or with none, input is silence at 128.
    return m_read < m_resampled.size() ? m_resampled[m_read++] : uint8_t(128);
}

void HeadlessAudioIn::Capture(uint64_t ms) {
    if (!m_open || !m_running || ms <= m_position) {
        m_position = std::max(m_position, ms);
        return;
    }
    m_fraction += (ms - m_position) * m_rate;
    m_position = ms;
    uint64_t samples = m_fraction / 1000;
    m_fraction %= 1000;
    while (samples > 0) {
        if (m_queue.empty()) {
            // Nowhere to put them: the samples of this stretch are lost.
            m_read = size_t(std::min<uint64_t>(m_read + samples, m_resampled.size()));
            break;
        }
        Block& block = m_queue.front();
        const size_t take = size_t(std::min<uint64_t>(samples, block.size - block.filled));
        for (size_t i = 0; i < take; ++i)
            block.data[block.filled + i] = NextSample();
        block.filled += take;
        samples -= take;
        if (block.filled < block.size) break;
        // Only full blocks are reported here, with their whole size.
        m_pendingFilled.emplace_back(block.tag, block.size);
        m_queue.pop_front();
    }
}

void HeadlessAudioIn::AdvanceTo(uint64_t ms) {
    std::vector<std::pair<uint64_t, size_t>> filled;
    FilledFunction tell;
    {
        std::lock_guard lock(m_mutex);
        Capture(ms);
        if (m_pendingFilled.empty() || !m_filled) return;
        filled.swap(m_pendingFilled);
        tell = m_filled;
        ++m_noticesUnderWay;
    }
    // Reported outside the lock so the filled function may queue the next block.
    for (const auto& [tag, bytes] : filled)
        tell(tag, bytes);
    {
        std::lock_guard lock(m_mutex);
        --m_noticesUnderWay;
    }
    m_noticesDone.notify_all();
}

uint64_t HeadlessAudioIn::NextDueMs() {
    std::lock_guard lock(m_mutex);
    if (!m_open) return 0;
    if (!m_pendingFilled.empty()) return m_position;
    if (!m_running || m_queue.empty()) return 0;
    const Block& block = m_queue.front();
    // Same rounding as the output device: with 100 bytes left, 500 thousandths owed and rate 8000,
    // the block fills 13 ms on.
    const uint64_t needed = (block.size - block.filled) * 1000 - m_fraction;
    return m_position + (needed + m_rate - 1) / m_rate;
}

void HeadlessAudioIn::SetAvailability(Availability availability) {
    std::lock_guard lock(m_mutex);
    m_availability = availability;
}

void HeadlessAudioIn::SetSource(CaptureSource source) {
    std::lock_guard lock(m_mutex);
    m_source = std::move(source);
}

bool HeadlessAudioIn::IsOpen() const {
    std::lock_guard lock(m_mutex);
    return m_open;
}

bool HeadlessAudioIn::IsRunning() const {
    std::lock_guard lock(m_mutex);
    return m_running;
}

namespace {

void ConfigureFromEnvironment(HeadlessAudioIn& device) {
    const char* value = std::getenv("LUMEN_CAPTURE");
    // Source and availability are reset first, so reloading with LUMEN_CAPTURE unset restores a
    // present, silent device.
    device.SetSource(CaptureSource{});
    device.SetAvailability(HeadlessAudioIn::Availability::Present);
    if (!value || !*value) return;
    if (::strcasecmp(value, "missing") == 0) {
        device.SetAvailability(HeadlessAudioIn::Availability::Missing);
        return;
    }
    if (::strcasecmp(value, "busy") == 0) {
        device.SetAvailability(HeadlessAudioIn::Availability::Busy);
        return;
    }
    std::ifstream file(value, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                               std::istreambuf_iterator<char>());
    // A file that cannot be opened leaves neither good nor eof set; reading to the end sets eof,
    // which is accepted.
    std::optional<CaptureSource> source =
        file.good() || file.eof() ? ParseWav(bytes.data(), bytes.size()) : std::nullopt;
    if (!source) {
        std::fprintf(stderr,
                     "lumen: LUMEN_CAPTURE=\"%s\" is no readable PCM WAV file; input is silence\n",
                     value);
        return;
    }
    device.SetSource(std::move(*source));
}

}  // namespace

HeadlessAudioIn& TheHeadlessCapture() {
    // Never destroyed: the timer thread may still move it while the process ends.
    static HeadlessAudioIn* device = [] {
        auto* made = new HeadlessAudioIn;
        ConfigureFromEnvironment(*made);
        return made;
    }();
    return *device;
}

void ReloadCaptureFromEnvironment() {
    ConfigureFromEnvironment(TheHeadlessCapture());
}

// Backends without an input device of their own (headless) capture on the headless device.
AudioIn& Backend::AudioInput() {
    return TheHeadlessCapture();
}

}  // namespace lumen::backend
