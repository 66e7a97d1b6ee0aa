/*
 * Tests the virtual clock that timeGetTime, GetTickCount, Sleep and crt::time read when the
 * settings choose ClockKind::Virtual, and the choice of the real clock otherwise. The fixture sets
 * the setting, calls ForgetClockChoice so that CurrentClock chooses again, and resets the virtual
 * clock, and its teardown undoes all three the same way. The virtual clock moves on Advance,
 * AdvanceTo and Sleep, and by one millisecond after kReadsPerStep reads of the same value, so a
 * busy wait ends after a fixed number of reads.
 */
#include "platform/backend/clock.h"

#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/backend/host_settings.h"
#include "platform/win/timing.h"

namespace {

using lumen::backend::CurrentClock;
using lumen::backend::ForgetClockChoice;
using lumen::backend::VirtualClock;
using lumen::backend::VirtualClockForTest;
using lumen::platform::ClockKind;
using lumen::platform::Settings;

class VirtualClockTest : public ::testing::Test {
protected:
    void SetUp() override {
        Settings().clock = ClockKind::Virtual;
        // Without this, CurrentClock would keep whichever clock an earlier test chose.
        ForgetClockChoice();
        Clock().Reset();
    }
    void TearDown() override {
        Settings().clock = m_saved;
        ForgetClockChoice();
        Clock().Reset();
    }
    static VirtualClock& Clock() { return VirtualClockForTest(); }
    // Initialised when the fixture is constructed, before SetUp overwrites the setting, so
    // TearDown puts back the kind that was there.
    ClockKind m_saved = Settings().clock;
};

TEST_F(VirtualClockTest, MovesOnlyForwardAndOnlyWhenTold) {
    EXPECT_EQ(&CurrentClock(), &Clock());
    EXPECT_EQ(timeGetTime(), VirtualClock::kStartMs);
    Clock().Advance(250);
    EXPECT_EQ(GetTickCount(), VirtualClock::kStartMs + 250);
    Clock().AdvanceTo(VirtualClock::kStartMs);  // behind: no effect
    EXPECT_EQ(timeGetTime(), VirtualClock::kStartMs + 250);
    Clock().AdvanceTo(200000);
    EXPECT_EQ(timeGetTime(), 200000u);
    // Sleep advances the virtual clock by its argument instead of waiting; Sleep(0) leaves it
    // where it is.
    Sleep(1500);
    EXPECT_EQ(timeGetTime(), 201500u);
    Sleep(0);
    EXPECT_EQ(timeGetTime(), 201500u);
}

TEST_F(VirtualClockTest, RepeatedReadsStepOneMillisecondAndAdvanceStartsANewRun) {
    DWORD first = timeGetTime();
    for (uint32_t i = 1; i < VirtualClock::kReadsPerStep; ++i)
        EXPECT_EQ(timeGetTime(), first);
    EXPECT_EQ(timeGetTime(), first + 1);

    // With the read above, these use part of the run at first + 1; the loop below still expects a
    // full kReadsPerStep reads at first + 11, so Advance restarts the count rather than carrying
    // it over.
    for (int i = 0; i < 3; ++i)
        timeGetTime();
    Clock().Advance(10);  // ends the run of reads of first + 1 before it stepped
    for (uint32_t i = 0; i < VirtualClock::kReadsPerStep; ++i) {
        EXPECT_EQ(GetTickCount(), first + 11);
    }
    EXPECT_EQ(GetTickCount(), first + 12);
}

TEST_F(VirtualClockTest, BusyWaitEndsAfterTheSameNumberOfReadsEachRun) {
    auto busyWait = [] {
        size_t reads = 1;
        DWORD start = timeGetTime();
        // The bound only keeps a broken clock from hanging the test.
        while (timeGetTime() - start < 100 && reads < 1000000) {
            ++reads;
        }
        return reads;
    };
    size_t firstRun = busyWait();
    // Both runs start from the same time and read count, so equal counts show that the wait
    // depends only on reads, not on the host's time.
    Clock().Reset();
    size_t secondRun = busyWait();
    EXPECT_EQ(firstRun, secondRun);
    // Each of the 100 milliseconds costs at most kReadsPerStep reads, and reads also counts the
    // read that took start.
    EXPECT_LE(firstRun, 100 * size_t(VirtualClock::kReadsPerStep) + 1);
}

TEST_F(VirtualClockTest, TickCountWrapsAt32Bits) {
    // (1 << 32) - 3 is 0xFFFFFFFD; after 5 more the 64-bit time is 2^32 + 2, which a DWORD shows
    // as 2, and unsigned subtraction 2 - 0xFFFFFFFD still gives 5.
    Clock().AdvanceTo((uint64_t(1) << 32) - 3);
    DWORD before = timeGetTime();
    EXPECT_EQ(before, 0xFFFFFFFDu);
    Clock().Advance(5);
    DWORD after = GetTickCount();
    EXPECT_EQ(after, 2u);
    EXPECT_EQ(after - before, 5u);
}

// Seconds are the epoch plus whole elapsed seconds: 999 ms adds nothing, 1000 ms adds 1, and the
// later 60000 ms sleep adds 60, giving 1000000061.
TEST_F(VirtualClockTest, TimeFollowsTheEpochInWholeVirtualSeconds) {
    Clock().SetEpoch(1000000000);
    EXPECT_EQ(crt::time(nullptr), time_t(1000000000));
    Clock().Advance(999);
    EXPECT_EQ(crt::time(nullptr), time_t(1000000000));
    Clock().Advance(1);
    time_t stored = 0;
    EXPECT_EQ(crt::time(&stored), time_t(1000000001));
    EXPECT_EQ(stored, time_t(1000000001));
    Sleep(60000);
    EXPECT_EQ(crt::time(nullptr), time_t(1000000061));
}

// Four threads each sleep 1 ms a thousand times, so at least 4000 ms must be added to kStartMs.
TEST_F(VirtualClockTest, ConcurrentAdvancesAllCount) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < 1000; ++i) {
                Sleep(1);
                timeGetTime();
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    // Reads may add steps of their own, but no advance is lost.
    EXPECT_GE(Clock().NowMs(), VirtualClock::kStartMs + 4000);
}

TEST_F(VirtualClockTest, RealClockIsChosenWhenTheSettingsSaySo) {
    Settings().clock = ClockKind::Real;
    ForgetClockChoice();
    lumen::backend::Clock& real = CurrentClock();
    EXPECT_NE(&real, &Clock());
    uint64_t a = real.NowMs();
    uint64_t b = real.NowMs();
    EXPECT_LE(a, b);
    EXPECT_GT(crt::time(nullptr), time_t(1500000000));  // the host's wall time, not an epoch
}

}  // namespace
