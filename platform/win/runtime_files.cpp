/*
 * Reads, lists and replaces the small files of the runtime folder using POSIX calls. A reader
 * accepts only a plain file that fits within its limit. A writer first clears a folder standing at
 * the name, then replaces whatever is there through WriteFileAtomically. ClearRuntimeName removes
 * an entry of any kind.
 */
#include "platform/win/runtime_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "platform/win/atomic_file.h"

namespace lumen::platform {

std::optional<std::string> ReadSmallFile(const std::string& path, size_t limit) {
    // O_NOFOLLOW makes the open fail on a link. O_NONBLOCK keeps the open from waiting for a
    // FIFO's writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    std::string contents;
    // Anything but a regular file stops the loop before the first read, and the result is nothing.
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    char buffer[4096];
    while (ok) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // An interrupted read is retried rather than taken as the end.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        // A file over the limit gives nothing, never a cut-down copy. With limit 10, a first read
        // of 4096 bytes fails here.
        if (contents.size() + static_cast<size_t>(n) > limit) {
            ok = false;
            break;
        }
        contents.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    if (!ok) return std::nullopt;
    return contents;
}

std::vector<std::string> FolderNames(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string_view name = entry->d_name;
            if (name != "." && name != "..") names.emplace_back(name);
        }
        ::closedir(dir);
    }
    return names;
}

bool ClearRuntimeName(const std::string& path) {
    struct stat st {};
    // lstat looks at the name itself, so a link is judged as a link. A missing name already counts
    // as cleared.
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT;
    if (!S_ISDIR(st.st_mode)) return ::unlink(path.c_str()) == 0 || errno == ENOENT;
    // Links inside are taken away, never followed.
    std::error_code error;
    std::filesystem::remove_all(path, error);
    return !error;
}

bool WriteRuntimeFile(const std::string& path, const std::string& contents, std::string* error) {
    // A new file takes the place of a link, a FIFO or a file in one step; not of a folder.
    struct stat st {};
    // The result of the clearing is not checked here. If the folder stays, the atomic write
    // reports the failure itself.
    if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) ClearRuntimeName(path);
    return WriteFileAtomically(path, contents, error);
}

}  // namespace lumen::platform
