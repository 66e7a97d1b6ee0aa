/*
 * Forks a child that becomes the leader of its own process group and, when folders are given,
 * enters a new mount namespace (and a user namespace too when not root), maps its own user and
 * group, makes all mounts private, bind-mounts each folder onto itself and remounts that view
 * read-only before it execs the program. A failing step in the child sends its step code and errno
 * through a close-on-exec pipe. The parent reads that pipe, where end of file means the exec took
 * place. Ids and flags are worked out before the fork, as the child keeps to async-signal-safe
 * calls.
 */
#include "tests/support/read_only_start.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace lumen::test {
namespace {

// What the child was doing when it failed; it reports the step and errno through a pipe.
enum Step : int { kUnshare, kMapping, kPrivate, kBind, kReadOnly, kExec };

// Turns a step reported by a failed child into its reason; kExec and any unknown value read as a
// failed start.
const char* StepText(int step) {
    switch (step) {
        case kUnshare:
            return "cannot make a mount namespace";
        case kMapping:
            return "cannot map the user in a user namespace";
        case kPrivate:
            return "cannot make the mounts private";
        case kBind:
            return "cannot make a view of a folder";
        case kReadOnly:
            return "cannot make a view of a folder read-only";
        default:
            return "cannot start the program";
    }
}

// The flags a user namespace must keep when it remounts a view of a folder (the kernel refuses
// to drop them).
unsigned long KeptFlags(const std::string& folder) {
    // A folder whose flags cannot be read keeps none, so the remount then asks for read-only
    // alone.
    struct statvfs st {};
    if (::statvfs(folder.c_str(), &st) != 0) return 0;
    unsigned long flags = 0;
    const struct {
        unsigned long st, ms;
    } kinds[] = {{ST_NOSUID, MS_NOSUID},         {ST_NODEV, MS_NODEV},
                 {ST_NOEXEC, MS_NOEXEC},         {ST_NOATIME, MS_NOATIME},
                 {ST_NODIRATIME, MS_NODIRATIME}, {ST_RELATIME, MS_RELATIME}};
    // For example, a folder on a nosuid,nodev filesystem yields MS_NOSUID | MS_NODEV, which is
    // added to its read-only remount.
    for (const auto& kind : kinds)
        if (st.f_flag & kind.st) flags |= kind.ms;
    return flags;
}

// Only async-signal-safe calls from here on: the test process has threads.
bool WriteTo(const char* file, const char* text) {
    // One open and one write each, with no allocation, so it can run in the forked child; a short
    // write counts as a failure.
    const int fd = ::open(file, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const ssize_t length = static_cast<ssize_t>(std::strlen(text));
    const bool written = ::write(fd, text, static_cast<size_t>(length)) == length;
    ::close(fd);
    return written;
}

[[noreturn]] void Fail(int reportFd, int step) {
    // Step and errno are captured before the write can change errno, and they are sent in one
    // write so the parent reads them as a whole; the exit status is then 127.
    const int report[2] = {step, errno};
    [[maybe_unused]] ssize_t n = ::write(reportFd, report, sizeof report);
    ::_exit(127);
}

}  // namespace

pid_t StartWithReadOnlyFolders(const std::string& path, char* const argv[], char* const envp[],
                               const std::vector<std::string>& readOnly, int errorFd,
                               std::string* error) {
    // Root can make a mount namespace directly; any other user first needs a user namespace, which
    // gives it the right to mount there.
    const bool root = ::geteuid() == 0;
    char uidMap[64], gidMap[64];
    // Each map turns the effective id into itself, one id only; snprintf is not async-signal-safe,
    // so both maps are formatted before the fork.
    std::snprintf(uidMap, sizeof uidMap, "%u %u 1\n", ::geteuid(), ::geteuid());
    std::snprintf(gidMap, sizeof gidMap, "%u %u 1\n", ::getegid(), ::getegid());
    // statvfs also runs before the fork, with one entry per folder in readOnly's order, as the
    // child reads kept[i].
    std::vector<unsigned long> kept;
    for (const std::string& folder : readOnly)
        kept.push_back(KeptFlags(folder));
    int report[2];
    // With O_CLOEXEC a successful execve closes the child's write end, and the parent's read then
    // sees end of file.
    if (::pipe2(report, O_CLOEXEC) != 0) {
        *error = std::strerror(errno);
        return 0;
    }

    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(report[0]);
        ::setpgid(0, 0);
        // Only standard error is replaced; a negative errorFd leaves the inherited one.
        if (errorFd >= 0) ::dup2(errorFd, 2);
        // With no folders the child makes no namespace and only execs.
        if (!readOnly.empty()) {
            if (::unshare(root ? CLONE_NEWNS : CLONE_NEWUSER | CLONE_NEWNS) != 0)
                Fail(report[1], kUnshare);
            // An unprivileged process must deny setgroups before it may write gid_map.
            if (!root &&
                !(WriteTo("/proc/self/setgroups", "deny") &&
                  WriteTo("/proc/self/uid_map", uidMap) && WriteTo("/proc/self/gid_map", gidMap)))
                Fail(report[1], kMapping);
            // Private mounts keep the bind mounts below from spreading to the host's namespace.
            if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
                Fail(report[1], kPrivate);
            for (size_t i = 0; i < readOnly.size(); ++i) {
                const char* folder = readOnly[i].c_str();
                // Binding a folder onto itself makes a mount of its own whose flags can change
                // without touching the filesystem beneath; MS_REC brings the folder's submounts
                // along.
                if (::mount(folder, folder, nullptr, MS_BIND | MS_REC, nullptr) != 0)
                    Fail(report[1], kBind);
                // The kept flags go with MS_RDONLY because inside a user namespace the kernel
                // refuses a remount that drops them.
                if (::mount(nullptr, folder, nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY | kept[i],
                            nullptr) != 0)
                    Fail(report[1], kReadOnly);
            }
        }
        ::execve(path.c_str(), argv, envp);
        // This is reached only when execve failed.
        Fail(report[1], kExec);
    }
    ::close(report[1]);
    // fork failed and no child exists, so the read end is closed here as well.
    if (pid < 0) {
        *error = std::strerror(errno);
        ::close(report[0]);
        return 0;
    }
    ::setpgid(pid, pid);  // also here, so that the group exists whichever runs first

    // Nothing comes through the pipe when the program started: exec closed the child's end.
    int failed[2];
    // The read retries when a signal interrupts it; only a full report of two ints counts as a
    // failure, and 0 bytes means the program started.
    ssize_t n;
    do {
        n = ::read(report[0], failed, sizeof failed);
    } while (n < 0 && errno == EINTR);
    ::close(report[0]);
    // Reaps the failed child so that no zombie is left.
    if (n == static_cast<ssize_t>(sizeof failed)) {
        ::waitpid(pid, nullptr, 0);
        *error = std::string(StepText(failed[0])) + ": " + std::strerror(failed[1]);
        return 0;
    }
    return pid;
}

}  // namespace lumen::test
