#include "platform/win/start_keeper.h"

#include <fcntl.h>
#include <linux/close_range.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>

#include "platform/win/end_requests.h"

namespace lumen::platform {
namespace {

using host::Call;

// Programs kept at once; more are started unkept.
constexpr int kMostKept = 64;

struct Kept {
    int process;
    int handle;  // a pidfd
    bool suiteProgram;
};

// How long after the starter's end a program of the suite that is still there is ended: past the
// bound at which it ends itself, and the host's backstop a moment after that.
constexpr long kSuiteProgramEndMs = kStarterEndedBoundMs + 2000;

// Whether the process of a handle has ended (it may wait to be collected).
__attribute__((no_sanitize("address", "undefined", "thread"))) bool HasEnded(int handle) {
    pollfd look;
    look.fd = handle;
    look.events = POLLIN;
    look.revents = 0;
    timespec now;
    now.tv_sec = 0;
    now.tv_nsec = 0;
    return Call(SYS_ppoll, reinterpret_cast<long>(&look), 1, reinterpret_cast<long>(&now), 0, 8) !=
           0;
}

// Ends a kept program that still runs, with its process group when it leads one. It is stopped
// first: a stopped process cannot end by itself, so its id, which is its group's, cannot pass to
// another meanwhile.
__attribute__((no_sanitize("address", "undefined", "thread"))) void End(const Kept& kept) {
    Call(SYS_pidfd_send_signal, kept.handle, SIGSTOP, 0, 0);
    if (!kept.suiteProgram && !HasEnded(kept.handle)) Call(SYS_kill, -kept.process, SIGKILL);
    Call(SYS_pidfd_send_signal, kept.handle, SIGKILL, 0, 0);
}

// The keeper itself, in a copy of the starter's memory: direct host calls alone (no library code
// runs in a copy of a process whose other threads may have held its locks), nothing of the
// starter's but its socket.
__attribute__((no_sanitize("address", "undefined", "thread"))) int RunKeeper(void* data) {
    const int socket = *static_cast<const int*>(data);
    const host::KernelAction byDefault{SIG_DFL, 0, nullptr, 0};
    for (long signal = 1; signal < NSIG; ++signal)
        if (signal != SIGKILL && signal != SIGSTOP)
            Call(SYS_rt_sigaction, signal, reinterpret_cast<long>(&byDefault), 0, 8);
    const uint64_t none = 0;
    Call(SYS_rt_sigprocmask, SIG_SETMASK, reinterpret_cast<long>(&none), 0, 8);
    // A stop to the starter's process group leaves it to do its work.
    Call(SYS_setpgid, 0, 0);
    static const char kName[] = "keeper";
    Call(SYS_prctl, PR_SET_NAME, reinterpret_cast<long>(kName));
    if (socket > 0) Call(SYS_close_range, 0, socket - 1, 0);
    Call(SYS_close_range, socket + 1, ~0U, 0);
    Call(SYS_chdir, reinterpret_cast<long>("/"));

    Kept kept[kMostKept];
    int count = 0;
    for (;;) {
        int said[2] = {};  // the process, and whether it is a program of the suite
        iovec part;
        part.iov_base = said;
        part.iov_len = sizeof said;
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))];
        msghdr message;
        message.msg_name = nullptr;
        message.msg_namelen = 0;
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        message.msg_flags = 0;
        const long got = Call(SYS_recvmsg, socket, reinterpret_cast<long>(&message), 0);
        if (got == -EINTR) continue;
        // The starter has ended, however it ended: the last descriptor of its end has closed.
        if (got <= 0) break;
        const cmsghdr* rights = CMSG_FIRSTHDR(&message);
        if (!rights || rights->cmsg_level != SOL_SOCKET || rights->cmsg_type != SCM_RIGHTS ||
            rights->cmsg_len != CMSG_LEN(sizeof(int)))
            continue;
        const int handle = *reinterpret_cast<const int*>(CMSG_DATA(rights));
        const int process = said[0];
        if (got != sizeof said || process <= 0) {
            Call(SYS_close, handle);
            continue;
        }
        // Those that have ended are forgotten: what they left is not theirs to end any more, as
        // TerminateProcess does nothing once a program has ended.
        for (int i = 0; i < count;) {
            if (HasEnded(kept[i].handle)) {
                Call(SYS_close, kept[i].handle);
                kept[i] = kept[--count];
            } else {
                ++i;
            }
        }
        if (count == kMostKept) {
            Call(SYS_close, handle);
            continue;
        }
        kept[count].process = process;
        kept[count].handle = handle;
        kept[count].suiteProgram = said[1] != 0;
        ++count;
    }
    // Programs not of the suite are not told of the starter's end: they go now.
    int suite = 0;
    for (int i = 0; i < count; ++i) {
        if (kept[i].suiteProgram)
            kept[suite++] = kept[i];
        else
            End(kept[i]);
    }
    // Programs of the suite close by themselves, and end themselves at their bound; one that has
    // not gone by a moment after it (stopped by a signal, it never ran again) is ended.
    timespec due;
    Call(SYS_clock_gettime, CLOCK_MONOTONIC, reinterpret_cast<long>(&due));
    due.tv_sec += kSuiteProgramEndMs / 1000;
    for (;;) {
        int left = 0;
        pollfd looks[kMostKept];
        for (int i = 0; i < suite; ++i) {
            if (HasEnded(kept[i].handle)) continue;
            looks[left].fd = kept[i].handle;
            looks[left].events = POLLIN;
            looks[left].revents = 0;
            ++left;
        }
        if (left == 0) break;
        timespec now;
        Call(SYS_clock_gettime, CLOCK_MONOTONIC, reinterpret_cast<long>(&now));
        if (now.tv_sec > due.tv_sec || (now.tv_sec == due.tv_sec && now.tv_nsec >= due.tv_nsec)) {
            for (int i = 0; i < suite; ++i)
                if (!HasEnded(kept[i].handle)) End(kept[i]);
            break;
        }
        timespec wait;
        wait.tv_sec = due.tv_sec - now.tv_sec;
        wait.tv_nsec = due.tv_nsec - now.tv_nsec;
        if (wait.tv_nsec < 0) {
            --wait.tv_sec;
            wait.tv_nsec += 1000000000;
        }
        // Woken as one of them ends, or at the bound.
        Call(SYS_ppoll, reinterpret_cast<long>(looks), left, reinterpret_cast<long>(&wait), 0, 8);
    }
    Call(SYS_exit_group, 0);
    return 0;
}

}  // namespace

void KeeperReport::Prepare(int keeper, bool suiteProgram) {
    m_keeper = keeper;
    m_said[1] = suiteProgram ? 1 : 0;
    m_part.iov_base = m_said;
    m_part.iov_len = sizeof m_said;
    m_message.msg_iov = &m_part;
    m_message.msg_iovlen = 1;
    m_message.msg_control = m_control;
    m_message.msg_controllen = sizeof m_control;
    cmsghdr* rights = CMSG_FIRSTHDR(&m_message);
    rights->cmsg_level = SOL_SOCKET;
    rights->cmsg_type = SCM_RIGHTS;
    rights->cmsg_len = CMSG_LEN(sizeof(int));
    m_handle = reinterpret_cast<int*>(CMSG_DATA(rights));
}

int KeeperDescriptor() {
    static std::mutex mutex;
    static int descriptor = -1;
    static pid_t keeper = 0;
    static pid_t owner = 0;  // a copy of this program made by fork has no keeper of its own
    std::lock_guard lock(mutex);
    if (owner != ::getpid()) {
        descriptor = -1;
        keeper = 0;
        owner = ::getpid();
    }
    if (descriptor >= 0) {
        pollfd look{descriptor, 0, 0};
        if (::poll(&look, 1, 0) == 0) return descriptor;
        // The keeper has gone (someone ended it): another takes its place.
        ::close(descriptor);
        descriptor = -1;
        ::waitpid(keeper, nullptr, __WALL | WNOHANG);
    }
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) return -1;
    constexpr size_t kStackSize = 64 * 1024;
    auto stack = std::make_unique<uint64_t[]>(kStackSize / sizeof(uint64_t));
    // None of this program's handlers may run in the copy before it has reset them all. It sends
    // no signal as it ends: nothing here waits for it, and the host collects it once this program
    // has gone.
    sigset_t all, old;
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &old);
    const long made =
        LumenStartChild(0, stack.get() + kStackSize / sizeof(uint64_t), RunKeeper, &ends[1]);
    ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
    ::close(ends[1]);
    if (made < 0) {
        ::close(ends[0]);
        return -1;
    }
    descriptor = ends[0];
    keeper = pid_t(made);
    return descriptor;
}

}  // namespace lumen::platform
