#include "platform/win/message_queue.h"

#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/backend/backend.h"
#include "platform/backend/clock.h"
#include "platform/backend/screen.h"
#include "platform/backend/trace.h"
#include "platform/win/display_settings.h"
#include "platform/win/end_requests.h"
#include "platform/win/input.h"
#include "platform/win/interprocess.h"
#include "platform/win/last_error.h"
#include "platform/win/multimedia_timer.h"
#include "platform/win/process.h"
#include "platform/win/window_handle.h"
#include "platform/win/window_internal.h"

namespace lumen::platform {
namespace {

struct Queues {
    std::mutex mutex;
    std::map<uint32_t, std::unique_ptr<ThreadQueue>> byThread;
    uint32_t uiThread = 0;
    UINT_PTR nextTimerId = 0x7000;
};

std::string PublishedTitle(HWND hwnd) {
    std::string title;
    for (const WindowRecord& r : PublishedWindows())
        if (r.hwnd == hwnd) title = r.title;
    return title;
}

// Messages to other programs are part of the trace: "post 0x8103 1 0 "<target title>"". The title
// is looked up before the message goes: the target may end and unpublish its window at once.
void TraceRemote(const char* how, const std::string& title, UINT message, WPARAM wParam,
                 LPARAM lParam) {
    char head[96];
    std::snprintf(head, sizeof head, "%s 0x%X %llu %lld ", how, message,
                  static_cast<unsigned long long>(wParam), static_cast<long long>(lParam));
    lumen::backend::Trace(head + lumen::backend::TraceQuoted(title));
}

Queues& TheQueues() {
    static Queues* queues = new Queues;  // queues outlive every window
    return *queues;
}

bool IsUiThread(const ThreadQueue& q) {
    return q.drivesBackend;
}

bool Matches(const MSG& m, HWND filter, UINT first, UINT last) {
    if (filter == reinterpret_cast<HWND>(intptr_t(-1))) {
        if (m.hwnd) return false;
    } else if (filter && m.hwnd != filter && !IsChild(filter, m.hwnd)) {
        return false;
    }
    if (first == 0 && last == 0) return true;
    return m.message >= first && m.message <= last;
}

void Push(ThreadQueue& q, const MSG& m) {
    {
        std::lock_guard lock(q.mutex);
        q.posted.push_back(m);
        ++q.arrived.posted;
    }
    WakeQueue(q);
}

// Presents the screen when it changed, at most about every frame while a program is busy. Frames
// are counted on the clock in force: a present tells a script that the program is done with its
// input (a screenshot waits for it), so on the virtual clock a run must present at the same
// program times however fast the machine runs it.
void PresentIfDue(ThreadQueue& q, bool force) {
    if (!IsUiThread(q)) return;
    constexpr uint64_t kFrameMs = 15;
    static uint64_t last = 0;
    const uint64_t now = lumen::backend::CurrentClock().PeekMs();
    // A clock that went back (a test's reset) presents at once.
    if (!force && now >= last && now - last < kFrameMs) return;
    last = now;
    lumen::backend::CurrentBackend().Present(lumen::backend::TheScreen());
}

// The first due timer that the filter lets through, or null.
Timer* DueTimer(ThreadQueue& q, HWND filter, UINT first, UINT last, uint64_t now) {
    Timer* best = nullptr;
    for (Timer& t : q.timers) {
        if (t.due > now) continue;
        MSG probe;
        probe.hwnd = t.hwnd;
        probe.message = WM_TIMER;
        if (!Matches(probe, filter, first, last)) continue;
        if (!best || t.due < best->due) best = &t;
    }
    return best;
}

// A timer by its window and id (the same id may be set again while the thread waits).
struct TimerKey {
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    bool (*quiet)() = nullptr;
    bool Is(const Timer& t) const { return t.hwnd == hwnd && t.id == id && t.quiet == quiet; }
};

std::atomic<bool> g_quietOnVirtualClock{false};

// The timers whose ticks would find nothing to do now; they are asked without the queue's lock.
std::vector<TimerKey> QuietTimers(ThreadQueue& q) {
    std::vector<TimerKey> asked;
    {
        std::lock_guard lock(q.mutex);
        for (const Timer& t : q.timers)
            if (t.quiet) asked.push_back(TimerKey{t.hwnd, t.id, t.quiet});
    }
    if (asked.empty()) return asked;
    if (!g_quietOnVirtualClock.load() &&
        dynamic_cast<lumen::backend::VirtualClock*>(&lumen::backend::CurrentClock()))
        return {};
    std::erase_if(asked, [](const TimerKey& key) { return !key.quiet(); });
    return asked;
}

bool IsAmong(const Timer& t, const std::vector<TimerKey>& keys) {
    return std::any_of(keys.begin(), keys.end(), [&](const TimerKey& key) { return key.Is(t); });
}

uint64_t NextTimerDue(ThreadQueue& q, const std::vector<TimerKey>& sleeping) {
    std::lock_guard lock(q.mutex);
    uint64_t next = 0;
    for (const Timer& t : q.timers)
        if (!IsAmong(t, sleeping) && (next == 0 || t.due < next)) next = t.due;
    return next;
}

// After a wait that let the sleeping timers' ticks pass: each moves on along its beat to the
// first time that has not passed (nothing ran meanwhile, so those ticks had nothing to do).
void CatchUpSleepingTimers(ThreadQueue& q, const std::vector<TimerKey>& sleeping) {
    if (sleeping.empty()) return;
    const uint64_t now = lumen::backend::CurrentClock().PeekMs();
    std::lock_guard lock(q.mutex);
    for (Timer& t : q.timers)
        if (IsAmong(t, sleeping) && t.due < now)
            t.due += (now - t.due + t.interval - 1) / t.interval * t.interval;
}

// A message for a window that is gone.
bool ForGoneWindow(const MSG& m) {
    return m.hwnd && !FindOwnWindow(m.hwnd);
}

// A window's messages go with it, whoever owned it: those still queued for a window that is gone
// are dropped. Input counts as taken when its turn comes, so that the key state stays in step.
// With the queue's lock held.
void DropMessagesOfGoneWindows(ThreadQueue& q) {
    std::erase_if(q.posted, ForGoneWindow);
    while (!q.input.empty() && ForGoneWindow(q.input.front())) {
        NoteInputTaken(q.input.front());
        q.input.pop_front();
    }
}

// Nothing to take: the UI thread shows the screen and lets the backend wait for input or the next
// timer; other threads wait to be woken.
void WaitForMessages(ThreadQueue& q);

bool TakeMessage(ThreadQueue& q, MSG* out, HWND filter, UINT first, UINT last, bool remove) {
    ServeSentMessages();
    if (IsUiThread(q)) {
        // What the devices did in the time that has passed comes first.
        DeliverWaitingNotices();
        FollowDisplayMode();
        PumpHostInput(q);
    }
    {
        std::unique_lock lock(q.mutex);
        DropMessagesOfGoneWindows(q);
        q.seen = q.arrived;  // looked at: nothing waiting now is news to a wait
        for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
            if (!Matches(*it, filter, first, last)) continue;
            MSG m = *it;
            if (remove || m.message == WM_LUMEN_ACTIVATE) q.posted.erase(it);
            if (m.message == WM_LUMEN_ACTIVATE) {
                // Another program handed the focus to this one.
                lock.unlock();
                SetForegroundWindow(m.hwnd);
                return TakeMessage(q, out, filter, first, last, remove);
            }
            *out = m;
            return true;
        }
        for (auto it = q.input.begin(); it != q.input.end(); ++it) {
            if (ForGoneWindow(*it) || !Matches(*it, filter, first, last)) continue;
            *out = *it;
            if (remove) {
                q.input.erase(it);
                NoteInputTaken(*out);
            }
            return true;
        }
        if (q.quit && q.posted.empty()) {
            *out = MakeMessage(nullptr, WM_QUIT, static_cast<WPARAM>(q.quitCode), 0);
            if (remove) q.quit = false;
            return true;
        }
    }
    if (first == 0 && last == 0 ? true : (WM_PAINT >= first && WM_PAINT <= last)) {
        HWND paint = NextWindowToPaint(q.threadId);
        if (paint && (!filter || paint == filter || IsChild(filter, paint))) {
            *out = MakeMessage(paint, WM_PAINT, 0, 0);
            return true;
        }
    }
    uint64_t now = NowMs();
    std::lock_guard lock(q.mutex);
    if (Timer* t = DueTimer(q, filter, first, last, now)) {
        *out = MakeMessage(t->hwnd, WM_TIMER, t->id, reinterpret_cast<LPARAM>(t->proc));
        if (remove) t->due = now + t->interval;
        return true;
    }
    return false;
}

void WaitForMessages(ThreadQueue& q) {
    if (q.drivesBackend) {
        // Notices that came since the program last looked are looked at before time passes, and
        // so is a display switch of another program that sent nothing after it.
        if (DeliverWaitingNotices() || DisplayModeMayHaveChanged()) return;
        PresentIfDue(q, true);
        const std::vector<TimerKey> sleeping = QuietTimers(q);
        lumen::backend::CurrentBackend().WaitForInput(NextTimerDue(q, sleeping));
        NoteOutsideNews();
        CatchUpSleepingTimers(q, sleeping);
    } else {
        std::unique_lock lock(q.mutex);
        q.wake.wait_for(lock, std::chrono::milliseconds(10));
    }
}

// Whether a message of the mask's kinds came since the thread last looked at its queue.
bool NewsFor(const ThreadQueue& q, DWORD mask) {
    return ((mask & QS_POSTMESSAGE) &&
            (q.arrived.posted != q.seen.posted || q.arrived.device != q.seen.device)) ||
           ((mask & QS_INPUT) && q.arrived.input != q.seen.input) ||
           ((mask & QS_SENDMESSAGE) && q.arrived.sent != q.seen.sent);
}

// Until news may have come since the queue's arrivals were `before`, or the clock reaches dueMs
// (0: no limit). The virtual clock is moved to dueMs at once; the UI thread lets the backend wait
// for host input (it is woken when something is queued for the program); other threads wait to
// be woken.
void WaitForNews(ThreadQueue& q, uint64_t dueMs, const ThreadQueue::Arrivals& before) {
    // A display switch of another program that sent nothing after it is followed before time
    // passes.
    if (q.drivesBackend && DisplayModeMayHaveChanged()) return;
    if (auto* virtualClock =
            dynamic_cast<lumen::backend::VirtualClock*>(&lumen::backend::CurrentClock());
        virtualClock && dueMs != 0) {
        virtualClock->AdvanceTo(dueMs);
        if (q.drivesBackend) NoteOutsideNews();
        return;
    }
    if (q.drivesBackend) {
        // A wait without limit may be long: the screen is shown as it is first.
        PresentIfDue(q, dueMs == 0);
        lumen::backend::CurrentBackend().WaitForInput(dueMs);
        NoteOutsideNews();
        return;
    }
    std::unique_lock lock(q.mutex);
    const auto news = [&] { return !(q.arrived == before); };
    if (dueMs == 0) {
        q.wake.wait(lock, news);
        return;
    }
    const uint64_t now = lumen::backend::CurrentClock().PeekMs();
    if (dueMs > now) q.wake.wait_for(lock, std::chrono::milliseconds(dueMs - now), news);
}

// Wakes a thread's wait for messages at a time on the host's clock: on the virtual clock the
// backend's own wait need not end by itself (the SDL backend's waits for an event).
class HostAlarm {
public:
    HostAlarm(ThreadQueue& q, uint64_t dueHostMs)
        : m_thread([this, &q, dueHostMs] {
              std::unique_lock lock(m_mutex);
              const uint64_t now = lumen::backend::HostMonotonicMs();
              if (dueHostMs > now &&
                  m_cancel.wait_for(lock, std::chrono::milliseconds(dueHostMs - now),
                                    [this] { return m_cancelled; }))
                  return;
              lock.unlock();
              WakeQueue(q);
          }) {}
    ~HostAlarm() {
        {
            std::lock_guard lock(m_mutex);
            m_cancelled = true;
        }
        m_cancel.notify_all();
        m_thread.join();
    }
    HostAlarm(const HostAlarm&) = delete;
    HostAlarm& operator=(const HostAlarm&) = delete;

private:
    std::mutex m_mutex;
    std::condition_variable m_cancel;
    bool m_cancelled = false;
    std::thread m_thread;  // last: it starts with the members above made
};

// As WaitForNews, until dueHostMs on the host's clock: the program's clock neither ends nor
// moves this wait, except that on the virtual clock time passes as the backend's wait passes it.
// There the UI thread's wait must have a HostAlarm for dueHostMs.
void WaitForNewsOnHostClock(ThreadQueue& q, uint64_t dueHostMs,
                            const ThreadQueue::Arrivals& before) {
    if (q.drivesBackend && DisplayModeMayHaveChanged()) return;
    const uint64_t now = lumen::backend::HostMonotonicMs();
    if (dueHostMs <= now) return;
    lumen::backend::Clock& clock = lumen::backend::CurrentClock();
    if (q.drivesBackend) {
        PresentIfDue(q, false);
        // On the virtual clock the wait's host alarm (see HostAlarm) ends it at the latest.
        const bool virtualClock = dynamic_cast<lumen::backend::VirtualClock*>(&clock) != nullptr;
        lumen::backend::CurrentBackend().WaitForInput(
            virtualClock ? 0 : clock.PeekMs() + (dueHostMs - now));
        NoteOutsideNews();
        return;
    }
    std::unique_lock lock(q.mutex);
    q.wake.wait_for(lock, std::chrono::milliseconds(dueHostMs - now),
                    [&] { return !(q.arrived == before); });
}

}  // namespace

MSG MakeMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG m;
    m.hwnd = hwnd;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    // The stamp is the platform's bookkeeping, not a read of the program's: on the virtual clock
    // it must not move time, since other threads (another program's messages, a device's
    // notices) make messages at moments that depend on how the machine schedules them.
    m.time = static_cast<DWORD>(lumen::backend::CurrentClock().PeekMs());
    GetCursorPos(&m.pt);
    return m;
}

uint64_t NowMs() {
    return lumen::backend::CurrentClock().NowMs();
}

ThreadQueue& CurrentQueue() {
    thread_local ThreadQueue* mine = nullptr;
    if (mine) return *mine;
    Queues& all = TheQueues();
    std::lock_guard lock(all.mutex);
    auto q = std::make_unique<ThreadQueue>();
    q->threadId = CurrentThreadId();
    mine = q.get();
    all.byThread[q->threadId] = std::move(q);
    return *mine;
}

ThreadQueue* QueueOfThread(uint32_t threadId) {
    Queues& all = TheQueues();
    std::lock_guard lock(all.mutex);
    auto it = all.byThread.find(threadId);
    return it == all.byThread.end() ? nullptr : it->second.get();
}

void BecomeUiThread() {
    ThreadQueue& q = CurrentQueue();
    Queues& all = TheQueues();
    {
        std::lock_guard lock(all.mutex);
        if (all.uiThread && all.uiThread != q.threadId) return;
        if (all.uiThread == q.threadId) return;
        all.uiThread = q.threadId;
    }
    q.drivesBackend = true;
    StartInterprogramMessages();
}

void WakeQueue(ThreadQueue& q) {
    q.wake.notify_all();
    if (q.drivesBackend) lumen::backend::CurrentBackend().Wake();
}

void NoteDeviceNews(uint32_t threadId) {
    ThreadQueue* q = QueueOfThread(threadId);
    if (!q) return;
    {
        std::lock_guard lock(q->mutex);
        ++q->arrived.device;
    }
    WakeQueue(*q);
}

void KillWindowTimers(HWND hwnd) {
    ThreadQueue* queue = QueueOfOwnWindow(hwnd);
    ThreadQueue& q = queue ? *queue : CurrentQueue();
    std::lock_guard lock(q.mutex);
    q.timers.erase(std::remove_if(q.timers.begin(), q.timers.end(),
                                  [&](const Timer& t) { return t.hwnd == hwnd; }),
                   q.timers.end());
}

bool ServeSentMessages() {
    ThreadQueue& q = CurrentQueue();
    for (bool served = false;; served = true) {
        SentMessage s;
        {
            std::lock_guard lock(q.mutex);
            if (q.sent.empty()) return served;
            s = std::move(q.sent.front());
            q.sent.pop_front();
        }
        ++q.sendDepth;
        const uint32_t outer = q.handlingSender;
        q.handlingSender = s.senderProcess;
        LRESULT result =
            FindOwnWindow(s.hwnd) ? CallOwnWindow(s.hwnd, s.message, s.wParam, s.lParam) : 0;
        q.handlingSender = outer;
        --q.sendDepth;
        if (s.reply) s.reply(result);
    }
}

// Messages from other programs: posted ones join the target thread's posted messages, sent ones
// its sent messages, answered when its window procedure has answered.
void StartInterprogramMessages() {
    StartMessageListener([](const IncomingMessage& in, ReplyFunction reply) {
        // Noted before the message is queued, so that it finds a display switch its sender made.
        NoteOutsideNews();
        ThreadQueue* target = QueueOfOwnWindow(in.hwnd);
        if (!target) {
            if (in.wantsReply) reply(0);
            return;
        }
        ThreadQueue& q = *target;
        if (in.wantsReply) {
            std::lock_guard lock(q.mutex);
            q.sent.push_back(
                SentMessage{in.hwnd, in.message, in.wParam, in.lParam, reply, in.senderProcess});
            ++q.arrived.sent;
        } else {
            if (in.message == WM_CLOSE) NoteCloseFromAnotherProgram();
            MSG m = MakeMessage(in.hwnd, in.message, in.wParam, in.lParam);
            m.senderProcess = in.senderProcess;
            std::lock_guard lock(q.mutex);
            q.posted.push_back(m);
            ++q.arrived.posted;
        }
        WakeQueue(q);
    });
}

BOOL SetTimerQuietTest(HWND hwnd, UINT_PTR id, bool (*quiet)()) {
    ThreadQueue* q = &CurrentQueue();
    if (hwnd)
        if (ThreadQueue* queue = QueueOfOwnWindow(hwnd)) q = queue;
    std::lock_guard lock(q->mutex);
    for (Timer& t : q->timers)
        if (t.hwnd == hwnd && t.id == id) {
            t.quiet = quiet;
            return TRUE;
        }
    return FALSE;
}

void LetQuietTimersSleepOnTheVirtualClockForTest(bool sleep) {
    g_quietOnVirtualClock.store(sleep);
}

}  // namespace lumen::platform

using namespace lumen::platform;

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!hwnd) return PostThreadMessage(CurrentThreadId(), message, wParam, lParam);
    if (hwnd == HWND_BROADCAST) {
        for (HWND top : OwnTopLevelWindows())
            PostMessage(top, message, wParam, lParam);
        return TRUE;
    }
    if (ThreadQueue* target = QueueOfOwnWindow(hwnd)) {
        Push(*target, MakeMessage(hwnd, message, wParam, lParam));
        return TRUE;
    }
    if (WindowHandleProcess(hwnd) != static_cast<uint32_t>(GetCurrentProcessId())) {
        // Traced once the target's program has taken the connection and before the message
        // goes, so the target's reaction never comes first in the trace. A target that cannot be
        // reached leaves no line; one that ends just then keeps it, as one that ends before it
        // reads the message.
        const std::string title = PublishedTitle(hwnd);
        if (PostRemoteMessage(hwnd, message, wParam, lParam,
                              [&] { TraceRemote("post", title, message, wParam, lParam); }))
            return TRUE;
    }
    SetLastError(1400);  // ERROR_INVALID_WINDOW_HANDLE
    return FALSE;
}

BOOL PostThreadMessage(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
    ThreadQueue* q = threadId == CurrentThreadId() ? &CurrentQueue() : QueueOfThread(threadId);
    if (!q) {
        SetLastError(1444);  // ERROR_INVALID_THREAD_ID
        return FALSE;
    }
    Push(*q, MakeMessage(nullptr, message, wParam, lParam));
    return TRUE;
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (hwnd == HWND_BROADCAST) {
        for (HWND top : OwnTopLevelWindows())
            SendMessage(top, message, wParam, lParam);
        return 0;
    }
    if (ThreadQueue* queue = QueueOfOwnWindow(hwnd)) {
        ThreadQueue& target = *queue;
        ThreadQueue& self = CurrentQueue();
        if (&target == &self) {
            const uint32_t outer = self.handlingSender;
            self.handlingSender = 0;
            LRESULT result = CallOwnWindow(hwnd, message, wParam, lParam);
            self.handlingSender = outer;
            return result;
        }
        // Another thread of this program: queue it there and serve our own sent messages meanwhile.
        auto answer = std::make_shared<std::promise<LRESULT>>();
        std::future<LRESULT> result = answer->get_future();
        {
            std::lock_guard lock(target.mutex);
            target.sent.push_back(SentMessage{hwnd, message, wParam, lParam,
                                              [answer](LRESULT r) { answer->set_value(r); }});
            ++target.arrived.sent;
        }
        WakeQueue(target);
        while (result.wait_for(std::chrono::milliseconds(2)) != std::future_status::ready) {
            ServeSentMessages();
            if (!FindOwnWindow(hwnd)) return 0;
        }
        return result.get();
    }
    if (hwnd && WindowHandleProcess(hwnd) != static_cast<uint32_t>(GetCurrentProcessId())) {
        TraceRemote("send", PublishedTitle(hwnd), message, wParam, lParam);
        return SendRemoteMessage(hwnd, message, wParam, lParam, [] { ServeSentMessages(); });
    }
    SetLastError(1400);
    return 0;
}

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT remove) {
    ThreadQueue& q = CurrentQueue();
    if (!q.drivesBackend) BecomeUiThread();
    MSG m;
    bool found = TakeMessage(q, &m, hwnd, filterMin, filterMax, (remove & PM_REMOVE) != 0);
    if (!found) {
        PresentIfDue(q, false);
        return FALSE;
    }
    if (msg) *msg = m;
    if (remove & PM_REMOVE) q.last = m;
    return TRUE;
}

BOOL GetMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax) {
    ThreadQueue& q = CurrentQueue();
    if (!q.drivesBackend) BecomeUiThread();
    MSG m;
    while (!TakeMessage(q, &m, hwnd, filterMin, filterMax, true))
        WaitForMessages(q);
    q.last = m;
    if (msg) *msg = m;
    return m.message == WM_QUIT ? FALSE : TRUE;
}

BOOL WaitMessage() {
    ThreadQueue& q = CurrentQueue();
    MSG m;
    if (!TakeMessage(q, &m, nullptr, 0, 0, false)) WaitForMessages(q);
    return TRUE;
}

namespace {

// MsgWaitForMultipleObjects, its limit counted on the program's clock or on the host's.
DWORD MsgWait(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD ms, DWORD wakeMask,
              bool hostClock) {
    if (waitAll || count >= MAXIMUM_WAIT_OBJECTS || (count && !handles)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    // The first signalled handle, count when none is.
    const auto signalled = [count, handles]() -> std::optional<DWORD> {
        for (DWORD i = 0; i < count; ++i) {
            std::optional<bool> ended = ProgramEnded(handles[i]);
            if (!ended) return std::nullopt;
            if (*ended) return i;
        }
        return count;
    };
    if (!signalled()) return WAIT_FAILED;
    ThreadQueue& q = CurrentQueue();
    if (!q.drivesBackend) BecomeUiThread();
    // A program that ends while the thread waits wakes it.
    std::optional<ProgramEndWatch> watch;
    if (count)
        watch.emplace([&q] {
            {
                std::lock_guard lock(q.mutex);
                ++q.arrived.signals;
            }
            WakeQueue(q);
        });
    const uint64_t due =
        ms == INFINITE ? 0 : (hostClock ? lumen::backend::HostMonotonicMs() : NowMs()) + ms;
    std::optional<HostAlarm> alarm;
    if (hostClock && due != 0 && q.drivesBackend &&
        dynamic_cast<lumen::backend::VirtualClock*>(&lumen::backend::CurrentClock()))
        alarm.emplace(q, due);
    for (;;) {
        // A message answered here ends the wait by itself: its handler may have looked at the
        // queue (a filtered peek), which makes whatever was posted meanwhile no news to the wait,
        // and the caller's loop must still get to it.
        const bool served = ServeSentMessages();
        if (IsUiThread(q)) {
            FollowDisplayMode();
            PumpHostInput(q);
        }
        ThreadQueue::Arrivals before;
        {
            std::lock_guard lock(q.mutex);
            before = q.arrived;
        }
        // As on the platform, a signalled handle comes before the messages.
        const std::optional<DWORD> first = signalled();
        if (!first) return WAIT_FAILED;  // closed meanwhile
        if (*first < count) return WAIT_OBJECT_0 + *first;
        {
            std::lock_guard lock(q.mutex);
            if ((served && (wakeMask & QS_SENDMESSAGE)) || NewsFor(q, wakeMask)) {
                q.seen = q.arrived;
                return WAIT_OBJECT_0 + count;
            }
        }
        if (due != 0 && (hostClock ? lumen::backend::HostMonotonicMs()
                                   : lumen::backend::CurrentClock().PeekMs()) >= due)
            return WAIT_TIMEOUT;
        if (hostClock && due != 0)
            WaitForNewsOnHostClock(q, due, before);
        else
            WaitForNews(q, due, before);
    }
}

}  // namespace

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD ms,
                                DWORD wakeMask) {
    return MsgWait(count, handles, waitAll, ms, wakeMask, false);
}

namespace lumen::platform {

DWORD MsgWaitOnHostClock(DWORD count, const HANDLE* handles, DWORD ms, DWORD wakeMask) {
    return MsgWait(count, handles, FALSE, ms, wakeMask, true);
}

}  // namespace lumen::platform

BOOL TranslateMessage(const MSG* msg) {
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
    int ch = CharacterForKey(static_cast<UINT>(msg->wParam));
    if (ch <= 0) return FALSE;
    PostMessage(msg->hwnd, msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR,
                static_cast<WPARAM>(ch), msg->lParam);
    return TRUE;
}

LRESULT DispatchMessage(const MSG* msg) {
    if (!msg) return 0;
    if (msg->message == WM_TIMER && msg->lParam) {
        auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
        proc(msg->hwnd, WM_TIMER, msg->wParam, static_cast<DWORD>(NowMs()));
        return 0;
    }
    if (!msg->hwnd || !FindOwnWindow(msg->hwnd)) return 0;
    ThreadQueue& q = CurrentQueue();
    const uint32_t outer = q.handlingSender;
    q.handlingSender = msg->senderProcess;
    LRESULT result = CallOwnWindow(msg->hwnd, msg->message, msg->wParam, msg->lParam);
    q.handlingSender = outer;
    return result;
}

void PostQuitMessage(int exitCode) {
    ThreadQueue& q = CurrentQueue();
    {
        std::lock_guard lock(q.mutex);
        q.quit = true;
        q.quitCode = exitCode;
        ++q.arrived.posted;
    }
    WakeQueue(q);
}

BOOL InSendMessage() {
    return CurrentQueue().sendDepth > 0 ? TRUE : FALSE;
}
DWORD GetMessageSenderProcess() {
    return CurrentQueue().handlingSender;
}
DWORD GetMessageTime() {
    return CurrentQueue().last.time;
}
DWORD GetMessagePos() {
    const MSG& m = CurrentQueue().last;
    return MAKELONG(WORD(m.pt.x), WORD(m.pt.y));
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
    ThreadQueue* q = &CurrentQueue();
    if (hwnd) {
        q = QueueOfOwnWindow(hwnd);
        if (!q) {
            SetLastError(1400);
            return 0;
        }
    }
    elapse = std::max<UINT>(elapse, 10);  // the platform's shortest timer
    std::lock_guard lock(q->mutex);
    if (!hwnd) {
        Queues& all = TheQueues();
        std::lock_guard idLock(all.mutex);
        id = all.nextTimerId++;
    }
    uint64_t due = NowMs() + elapse;
    for (Timer& t : q->timers)
        if (t.hwnd == hwnd && t.id == id) {
            t = Timer{hwnd, id, elapse, due, proc};
            return hwnd ? (id ? id : 1) : id;
        }
    q->timers.push_back(Timer{hwnd, id, elapse, due, proc});
    return hwnd ? (id ? id : 1) : id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
    ThreadQueue* q = &CurrentQueue();
    if (hwnd)
        if (ThreadQueue* queue = QueueOfOwnWindow(hwnd)) q = queue;
    std::lock_guard lock(q->mutex);
    auto it = std::find_if(q->timers.begin(), q->timers.end(),
                           [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    if (it == q->timers.end()) return FALSE;
    q->timers.erase(it);
    // A WM_TIMER of a killed timer is not delivered afterwards: timers are made when taken.
    return TRUE;
}
