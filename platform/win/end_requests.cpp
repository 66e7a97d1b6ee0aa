#include "platform/win/end_requests.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <cerrno>
#include <string>
#include <system_error>
#include <thread>

#include "platform/backend/trace.h"
#include "platform/win/display_settings.h"
#include "platform/win/message_queue.h"
#include "platform/win/window_handle.h"

namespace lumen::platform {
namespace {

constexpr int kEndSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The write end of the pipe that turns a signal into a message: a signal handler may do little
// more than write.
int g_signalWrite = -1;

void OnEndSignal(int signal) {
    const int saved = errno;
    const auto byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] ssize_t written = ::write(g_signalWrite, &byte, 1);
    errno = saved;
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

bool StartThread(void (*body)(int, HWND), int fd, HWND window) {
    try {
        std::thread(body, fd, window).detach();
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

void ForwardSignals(int readEnd, HWND window) {
    for (;;) {
        if (!WaitReadable(readEnd)) return;
        unsigned char signal = 0;
        ssize_t got = ::read(readEnd, &signal, 1);
        if (got < 0 && errno == EINTR) continue;
        if (got != 1) return;
        lumen::backend::Trace("signal " + std::to_string(signal));
        PostMessage(window, WM_CLOSE, 0, 0);
    }
}

void StarterEnded(HWND window) {
    RestoreSharedDisplayMode();
    PostMessage(window, WM_CLOSE, 0, 0);
}

void WatchStarter(int pidfd, HWND window) {
    const bool ended = WaitReadable(pidfd);
    ::close(pidfd);
    if (ended) StarterEnded(window);
}

}  // namespace

bool CloseOnEndSignals(HWND window) {
    if (g_signalWrite >= 0) return false;
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return false;
    // A burst of signals must never block the handler.
    ::fcntl(ends[1], F_SETFL, O_NONBLOCK);
    if (!StartThread(ForwardSignals, ends[0], window)) {
        ::close(ends[0]);
        ::close(ends[1]);
        return false;
    }
    g_signalWrite = ends[1];
    struct sigaction action {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    // The first signal of a kind asks; the handler then goes, so a second one ends the program
    // as the host would, should the close not come through.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    bool all = true;
    for (int signal : kEndSignals)
        all = ::sigaction(signal, &action, nullptr) == 0 && all;
    return all;
}

bool CloseWhenStarterEnds(HWND starterWindow, HWND window) {
    if (!starterWindow || !window) return false;
    const auto starter = static_cast<pid_t>(WindowHandleProcess(starterWindow));
    // A pidfd names the process itself: an id passed on to another program is never mistaken
    // for it. Opened before the parent is compared, so that while the parent is the starter the
    // descriptor is the parent's (a parent that ends makes this program another's child).
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, starter, 0));
    const bool parent = ::getppid() == starter;
    const bool ended = pidfd < 0 ? errno == ESRCH : Readable(pidfd);
    if (!parent || ended) {
        if (pidfd >= 0) ::close(pidfd);
        if (!ended) return false;
        // The starter found at the program's start has gone already.
        StarterEnded(window);
        return true;
    }
    if (pidfd < 0) return false;
    if (StartThread(WatchStarter, pidfd, window)) return true;
    ::close(pidfd);
    return false;
}

}  // namespace lumen::platform
