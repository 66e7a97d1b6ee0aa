// Files that must never be seen half written: the shared text files of the configuration home
// (registry, INI files), the preferences file and recorded sounds. A new version is written where
// no name reaches it and takes the file's name in one step when it is complete, so that a reader,
// or a program killed at any moment, finds the old file or the new one whole, and a killed write
// leaves nothing behind. Changes that read, modify and write a shared file do so under a lock.
#pragma once

#include <optional>
#include <string>
#include <string_view>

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

// A Windows path ("D:\Critter\Nursry.PRF"), resolved through the drive table.
struct WindowsPath {
    std::string_view path;
};

// The new contents of one file. They go into an unnamed file in the file's folder, which Commit
// names after the file in its place (keeping the old file's permissions). Dropped without a
// Commit, or after a failed one, it leaves the file as it was and nothing beside it.
//
// Where the file system has no unnamed files, the contents go into ".<name>.new" beside the
// file instead. That name also exists for a moment while an unnamed file is put in place, so a
// program killed just then may leave it, whole; the next replacement of the file removes it.
// The new contents take the file's name under an exclusive flock on its folder, so replacements
// in one folder take turns there, and code holding that lock sees none half done. (The lock is
// taken through a descriptor of this object's own: a caller must not hold it already.)
//
// Turns::UnderCallersLock: the caller holds a lock of its own under which every replacement of
// this file is made (a FileLock), and the folder's lock is not taken. For a file of a folder
// whose lock means something else: the configuration home's is held by the doorman while the
// suite runs (HoldConfigHome).
enum class Turns { OnTheFolder, UnderCallersLock };
class FileReplacement {
public:
    explicit FileReplacement(const std::string& hostPath, Turns turns = Turns::OnTheFolder);
    explicit FileReplacement(WindowsPath path);
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // False once anything has failed; Error() then says what, with the host's reason.
    bool Ok() const { return m_error.empty(); }
    const std::string& Error() const { return m_error; }

    bool Write(const void* data, size_t size);
    // Flushes the contents to disk and puts them in place of the file in one step.
    bool Commit();

private:
    void Start(const std::string& hostPath);
    bool Fail(const std::string& what);
    bool Lock();
    void Unlock();

    std::string m_path;       // the file's host path, for messages
    std::string m_name;       // its name in its folder
    std::string m_stageName;  // ".<name>.new"
    int m_folder = -1;        // the folder, open
    int m_fd = -1;            // the new contents
    bool m_named = false;     // the contents are in the stage name (no unnamed files here)
    bool m_locked = false;
    Turns m_turns = Turns::OnTheFolder;
    bool m_committed = false;
    std::string m_error;
};

// The whole of contents in place of the file at path, as a FileReplacement does.
bool WriteFileAtomically(const std::string& path, const std::string& contents,
                         std::string* error = nullptr, Turns turns = Turns::OnTheFolder);

// For tests: the steps of a replacement, after each of which the hook (when set) is called, so a
// test can end the process there; and whether unnamed files are used (off: as on a file system
// without them).
enum class ReplacementStep { Created, Written, Synced, Named, Replaced };
void SetReplacementHookForTest(void (*hook)(ReplacementStep));
void UseUnnamedFilesForTest(bool use);

}  // namespace lumen::platform
