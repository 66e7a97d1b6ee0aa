/*
 * Maps Windows file calls onto POSIX calls on host paths. Each call turns its Windows path into a
 * host path with ResolveWindowsPath and works on the host file system. It reports failure through
 * SetLastError, with a code that ErrorFromErrno derives from errno. Answers that hand back a path
 * go through AnswerPath, the drive table decides GetDriveType, and CreateFile opens nothing.
 */
#include "platform/win/file_services.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/win/config_home.h"
#include "platform/win/drive_table.h"
#include "platform/win/host_errors.h"
#include "platform/win/last_error.h"
#include "platform/win/timing.h"
#include "platform/win/windows_path.h"

namespace lumen::platform {

// Several host errors share one code. Any errno not listed, such as EXDEV from a link or rename
// across file systems, reads as ERROR_ACCESS_DENIED.
DWORD ErrorFromErrno(int error) {
    switch (error) {
        case ENOENT:
            return ERROR_FILE_NOT_FOUND;
        case ENOTDIR:
            return ERROR_PATH_NOT_FOUND;
        case EACCES:
        case EPERM:
        case EROFS:
            return ERROR_ACCESS_DENIED;
        case EEXIST:
            return ERROR_ALREADY_EXISTS;
        case ENOTEMPTY:
            return ERROR_DIR_NOT_EMPTY;
        case ENAMETOOLONG:
            return ERROR_FILENAME_EXCED_RANGE;
        case ENOMEM:
            return ERROR_NOT_ENOUGH_MEMORY;
        case ENOSPC:
        case EIO:
            return ERROR_WRITE_FAULT;
        default:
            return ERROR_ACCESS_DENIED;
    }
}

}  // namespace lumen::platform

using lumen::platform::ErrorFromErrno;
using lumen::platform::ResolveWindowsPath;

namespace {

bool Resolve(LPCSTR windowsPath, std::string& host) {
    if (!windowsPath) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    return ResolveWindowsPath(windowsPath, host);
}

BOOL FailWithErrno() {
    // Reads errno, so it must run before any other call that may change it; this is why CopyFile
    // saves errno across its closes.
    SetLastError(ErrorFromErrno(errno));
    return FALSE;
}

// Copies the bytes of one open file into another; false with errno set on failure.
bool CopyBytes(int from, int to) {
    // A 64 KiB buffer on the stack. Writes loop until each read is written in full, because write
    // may take only part, and EINTR repeats the interrupted step.
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(from, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return true;
        for (ssize_t done = 0; done < n;) {
            ssize_t w = ::write(to, buffer + done, static_cast<size_t>(n - done));
            if (w < 0) {
                if (errno == EINTR) continue;
                return false;
            }
            done += w;
        }
    }
}

// The Windows form of a host folder, with a trailing backslash when asked.
std::string WindowsFormOf(const std::string& host, bool trailingBackslash) {
    std::string windows = lumen::platform::HostToWindowsPath(host);
    // An empty path stays empty, so AnswerPath then fails with ERROR_PATH_NOT_FOUND.
    if (trailingBackslash && !windows.empty() && windows.back() != '\\') windows += '\\';
    return windows;
}

// Copies text into a caller's buffer as the platform's "directory" calls do: the length written,
// or the size needed with the NUL when it does not fit (nothing written then).
DWORD AnswerPath(const std::string& text, LPSTR buffer, DWORD size) {
    if (text.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return 0;
    }
    // Example: for an 8-character path, a size of 8 answers 9 and writes nothing, while a size of
    // 9 copies 9 bytes with the NUL and answers 8. A null buffer always answers the size needed.
    if (!buffer || text.size() + 1 > size) return static_cast<DWORD>(text.size() + 1);
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return static_cast<DWORD>(text.size());
}

}  // namespace

BOOL CopyFile(LPCSTR existingFile, LPCSTR newFile, BOOL failIfExists) {
    std::string from, to;
    if (!Resolve(existingFile, from) || !Resolve(newFile, to)) return FALSE;
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return FailWithErrno();
    struct stat st;
    if (::fstat(in, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(in);
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // Write beside the target and rename, so a failed copy never leaves a half file behind.
    std::string temp = to + ".copyXXXXXX";
    // mkstemp replaces the six X's with a unique name and creates the file exclusively in the
    // target's folder, so the final rename stays on one file system.
    int out = ::mkstemp(temp.data());
    if (out < 0) {
        int e = errno;
        ::close(in);
        errno = e;
        return FailWithErrno();
    }
    bool ok = CopyBytes(in, out);
    int e = errno;
    ::fchmod(out, st.st_mode & 0777);
    ::close(in);
    // A close can report a write the disk never took, so its error counts only when the copy had
    // still succeeded.
    if (::close(out) != 0 && ok) {
        ok = false;
        e = errno;
    }
    if (ok && failIfExists) {
        // link() refuses an existing target, which makes the check and the copy one step.
        if (::link(temp.c_str(), to.c_str()) != 0) {
            e = errno;
            ok = false;
        }
        ::unlink(temp.c_str());
        if (!ok && e == EEXIST) {
            SetLastError(ERROR_FILE_EXISTS);
            return FALSE;
        }
    } else if (ok && ::rename(temp.c_str(), to.c_str()) != 0) {
        e = errno;
        ok = false;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        errno = e;
        return FailWithErrno();
    }
    return TRUE;
}

BOOL DeleteFile(LPCSTR fileName) {
    std::string host;
    if (!Resolve(fileName, host)) return FALSE;
    struct stat st;
    // Uses lstat, so a symbolic link is itself deleted rather than its target, and a link skips
    // the read-only test below.
    if (::lstat(host.c_str(), &st) != 0) return FailWithErrno();
    if (S_ISDIR(st.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // The platform refuses to delete a read-only file.
    if (!S_ISLNK(st.st_mode) && !(st.st_mode & S_IWUSR)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (::unlink(host.c_str()) != 0) return FailWithErrno();
    return TRUE;
}

BOOL MoveFileEx(LPCSTR existingFile, LPCSTR newFile, DWORD flags) {
    std::string from, to;
    if (!Resolve(existingFile, from) || !Resolve(newFile, to)) return FALSE;
    // Only MOVEFILE_REPLACE_EXISTING is looked at. link fails for a directory or across file
    // systems, and that reads as ERROR_ACCESS_DENIED through ErrorFromErrno.
    if (!(flags & MOVEFILE_REPLACE_EXISTING)) {
        // link() refuses an existing target, so the check and the move are one step.
        if (::link(from.c_str(), to.c_str()) != 0) {
            if (errno == EEXIST) {
                SetLastError(ERROR_ALREADY_EXISTS);
                return FALSE;
            }
            return FailWithErrno();
        }
        ::unlink(from.c_str());
        return TRUE;
    }
    if (::rename(from.c_str(), to.c_str()) != 0) return FailWithErrno();
    return TRUE;
}

BOOL CreateDirectory(LPCSTR pathName, void*) {
    std::string host;
    if (!Resolve(pathName, host)) return FALSE;
    // The security attributes are ignored, the process umask narrows the mode, and an existing
    // path fails with ERROR_ALREADY_EXISTS.
    if (::mkdir(host.c_str(), 0777) != 0) return FailWithErrno();
    return TRUE;
}

BOOL RemoveDirectory(LPCSTR pathName) {
    std::string host;
    if (!Resolve(pathName, host)) return FALSE;
    if (::rmdir(host.c_str()) != 0) return FailWithErrno();
    return TRUE;
}

DWORD GetFileAttributes(LPCSTR fileName) {
    std::string host;
    if (!Resolve(fileName, host)) return INVALID_FILE_ATTRIBUTES;
    struct stat st;
    // stat follows symbolic links, so a link answers for what it points to.
    if (::stat(host.c_str(), &st) != 0) {
        SetLastError(ErrorFromErrno(errno));
        return INVALID_FILE_ATTRIBUTES;
    }
    DWORD attributes = 0;
    if (S_ISDIR(st.st_mode)) attributes |= FILE_ATTRIBUTE_DIRECTORY;
    // Only the owner's write bit counts. A folder of mode 0555 answers FILE_ATTRIBUTE_DIRECTORY |
    // FILE_ATTRIBUTE_READONLY, and a plain 0644 file answers FILE_ATTRIBUTE_NORMAL.
    if (!(st.st_mode & S_IWUSR)) attributes |= FILE_ATTRIBUTE_READONLY;
    return attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
}

BOOL SetFileAttributes(LPCSTR fileName, DWORD attributes) {
    std::string host;
    if (!Resolve(fileName, host)) return FALSE;
    struct stat st;
    if (::stat(host.c_str(), &st) != 0) return FailWithErrno();
    mode_t mode = st.st_mode & 07777;
    // Only FILE_ATTRIBUTE_READONLY is honored: setting it clears every write bit, and clearing it
    // restores only the owner's. Example: 0644 becomes 0444, then back to 0644. chmod is skipped
    // when the mode does not change.
    if (attributes & FILE_ATTRIBUTE_READONLY)
        mode &= ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH);
    else
        mode |= S_IWUSR;
    if (mode != (st.st_mode & 07777) && ::chmod(host.c_str(), mode) != 0) return FailWithErrno();
    return TRUE;
}

DWORD GetTempPath(DWORD bufferLength, LPSTR buffer) {
    // The buffer length comes first here, unlike in AnswerPath, and the path ends in a backslash.
    return AnswerPath(WindowsFormOf(lumen::platform::TempFolderHostPath(), true), buffer,
                      bufferLength);
}

UINT GetTempFileName(LPCSTR pathName, LPCSTR prefix, UINT unique, LPSTR tempFileName) {
    if (!pathName || !tempFileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string folder = pathName;
    if (!folder.empty() && folder.back() != '\\' && folder.back() != '/') folder += '\\';
    // Example: folder "C:\\TMP", prefix "lumen" and unique 0x12345 give "C:\\TMP\\lum2345.TMP" and
    // answer 0x2345. That is three characters of prefix plus the low 16 bits in uppercase hex,
    // without padding.
    std::string pre = prefix ? std::string(prefix).substr(0, 3) : std::string();
    auto nameFor = [&](UINT number) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "%X", number & 0xFFFF);
        return folder + pre + hex + ".TMP";
    };
    auto answer = [&](const std::string& name, UINT number) -> UINT {
        if (name.size() >= MAX_PATH) {
            SetLastError(ERROR_FILENAME_EXCED_RANGE);
            return 0;
        }
        std::memcpy(tempFileName, name.c_str(), name.size() + 1);
        return number;
    };
    // A nonzero unique is used as given: no file is created and nothing checks that the name is
    // free.
    if (unique != 0) return answer(nameFor(unique), unique & 0xFFFF);

    // Start from the clock, as the platform does, and walk on until a name is free.
    UINT start = (timeGetTime() & 0xFFFF) ? (timeGetTime() & 0xFFFF) : 1;
    UINT number = start;
    do {
        std::string name = nameFor(number);
        std::string host;
        if (name.size() >= MAX_PATH || !ResolveWindowsPath(name, host)) {
            if (name.size() >= MAX_PATH) SetLastError(ERROR_FILENAME_EXCED_RANGE);
            return 0;
        }
        // O_EXCL makes the test and the creation one step, so a name found free is also reserved
        // by the empty file left behind.
        int fd = ::open(host.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            ::close(fd);
            return answer(name, number);
        }
        if (errno != EEXIST) {
            SetLastError(ErrorFromErrno(errno));
            return 0;
        }
        // Numbers run from 1 to 0xFFFF and skip 0. The loop ends when it comes back to its start,
        // which means every number is taken.
        number = number == 0xFFFF ? 1 : number + 1;
    } while (number != start);
    SetLastError(ERROR_FILE_EXISTS);
    return 0;
}

BOOL GetDiskFreeSpace(LPCSTR rootPathName, LPDWORD sectorsPerCluster, LPDWORD bytesPerSector,
                      LPDWORD numberOfFreeClusters, LPDWORD totalNumberOfClusters) {
    std::string root = rootPathName ? rootPathName : "\\";
    std::string host;
    if (!ResolveWindowsPath(root, host)) return FALSE;
    struct statvfs vfs;
    if (::statvfs(host.c_str(), &vfs) != 0) return FailWithErrno();
    // Uses a fixed geometry of 512-byte sectors and 64-sector clusters, or 32768 bytes a cluster,
    // with counts capped at 65535. Example: 10 GiB free in 4096-byte blocks is 2621440 blocks, or
    // 327680 clusters, capped to 65535, so at most about 2 GiB is reported.
    constexpr DWORD kSectorBytes = 512, kClusterSectors = 64, kMaxClusters = 65535;
    constexpr uint64_t kClusterBytes = uint64_t(kSectorBytes) * kClusterSectors;
    auto clusters = [&](uint64_t blocks) {
        // f_frsize is the unit of both block counts, with f_bsize used when it is zero. f_bavail
        // counts only the blocks an unprivileged user may take.
        uint64_t bytes = blocks * uint64_t(vfs.f_frsize ? vfs.f_frsize : vfs.f_bsize);
        uint64_t n = bytes / kClusterBytes;
        return static_cast<DWORD>(n > kMaxClusters ? kMaxClusters : n);
    };
    if (sectorsPerCluster) *sectorsPerCluster = kClusterSectors;
    if (bytesPerSector) *bytesPerSector = kSectorBytes;
    if (numberOfFreeClusters) *numberOfFreeClusters = clusters(vfs.f_bavail);
    if (totalNumberOfClusters) *totalNumberOfClusters = clusters(vfs.f_blocks);
    return TRUE;
}

UINT GetDriveType(LPCSTR rootPathName) {
    // Without a root, the first three characters of the current Windows folder, such as "C:\\",
    // are used.
    std::string root =
        rootPathName ? rootPathName : lumen::platform::CurrentWindowsFolder().substr(0, 3);
    // Only "X:", "X:\\" or "X:/" counts as a root. "C:\\GAMES" answers DRIVE_NO_ROOT_DIR, and so
    // does a letter with no drive in the table.
    bool isRoot = root.size() >= 2 && root[1] == ':' &&
                  (root.size() == 2 || (root.size() == 3 && (root[2] == '\\' || root[2] == '/')));
    if (!isRoot) return DRIVE_NO_ROOT_DIR;
    // The table in force is fetched on every call, so a reread drives file takes effect here at
    // once.
    const lumen::platform::DriveTable drives = lumen::platform::CurrentDrives();
    const lumen::platform::Drive* drive = drives.Find(root[0]);
    if (!drive) return DRIVE_NO_ROOT_DIR;
    switch (drive->kind) {
        case lumen::platform::DriveKind::Removable:
            return DRIVE_REMOVABLE;
        case lumen::platform::DriveKind::Fixed:
            return DRIVE_FIXED;
        case lumen::platform::DriveKind::Remote:
            return DRIVE_REMOTE;
        case lumen::platform::DriveKind::CdRom:
            return DRIVE_CDROM;
    }
    return DRIVE_UNKNOWN;
}

UINT GetWindowsDirectory(LPSTR buffer, UINT size) {
    // Unlike GetTempPath, no trailing backslash is added.
    return AnswerPath(WindowsFormOf(lumen::platform::WindowsFolderHostPath(), false), buffer, size);
}

HFILE OpenFile(LPCSTR fileName, OFSTRUCT* reOpenBuff, UINT style) {
    if (reOpenBuff) std::memset(reOpenBuff, 0, sizeof *reOpenBuff);
    // Only the OF_EXIST test is served, and every other style fails with ERROR_INVALID_PARAMETER.
    // The structure is cleared first in either case.
    if (!(style & OF_EXIST)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return HFILE_ERROR;
    }
    std::string host;
    struct stat st;
    // A path that does not resolve, does not exist or names a folder reads as ERROR_FILE_NOT_FOUND
    // in every case.
    if (!Resolve(fileName, host) || ::stat(host.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) {
        if (reOpenBuff) reOpenBuff->nErrCode = ERROR_FILE_NOT_FOUND;
        SetLastError(ERROR_FILE_NOT_FOUND);
        return HFILE_ERROR;
    }
    if (reOpenBuff) {
        reOpenBuff->cBytes = sizeof *reOpenBuff;
        std::string windows = lumen::platform::HostToWindowsPath(host);
        // snprintf cuts a path too long for szPathName and still ends it with a NUL. No file stays
        // open, and the nonzero result only signals success.
        std::snprintf(reOpenBuff->szPathName, sizeof reOpenBuff->szPathName, "%s", windows.c_str());
    }
    return 1;
}

namespace lumen::platform {

bool IsOwnWritableFolder(const char* windowsPath) {
    std::string host;
    struct stat st;
    if (!Resolve(windowsPath, host) || ::stat(host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    // True only for an existing folder that the effective user may write and enter (AT_EACCESS
    // checks effective IDs), that this user owns, and that others cannot write. A null path
    // answers false.
    return ::faccessat(AT_FDCWD, host.c_str(), W_OK | X_OK, AT_EACCESS) == 0 &&
           st.st_uid == ::geteuid() && !(st.st_mode & S_IWOTH);
}

std::string PrefsFolderWindowsPath() {
    return WindowsFormOf(PrefsFolderHostPath(), true);
}

}  // namespace lumen::platform

HANDLE CreateFile(LPCSTR fileName, DWORD, DWORD, void*, DWORD, DWORD, HANDLE) {
    if (fileName && std::strncmp(fileName, "\\\\.\\", 4) == 0) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return INVALID_HANDLE_VALUE;
}
