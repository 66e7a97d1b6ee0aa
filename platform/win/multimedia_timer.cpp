#include "platform/win/multimedia_timer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/backend/audio_out.h"
#include "platform/backend/clock.h"

namespace lumen::platform {
namespace {

constexpr UINT kPeriodMin = 1;
constexpr UINT kPeriodMax = 1000000;

struct Event {
    UINT id;
    UINT period;
    bool periodic;
    LPTIMECALLBACK proc;
    DWORD_PTR user;
    uint64_t due;
};

struct TimerThread {
    std::mutex mutex;
    std::condition_variable wake;      // the timer thread sleeps on it
    std::condition_variable progress;  // threads waiting for the timer thread sleep on it
    std::map<UINT, Event> events;
    std::vector<backend::AudioOut*> paced;
    std::map<UINT, int> periods;  // timeBeginPeriod counts
    bool started = false;
    bool changed = false;    // something to look at before sleeping again
    uint64_t requested = 0;  // tickets of threads waiting for a catch-up with the clock
    uint64_t caughtUp = 0;   // every ticket up to this one has its catch-up done
    uint64_t processed = 0;  // the clock time everything has been run up to
    uint64_t rebases = 0;    // times the clock was seen going back
    UINT running = 0;        // the event whose callback is running
    int advancing = 0;       // passes over paced devices running outside the lock
    UINT nextId = 1;
    bool failEvents = false;
    std::atomic<bool> active{false};  // there are events or paced devices to run
};

// Notices of the timer thread's work (a device's done buffers) go out on a thread of their own:
// they may need locks that a thread waiting for the timer thread holds.
struct NoticeThread {
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<std::function<void()>> work;
    bool started = false;
    bool busy = false;
    bool held = false;  // a test starves the thread
};

NoticeThread& Notices() {
    static NoticeThread* notices = new NoticeThread;
    return *notices;
}

thread_local bool t_onTimerThread = false;
thread_local bool t_inNotice = false;

// Runs the first waiting notice (with n.mutex held on entry and exit; n.busy is clear). One notice
// runs at a time, whichever thread runs it, so they go out in order.
void RunFirstNotice(NoticeThread& n, std::unique_lock<std::mutex>& lock) {
    std::function<void()> item = std::move(n.work.front());
    n.work.pop_front();
    n.busy = true;
    lock.unlock();
    t_inNotice = true;
    item();
    t_inNotice = false;
    lock.lock();
    n.busy = false;
    n.wake.notify_all();
    n.idle.notify_all();
}

void RunNotices() {
    NoticeThread& n = Notices();
    std::unique_lock lock(n.mutex);
    for (;;) {
        n.wake.wait(lock, [&] { return !n.work.empty() && !n.busy && !n.held; });
        RunFirstNotice(n, lock);
    }
}

// Sends every waiting notice on the calling thread; whether there was any.
bool RunWaitingNotices() {
    if (t_onTimerThread || t_inNotice) return false;
    NoticeThread& n = Notices();
    std::unique_lock lock(n.mutex);
    bool sent = false;
    for (;;) {
        n.idle.wait(lock, [&] { return !n.busy; });
        if (n.work.empty()) return sent;
        RunFirstNotice(n, lock);
        sent = true;
    }
}

// Never destroyed: the timer thread runs until the process ends.
TimerThread& State() {
    static TimerThread* state = new TimerThread;
    return *state;
}

bool ClockIsVirtual() {
    return &backend::CurrentClock() == &backend::VirtualClockForTest();
}

void UpdateActive(TimerThread& s) {
    s.active.store(!s.events.empty() || !s.paced.empty());
}

// With s.mutex held: until the thread has run a whole catch-up begun after this call.
void WaitForCatchUp(TimerThread& s, std::unique_lock<std::mutex>& lock) {
    const uint64_t ticket = ++s.requested;
    s.wake.notify_all();
    s.progress.wait(lock, [&] { return s.caughtUp >= ticket; });
}

// The clock went back to now (a test's reset): each event keeps what was left of its wait.
// With s.mutex held.
void Rebase(TimerThread& s, uint64_t now) {
    for (auto& [id, event] : s.events)
        event.due = now + (event.due > s.processed ? event.due - s.processed : 0);
    s.processed = now;
    ++s.rebases;
}

// The virtual clock's move hook.
void OnClockMoved(uint64_t now) {
    // A callback that reads the clock moves it from the timer thread itself: the thread looks at
    // the clock again before it sleeps.
    if (t_onTimerThread || !ClockIsVirtual()) return;
    TimerThread& s = State();
    std::unique_lock lock(s.mutex);
    if (now < s.processed) Rebase(s, now);
    if (s.active.load()) WaitForCatchUp(s, lock);
}

// Runs what came due up to now, in order of due time. With s.mutex held on entry and exit.
void RunDue(TimerThread& s, std::unique_lock<std::mutex>& lock, uint64_t now, bool isVirtual) {
    for (;;) {
        Event* next = nullptr;
        for (auto& [id, event] : s.events)
            if (event.due <= now && (!next || event.due < next->due)) next = &event;
        if (!next) break;
        const Event fired = *next;
        if (fired.periodic) {
            next->due += fired.period;
            if (!isVirtual && next->due <= now) next->due = now + fired.period;
        } else {
            s.events.erase(fired.id);
        }
        s.running = fired.id;
        const std::vector<backend::AudioOut*> paced = s.paced;
        ++s.advancing;
        lock.unlock();
        for (backend::AudioOut* device : paced)
            device->AdvanceTo(fired.due);
        lock.lock();
        --s.advancing;
        s.progress.notify_all();
        lock.unlock();
        fired.proc(fired.id, 0, fired.user, 0, 0);
        lock.lock();
        s.running = 0;
        s.progress.notify_all();
    }
    const std::vector<backend::AudioOut*> paced = s.paced;
    ++s.advancing;
    lock.unlock();
    for (backend::AudioOut* device : paced)
        device->AdvanceTo(now);
    lock.lock();
    --s.advancing;
    s.progress.notify_all();
}

// Real clock: the earliest time something is due (0 for nothing). With s.mutex held.
uint64_t NextDue(TimerThread& s) {
    uint64_t next = 0;
    for (const auto& [id, event] : s.events)
        next = next ? std::min(next, event.due) : event.due;
    for (backend::AudioOut* device : s.paced)
        if (uint64_t due = device->NextDueMs()) next = next ? std::min(next, due) : due;
    return next;
}

void Run() {
    t_onTimerThread = true;
    TimerThread& s = State();
    std::unique_lock lock(s.mutex);
    for (;;) {
        const uint64_t serving = s.requested;
        s.changed = false;
        backend::Clock& clock = backend::CurrentClock();
        const bool isVirtual = ClockIsVirtual();
        const uint64_t now = clock.PeekMs();
        if (now < s.processed) Rebase(s, now);
        const uint64_t rebases = s.rebases;
        RunDue(s, lock, now, isVirtual);
        if (s.rebases == rebases) s.processed = now;
        s.caughtUp = serving;
        s.progress.notify_all();

        auto more = [&] {
            return s.requested != serving || s.changed || (isVirtual && clock.PeekMs() != now);
        };
        if (more()) continue;
        if (isVirtual) {
            s.wake.wait(lock, more);
            continue;
        }
        const uint64_t due = NextDue(s);
        const uint64_t present = clock.PeekMs();
        if (due == 0) {
            s.wake.wait(lock, more);
        } else if (due > present) {
            s.wake.wait_for(lock, std::chrono::milliseconds(due - present), more);
        }
    }
}

// With s.mutex held.
void StartLocked(TimerThread& s) {
    if (s.started) return;
    s.started = true;
    s.processed = backend::CurrentClock().PeekMs();
    backend::VirtualClockForTest().SetMoveHook(&OnClockMoved);
    std::thread(Run).detach();
}

}  // namespace

void FailTimerEventsForTest(bool fail) {
    TimerThread& s = State();
    std::lock_guard lock(s.mutex);
    s.failEvents = fail;
}

void HoldNoticeThreadForTest(bool hold) {
    NoticeThread& n = Notices();
    std::lock_guard lock(n.mutex);
    n.held = hold;
    n.wake.notify_all();
}

bool OnTimerThread() {
    return t_onTimerThread;
}

void DeliverNotice(std::function<void()> work) {
    if (!t_onTimerThread) {
        work();
        return;
    }
    NoticeThread& n = Notices();
    std::lock_guard lock(n.mutex);
    if (!n.started) {
        n.started = true;
        std::thread(RunNotices).detach();
    }
    n.work.push_back(std::move(work));
    n.wake.notify_all();
}

void FollowPacedAudio(backend::AudioOut* device) {
    TimerThread& s = State();
    std::lock_guard lock(s.mutex);
    if (std::find(s.paced.begin(), s.paced.end(), device) == s.paced.end())
        s.paced.push_back(device);
    UpdateActive(s);
    StartLocked(s);
    s.changed = true;
    s.wake.notify_all();
}

void UnfollowPacedAudio(backend::AudioOut* device) {
    TimerThread& s = State();
    std::unique_lock lock(s.mutex);
    s.paced.erase(std::remove(s.paced.begin(), s.paced.end(), device), s.paced.end());
    UpdateActive(s);
    // A pass of the timer thread may still hold the device from before: the caller frees it
    // next, so wait for the pass to end (the timer thread itself never waits on its own pass).
    if (!t_onTimerThread) s.progress.wait(lock, [&] { return s.advancing == 0; });
}

void PacedAudioChanged() {
    TimerThread& s = State();
    std::lock_guard lock(s.mutex);
    if (!s.started) return;
    s.changed = true;
    s.wake.notify_all();
}

bool DeliverWaitingNotices() {
    return ClockIsVirtual() && RunWaitingNotices();
}

void SyncTimerThread() {
    if (t_onTimerThread) return;
    {
        TimerThread& s = State();
        std::unique_lock lock(s.mutex);
        if (!s.started) return;
        WaitForCatchUp(s, lock);
    }
    // The notices of that catch-up were queued before it ended.
    RunWaitingNotices();
}

}  // namespace lumen::platform

using namespace lumen::platform;

MMRESULT timeGetDevCaps(TIMECAPS* caps, UINT size) {
    if (!caps || size < sizeof(TIMECAPS)) return TIMERR_NOCANDO;
    caps->wPeriodMin = kPeriodMin;
    caps->wPeriodMax = kPeriodMax;
    return TIMERR_NOERROR;
}

MMRESULT timeBeginPeriod(UINT period) {
    if (period < kPeriodMin || period > kPeriodMax) return TIMERR_NOCANDO;
    TimerThread& s = State();
    std::lock_guard lock(s.mutex);
    ++s.periods[period];
    return TIMERR_NOERROR;
}

MMRESULT timeEndPeriod(UINT period) {
    TimerThread& s = State();
    std::lock_guard lock(s.mutex);
    auto it = s.periods.find(period);
    if (it == s.periods.end()) return TIMERR_NOCANDO;
    if (--it->second == 0) s.periods.erase(it);
    return TIMERR_NOERROR;
}

UINT timeSetEvent(UINT delay, UINT /*resolution*/, LPTIMECALLBACK proc, DWORD_PTR user,
                  UINT flags) {
    if (!proc || delay < kPeriodMin || delay > kPeriodMax) return 0;
    if (flags & (TIME_CALLBACK_EVENT_SET | TIME_CALLBACK_EVENT_PULSE)) return 0;
    TimerThread& s = State();
    std::lock_guard lock(s.mutex);
    if (s.failEvents) return 0;
    const UINT id = s.nextId;
    s.nextId = s.nextId == 0xFFFFFFFFu ? 1 : s.nextId + 1;
    const uint64_t due = lumen::backend::CurrentClock().PeekMs() + delay;
    s.events[id] = Event{id, delay, (flags & TIME_PERIODIC) != 0, proc, user, due};
    UpdateActive(s);
    StartLocked(s);
    s.changed = true;
    s.wake.notify_all();
    return id;
}

MMRESULT timeKillEvent(UINT id) {
    TimerThread& s = State();
    std::unique_lock lock(s.mutex);
    if (s.events.erase(id) == 0 && s.running != id) return MMSYSERR_INVALPARAM;
    UpdateActive(s);
    // After this returns the callback's data may go away: let a running callback finish.
    if (!t_onTimerThread) s.progress.wait(lock, [&] { return s.running != id; });
    return TIMERR_NOERROR;
}
