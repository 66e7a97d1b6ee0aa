// Test support for the sound tests: the headless backend on the virtual clock, its sound device
// present and emptied, full volume, the multimedia timer working, Windows 95; and a model of
// what the device should have played.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/backend/clock.h"
#include "platform/backend/headless/headless_audio.h"
#include "tests/support/windowing.h"

namespace lumen::test {

class SoundTest : public ::testing::Test {
protected:
    SoundTest();
    ~SoundTest() override;

    static backend::HeadlessAudioOut& Device() { return backend::TheHeadlessAudio(); }
    // Lets ms of clock time pass; the timer thread has run what came due when it returns.
    static void Advance(uint64_t ms) { backend::VirtualClockForTest().Advance(ms); }
    int DispatchPending() { return m_windowing.DispatchPending(); }

    WindowingTest m_windowing;
};

// Samples 0..length-1 of a test sound: a pattern that differs from byte to byte and from one seed
// to another, never silence.
std::vector<uint8_t> TestSound(size_t length, int seed);

// Two unsigned 8-bit samples added as signed ones, saturating.
uint8_t MixedSample(uint8_t a, uint8_t b);

// What the device plays: silence (128) that grows as sounds are mixed into it.
class ExpectedOutput {
public:
    // Mixes sound into the output from sample at on.
    void Mix(size_t at, const std::vector<uint8_t>& sound);
    // The output padded with silence to whole buffers of bufferSize, at least minimum of them.
    std::vector<uint8_t> Buffers(size_t bufferSize, size_t minimum = 3) const;

private:
    std::vector<uint8_t> m_samples;
};

}  // namespace lumen::test
