#include "engine/sound/sound_mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/backend/host_settings.h"
#include "platform/win/multimedia_timer.h"
#include "tests/sound/sound_fixture.h"

namespace lumen::test {
namespace {

using Bytes = std::vector<uint8_t>;
using Availability = backend::HeadlessAudioOut::Availability;

constexpr size_t kBuffer = 1378;             // 125 ms at 11025 Hz
constexpr size_t kWindowTimerBuffer = 3400;  // the window timer's longer buffers

class SoundMixerTest : public SoundTest {
protected:
    void OpenMixer() { ASSERT_EQ(m_mixer.Open(11025, 1750), MMSYSERR_NOERROR); }
    // Long enough for everything queued to have been played and the ring to have run dry.
    void PlayOut() { Advance(3000); }

    CSoundMixer m_mixer;
};

TEST(MixTable, AddsSignedSamplesWithSaturation) {
    struct Case {
        int a, b, sum;
    };
    for (Case c : {Case{255, 255, 255}, Case{0, 0, 0}, Case{128, 37, 37}, Case{128, 255, 255},
                   Case{200, 100, 172}}) {
        EXPECT_EQ(MixTable[size_t(c.a + c.b)], c.sum) << c.a << " + " << c.b;
    }
}

TEST_F(SoundMixerTest, OneSoundPlaysPaddedToWholeBuffers) {
    OpenMixer();
    const Bytes sound = TestSound(5000, 1);
    EXPECT_EQ(m_mixer.Play(2, sound.data(), int32_t(sound.size())), 2);
    PlayOut();
    ExpectedOutput expected;
    expected.Mix(0, sound);
    EXPECT_EQ(Device().Played(), expected.Buffers(kBuffer));
    EXPECT_TRUE(m_mixer.AreAllChannelsIdle());
    EXPECT_FALSE(m_mixer.IsPlaying());
}

TEST_F(SoundMixerTest, TheTimerSleepsWhileNothingPlaysAndWakesWithTheNextSound) {
    OpenMixer();
    const Bytes first = TestSound(5000, 1), second = TestSound(3000, 2);
    ASSERT_TRUE(m_mixer.HasMultimediaTimer());
    m_mixer.Play(0, first.data(), int32_t(first.size()));
    PlayOut();
    EXPECT_FALSE(m_mixer.HasMultimediaTimer());
    Device().ClearPlayed();
    m_mixer.Play(1, second.data(), int32_t(second.size()));
    EXPECT_TRUE(m_mixer.HasMultimediaTimer());
    PlayOut();
    ExpectedOutput expected;
    expected.Mix(0, second);
    EXPECT_EQ(Device().Played(), expected.Buffers(kBuffer));
    EXPECT_FALSE(m_mixer.HasMultimediaTimer());
}

TEST_F(SoundMixerTest, TwoChannelsSaturateThroughTheMixTable) {
    OpenMixer();
    // Loud enough to clip both ways where they overlap.
    Bytes high(6000), low(4000);
    for (size_t i = 0; i < high.size(); ++i)
        high[i] = uint8_t(200 + i % 56);
    for (size_t i = 0; i < low.size(); ++i)
        low[i] = uint8_t(i % 2 ? 250 : i % 60);
    ASSERT_EQ(m_mixer.Play(0, high.data(), int32_t(high.size())), 0);
    ASSERT_EQ(m_mixer.Play(5, low.data(), int32_t(low.size())), 5);
    PlayOut();
    // Output started with the first sound; the second joins from the next buffer mixed, which
    // follows the three queued at the start.
    ExpectedOutput expected;
    expected.Mix(0, high);
    expected.Mix(3 * kBuffer, low);
    EXPECT_EQ(Device().Played(), expected.Buffers(kBuffer));
}

TEST_F(SoundMixerTest, SegmentsQueuedOnOneChannelPlayWithoutAGap) {
    struct Case {
        std::string name;
        std::vector<size_t> segments;
        uint64_t laterMs;  // 0: all queued before output starts; else the later segments are
                           // queued this long after the first started
    };
    const std::vector<Case> cases = {
        {"a 25,000-byte sound in three chunks", {10240, 10240, 4520}, 0},
        {"a sound behind one that is playing", {5000, 3000}, 100},
        {"a segment that ends exactly at a buffer's end", {4 * kBuffer, 700}, 0},
        // The first segment was used up by the refill at 128 ms.
        {"a segment queued after one that ended exactly at a buffer's end",
         {4 * kBuffer, 700},
         200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Device().ClearPlayed();
        OpenMixer();
        std::vector<Bytes> sounds;
        for (size_t i = 0; i < c.segments.size(); ++i)
            sounds.push_back(TestSound(c.segments[i], int(i) + 3));
        if (c.laterMs == 0) m_mixer.PauseChannel(4);
        for (size_t i = 0; i < sounds.size(); ++i) {
            if (i == 1 && c.laterMs) Advance(c.laterMs);
            ASSERT_EQ(m_mixer.Play(4, sounds[i].data(), int32_t(sounds[i].size())), 4);
        }
        if (c.laterMs == 0) m_mixer.ResumeChannel(4);
        PlayOut();
        ExpectedOutput expected;
        size_t at = 0;
        for (const Bytes& sound : sounds) {
            expected.Mix(at, sound);
            at += sound.size();
        }
        EXPECT_EQ(Device().Played(), expected.Buffers(kBuffer));
        m_mixer.CloseDevice();
    }
}

TEST_F(SoundMixerTest, TheThirtyThirdSegmentOfAChannelIsIgnored) {
    OpenMixer();
    std::vector<Bytes> sounds;
    for (int i = 0; i < 33; ++i)
        sounds.push_back(TestSound(100, i));
    m_mixer.PauseChannel(1);
    for (const Bytes& sound : sounds)
        EXPECT_EQ(m_mixer.Play(1, sound.data(), 100), 1);
    m_mixer.ResumeChannel(1);
    PlayOut();
    ExpectedOutput expected;
    for (size_t i = 0; i < 32; ++i)
        expected.Mix(i * 100, sounds[i]);
    EXPECT_EQ(Device().Played(), expected.Buffers(kBuffer));
}

// Refills only when the test asks: the window timer's messages are never dispatched here.
class ManualRefillTest : public SoundMixerTest {
protected:
    ManualRefillTest() { platform::FailTimerEventsForTest(true); }
    static constexpr uint64_t kBufferMs = 309;  // 3400 samples take 308.4 ms
};

TEST_F(ManualRefillTest, AChannelIsBusyUntilTheBufferWithItsLastSamplesIsBack) {
    OpenMixer();
    ASSERT_EQ(m_mixer.BufferSize(), int32_t(kWindowTimerBuffer));
    // Three buffers go out at once; the first refill takes the last 10 bytes into a fourth
    // buffer, which the device plays after the other two.
    const Bytes sound = TestSound(3 * kWindowTimerBuffer + 10, 9);
    ASSERT_EQ(m_mixer.Play(0, sound.data(), int32_t(sound.size())), 0);
    // A refill before the device gave the next buffer back does nothing.
    m_mixer.Service();
    const bool expectedIdle[] = {false, false, false, true};
    for (bool idle : expectedIdle) {
        Advance(kBufferMs);
        m_mixer.Service();
        EXPECT_EQ(m_mixer.IsChannelIdle(0), idle);
    }
    // Every buffer came back: output has stopped.
    EXPECT_FALSE(m_mixer.IsPlaying());
    ExpectedOutput expected;
    expected.Mix(0, sound);
    EXPECT_EQ(Device().Played(), expected.Buffers(kWindowTimerBuffer));
}

// A sound is playing until the device has played its last sample, however short it is: output
// starts with three buffers, 125 ms each, and the timer refills every 16 ms.
TEST_F(SoundMixerTest, ASoundPlaysUntilTheDeviceHasPlayedItsLastSample) {
    struct Case {
        size_t length;
        uint64_t playedMs;  // when the device gives back the buffer with the last sample
    };
    const Case cases[] = {
        {1, 125},
        {500, 125},
        {kBuffer, 125},
        {kBuffer + 1, 250},
        {3 * kBuffer, 375},
        // The rest goes into the first buffer refilled, played after the first three.
        {3 * kBuffer + 10, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        OpenMixer();
        const Bytes sound = TestSound(c.length, 3);
        ASSERT_EQ(m_mixer.Play(6, sound.data(), int32_t(sound.size())), 6);
        EXPECT_FALSE(m_mixer.IsChannelIdle(6));
        Advance(c.playedMs - 1);
        EXPECT_FALSE(m_mixer.IsChannelIdle(6));
        EXPECT_FALSE(m_mixer.AreAllChannelsIdle());
        // The next refill finds the buffer back.
        Advance(CSoundMixer::kTimerPeriodMs + 1);
        EXPECT_TRUE(m_mixer.IsChannelIdle(6));
        EXPECT_TRUE(m_mixer.AreAllChannelsIdle());
        m_mixer.CloseDevice();
    }
}

// A channel that is given sound after sound, each while the one before is still being heard,
// plays them all: more than a queue's 32 segments in all.
TEST_F(SoundMixerTest, AChannelPlaysEverySoundQueuedWhileTheOneBeforeIsHeard) {
    OpenMixer();
    Bytes queued;
    std::vector<Bytes> sounds;
    for (int i = 0; i < 40; ++i) {
        sounds.push_back(TestSound(700, i));
        ASSERT_EQ(m_mixer.Play(2, sounds.back().data(), 700), 2);
        queued.insert(queued.end(), sounds.back().begin(), sounds.back().end());
        Advance(125);
        ASSERT_FALSE(m_mixer.IsChannelIdle(2)) << i;
    }
    PlayOut();
    // Test sounds hold no silence: what is not silence is every sound, in order.
    Bytes heard = Device().Played();
    heard.erase(std::remove(heard.begin(), heard.end(), uint8_t(128)), heard.end());
    EXPECT_EQ(heard, queued);
}

// A mark notes what a channel holds: the channel plays it until the device has given back the
// buffer with its last sample, however much has been queued behind it since.
TEST_F(SoundMixerTest, AMarkLastsAsLongAsWhatTheChannelHeldWhenItWasTaken) {
    OpenMixer();
    const Bytes first = TestSound(2000, 1), second = TestSound(3000, 2);
    const uint32_t empty = m_mixer.Mark(3);
    m_mixer.PauseChannel(3);
    ASSERT_EQ(m_mixer.Play(3, first.data(), int32_t(first.size())), 3);
    const uint32_t mark = m_mixer.Mark(3);
    ASSERT_EQ(m_mixer.Play(3, second.data(), int32_t(second.size())), 3);
    m_mixer.ResumeChannel(3);
    EXPECT_FALSE(m_mixer.PlaysBefore(3, empty)) << "nothing was held";
    // The first sound ends in the second buffer, given back at 250 ms; the second in the fourth.
    Advance(249);
    EXPECT_TRUE(m_mixer.PlaysBefore(3, mark));
    Advance(CSoundMixer::kTimerPeriodMs + 1);
    EXPECT_FALSE(m_mixer.PlaysBefore(3, mark));
    EXPECT_FALSE(m_mixer.IsChannelIdle(3));
    EXPECT_TRUE(m_mixer.PlaysBefore(3, m_mixer.Mark(3)));
    Advance(250);
    EXPECT_TRUE(m_mixer.IsChannelIdle(3));
    EXPECT_FALSE(m_mixer.PlaysBefore(3, m_mixer.Mark(3)));
    // A stopped channel plays nothing it held.
    m_mixer.Play(3, first.data(), int32_t(first.size()));
    const uint32_t stopped = m_mixer.Mark(3);
    m_mixer.StopChannel(3);
    EXPECT_FALSE(m_mixer.PlaysBefore(3, stopped));
}

TEST_F(SoundMixerTest, PickChannelTakesAnIdleChannelElseTheOldest) {
    OpenMixer();
    // Idle channels are handed out from the rotation index, each only once until it stops.
    EXPECT_EQ(m_mixer.PickChannel(), 0);
    EXPECT_EQ(m_mixer.PickChannel(), 1);
    m_mixer.StopChannel(0);  // not busy: stays reserved
    EXPECT_EQ(m_mixer.PickChannel(), 2);

    // Every channel but 6 busy, started at different times.
    const Bytes sound = TestSound(100000, 2);
    const int order[] = {3, 5, 0, 7, 1, 4, 2};
    for (int channel : order) {
        m_mixer.PauseChannel(channel);
        ASSERT_EQ(m_mixer.Play(channel, sound.data(), int32_t(sound.size())), channel);
        m_mixer.ResumeChannel(channel);
        Advance(20);
    }
    EXPECT_EQ(m_mixer.PickChannel(), 6);
    m_mixer.PauseChannel(6);
    m_mixer.Play(6, sound.data(), int32_t(sound.size()));
    m_mixer.ResumeChannel(6);
    // All busy: the one that started longest ago.
    EXPECT_EQ(m_mixer.PickChannel(), 3);
    // Restarting 3 makes 5 the oldest.
    m_mixer.ResumeChannel(3);
    EXPECT_EQ(m_mixer.PickChannel(), 5);
    EXPECT_EQ(m_mixer.Play(-1, sound.data(), 10), 5);
}

TEST_F(SoundMixerTest, OutputStopsWhenTheRingRunsDryAndRestartsFromBufferZero) {
    OpenMixer();
    const Bytes first = TestSound(2000, 4);
    const Bytes second = TestSound(8000, 5);
    m_mixer.Play(-1, first.data(), int32_t(first.size()));
    PlayOut();
    EXPECT_FALSE(m_mixer.IsPlaying());
    EXPECT_EQ(Device().QueuedBlocks(), 0u);
    EXPECT_EQ(Device().Played().size(), 3 * kBuffer);

    m_mixer.Play(-1, second.data(), int32_t(second.size()));
    EXPECT_TRUE(m_mixer.IsPlaying());
    PlayOut();
    ExpectedOutput expected;
    expected.Mix(0, first);
    expected.Mix(3 * kBuffer, second);
    EXPECT_EQ(Device().Played(), expected.Buffers(kBuffer));
}

TEST_F(SoundMixerTest, StoppingKeepsWhatWasAlreadyMixed) {
    OpenMixer();
    const Bytes sound = TestSound(20000, 6);
    ASSERT_EQ(m_mixer.Play(3, sound.data(), int32_t(sound.size())), 3);
    m_mixer.StopChannel(3);
    EXPECT_TRUE(m_mixer.IsChannelIdle(3));
    PlayOut();
    EXPECT_EQ(Device().Played(), Bytes(sound.begin(), sound.begin() + 3 * kBuffer));
}

TEST_F(SoundMixerTest, StopAllResetsTheDeviceAndTheNextPlayStartsAgain) {
    OpenMixer();
    const Bytes sound = TestSound(20000, 7);
    m_mixer.Play(0, sound.data(), int32_t(sound.size()));
    m_mixer.Play(1, sound.data(), int32_t(sound.size()));
    Advance(50);  // 551 samples
    m_mixer.StopAll();
    EXPECT_TRUE(m_mixer.AreAllChannelsIdle());
    EXPECT_FALSE(m_mixer.IsPlaying());
    EXPECT_EQ(Device().QueuedBlocks(), 0u);
    PlayOut();
    // The second channel was still waiting for a buffer of its own.
    EXPECT_EQ(Device().Played(), Bytes(sound.begin(), sound.begin() + 551));

    Device().ClearPlayed();
    const Bytes next = TestSound(500, 8);
    EXPECT_EQ(m_mixer.Play(0, next.data(), int32_t(next.size())), 0);
    PlayOut();
    ExpectedOutput again;
    again.Mix(0, next);
    EXPECT_EQ(Device().Played(), again.Buffers(kBuffer));
}

TEST_F(SoundMixerTest, PlayRefusesWhatItCannotQueue) {
    const Bytes sound = TestSound(10, 1);
    EXPECT_EQ(m_mixer.Play(0, sound.data(), 10), -1) << "the device is closed";
    OpenMixer();
    struct Case {
        int channel;
        const void* data;
        int32_t length;
    };
    for (Case c : {Case{-2, sound.data(), 10}, Case{8, sound.data(), 10}, Case{0, nullptr, 10},
                   Case{0, sound.data(), 0}, Case{0, sound.data(), -5}}) {
        EXPECT_EQ(m_mixer.Play(c.channel, c.data, c.length), -1)
            << c.channel << " " << c.data << " " << c.length;
    }
    EXPECT_TRUE(m_mixer.AreAllChannelsIdle());
}

TEST_F(SoundMixerTest, OpenReportsTheDevicesErrorAndStaysClosed) {
    struct Case {
        Availability availability;
        MMRESULT result;
    };
    const Bytes sound = TestSound(10, 1);
    for (Case c : {Case{Availability::Missing, MMSYSERR_BADDEVICEID},
                   Case{Availability::Busy, MMSYSERR_ALLOCATED}}) {
        Device().SetAvailability(c.availability);
        EXPECT_EQ(m_mixer.Open(11025, 1750), c.result);
        EXPECT_FALSE(m_mixer.IsOpen());
        EXPECT_FALSE(m_mixer.HasMultimediaTimer());
        EXPECT_EQ(m_mixer.Play(0, sound.data(), 10), -1);
        // A mixer that never opened is not brought up by activation.
        Device().SetAvailability(Availability::Present);
        m_mixer.SetActive(true);
        EXPECT_FALSE(m_mixer.IsOpen());
    }
}

TEST_F(SoundMixerTest, TheTimerAndBufferSizeFollowTheSystem) {
    struct Case {
        std::string name;
        platform::WindowsVersion version;
        bool timerFails;
        int32_t bufferSize;
        bool windowTimer;
    };
    const std::vector<Case> cases = {
        {"Windows 95", platform::WindowsVersion::Win95, false, 1378, false},
        {"Windows NT", platform::WindowsVersion::NT4, false, 1378, false},
        {"Win32s: the window timer and the engine's buffer size", platform::WindowsVersion::Win32s,
         false, 1750, true},
        {"no multimedia timer: the window timer with longer buffers",
         platform::WindowsVersion::Win95, true, 3400, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::Settings().version = c.version;
        platform::FailTimerEventsForTest(c.timerFails);
        CSoundMixer mixer;
        ASSERT_EQ(mixer.Open(11025, 1750), MMSYSERR_NOERROR);
        EXPECT_EQ(mixer.BufferSize(), c.bufferSize);
        EXPECT_EQ(mixer.UsesWindowTimer(), c.windowTimer);
        EXPECT_EQ(mixer.HasMultimediaTimer(), !c.windowTimer);
    }
}

TEST_F(SoundMixerTest, TheHiddenWindowsTimerKeepsTheDeviceFed) {
    platform::FailTimerEventsForTest(true);
    OpenMixer();
    ASSERT_TRUE(m_mixer.UsesWindowTimer());
    const Bytes sound = TestSound(15000, 2);
    m_mixer.Play(-1, sound.data(), int32_t(sound.size()));
    for (int tick = 0; tick < 60; ++tick) {
        Advance(CSoundMixer::kWindowTimerMs);
        DispatchPending();
    }
    ExpectedOutput expected;
    expected.Mix(0, sound);
    EXPECT_EQ(Device().Played(), expected.Buffers(kWindowTimerBuffer));
    EXPECT_FALSE(m_mixer.IsPlaying());
}

TEST_F(SoundMixerTest, DeactivationReleasesTheDeviceAndActivationTakesItBack) {
    OpenMixer();
    const Bytes sound = TestSound(20000, 3);
    m_mixer.Play(0, sound.data(), int32_t(sound.size()));
    m_mixer.SetActive(false);
    EXPECT_FALSE(m_mixer.IsOpen());
    EXPECT_FALSE(m_mixer.HasMultimediaTimer());
    EXPECT_TRUE(m_mixer.IsChannelIdle(0));

    // Another user can have the device meanwhile.
    WAVEFORMATEX format{WAVE_FORMAT_PCM, 1, 11025, 11025, 1, 8, 0};
    HWAVEOUT other = nullptr;
    ASSERT_EQ(waveOutOpen(&other, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
    // While it holds the device, activation fails and leaves the mixer closed.
    m_mixer.SetActive(true);
    EXPECT_FALSE(m_mixer.IsOpen());
    EXPECT_FALSE(m_mixer.HasMultimediaTimer());
    EXPECT_EQ(m_mixer.Play(0, sound.data(), 10), -1);
    ASSERT_EQ(waveOutClose(other), MMSYSERR_NOERROR);

    m_mixer.SetActive(true);
    EXPECT_TRUE(m_mixer.IsOpen());
    EXPECT_TRUE(m_mixer.HasMultimediaTimer());
    Device().ClearPlayed();
    const Bytes next = TestSound(3000, 4);
    EXPECT_EQ(m_mixer.Play(0, next.data(), int32_t(next.size())), 0);
    PlayOut();
    ExpectedOutput expected;
    expected.Mix(0, next);
    EXPECT_EQ(Device().Played(), expected.Buffers(kBuffer));
}

TEST_F(SoundMixerTest, ClosingTheDeviceRestoresTheVolumeFoundAtOpening) {
    ASSERT_EQ(waveOutSetVolume(nullptr, 0x40003000), MMSYSERR_NOERROR);
    OpenMixer();
    EXPECT_EQ(m_mixer.SetVolume(0xFFFFFFFF), MMSYSERR_NOERROR);
    DWORD volume = 0;
    EXPECT_EQ(m_mixer.GetVolume(&volume), MMSYSERR_NOERROR);
    EXPECT_EQ(volume, 0xFFFFFFFFu);
    m_mixer.CloseDevice();
    EXPECT_EQ(m_mixer.GetVolume(&volume), MMSYSERR_NOERROR);
    EXPECT_EQ(volume, 0x40003000u);
}

}  // namespace
}  // namespace lumen::test
