/*
 * Implements the sound test base and its model of expected output. The constructor and destructor
 * both reset process-wide state: Windows 95, timer events working, the device present, full
 * volume. That reset keeps one test's changes from reaching the next. Only the constructor empties
 * the device's record of what it played.
 */
#include "tests/sound/sound_fixture.h"

#include <algorithm>

#include "platform/backend/host_settings.h"
#include "platform/win/multimedia_timer.h"
#include "platform/win/wave_out.h"

namespace lumen::test {

SoundTest::SoundTest() {
    platform::Settings().version = platform::WindowsVersion::Win95;
    platform::FailTimerEventsForTest(false);
    Device().SetAvailability(backend::HeadlessAudioOut::Availability::Present);
    Device().ClearPlayed();
    waveOutSetVolume(nullptr, 0xFFFFFFFF);
}

SoundTest::~SoundTest() {
    platform::Settings().version = platform::WindowsVersion::Win95;
    platform::FailTimerEventsForTest(false);
    Device().SetAvailability(backend::HeadlessAudioOut::Availability::Present);
    waveOutSetVolume(nullptr, 0xFFFFFFFF);
}

std::vector<uint8_t> TestSound(size_t length, int seed) {
    std::vector<uint8_t> sound(length);
    for (size_t i = 0; i < length; ++i) {
        // Adding i >> 8 shifts each 256-sample lap of i * 7, and 128 becomes 129, so the sound
        // never holds silence.
        uint8_t value = uint8_t((i * 7 + size_t(seed) * 31 + (i >> 8)) & 0xFF);
        sound[i] = value == 128 ? 129 : value;
    }
    return sound;
}

uint8_t MixedSample(uint8_t a, uint8_t b) {
    // For example, 200 and 200 give 72 + 72 = 144, clamped to 127, which comes out as 255.
    int sum = (int(a) - 128) + (int(b) - 128);
    return uint8_t(std::clamp(sum, -128, 127) + 128);
}

void ExpectedOutput::Mix(size_t at, const std::vector<uint8_t>& sound) {
    if (m_samples.size() < at + sound.size()) m_samples.resize(at + sound.size(), 128);
    for (size_t i = 0; i < sound.size(); ++i)
        m_samples[at + i] = MixedSample(m_samples[at + i], sound[i]);
}

std::vector<uint8_t> ExpectedOutput::Buffers(size_t bufferSize, size_t minimum) const {
    // For example, 1500 samples in buffers of 1378 round up to 2 buffers; the default minimum
    // raises that to 3, padded with 128 to 4134 bytes.
    size_t buffers = std::max(minimum, (m_samples.size() + bufferSize - 1) / bufferSize);
    std::vector<uint8_t> out = m_samples;
    out.resize(buffers * bufferSize, 128);
    return out;
}

}  // namespace lumen::test
