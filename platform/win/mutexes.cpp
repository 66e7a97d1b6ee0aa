#include "platform/win/mutexes.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <cerrno>
#include <map>
#include <mutex>
#include <string>

#include "platform/win/config_home.h"
#include "platform/win/last_error.h"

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
    std::string file = RuntimeFolderHostPath() + "/mutex.";
    for (const char* c = name; *c; ++c) {
        const bool plain = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') ||
                           (*c >= '0' && *c <= '9') || *c == '-' || *c == '.';
        file += plain ? *c : '_';
    }
    return file;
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
    const std::string file = FileFor(name);
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        SetLastError(ERROR_PATH_NOT_FOUND);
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
