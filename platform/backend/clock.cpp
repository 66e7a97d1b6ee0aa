/*
 * Implements the real clock on the host's CLOCK_MONOTONIC and CLOCK_REALTIME, and the virtual
 * clock as atomic counters that report every move to the hook. CurrentClock picks one of the two
 * never-destroyed clocks on first use and keeps it until ForgetClockChoice.
 */
#include "platform/backend/clock.h"

#include <sched.h>
#include <time.h>
#include <cerrno>

#include "platform/backend/host_settings.h"

namespace lumen::backend {

namespace {

timespec HostTime(clockid_t id) {
    timespec now{};
    ::clock_gettime(id, &now);
    return now;
}

}  // namespace

uint64_t HostMonotonicMs() {
    timespec now = HostTime(CLOCK_MONOTONIC);
    // Nanoseconds are truncated to whole milliseconds: 5 s and 250999999 ns give 5250 ms.
    return uint64_t(now.tv_sec) * 1000 + uint64_t(now.tv_nsec) / 1000000;
}

uint64_t RealClock::NowMs() {
    return HostMonotonicMs();
}

int64_t RealClock::WallSeconds() {
    return int64_t(HostTime(CLOCK_REALTIME).tv_sec);
}

void RealClock::Wait(uint64_t ms) {
    if (ms == 0) {
        ::sched_yield();
        return;
    }
    timespec rest{time_t(ms / 1000), long(ms % 1000) * 1000000};
    // nanosleep writes the time still left into rest, so a sleep cut short by a signal resumes for
    // the remainder instead of starting over.
    while (::nanosleep(&rest, &rest) != 0 && errno == EINTR) {
    }
}

VirtualClock::VirtualClock() : m_epoch(int64_t(HostTime(CLOCK_REALTIME).tv_sec)) {}

uint64_t VirtualClock::NowMs() {
    // The value is read before the read is counted, so the read that triggers a step still returns
    // the old time and is the last to see it.
    uint64_t value = m_now.load();
    // Exactly one reader sees the count reach kReadsPerStep; it starts the next run.
    if (m_sameReads.fetch_add(1) + 1 == kReadsPerStep) {
        m_sameReads.store(0);
        Moved(m_now.fetch_add(1) + 1);
    }
    return value;
}

int64_t VirtualClock::WallSeconds() {
    uint64_t elapsed = NowMs() - kStartMs;
    return m_epoch.load() + int64_t(elapsed / 1000);
}

void VirtualClock::Advance(uint64_t ms) {
    if (ms == 0) return;
    uint64_t now = m_now.fetch_add(ms) + ms;
    m_sameReads.store(0);
    Moved(now);
}

void VirtualClock::AdvanceTo(uint64_t ms) {
    uint64_t now = m_now.load();
    // On failure compare_exchange_weak reloads now; the loop ends once this thread stored ms or
    // the clock is already at or past it, and only the first case reaches the hook.
    while (now < ms && !m_now.compare_exchange_weak(now, ms)) {
    }
    if (now < ms) {
        m_sameReads.store(0);
        Moved(ms);
    }
}

void VirtualClock::SetEpoch(int64_t wallSeconds) {
    m_epoch.store(wallSeconds);
}

void VirtualClock::Reset() {
    m_now.store(kStartMs);
    m_sameReads.store(0);
    Moved(kStartMs);
}

namespace {

// Never destroyed: other threads may still read the clock while the process exits.
RealClock& TheRealClock() {
    static RealClock* clock = new RealClock;
    return *clock;
}

std::atomic<Clock*> g_chosen{nullptr};

}  // namespace

VirtualClock& VirtualClockForTest() {
    static VirtualClock* clock = new VirtualClock;
    return *clock;
}

Clock& CurrentClock() {
    Clock* clock = g_chosen.load(std::memory_order_acquire);
    if (clock) return *clock;
    Clock* choice = platform::Settings().clock == platform::ClockKind::Virtual
                        ? static_cast<Clock*>(&VirtualClockForTest())
                        : static_cast<Clock*>(&TheRealClock());
    // Another thread may have chosen meanwhile; both read the same settings.
    g_chosen.compare_exchange_strong(clock, choice, std::memory_order_acq_rel);
    // When another thread won, compare_exchange_strong leaves its choice in clock, so every caller
    // returns the same clock.
    return clock ? *clock : *choice;
}

void ForgetClockChoice() {
    g_chosen.store(nullptr, std::memory_order_release);
}

}  // namespace lumen::backend
