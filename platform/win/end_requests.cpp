#include "platform/win/end_requests.h"

#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <cerrno>
#include <system_error>
#include <thread>

#include "platform/win/display_settings.h"
#include "platform/win/message_queue.h"
#include "platform/win/window_handle.h"

namespace lumen::platform {
namespace {

// Waits until the descriptor can be read: the process of a pidfd has ended.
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
