/*
 * A FileReplacement opens the target's folder, makes a file for the new contents (an O_TMPFILE
 * unnamed file where possible, else the stage name under the folder's flock), takes Write calls,
 * and in Commit syncs the contents, links an unnamed file to the stage name and renames the stage
 * name over the target. The first failure is recorded, and later Write and Commit calls then
 * answer false. The destructor removes an uncommitted stage name, then releases the lock and
 * descriptors. ReadWholeFile and FileLock serve callers that read, modify and write a file under a
 * lock of their own.
 */
#include "platform/win/atomic_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/win/windows_path.h"

namespace lumen::platform {
namespace {

std::atomic<void (*)(ReplacementStep)> g_hook{nullptr};
std::atomic<bool> g_unnamedFiles{true};

void Reached(ReplacementStep step) {
    if (auto hook = g_hook.load()) hook(step);
}

// Gives the unnamed file open at fd the name in the folder. Linking straight from the descriptor
// needs a privilege on older kernels; its /proc name needs none.
bool LinkUnnamed(int fd, int folder, const char* name) {
    // AT_EMPTY_PATH links the descriptor itself; where that is refused, following the
    // /proc/self/fd symlink reaches the same open file.
    if (::linkat(fd, "", folder, name, AT_EMPTY_PATH) == 0) return true;
    char self[64];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
    return ::linkat(AT_FDCWD, self, folder, name, AT_SYMLINK_FOLLOW) == 0;
}

}  // namespace

FileLock::FileLock(const std::string& path) {
    std::string lockPath = path + ".lock";
    // The lock is on a file of its own, created when absent and never removed here, so the locked
    // file can be replaced by rename while the lock is held.
    m_fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_fd < 0) return;
    // Only an interruption by a signal is retried; any other failure leaves the object without a
    // lock, which Locked() reports.
    while (::flock(m_fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            ::close(m_fd);
            m_fd = -1;
            return;
        }
    }
}

FileLock::~FileLock() {
    if (m_fd >= 0) {
        ::flock(m_fd, LOCK_UN);
        ::close(m_fd);
    }
}

std::optional<std::string> ReadWholeFile(const std::string& path, std::string* error) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // A missing file is not an error: nullopt with *error untouched means there is nothing yet
        // to start from.
        if (errno != ENOENT && error) *error = path + ": " + std::strerror(errno);
        return std::nullopt;
    }
    std::string contents;
    char buffer[8192];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (error) *error = path + ": " + std::strerror(errno);
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        contents.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return contents;
}

FileReplacement::FileReplacement(const std::string& hostPath, Turns turns) : m_turns(turns) {
    Start(hostPath);
}

FileReplacement::FileReplacement(WindowsPath path) {
    std::string host;
    if (!ResolveWindowsPath(path.path, host)) {
        m_path = std::string(path.path);
        m_error = m_path + ": no such drive or path";
        return;
    }
    Start(host);
}

void FileReplacement::Start(const std::string& hostPath) {
    m_path = hostPath;
    const size_t slash = hostPath.rfind('/');
    // For example "/etc/x" gives folder "/" and name "x", and "x" gives "." and "x"; "dir/" gives
    // an empty name, which fails with EISDIR.
    const std::string folder = slash == std::string::npos ? std::string(".")
                               : slash == 0               ? std::string("/")
                                                          : hostPath.substr(0, slash);
    m_name = slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
    if (m_name.empty()) {
        errno = EISDIR;
        Fail(hostPath);
        return;
    }
    m_stageName = "." + m_name + ".new";
    m_folder = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_folder < 0) {
        Fail(folder);
        return;
    }
    if (g_unnamedFiles.load()) {
        // O_TMPFILE makes a file with no name in the folder, so nothing is seen there until Commit
        // links it.
        m_fd = ::openat(m_folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        // Kernels and file systems without unnamed files say so with one of these.
        if (m_fd < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
            Fail(folder);
            return;
        }
    }
    if (m_fd < 0) {
        // The stage name is ours alone while the folder is locked: one left there was left by a
        // write that never finished.
        Lock();
        ::unlinkat(m_folder, m_stageName.c_str(), 0);
        // O_EXCL with O_NOFOLLOW refuses a file or symlink that appears at the stage name after
        // the unlink, so the contents go only into a file made here.
        m_fd = ::openat(m_folder, m_stageName.c_str(),
                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (m_fd < 0) {
            Fail(folder + "/" + m_stageName);
            return;
        }
        m_named = true;
    }
    // The new file keeps the old one's permissions; a new one has the usual ones.
    struct stat old {};
    // Only the mode bits 07777 are carried over; owner and group are not.
    if (::fstatat(m_folder, m_name.c_str(), &old, 0) == 0) ::fchmod(m_fd, old.st_mode & 07777);
    Reached(ReplacementStep::Created);
}

FileReplacement::~FileReplacement() {
    if (m_fd >= 0) ::close(m_fd);
    // Once committed, the stage name has become the file's name and must not be removed.
    if (m_named && !m_committed) ::unlinkat(m_folder, m_stageName.c_str(), 0);
    // The lock is released only after the stage name is gone, so another replacement in the folder
    // never meets it half done.
    Unlock();
    if (m_folder >= 0) ::close(m_folder);
}

bool FileReplacement::Fail(const std::string& what) {
    if (m_error.empty()) m_error = what + ": " + std::strerror(errno);
    return false;
}

bool FileReplacement::Lock() {
    // Under the caller's lock this takes nothing and answers false, and every call here ignores
    // the answer.
    if (m_locked || m_folder < 0 || m_turns == Turns::UnderCallersLock) return m_locked;
    while (::flock(m_folder, LOCK_EX) != 0)
        // A file system without locks still gets the write; only turns are not kept there.
        if (errno != EINTR) return false;
    m_locked = true;
    return true;
}

void FileReplacement::Unlock() {
    if (!m_locked) return;
    ::flock(m_folder, LOCK_UN);
    m_locked = false;
}

bool FileReplacement::Write(const void* data, size_t size) {
    if (!Ok()) return false;
    const char* bytes = static_cast<const char*>(data);
    // A short write continues from where it stopped; a failed one records the error, so Commit
    // then answers false as well.
    for (size_t done = 0; done < size;) {
        ssize_t n = ::write(m_fd, bytes + done, size - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return Fail(m_path);
        }
        done += static_cast<size_t>(n);
    }
    Reached(ReplacementStep::Written);
    return true;
}

bool FileReplacement::Commit() {
    // A second Commit answers the first one's result and repeats nothing.
    if (!Ok() || m_committed) return Ok();
    if (::fsync(m_fd) != 0) return Fail(m_path);
    Reached(ReplacementStep::Synced);
    if (!m_named) {
        // Naming happens under the folder's lock; the stale stage name is removed first because
        // linkat will not replace an existing name.
        Lock();
        ::unlinkat(m_folder, m_stageName.c_str(), 0);
        if (!LinkUnnamed(m_fd, m_folder, m_stageName.c_str())) return Fail(m_path);
        m_named = true;
        Reached(ReplacementStep::Named);
    }
    // The rename replaces the target in one step, so a reader opening the name finds the old file
    // or the new one.
    if (::renameat(m_folder, m_stageName.c_str(), m_folder, m_name.c_str()) != 0)
        return Fail(m_path);
    m_committed = true;
    Reached(ReplacementStep::Replaced);
    return true;
}

bool WriteFileAtomically(const std::string& path, const std::string& contents, std::string* error,
                         Turns turns) {
    FileReplacement replacement(path, turns);
    const bool ok = replacement.Write(contents.data(), contents.size()) && replacement.Commit();
    if (!ok && error) *error = replacement.Error();
    return ok;
}

void SetReplacementHookForTest(void (*hook)(ReplacementStep)) {
    g_hook.store(hook);
}

void UseUnnamedFilesForTest(bool use) {
    g_unnamedFiles.store(use);
}

}  // namespace lumen::platform
