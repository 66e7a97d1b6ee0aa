// Writing the items that spoken texts are made of, laid out as the engine reads them
// (little-endian):
//   'IST': a 16-bit header word the engine does not interpret, then the strings, each ended by a
//          zero byte, one directly after the other (entry 1 is the first);
//   'CUE': a 16-bit entry count, then 12-byte entries of a signed 32-bit time in milliseconds
//          from the start of the sound, a 32-bit extra value and a 32-bit value whose low 16 bits
//          are a resource id (the talker's picture). A 'CUE' item takes the id of the sound it
//          times.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lumen::tools {

// Nothing, with the reason in *error, when a string holds a zero byte (it would end early).
std::optional<std::vector<uint8_t>> MakeStringListItem(const std::vector<std::string>& strings,
                                                       uint16_t header = 0,
                                                       std::string* error = nullptr);

struct CueEntry {
    int32_t timeMs = 0;
    int32_t extra = 0;
    int32_t value = 0;
};

// The most entries an item holds: the count stays a positive signed 16-bit number, as older
// readers take it.
inline constexpr size_t kMaxCueEntries = 32767;

// Nothing, with the reason in *error, for more than kMaxCueEntries entries.
std::optional<std::vector<uint8_t>> MakeCueListItem(const std::vector<CueEntry>& entries,
                                                    std::string* error = nullptr);

}  // namespace lumen::tools
