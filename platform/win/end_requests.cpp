#include "platform/win/end_requests.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>

#include "platform/backend/trace.h"
#include "platform/win/display_settings.h"
#include "platform/win/message_queue.h"
#include "platform/win/runtime_files.h"

namespace lumen::platform {
namespace {

constexpr int kEndSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The write end of the pipe that turns a signal into a request: a signal handler may do little
// more than write.
int g_signalWrite = -1;

void OnEndSignal(int signal) {
    const int saved = errno;
    const auto byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] ssize_t written = ::write(g_signalWrite, &byte, 1);
    errno = saved;
}

// Where the requests go: the main window once there is one; until then a request waits.
struct Requests {
    std::mutex mutex;
    HWND window = nullptr;
    bool waiting = false;
};

Requests& TheRequests() {
    static auto* requests = new Requests;  // never destroyed: its threads outlive main
    return *requests;
}

void RequestClose() {
    Requests& requests = TheRequests();
    HWND window;
    {
        std::lock_guard lock(requests.mutex);
        window = requests.window;
        requests.waiting = window == nullptr;
    }
    if (window) PostMessage(window, WM_CLOSE, 0, 0);
}

// Waits until the descriptor can be read: the pipe has a signal, or the process of a pidfd ended.
bool WaitReadable(int fd) {
    pollfd watched{fd, POLLIN, 0};
    int ready;
    do {
        ready = ::poll(&watched, 1, -1);
    } while (ready < 0 && errno == EINTR);
    return ready > 0;
}

bool Readable(int fd) {
    pollfd watched{fd, POLLIN, 0};
    return ::poll(&watched, 1, 0) > 0;
}

bool StartThread(void (*body)(int), int fd) {
    try {
        std::thread(body, fd).detach();
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

// A second signal of a kind: the program did not close after the first (or is asked in a
// hurry), and ends now as the host ends it, once the display it switched is the desktop's again.
[[noreturn]] void EndAtOnce(int signal) {
    if (DisplaySwitchedByThisProgram()) RestoreSharedDisplayMode();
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

void ForwardSignals(int readEnd) {
    bool asked[NSIG] = {};
    for (;;) {
        if (!WaitReadable(readEnd)) return;
        unsigned char signal = 0;
        ssize_t got = ::read(readEnd, &signal, 1);
        if (got < 0 && errno == EINTR) continue;
        if (got != 1) return;
        lumen::backend::Trace("signal " + std::to_string(signal));
        if (signal < NSIG && asked[signal]) EndAtOnce(signal);
        if (signal < NSIG) asked[signal] = true;
        RequestClose();
    }
}

void StarterEnded() {
    RestoreSharedDisplayMode();
    RequestClose();
}

void WatchStarter(int pidfd) {
    const bool ended = WaitReadable(pidfd);
    ::close(pidfd);
    if (ended) StarterEnded();
}

bool TakeSignals() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return false;
    // A burst of signals must never block the handler.
    ::fcntl(ends[1], F_SETFL, O_NONBLOCK);
    if (!StartThread(ForwardSignals, ends[0])) {
        ::close(ends[0]);
        ::close(ends[1]);
        return false;
    }
    g_signalWrite = ends[1];
    struct sigaction action {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    bool all = true;
    sigset_t signals;
    sigemptyset(&signals);
    for (int signal : kEndSignals) {
        all = ::sigaction(signal, &action, nullptr) == 0 && all;
        sigaddset(&signals, signal);
    }
    // Whatever started the program blocked: a signal that waits is taken now.
    ::pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
    return all;
}

// The process whose pidfd is open at fd: its id, -1 once it has been collected, nothing when fd
// is no pidfd.
std::optional<long> PidfdProcess(int fd) {
    char link[64] = {};
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(path.c_str(), link, sizeof link - 1);
    if (n <= 0 || std::string_view(link, size_t(n)) != "anon_inode:[pidfd]") return std::nullopt;
    const std::optional<std::string> info =
        ReadSmallFile("/proc/self/fdinfo/" + std::to_string(fd), 4096);
    const size_t at = info ? info->find("Pid:") : std::string::npos;
    if (at == std::string::npos) return std::nullopt;
    std::string_view value = std::string_view(*info).substr(at + 4);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
        value.remove_prefix(1);
    long pid = 0;
    if (std::from_chars(value.data(), value.data() + value.size(), pid).ec != std::errc())
        return std::nullopt;
    return pid;
}

// The starter's pidfd, handed over by the suite's CreateProcess, is watched from here on (or its
// end taken now, when it came before this moment). The descriptor leaves its number, which
// programs started later must not inherit.
void WatchStarterFromStart() {
    const std::optional<long> starter = PidfdProcess(kStarterDescriptor);
    if (!starter) return;
    const bool ended = Readable(kStarterDescriptor);
    // A live pidfd of a process other than the parent is not a starter's: not this code's.
    if (!ended && *starter != long(::getppid())) return;
    const int pidfd = ::fcntl(kStarterDescriptor, F_DUPFD_CLOEXEC, kStarterDescriptor + 1);
    ::close(kStarterDescriptor);
    if (pidfd < 0) return;
    if (ended) {
        ::close(pidfd);
        StarterEnded();
        return;
    }
    if (!StartThread(WatchStarter, pidfd)) ::close(pidfd);
}

bool g_signalsTaken = false;

}  // namespace

void TakeEndRequests() {
    static std::once_flag once;
    std::call_once(once, [] {
        g_signalsTaken = TakeSignals();
        WatchStarterFromStart();
    });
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

int StarterDescriptorForChildren() {
    static const int self = [] {
        const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, ::getpid(), 0));
        if (pidfd < 0) return -1;
        // Away from the number it is handed over as: a copy onto itself would keep the flag
        // that closes it at the program's start.
        const int away = ::fcntl(pidfd, F_DUPFD_CLOEXEC, kStarterDescriptor + 1);
        ::close(pidfd);
        return away;
    }();
    return self;
}

}  // namespace lumen::platform
