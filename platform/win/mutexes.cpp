#include "platform/win/mutexes.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <map>
#include <mutex>
#include <string>

#include "platform/win/config_home.h"
#include "platform/win/last_error.h"
#include "platform/win/runtime_files.h"

namespace lumen::platform {
namespace {

// A name is a file of the runtime folder; whoever holds its exclusive lock holds the name. The
// lock goes with the process, so a program that ends without closing its handle (killed, or
// crashed) frees the name.
struct Mutexes {
    std::mutex mutex;
    std::map<uintptr_t, int> files;  // handle -> the name's open file
    uintptr_t next = 0x7F000002;     // apart from the process handles
};

Mutexes& TheMutexes() {
    static Mutexes* mutexes = new Mutexes;
    return *mutexes;
}

// The name as a file name: letters and digits kept, anything else (a "Local\" prefix's
// backslash, a slash) an underscore.
std::string FileFor(const char* name) {
    std::string file = "mutex.";
    for (const char* c = name; *c; ++c) {
        const bool plain = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') ||
                           (*c >= '0' && *c <= '9') || *c == '-' || *c == '.';
        file += plain ? *c : '_';
    }
    return file;
}

// The runtime folder, open, once it has been checked; -1 when there is none. It is opened
// without following a link and must still be this user's private folder.
int OpenRuntimeFolder() {
    if (!RuntimeFolderFailures().empty()) return -1;
    const int fd =
        ::open(RuntimeFolderHostPath().c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st {};
    if (fd >= 0 && ::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0)
        return fd;
    if (fd >= 0) ::close(fd);
    return -1;
}

// A name's file as CreateMutex makes it: a plain file of this user's with no other name (a hard
// link would lock a file elsewhere).
bool IsNameFile(const struct stat& st) {
    return S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_nlink == 1;
}

int OpenOnce(int folder, const std::string& file) {
    return ::openat(folder, file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
}

// The name's file in the folder, made when missing. What stands at the name and is not a plain
// name file (a link, a FIFO, a folder) is no program's name: it is taken away, under the
// folder's lock so that two programs that meet it at once do not take away each other's new
// file. Nothing outside the folder is opened or made.
int OpenNameFile(int folder, const std::string& file) {
    int fd = OpenOnce(folder, file);
    struct stat st {};
    if (fd >= 0 && ::fstat(fd, &st) == 0 && IsNameFile(st)) return fd;
    if (fd >= 0) ::close(fd);
    while (::flock(folder, LOCK_EX) != 0 && errno == EINTR) {
    }
    fd = OpenOnce(folder, file);
    if (fd < 0 || ::fstat(fd, &st) != 0 || !IsNameFile(st)) {
        if (fd >= 0) ::close(fd);
        ClearRuntimeName(RuntimeFolderHostPath() + "/" + file);
        fd = ::openat(folder, file.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                      0600);
    }
    ::flock(folder, LOCK_UN);
    return fd;
}

}  // namespace

bool CloseMutexHandle(HANDLE handle) {
    Mutexes& all = TheMutexes();
    std::lock_guard lock(all.mutex);
    auto it = all.files.find(reinterpret_cast<uintptr_t>(handle));
    if (it == all.files.end()) return false;
    ::close(it->second);  // lets go of the name when this handle held it
    all.files.erase(it);
    return true;
}

}  // namespace lumen::platform

using namespace lumen::platform;

HANDLE CreateMutex(SECURITY_ATTRIBUTES*, BOOL, LPCSTR name) {
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const int folder = OpenRuntimeFolder();
    if (folder < 0) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return nullptr;
    }
    const int fd = OpenNameFile(folder, FileFor(name));
    ::close(folder);
    if (fd < 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    // Each open file has a lock of its own, so a second handle in this program sees the name
    // held as another program's would.
    int locked;
    while ((locked = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    const DWORD error = locked == 0 ? ERROR_SUCCESS : ERROR_ALREADY_EXISTS;
    if (locked != 0 && errno != EWOULDBLOCK) {
        ::close(fd);
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    Mutexes& all = TheMutexes();
    uintptr_t value;
    {
        std::lock_guard lock(all.mutex);
        value = all.next;
        all.next += 4;
        all.files[value] = fd;
    }
    SetLastError(error);
    return reinterpret_cast<HANDLE>(value);
}
