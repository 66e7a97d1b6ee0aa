#include "platform/backend/sdl/sdl_box_child.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/backend/trace.h"

namespace lumen::backend {
namespace {

// While a box is up: where a new process reports itself, and the process that shows the box.
std::atomic<int> g_reportTo{-1};
std::atomic<pid_t> g_boxShower{0};

// In every process this one forks, before anything else runs there; only async-signal-safe
// calls. Outside a box it does nothing.
void InForkedProcess() {
    const int reportTo = g_reportTo.load();
    if (reportTo < 0) return;
    // Ended with the thread that forked it, the one that shows the box and waits for it.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != g_boxShower.load()) ::_exit(1);  // the program has gone already
    // Its id, and a handle on itself that names it alone, even once SDL has collected it (none
    // where the host has no such handles).
    pid_t self = ::getpid();
    const int handle = int(::syscall(SYS_pidfd_open, self, 0));
    iovec part{&self, sizeof self};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    if (handle >= 0) {
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        cmsghdr* rights = CMSG_FIRSTHDR(&message);
        rights->cmsg_level = SOL_SOCKET;
        rights->cmsg_type = SCM_RIGHTS;
        rights->cmsg_len = CMSG_LEN(sizeof(int));
        std::memcpy(CMSG_DATA(rights), &handle, sizeof handle);
    }
    while (::sendmsg(reportTo, &message, MSG_NOSIGNAL) < 0 && errno == EINTR) {
    }
    if (handle >= 0) ::close(handle);
}

// A report of a box's process: its id, and the handle it sent of itself, or -1; false when
// there was none to read.
bool ReadReport(int from, int* id, int* handle) {
    iovec part{id, sizeof *id};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    ssize_t got;
    do {
        got = ::recvmsg(from, &message, MSG_CMSG_CLOEXEC | MSG_DONTWAIT);
    } while (got < 0 && errno == EINTR);
    *handle = -1;
    for (cmsghdr* c = CMSG_FIRSTHDR(&message); got >= 0 && c; c = CMSG_NXTHDR(&message, c))
        if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_RIGHTS &&
            c->cmsg_len == CMSG_LEN(sizeof(int)))
            std::memcpy(handle, CMSG_DATA(c), sizeof *handle);
    if (got == ssize_t(sizeof *id) && *id > 0) return true;
    if (*handle >= 0) ::close(*handle);
    return false;
}

}  // namespace

SdlBoxChild::SdlBoxChild(std::string caption) : m_caption(std::move(caption)) {
    static std::once_flag registered;
    std::call_once(registered, [] { ::pthread_atfork(nullptr, nullptr, InForkedProcess); });
    // Neither reaches the box's processes past an exec (a helper program).
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, m_report) != 0 ||
        ::pipe2(m_wake, O_CLOEXEC) != 0)
        return;
    g_boxShower = ::getpid();
    g_reportTo = m_report[1];
    m_watcher = std::thread([this] { Watch(); });
}

SdlBoxChild::~SdlBoxChild() {
    g_reportTo = -1;
    bool unreached = false;
    {
        std::lock_guard lock(m_mutex);
        m_done = true;
    }
    if (m_watcher.joinable()) {
        Wake();
        m_watcher.join();
        std::lock_guard lock(m_mutex);
        unreached = m_cancelled && m_processes.empty();
    }
    if (unreached)
        Trace("box not cancelled " + TraceQuoted(m_caption) +
              ": shown in the program itself, it went by its own answer");
    for (const Process& process : m_processes)
        if (process.handle >= 0) ::close(process.handle);
    for (int fd : {m_report[0], m_report[1], m_wake[0], m_wake[1]})
        if (fd >= 0) ::close(fd);
}

void SdlBoxChild::Wake() {
    const char byte = 0;
    while (::write(m_wake[1], &byte, 1) < 0 && errno == EINTR) {
    }
}

void SdlBoxChild::Cancel() {
    {
        std::lock_guard lock(m_mutex);
        if (m_cancelled || m_done) return;
        m_cancelled = true;
    }
    if (m_watcher.joinable()) Wake();
}

void SdlBoxChild::Watch() {
    for (;;) {
        pollfd watched[2] = {{m_report[0], POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        if (::poll(watched, 2, -1) < 0 && errno != EINTR) return;
        std::lock_guard lock(m_mutex);
        if (watched[0].revents & POLLIN) {
            Process process;
            if (ReadReport(m_report[0], &process.id, &process.handle))
                m_processes.push_back(process);
        }
        if (watched[1].revents & POLLIN) {
            char byte;
            [[maybe_unused]] ssize_t got = ::read(m_wake[0], &byte, 1);
        }
        // SDL collects a box's process as soon as it has ended, and a Cancel may come after
        // that, before the box is done, when its id may already be another program's: only the
        // process's own handle is signalled, never an id. (A host without such handles cannot
        // close the box from here; the request stays taken for when it goes.)
        if (m_cancelled)
            for (; m_ended < m_processes.size(); ++m_ended)
                if (const int handle = m_processes[m_ended].handle; handle >= 0)
                    ::syscall(SYS_pidfd_send_signal, handle, SIGKILL, nullptr, 0);
        if (m_done) return;
    }
}

}  // namespace lumen::backend
