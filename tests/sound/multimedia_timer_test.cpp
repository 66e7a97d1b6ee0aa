/*
 * Checks the multimedia timer functions against the fixture's Advance clock. The cases cover
 * periodic and one-shot events, callbacks run on the timer thread, callbacks that see the wave
 * device as it was at their own due time, and requests refused outside the caps. Callbacks get
 * their state through the DWORD_PTR user value, a pointer to a Ticks or DeviceSeen object that
 * lives on the test's stack.
 */
#include "platform/win/multimedia_timer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/win/wave_out.h"
#include "tests/sound/sound_fixture.h"

namespace lumen::test {
namespace {

// Atomics, because callbacks write these fields on the timer thread while the test reads them.
// testThread holds the id of the thread that built the object, which is the test thread.
struct Ticks {
    std::atomic<int> count{0};
    std::atomic<bool> allOnTimerThread{true};
    std::thread::id testThread = std::this_thread::get_id();
};

void CountTick(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
    auto* ticks = reinterpret_cast<Ticks*>(user);
    // A tick counts as misplaced if it runs off the timer thread or on the test thread itself.
    if (!platform::OnTimerThread() || std::this_thread::get_id() == ticks->testThread)
        ticks->allOnTimerThread = false;
    ++ticks->count;
}

using MultimediaTimerTest = SoundTest;

TEST_F(MultimediaTimerTest, APeriodicEventFiresOnTheTimerThreadOncePerPeriodPassed) {
    Ticks ticks;
    UINT id = timeSetEvent(16, 1, CountTick, reinterpret_cast<DWORD_PTR>(&ticks), TIME_PERIODIC);
    ASSERT_NE(id, 0u);
    struct Step {
        uint64_t advance;
        int total;
    };
    // 16, 32, ... 96; then 112; then every period of a long jump.
    for (Step step : {Step{15, 0}, Step{1, 1}, Step{84, 6}, Step{12, 7}, Step{1000, 69}}) {
        // The clock moves cumulatively to 15, 16, 100, 112 and 1112 ms. A 16 ms period gives 1112
        // / 16 = 69 ticks in all, so the long jump must fire every period it passed, not just
        // once.
        Advance(step.advance);
        EXPECT_EQ(ticks.count.load(), step.total) << step.advance;
    }
    // Once the event is killed no more ticks arrive, and killing the same id again is refused.
    EXPECT_EQ(timeKillEvent(id), TIMERR_NOERROR);
    Advance(100);
    EXPECT_EQ(ticks.count.load(), 69);
    EXPECT_TRUE(ticks.allOnTimerThread.load());
    EXPECT_EQ(timeKillEvent(id), MMSYSERR_INVALPARAM);
}

TEST_F(MultimediaTimerTest, AOneShotEventFiresOnce) {
    Ticks ticks;
    UINT id = timeSetEvent(50, 0, CountTick, reinterpret_cast<DWORD_PTR>(&ticks), TIME_ONESHOT);
    ASSERT_NE(id, 0u);
    Advance(49);
    EXPECT_EQ(ticks.count.load(), 0);
    Advance(1);
    EXPECT_EQ(ticks.count.load(), 1);
    Advance(500);
    EXPECT_EQ(ticks.count.load(), 1);
    // A one-shot event is gone after it fires, so its id can no longer be killed.
    EXPECT_EQ(timeKillEvent(id), MMSYSERR_INVALPARAM);
}

// A callback sees the sound device as it is at the callback's own due time.
struct DeviceSeen {
    const WAVEHDR* header;
    // The mutex guards done, which callbacks append to from the timer thread.
    std::mutex mutex;
    std::vector<bool> done;
};

void NoteDone(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
    auto* seen = reinterpret_cast<DeviceSeen*>(user);
    std::lock_guard lock(seen->mutex);
    // Records whether the device had marked the buffer done when this callback ran.
    seen->done.push_back((platform::WaveHeaderFlags(*seen->header) & WHDR_DONE) != 0);
}

TEST_F(MultimediaTimerTest, TheDeviceHasPlayedUpToEachEventsDueTimeBeforeItsCallback) {
    WAVEFORMATEX format{WAVE_FORMAT_PCM, 1, 11025, 11025, 1, 8, 0};
    HWAVEOUT out = nullptr;
    ASSERT_EQ(waveOutOpen(&out, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
    std::vector<uint8_t> samples = TestSound(1103, 1);  // done 101 ms after it is written
    WAVEHDR header{};
    header.lpData = reinterpret_cast<LPSTR>(samples.data());
    header.dwBufferLength = DWORD(samples.size());
    ASSERT_EQ(waveOutPrepareHeader(out, &header, sizeof header), MMSYSERR_NOERROR);
    ASSERT_EQ(waveOutWrite(out, &header, sizeof header), MMSYSERR_NOERROR);
    DeviceSeen seen;
    seen.header = &header;
    ASSERT_NE(timeSetEvent(100, 0, NoteDone, reinterpret_cast<DWORD_PTR>(&seen), TIME_ONESHOT), 0u);
    ASSERT_NE(timeSetEvent(101, 0, NoteDone, reinterpret_cast<DWORD_PTR>(&seen), TIME_ONESHOT), 0u);
    // 1103 samples at 11025 Hz last about 100.04 ms, so the buffer is not done at 100 ms but is at
    // 101 ms. One jump past both must still give each callback the device state at its own due
    // time.
    Advance(500);  // one jump past both
    EXPECT_EQ(seen.done, (std::vector<bool>{false, true}));
    ASSERT_EQ(waveOutUnprepareHeader(out, &header, sizeof header), MMSYSERR_NOERROR);
    ASSERT_EQ(waveOutClose(out), MMSYSERR_NOERROR);
}

TEST_F(MultimediaTimerTest, RequestsOutsideTheCapsAreRefused) {
    TIMECAPS caps{};
    ASSERT_EQ(timeGetDevCaps(&caps, sizeof caps), TIMERR_NOERROR);
    EXPECT_EQ(caps.wPeriodMin, 1u);
    EXPECT_EQ(caps.wPeriodMax, 1000000u);
    EXPECT_EQ(timeGetDevCaps(nullptr, sizeof caps), TIMERR_NOCANDO);
    EXPECT_EQ(timeGetDevCaps(&caps, sizeof caps - 1), TIMERR_NOCANDO);

    // A period of 0 is refused, and so is ending a period that has no matching begin.
    EXPECT_EQ(timeBeginPeriod(0), TIMERR_NOCANDO);
    EXPECT_EQ(timeEndPeriod(7), TIMERR_NOCANDO) << "no begin";
    EXPECT_EQ(timeBeginPeriod(7), TIMERR_NOERROR);
    EXPECT_EQ(timeEndPeriod(7), TIMERR_NOERROR);
    EXPECT_EQ(timeEndPeriod(7), TIMERR_NOCANDO) << "ended twice";

    Ticks ticks;
    const DWORD_PTR user = reinterpret_cast<DWORD_PTR>(&ticks);
    struct Case {
        std::string name;
        UINT delay;
        LPTIMECALLBACK proc;
        UINT flags;
    };
    for (const Case& c : {Case{"no delay", 0, CountTick, TIME_PERIODIC},
                          Case{"a delay beyond the caps", 1000001, CountTick, TIME_PERIODIC},
                          Case{"no callback", 16, nullptr, TIME_PERIODIC},
                          Case{"an event to set", 16, CountTick, TIME_CALLBACK_EVENT_SET}}) {
        // Each of these requests is refused with an id of 0.
        EXPECT_EQ(timeSetEvent(c.delay, 0, c.proc, user, c.flags), 0u) << c.name;
    }
    platform::FailTimerEventsForTest(true);
    EXPECT_EQ(timeSetEvent(16, 0, CountTick, user, TIME_PERIODIC), 0u) << "made to fail";
    // No tick arrives, so none of the refused requests left a live event.
    Advance(100);
    EXPECT_EQ(ticks.count.load(), 0);
}

}  // namespace
}  // namespace lumen::test
