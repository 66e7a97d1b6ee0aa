// Writing resource archives: items by type tag and id, laid out as the engine's archive manager
// reads them (header, item data, then the directory sorted by tag value and id).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumen::tools {

// The multi-character value of a tag of three or four characters (none of them NUL): the first
// character in the highest byte. Nothing for any other tag.
std::optional<int32_t> TagValue(std::string_view tag);

class ArchiveWriter {
public:
    // The largest archive: offsets and sizes are signed 32-bit numbers in the reader.
    static constexpr uint64_t kMaxArchiveBytes = 0x7FFFFFFF;

    // Adds an item. False, with the reason in *error, for a tag that is not three or four
    // characters, a tag and id added before, or an archive that would grow past its limit.
    bool Add(std::string_view tag, uint16_t id, std::vector<uint8_t> data, uint16_t flags = 0,
             std::string* error = nullptr);

    // The archive: the 8-byte header (magic 0x921A, the directory's offset, 2 zero bytes), the
    // items' data in the order they were added, then one 16-byte record per item, sorted by the
    // tag's value (signed) and then by id.
    std::vector<uint8_t> Build() const;
    // Build() into a host file; false with the reason in *error.
    bool WriteFile(const std::string& hostPath, std::string* error = nullptr) const;

    size_t ItemCount() const { return m_items.size(); }

private:
    struct Item {
        std::string tag;
        int32_t tagValue;
        uint16_t id;
        uint16_t flags;
        std::vector<uint8_t> data;
    };
    std::vector<Item> m_items;
    uint64_t m_bytes = 8;  // the header, the data and the directory so far
};

}  // namespace lumen::tools
