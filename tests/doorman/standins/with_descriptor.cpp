// Starts a program with something of another's at descriptor 3, as a launcher that leaks one
// would: "with_descriptor KIND PROGRAM ARGUMENTS..." puts there, by KIND,
//   file          a file open for reading
//   pipe          the read end of a pipe whose write end stays open
//   socket        one end of a socket pair
//   parent        a pidfd of the program's parent, which lives on
//   parent-ended  a pidfd of the program's parent, which has ended (the program runs in a
//                 process of its own, in the same process group, once that parent has gone)
//   other         a pidfd of a live process that is not the parent
//   other-ended   a pidfd of a process that has ended and been collected
// and then becomes PROGRAM.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

int PidfdOf(pid_t pid) {
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
}

// A process that lives until this one (or the program it becomes) ends.
pid_t LiveChild() {
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) ::_exit(0);
        for (;;)
            ::pause();
    }
    return child;
}

int Descriptor(const char* kind) {
    if (std::strcmp(kind, "file") == 0) return ::open("/proc/self/exe", O_RDONLY);
    if (std::strcmp(kind, "pipe") == 0) {
        int ends[2];
        if (::pipe(ends) != 0) return -1;
        return ends[0];  // the write end stays open, unused
    }
    if (std::strcmp(kind, "socket") == 0) {
        int ends[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) return -1;
        return ends[0];
    }
    if (std::strcmp(kind, "parent") == 0) return PidfdOf(::getppid());
    if (std::strcmp(kind, "other") == 0) return PidfdOf(LiveChild());
    if (std::strcmp(kind, "other-ended") == 0) {
        // Left a zombie until its pidfd is taken: a launcher's ignored SIGCHLD would have the
        // host collect it at once.
        ::signal(SIGCHLD, SIG_DFL);
        const pid_t child = ::fork();
        if (child == 0) ::_exit(0);
        const int pidfd = PidfdOf(child);
        ::waitpid(child, nullptr, 0);
        return pidfd;
    }
    if (std::strcmp(kind, "parent-ended") == 0) {
        // The parent ends only once the child holds its pidfd (the child closes its end of the
        // pipe then), and the child goes on only once the pidfd says the parent has ended. No
        // signal is involved, so nothing is left pending or lost whoever collects the parent.
        int held[2];
        if (::pipe(held) != 0) return -1;
        const pid_t parent = ::getpid();
        const pid_t child = ::fork();
        if (child < 0) return -1;
        if (child > 0) {
            ::close(held[1]);
            char byte;
            while (::read(held[0], &byte, 1) < 0 && errno == EINTR) {
            }
            ::_exit(0);  // the child goes on to become the program
        }
        ::close(held[0]);
        const int pidfd = PidfdOf(parent);
        ::close(held[1]);
        if (pidfd < 0) return -1;
        pollfd ended{pidfd, POLLIN, 0};
        while (::poll(&ended, 1, -1) < 0 && errno == EINTR) {
        }
        return pidfd;
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    const int fd = Descriptor(argv[1]);
    if (fd < 0 || (fd != 3 && ::dup2(fd, 3) != 3)) return 2;
    if (fd != 3) ::close(fd);
    execv(argv[2], argv + 2);
    return 127;
}
