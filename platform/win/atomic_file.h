// Shared text files of the configuration home (registry, INI files) are changed by several
// programs: each change is made under an exclusive lock and lands by renaming a complete
// temporary file over the old one, so a crash mid-write never leaves a half-written file.
#pragma once

#include <optional>
#include <string>

namespace lumen::platform {

// Holds an exclusive advisory lock on "<path>.lock" for its lifetime (blocking until granted).
class FileLock {
public:
    explicit FileLock(const std::string& path);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    bool Locked() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

// The whole file, or nothing when it does not exist. Other failures set *error.
std::optional<std::string> ReadWholeFile(const std::string& path, std::string* error = nullptr);

// Writes a temporary file beside path, flushes it to disk and renames it over path.
bool WriteFileAtomically(const std::string& path, const std::string& contents,
                         std::string* error = nullptr);

}  // namespace lumen::platform
