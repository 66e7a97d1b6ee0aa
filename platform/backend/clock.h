// The clocks behind timeGetTime, GetTickCount, Sleep and the C runtime's time().
//
// The real clock is the host's CLOCK_MONOTONIC (so it counts from about the host's start, as the
// platform's tick count does) with the host's wall time. The virtual clock, the default under the
// headless backend, moves only when told, so tests and scripted runs never sleep and the same run
// always sees the same times:
//   - it starts at kStartMs, so start-up code never reads 0;
//   - Advance and AdvanceTo move it forward; it never moves back;
//   - busy-waits still end: every kReadsPerStep reads in a row that see the same value move it on
//     by 1 ms, so the kReadsPerStep-th read of a value is the last one to see it. A loop such as
//     `while (timeGetTime() - start < 100) {}` therefore ends after a fixed number of reads;
//   - its wall time is an epoch (the host's wall time when the clock was made, settable) plus the
//     whole seconds the clock has moved since kStartMs;
//   - a move hook, when set, is told of every move (the platform's timer thread follows the clock
//     through it: platform/win/multimedia_timer.h).
// Both clocks may be read from any thread.
#pragma once

#include <atomic>
#include <cstdint>

namespace lumen::backend {

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since the clock began. Not const: a virtual clock's read may move it.
    virtual uint64_t NowMs() = 0;
    // The same milliseconds without counting as a read: for the platform's own bookkeeping (trace
    // lines, message stamps, the pace of presents, the script's waits), which must not make a
    // program's busy-wait end sooner, nor move time at moments a program does not choose.
    virtual uint64_t PeekMs() = 0;
    // Seconds since 1970-01-01 00:00 UTC.
    virtual int64_t WallSeconds() = 0;
    // Lets ms milliseconds pass: the real clock sleeps (0 yields), the virtual clock advances.
    virtual void Wait(uint64_t ms) = 0;
};

// The host's monotonic clock in milliseconds, whatever clock is in force: the measure of what
// concerns other processes, whose time never stands still for this one's virtual clock.
uint64_t HostMonotonicMs();

class RealClock final : public Clock {
public:
    uint64_t NowMs() override;
    uint64_t PeekMs() override { return NowMs(); }
    int64_t WallSeconds() override;
    void Wait(uint64_t ms) override;
};

class VirtualClock final : public Clock {
public:
    static constexpr uint64_t kStartMs = 100000;
    static constexpr uint32_t kReadsPerStep = 8;

    VirtualClock();  // at kStartMs, the epoch taken from the host's wall time

    uint64_t NowMs() override;
    uint64_t PeekMs() override { return m_now.load(); }
    int64_t WallSeconds() override;
    void Wait(uint64_t ms) override { Advance(ms); }

    void Advance(uint64_t ms);
    void AdvanceTo(uint64_t ms);  // no effect when ms is not ahead of the clock
    void SetEpoch(int64_t wallSeconds);
    // Back to kStartMs with a fresh run of reads; the epoch is kept.
    void Reset();

    // Called after every move (Advance, AdvanceTo, a busy-wait step, Reset) on the thread that
    // moved the clock, with the new time. Null for none.
    using MoveHook = void (*)(uint64_t nowMs);
    void SetMoveHook(MoveHook hook) { m_hook.store(hook); }
    MoveHook GetMoveHook() const { return m_hook.load(); }

private:
    void Moved(uint64_t nowMs) {
        if (MoveHook hook = m_hook.load()) hook(nowMs);
    }

    std::atomic<uint64_t> m_now{kStartMs};
    std::atomic<uint32_t> m_sameReads{0};
    std::atomic<int64_t> m_epoch{0};
    std::atomic<MoveHook> m_hook{nullptr};
};

// The clock in force: the virtual or the real one as Settings().clock says, chosen on first use.
Clock& CurrentClock();

// The process's virtual clock (the one CurrentClock gives when the clock is virtual).
VirtualClock& VirtualClockForTest();

// Makes the next CurrentClock() choose again from Settings().clock (for tests that change it).
void ForgetClockChoice();

}  // namespace lumen::backend
