// The mixer's lock under real concurrency: the main thread plays, stops and frees sounds while
// the timer thread refills from the multimedia timer. Run under ThreadSanitizer (the "tsan"
// preset) it must report nothing; anywhere it must neither crash nor read freed sound data
// (AddressSanitizer).
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "engine/sound/sound_mixer.h"
#include "tests/sound/sound_fixture.h"

namespace lumen::test {
namespace {

using MixerThreadsTest = SoundTest;

TEST_F(MixerThreadsTest, MainThreadOperationsAndTimerRefillsNeverInterleave) {
    CSoundMixer mixer;
    ASSERT_EQ(mixer.Open(11025, 1750), MMSYSERR_NOERROR);
    ASSERT_TRUE(mixer.HasMultimediaTimer());

    // The clock runs on its own thread, so refills happen whenever they come due.
    std::atomic<bool> finished{false};
    std::thread ticker([&] {
        while (!finished.load())
            Advance(1);
    });

    // The sounds each channel may still read; freed only after the channel was stopped.
    std::vector<std::unique_ptr<std::vector<uint8_t>>> held[CSoundMixer::kChannelCount];
    auto freeChannel = [&](int channel) {
        mixer.StopChannel(channel);
        held[channel].clear();
    };
    std::mt19937 random(12345);
    for (int round = 0; round < 3000; ++round) {
        switch (random() % 8) {
            case 0:
                freeChannel(int(random() % CSoundMixer::kChannelCount));
                break;
            case 1:
                if (round % 50 == 1) {
                    mixer.StopAll();
                    for (auto& sounds : held)
                        sounds.clear();
                }
                break;
            case 2:
                mixer.Service();  // the engine's pump
                break;
            case 3: {
                int channel = int(random() % CSoundMixer::kChannelCount);
                mixer.PauseChannel(channel);
                mixer.ResumeChannel(channel);
                break;
            }
            default: {
                auto sound = std::make_unique<std::vector<uint8_t>>(
                    TestSound(1 + random() % 6000, int(round)));
                int asked = random() % 2 ? -1 : int(random() % CSoundMixer::kChannelCount);
                int channel = mixer.Play(asked, sound->data(), int32_t(sound->size()));
                ASSERT_GE(channel, 0);
                held[channel].push_back(std::move(sound));
                break;
            }
        }
        mixer.IsChannelIdle(round % CSoundMixer::kChannelCount);
    }
    mixer.StopAll();
    for (auto& sounds : held)
        sounds.clear();
    finished = true;
    ticker.join();
    EXPECT_TRUE(mixer.AreAllChannelsIdle());
    EXPECT_FALSE(Device().Played().empty());
}

}  // namespace
}  // namespace lumen::test
