#include "platform/win/crt_files.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <string>

#include "platform/win/windows_path.h"

namespace crt {
namespace {

// Resolves a Windows path for the C runtime calls, which report failures through errno.
bool Resolve(const char* windowsPath, std::string& host) {
    if (!windowsPath || !lumen::platform::ResolveWindowsPath(windowsPath, host)) {
        errno = ENOENT;
        return false;
    }
    return true;
}

}  // namespace

std::FILE* fopen(const char* windowsPath, const char* mode) {
    std::string host;
    if (!mode || !Resolve(windowsPath, host)) return nullptr;
    // Text and binary mode are one here: the suite's files are bytes either way.
    std::string hostMode;
    for (const char* m = mode; *m; ++m)
        if (*m == 'r' || *m == 'w' || *m == 'a' || *m == '+') hostMode += *m;
    if (hostMode.empty() || (hostMode[0] != 'r' && hostMode[0] != 'w' && hostMode[0] != 'a')) {
        errno = EINVAL;
        return nullptr;
    }
    hostMode += 'e';  // close-on-exec: programs started from here must not inherit the stream
    return std::fopen(host.c_str(), hostMode.c_str());
}

int access(const char* windowsPath, int mode) {
    std::string host;
    if (!Resolve(windowsPath, host)) return -1;
    struct ::stat st;
    if (::stat(host.c_str(), &st) != 0) return -1;
    // Permissions are read from the mode bits, as the platform's attributes are: a file without
    // its write bit is read-only even to the superuser.
    if ((mode & 2) && !(st.st_mode & S_IWUSR)) {
        errno = EACCES;
        return -1;
    }
    if ((mode & 4) && ::access(host.c_str(), R_OK) != 0) return -1;
    return 0;
}

int stat(const char* windowsPath, Stat* result) {
    std::string host;
    if (!result || !Resolve(windowsPath, host)) return -1;
    struct ::stat st;
    if (::stat(host.c_str(), &st) != 0) return -1;
    Stat s;
    s.mode = (S_ISDIR(st.st_mode) ? _S_IFDIR : _S_IFREG) | _S_IREAD;
    if (st.st_mode & S_IWUSR) s.mode |= _S_IWRITE;
    s.size = st.st_size;
    s.mtime = st.st_mtime;
    *result = s;
    return 0;
}

int chmod(const char* windowsPath, int permission) {
    std::string host;
    if (!Resolve(windowsPath, host)) return -1;
    struct ::stat st;
    if (::stat(host.c_str(), &st) != 0) return -1;
    mode_t mode = st.st_mode & 07777;
    if (permission & _S_IWRITE)
        mode |= S_IWUSR;
    else
        mode &= ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH);
    return ::chmod(host.c_str(), mode) == 0 ? 0 : -1;
}

int remove(const char* windowsPath) {
    std::string host;
    if (!Resolve(windowsPath, host)) return -1;
    return ::unlink(host.c_str()) == 0 ? 0 : -1;
}

int rename(const char* oldWindowsPath, const char* newWindowsPath) {
    std::string from, to;
    if (!Resolve(oldWindowsPath, from) || !Resolve(newWindowsPath, to)) return -1;
    // The C runtime's rename never replaces an existing file.
    if (::link(from.c_str(), to.c_str()) != 0) {
        if (errno == EEXIST) return -1;
        // Folders and file systems without hard links: check, then rename.
        struct ::stat st;
        if (::lstat(to.c_str(), &st) == 0) {
            errno = EEXIST;
            return -1;
        }
        return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : -1;
    }
    return ::unlink(from.c_str()) == 0 ? 0 : -1;
}

int mkdir(const char* windowsPath) {
    std::string host;
    if (!Resolve(windowsPath, host)) return -1;
    return ::mkdir(host.c_str(), 0777) == 0 ? 0 : -1;
}

}  // namespace crt
