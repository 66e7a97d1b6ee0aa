// The output latency: the time from PlaySound to the first of its samples leaving for SDL's audio
// device, on SDL's "dummy" driver and the real clock. A measurement, not a check (it depends on
// the host's timing), so it is disabled; run it with
//   sound_tests --gtest_also_run_disabled_tests --gtest_filter='SoundLatency*'
// The device is the SDL backend's output with a probe on its callback: an SDL device opened as the
// backend opens it (unsigned 8-bit mono, SdlAudioOut::kDeviceSamples samples a callback), drained
// through the backend's own block queue.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/sound/sound_api.h"
#include "platform/backend/backend.h"
#include "platform/backend/clock.h"
#include "platform/backend/host_settings.h"
#include "platform/backend/sdl/sdl_audio.h"
#include "tests/sound/sound_engine.h"

namespace lumen::test {
namespace {

using SteadyClock = std::chrono::steady_clock;

// Stamps, on SDL's audio thread, the steady-clock time of the first callback after Arm whose
// buffer holds a sample other than 128, the unsigned 8-bit midpoint. The test thread polls Heard
// and reads HeardAt only once Heard is true.
class ProbeAudioOut final : public backend::AudioOut {
public:
    bool Present() override { return true; }
    // Resets the block queue before the device exists, so the first callback cannot see an earlier
    // session's blocks, paused state or gain; 0xFFFF is the largest gain a uint16_t holds. A
    // failed device open undoes the subsystem init, so init and quit stay paired.
    OpenResult Open(uint32_t rate, DoneFunction done) override {
        if (m_device != 0) return OpenResult::Busy;
        m_done = std::move(done);
        m_blocks.Clear();
        m_blocks.SetPaused(false);
        m_blocks.SetGain(0xFFFF);
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return OpenResult::Missing;
        SDL_AudioSpec want{};
        want.freq = int(rate);
        want.format = AUDIO_U8;
        want.channels = 1;
        want.samples = backend::SdlAudioOut::kDeviceSamples;
        // A captureless lambda converts to SDL's plain function pointer, and userdata carries the
        // probe back. A negative length is clamped to 0 before the size_t cast so it cannot wrap
        // to a huge size.
        want.callback = [](void* self, Uint8* out, int length) {
            static_cast<ProbeAudioOut*>(self)->Fill(out, size_t(std::max(length, 0)));
        };
        want.userdata = this;
        // No allowed-changes flags are passed, so SDL converts to whatever the driver uses and
        // Fill always gets the requested U8 mono layout.
        m_device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
        if (m_device == 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return OpenResult::Missing;
        }
        // Done after the device is open and before unpausing, because the callback starts running
        // at SDL_PauseAudioDevice(m_device, 0).
        m_blocks.AllowResting();
        SDL_PauseAudioDevice(m_device, 0);
        return OpenResult::Ok;
    }
    // Ends resting and quits the subsystem only when Open got as far as a device. Clearing the
    // queue and dropping the done callback happen either way, so Close also works on a probe that
    // never opened.
    void Close() override {
        if (m_device != 0) {
            m_blocks.EndResting();
            SDL_CloseAudioDevice(m_device);
            m_device = 0;
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
        m_blocks.Clear();
        m_done = nullptr;
    }
    void Queue(const uint8_t* data, size_t size, uint64_t tag) override {
        m_blocks.Push(data, size, tag);
    }
    void SetPaused(bool paused) override { m_blocks.SetPaused(paused); }
    void Flush() override { m_blocks.Clear(); }
    void SetGain(uint16_t gain) override { m_blocks.SetGain(gain); }

    // From now on, the time of the first sample that is not silence.
    void Arm() {
        m_heard.store(false);
        m_armed.store(true);
    }
    bool Heard() const { return m_heard.load(); }
    SteadyClock::time_point HeardAt() const { return m_heardAt; }

private:
    // Runs on SDL's audio thread. The queue fills all size bytes of out and reports up to 64
    // finished block tags. Their done callbacks run after the probe check, still on this thread.
    void Fill(uint8_t* out, size_t size) {
        uint64_t finished[64];
        const size_t ended = m_blocks.Fill(out, size, finished, 64);
        // m_heardAt is written before m_heard is set. With sequentially consistent atomics, a
        // thread that loads true from Heard also sees that time. Disarming keeps later callbacks
        // from moving it.
        if (m_armed.load() &&
            std::any_of(out, out + size, [](uint8_t sample) { return sample != 128; })) {
            m_heardAt = SteadyClock::now();
            m_armed.store(false);
            m_heard.store(true);
        }
        for (size_t i = 0; i < ended; ++i)
            m_done(finished[i]);
    }

    SDL_AudioDeviceID m_device = 0;
    backend::AudioBlockQueue m_blocks;
    DoneFunction m_done;
    std::atomic<bool> m_armed{false};
    std::atomic<bool> m_heard{false};
    SteadyClock::time_point m_heardAt;
};

// A backend with no window, input or beep; only its audio output matters. The test keeps a
// reference to m_audio after handing ownership to SetBackendForTest.
class ProbeBackend final : public backend::Backend {
public:
    void ShowWindow(bool) override {}
    void SetTitle(const std::string&) override {}
    void SetDisplaySwitched(bool) override {}
    void Present(backend::Screen&) override {}
    std::optional<backend::InputEvent> PollInput() override { return std::nullopt; }
    void WaitForInput(uint64_t) override {}
    void Wake() override {}
    // Answers as if the user took the default button, or "ok" when none are listed; defaultButton
    // must index into buttons.
    std::string ShowMessageBox(const backend::MessageBoxRequest& r) override {
        return r.buttons.empty() ? "ok" : r.buttons[size_t(r.defaultButton)];
    }
    void Beep() override {}
    backend::AudioOut& AudioOutput() override { return m_audio; }

    ProbeAudioOut m_audio;
};

// Takes a copy and sorts it, then returns the element at size/2. That is the middle for an odd
// count (index 20 of 41) and the upper of the two middles for an even count. The vector must not
// be empty.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

TEST(SoundLatency, DISABLED_PlaySoundToTheFirstSampleAtTheSdlDevice) {
    WindowingTest windowing;
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto owned = std::make_unique<ProbeBackend>();
    ProbeAudioOut& probe = owned->m_audio;
    backend::SetBackendForTest(std::move(owned));
    // The real clock makes the measured gap wall time. ForgetClockChoice drops the clock chosen so
    // far so this setting is read afresh; the same pair at the end puts the virtual clock back for
    // later tests.
    platform::Settings().clock = platform::ClockKind::Real;
    backend::ForgetClockChoice();
    {
        SoundTestModule module(windowing.Home().Path());
        tools::ArchiveWriter archive;
        archive.Add("SND", 2005, RawItem(TestSound(11025, 1)));
        WriteArchive(windowing.Home().File("Critter2.res"), archive);
        ASSERT_TRUE(module.SoundManager().Open(11025, 1750, AdultSettings()));

        // An odd count gives Median a single middle value.
        constexpr int kRounds = 41;
        for (bool preloaded : {false, true}) {
            std::vector<double> ms;
            if (preloaded) {
                // Kept loaded so StopAllSounds at the end of each round does not free it. The
                // second pass times the play alone; the first also times loading from
                // Critter2.res, which UnloadAllSounds forces every round.
                PreloadSound(5);
                KeepSoundLoaded(5);
            }
            for (int round = 0; round < kRounds; ++round) {
                if (!preloaded) UnloadAllSounds();
                // Armed before the start time is taken, so any non-silent callback from here on
                // counts. The previous round's sleep has let the device fall back to silence.
                probe.Arm();
                const auto start = SteadyClock::now();
                PlaySound(5);
                // The time comes from the callback's own stamp, so this spin only decides when the
                // result is read. Two seconds bound a play that is never heard.
                while (!probe.Heard() && SteadyClock::now() - start < std::chrono::seconds(2))
                    std::this_thread::yield();
                ASSERT_TRUE(probe.Heard()) << round;
                ms.push_back(
                    std::chrono::duration<double, std::milli>(probe.HeardAt() - start).count());
                StopAllSounds();
                // Let the device's own buffer drain, and start the next round at another point
                // of the device's callback period (about 23 ms).
                std::this_thread::sleep_for(std::chrono::milliseconds(60 + round * 5 % 23));
            }
            // Printed rather than asserted: the spread depends on the host's scheduling and on
            // where in SDL's callback period each play lands.
            std::printf("PlaySound to the SDL device (%s): median %.1f ms, min %.1f, max %.1f\n",
                        preloaded ? "preloaded" : "loaded from the archive", Median(ms),
                        *std::min_element(ms.begin(), ms.end()),
                        *std::max_element(ms.begin(), ms.end()));
        }
    }
    platform::Settings().clock = platform::ClockKind::Virtual;
    backend::ForgetClockChoice();
}

}  // namespace
}  // namespace lumen::test
