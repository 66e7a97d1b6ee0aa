#include "platform/win/end_requests.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/backend/trace.h"
#include "platform/win/display_settings.h"
#include "platform/win/message_queue.h"
#include "platform/win/process.h"

namespace lumen::platform {
namespace {

constexpr int kEndSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The write end of the pipe that turns a signal into a request: a signal handler may do little
// more than write.
int g_signalWrite = -1;
// This program's process: a copy made by fork (a message box's child) shares the pipe, and its
// signals are not this program's.
pid_t g_process = 0;

// Set once the forwarder has been stopped: the program is ending, and nothing reads the pipe.
std::atomic<bool> g_forwarderStopped{false};
// How many signals of each kind came, counted in the handler itself, so that a second stop still
// ends the program once nothing forwards signals any more.
std::atomic<int> g_signalsCome[NSIG];

void OnEndSignal(int signal) {
    if (::getpid() != g_process) return;
    const int saved = errno;
    // The starter's end is told again each time this program passes to another of the ending
    // starter's threads: only a stop that comes twice is a second one.
    const bool second = signal > 0 && signal < NSIG && signal != StarterEndedSignal() &&
                        g_signalsCome[signal].fetch_add(1) > 0;
    if (second && g_forwarderStopped) {
        // The program is past its end and did not end after the first: the host's default now.
        ::signal(signal, SIG_DFL);
        ::raise(signal);
    }
    const auto byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] ssize_t written = ::write(g_signalWrite, &byte, 1);
    errno = saved;
}

// Where the requests go: the main window once there is one; until then a request waits. Either
// way it cancels the message box that is up.
struct Requests {
    std::mutex mutex;
    HWND window = nullptr;
    bool waiting = false;
    bool taken = false;  // a request came: the program ends because it was asked to
    // Starts under way (StartUnlessEnding): a request that comes meanwhile is held in deferred,
    // and taken, and traced, as the last of them is done, so that the trace never shows a start
    // after the stop that refused further starts. The lock is never held over a start itself.
    int starting = 0;
    std::vector<std::string> deferred;  // the trace lines of the held requests ("" for none)
    // Another program closed one of this program's windows (the doorman ending the suite, or
    // closing the lobby for a handover): the close waits in the queue, behind any box, which
    // therefore goes as if cancelled.
    bool closeQueued = false;
    std::atomic<bool>* box = nullptr;
};

Requests& TheRequests() {
    static auto* requests = new Requests;  // never destroyed: its threads outlive main
    return *requests;
}

// With the requests' lock held, so that the box cannot answer and go meanwhile.
void CancelBox(Requests& requests) {
    if (!requests.box) return;
    *requests.box = true;
    lumen::backend::CurrentBackend().WakeMessageBox();
}

// A request to end is taken, with the requests' lock held: traced (when line is given) as it is
// taken. Answers the window to close, null while there is none.
HWND TakeRequestLocked(Requests& requests, const std::string& line) {
    requests.taken = true;
    if (!line.empty()) lumen::backend::Trace(line);
    requests.waiting = requests.window == nullptr;
    // A box up now would hold the close behind it: the program would wait in it until it was
    // judged hung and ended without its save.
    CancelBox(requests);
    return requests.window;
}

// A request to end: taken now, or, while a start is under way, as soon as it is done (no new
// start begins meanwhile). Never waits for a start, so the forwarder goes on reading signals.
void RequestClose(const std::string& line = std::string()) {
    Requests& requests = TheRequests();
    HWND window;
    {
        std::lock_guard lock(requests.mutex);
        if (requests.starting > 0) {
            requests.deferred.push_back(line);
            return;
        }
        window = TakeRequestLocked(requests, line);
    }
    if (window) PostMessage(window, WM_CLOSE, 0, 0);
}

// Waits until the pipe has a signal.
bool WaitReadable(int fd) {
    pollfd watched{fd, POLLIN, 0};
    int ready;
    do {
        ready = ::poll(&watched, 1, -1);
    } while (ready < 0 && errno == EINTR);
    return ready > 0;
}

// A second signal of a kind: the program did not close after the first (or is asked in a
// hurry), and ends now as the host ends it, once the display it switched is the desktop's again.
[[noreturn]] void EndAtOnce(int signal) {
    if (DisplaySwitchedByThisProgram()) RestoreSharedDisplayMode();
    // Nothing it started outlives it, whatever those programs do.
    EndStartedPrograms();
    ::signal(signal, SIG_DFL);
    // Raised in this thread, unblocked here (it may have started blocked): the host ends the
    // program before raise returns.
    sigset_t just;
    sigemptyset(&just);
    sigaddset(&just, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &just, nullptr);
    ::raise(signal);
    std::_Exit(128 + signal);
}

// How much later than the bound the host itself ends the program, should the thread that keeps
// the bound not get to do it.
constexpr long kHostBackstopMs = 1000;

// A program left by its starter closes as asked, but never lingers past the bound, on the host's
// monotonic clock, whatever its main thread waits on (an archive that never answers) or however
// it tears down: then it ends at once, with what it started.
void EndAtTheBound() {
    timespec due{};
    ::clock_gettime(CLOCK_MONOTONIC, &due);
    const auto later = [](timespec at, long ms) {
        at.tv_sec += ms / 1000;
        at.tv_nsec += (ms % 1000) * 1000000;
        if (at.tv_nsec >= 1000000000) {
            ++at.tv_sec;
            at.tv_nsec -= 1000000000;
        }
        return at;
    };
    // The host's own timer ends it a moment after the bound if nothing else has: it needs no
    // thread of this program to run.
    sigevent kill{};
    kill.sigev_notify = SIGEV_SIGNAL;
    kill.sigev_signo = SIGKILL;
    timer_t backstop;
    if (::timer_create(CLOCK_MONOTONIC, &kill, &backstop) == 0) {
        itimerspec at{};
        at.it_value = later(due, kStarterEndedBoundMs + kHostBackstopMs);
        ::timer_settime(backstop, TIMER_ABSTIME, &at, nullptr);
    }
    due = later(due, kStarterEndedBoundMs);
    try {
        std::thread([due] {
            while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, nullptr) == EINTR) {
            }
            EndAtOnce(SIGKILL);
        }).detach();
    } catch (const std::system_error&) {
        // The backstop ends it.
    }
}

// The starter has ended, however it ended: it switched the display and can no longer give it
// back.
void StarterEnded() {
    RestoreSharedDisplayMode();
    RequestClose();
    EndAtTheBound();
}

// The byte that stops the forwarder: no signal has the number 0.
constexpr unsigned char kStopForwarding = 0;
// The byte after the signals that waited for the program's first moment: once the forwarder
// reads it, those are taken. No signal has the number 255.
constexpr unsigned char kCaughtUp = 255;

struct CatchUp {
    std::mutex mutex;
    std::condition_variable done;
    bool caughtUp = false;
};

CatchUp& TheCatchUp() {
    static auto* catchUp = new CatchUp;  // never destroyed: the forwarder outlives main
    return *catchUp;
}

void ForwardSignals(int readEnd) {
    bool asked[NSIG] = {};
    for (;;) {
        if (!WaitReadable(readEnd)) return;
        unsigned char signal = 0;
        ssize_t got = ::read(readEnd, &signal, 1);
        if (got < 0 && errno == EINTR) continue;
        if (got != 1 || signal == kStopForwarding) return;
        if (signal == kCaughtUp) {
            CatchUp& catchUp = TheCatchUp();
            std::lock_guard lock(catchUp.mutex);
            catchUp.caughtUp = true;
            catchUp.done.notify_all();
            continue;
        }
        if (signal == StarterEndedSignal()) {
            StarterEnded();
            continue;
        }
        if (signal < NSIG && asked[signal]) {
            lumen::backend::Trace("signal " + std::to_string(signal));
            EndAtOnce(signal);
        }
        if (signal < NSIG) asked[signal] = true;
        RequestClose("signal " + std::to_string(signal));
    }
}

// The forwarder's thread, joined before the program's static objects go: it posts to the
// program's windows and writes the trace, which must still be there.
std::thread& Forwarder() {
    static auto* thread = new std::thread;  // never destroyed: joined by StopEndRequests
    return *thread;
}

bool TakeSignals() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return false;
    // A burst of signals must never block the handler.
    ::fcntl(ends[1], F_SETFL, O_NONBLOCK);
    try {
        Forwarder() = std::thread(ForwardSignals, ends[0]);
    } catch (const std::system_error&) {
        ::close(ends[0]);
        ::close(ends[1]);
        return false;
    }
    g_signalWrite = ends[1];
    g_process = ::getpid();
    struct sigaction action {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    bool all = true;
    sigset_t signals;
    sigemptyset(&signals);
    // Also one the starter ignored: a shell that starts the suite in the background ignores
    // SIGINT for it, and a Ctrl+C or a script's "kill -INT" is still meant as a stop.
    for (int signal : kEndSignals) {
        all = ::sigaction(signal, &action, nullptr) == 0 && all;
        sigaddset(&signals, signal);
    }
    // The suite's CreateProcess asked the host for this signal at its starter's end (see
    // StartHostProgram); a program started otherwise has none, and its starter's end is not its
    // business. One that came before this moment waits, blocked, and is taken now.
    int starterSignal = 0;
    if (::prctl(PR_GET_PDEATHSIG, &starterSignal) == 0 && starterSignal == StarterEndedSignal()) {
        ::sigaction(starterSignal, &action, nullptr);
        sigaddset(&signals, starterSignal);
    }
    // Whatever started the program blocked: a signal that waits is taken now.
    ::pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
    return all;
}

bool g_signalsTaken = false;

}  // namespace

void HoldEndSignals() {
    sigset_t ends;
    sigemptyset(&ends);
    for (int signal : kEndSignals)
        sigaddset(&ends, signal);
    ::sigprocmask(SIG_BLOCK, &ends, nullptr);
}

void TakeEndRequests() {
    static std::once_flag once;
    std::call_once(once, [] {
        g_signalsTaken = TakeSignals();
        // A signal that waited for this moment ran its handler as the signals were unblocked,
        // but the forwarder takes it on its own thread: the program goes on only once it has, so
        // that one asked to end before its first moment knows it before it makes anything. The
        // forwarder may wait on the runtime folder (a starter's end gives the display back):
        // a few seconds at most.
        if (g_signalsTaken) {
            CatchUp& catchUp = TheCatchUp();
            while (::write(g_signalWrite, &kCaughtUp, 1) < 0 && errno == EINTR) {
            }
            std::unique_lock lock(catchUp.mutex);
            catchUp.done.wait_for(lock, std::chrono::seconds(3), [&] { return catchUp.caughtUp; });
        }
        // Also for a program that leaves through exit() rather than through its main.
        if (g_signalsTaken) std::atexit(StopEndRequests);
    });
}

void StopEndRequests() {
    static std::mutex stopping;
    std::lock_guard lock(stopping);
    std::thread& forwarder = Forwarder();
    // A copy of the program made by fork (a box's) has no forwarder of its own to stop.
    if (::getpid() != g_process || !forwarder.joinable() ||
        forwarder.get_id() == std::this_thread::get_id())
        return;
    // Written as a signal is: the pipe never blocks.
    const unsigned char stop = kStopForwarding;
    while (::write(g_signalWrite, &stop, 1) < 0 && errno == EINTR) {
    }
    forwarder.join();
    g_forwarderStopped = true;
    // A kind that came twice while the forwarder was stopping was never acted on: act now.
    for (int signal : kEndSignals)
        if (g_signalsCome[signal] > 1) {
            ::signal(signal, SIG_DFL);
            ::raise(signal);
        }
}

std::vector<int> EndSignals() {
    return {std::begin(kEndSignals), std::end(kEndSignals)};
}

bool StartUnlessEnding(const std::function<bool()>& start, const std::function<void()>& started) {
    Requests& requests = TheRequests();
    {
        std::lock_guard lock(requests.mutex);
        if (requests.taken || !requests.deferred.empty()) return false;
        ++requests.starting;
    }
    // The start is done: traced when it succeeded, then the requests that came meanwhile taken.
    const auto done = [&](bool ok) {
        HWND window = nullptr;
        {
            std::lock_guard lock(requests.mutex);
            if (ok && started) started();
            if (--requests.starting == 0 && !requests.deferred.empty()) {
                for (const std::string& line : requests.deferred)
                    window = TakeRequestLocked(requests, line);
                requests.deferred.clear();
            }
        }
        if (window) PostMessage(window, WM_CLOSE, 0, 0);
    };
    // Outside the lock: a start may wait on the host (a program's file on a share that does not
    // answer), and a request, or a second signal, must never wait behind it.
    bool ok = false;
    try {
        ok = start();
    } catch (...) {
        done(false);
        throw;
    }
    done(ok);
    return ok;
}

bool CloseOnEndSignals(HWND window) {
    TakeEndRequests();
    Requests& requests = TheRequests();
    bool waiting;
    {
        std::lock_guard lock(requests.mutex);
        requests.window = window;
        waiting = requests.waiting;
        requests.waiting = false;
    }
    if (waiting && window) PostMessage(window, WM_CLOSE, 0, 0);
    return g_signalsTaken;
}

BoxWatch::BoxWatch(std::atomic<bool>& cancelled) {
    Requests& requests = TheRequests();
    std::lock_guard lock(requests.mutex);
    // A request once taken stays taken: every later box goes too.
    if (requests.taken || requests.closeQueued) cancelled = true;
    m_cancelled = &cancelled;
    requests.box = m_cancelled;
}

BoxWatch::~BoxWatch() {
    if (!m_cancelled) return;
    Requests& requests = TheRequests();
    std::lock_guard lock(requests.mutex);
    if (requests.box == m_cancelled) requests.box = nullptr;
}

bool EndRequested() {
    Requests& requests = TheRequests();
    std::lock_guard lock(requests.mutex);
    return requests.taken;
}

void NoteCloseFromAnotherProgram() {
    Requests& requests = TheRequests();
    std::lock_guard lock(requests.mutex);
    requests.closeQueued = true;
    CancelBox(requests);
}

int StarterEndedSignal() {
    return SIGRTMAX - 1;
}

}  // namespace lumen::platform
