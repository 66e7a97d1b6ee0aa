#include "platform/backend/sdl/sdl_box_child.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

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
    const pid_t self = ::getpid();
    ssize_t written;
    do {
        written = ::write(reportTo, &self, sizeof self);
    } while (written < 0 && errno == EINTR);
}

}  // namespace

SdlBoxChild::SdlBoxChild(std::string caption) : m_caption(std::move(caption)) {
    static std::once_flag registered;
    std::call_once(registered, [] { ::pthread_atfork(nullptr, nullptr, InForkedProcess); });
    // Neither pipe reaches the box's processes past an exec (a helper program).
    if (::pipe2(m_report, O_CLOEXEC) != 0 || ::pipe2(m_wake, O_CLOEXEC) != 0) return;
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
            pid_t process = 0;
            if (::read(m_report[0], &process, sizeof process) == ssize_t(sizeof process))
                m_processes.push_back(process);
        }
        if (watched[1].revents & POLLIN) {
            char byte;
            [[maybe_unused]] ssize_t got = ::read(m_wake[0], &byte, 1);
        }
        // Ended while the box still waits for it: its id cannot have passed to another.
        if (m_cancelled)
            for (; m_ended < m_processes.size(); ++m_ended)
                ::kill(m_processes[m_ended], SIGKILL);
        if (m_done) return;
    }
}

}  // namespace lumen::backend
