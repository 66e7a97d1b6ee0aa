// The small files that the running programs of the suite keep in the runtime folder (the display
// mode, the window in front, published windows, sockets, names held). Anything may stand at such
// a name: a link, a FIFO, a folder, left by a crash or put there by hand. A reader takes only a
// plain file of bounded size, never following a link and never waiting on a FIFO; anything else
// reads as no file. A writer puts its file in the place of whatever stands there.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace lumen::platform {

// The largest runtime file read; a larger one reads as no file.
inline constexpr size_t kMaxRuntimeFileSize = 1 << 20;

// The whole plain file of at most limit bytes at path; nothing when there is none (or anything
// else stands there). Also for the host's own small files (/proc).
std::optional<std::string> ReadSmallFile(const std::string& path,
                                         size_t limit = kMaxRuntimeFileSize);

// The names in a folder (without "." and ".."), in the folder's order; none when it cannot be
// read.
std::vector<std::string> FolderNames(const std::string& folder);

// Takes away what stands at path, whatever it is (a folder with all it holds); a link goes, not
// what it names. True when nothing stands there afterwards.
bool ClearRuntimeName(const std::string& path);

// The contents at path as a whole file, replaced in one step (see atomic_file.h), in the place of
// whatever stood there.
bool WriteRuntimeFile(const std::string& path, const std::string& contents,
                      std::string* error = nullptr);

}  // namespace lumen::platform
