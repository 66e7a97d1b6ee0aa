/*
 * Builds two narration items. The string list is a 16-bit header, then each string followed by a
 * zero byte. The cue list is a 16-bit count, then 12 bytes per entry. Each refuses input its
 * format cannot hold and gives the reason.
 */
#include "tools/archive/narration_items.h"

namespace lumen::tools {

namespace {

// Writes the lowest bytes of value first; with bytes set to 2 the upper half is dropped.
void Put(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

bool Fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

}  // namespace

std::optional<std::vector<uint8_t>> MakeStringListItem(const std::vector<std::string>& strings,
                                                       uint16_t header, std::string* error) {
    std::vector<uint8_t> out;
    Put(out, header, 2);
    for (size_t i = 0; i < strings.size(); ++i) {
        // Strings are separated only by their ending zero, so a zero inside one would split it in
        // two.
        if (strings[i].find('\0') != std::string::npos) {
            Fail(error, "string " + std::to_string(i + 1) + " holds a zero byte");
            return std::nullopt;
        }
        out.insert(out.end(), strings[i].begin(), strings[i].end());
        out.push_back(0);
    }
    return out;
}

std::optional<std::vector<uint8_t>> MakeCueListItem(const std::vector<CueEntry>& entries,
                                                    std::string* error) {
    if (entries.size() > kMaxCueEntries) {
        Fail(error, std::to_string(entries.size()) + " cue entries, at most " +
                        std::to_string(kMaxCueEntries) + " fit");
        return std::nullopt;
    }
    std::vector<uint8_t> out;
    Put(out, uint32_t(entries.size()), 2);
    for (const CueEntry& entry : entries) {
        Put(out, uint32_t(entry.timeMs), 4);
        Put(out, uint32_t(entry.extra), 4);
        Put(out, uint32_t(entry.value), 4);
    }
    return out;
}

}  // namespace lumen::tools
