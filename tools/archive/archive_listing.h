// Reading an archive's directory back, for listing and for checking what the writer made. The
// rules are the engine's (engine/core/archive_directory.h): the magic, then a directory that a
// writer could have made.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lumen::tools {

struct ListedEntry {
    std::string tag;  // printable characters as they are, others as \xNN
    int32_t tagValue = 0;
    uint16_t id = 0;
    uint32_t offset = 0;
    uint32_t size = 0;
    uint16_t flags = 0;
};

// The directory in file order; nothing, with the reason in *error, for a damaged archive.
std::optional<std::vector<ListedEntry>> ListArchive(const std::vector<uint8_t>& bytes,
                                                    std::string* error = nullptr);

// One line per entry, "TAG ID FLAGS OFFSET SIZE", under a heading line.
std::string FormatListing(const std::vector<ListedEntry>& entries);

}  // namespace lumen::tools
