/*
 * Collects items in memory and lays them out only when Build runs: the 8-byte header, each item's
 * data back to back in the order added, then the sorted 16-byte directory. Add refuses bad tags,
 * repeated tag and id pairs, and growth past the size limit. It keeps a running byte count so that
 * every offset Build writes fits the limit. WriteFile is Build followed by a truncating host
 * write.
 */
#include "tools/archive/archive_writer.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace lumen::tools {

namespace {

void PutU16(std::vector<uint8_t>& out, size_t at, uint16_t value) {
    out[at] = static_cast<uint8_t>(value);
    out[at + 1] = static_cast<uint8_t>(value >> 8);
}

void PutU32(std::vector<uint8_t>& out, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out[at + size_t(i)] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

// The first character lands in the highest byte, so "SPR" gives 0x535052. A four-character tag
// whose first byte is 0x80 or more comes out negative, and that affects where it falls in the
// signed directory sort.
std::optional<int32_t> TagValue(std::string_view tag) {
    if (tag.size() != 3 && tag.size() != 4) return std::nullopt;
    uint32_t value = 0;
    for (char c : tag) {
        if (c == '\0') return std::nullopt;
        value = (value << 8) | static_cast<uint8_t>(c);
    }
    return static_cast<int32_t>(value);
}

bool ArchiveWriter::Add(std::string_view tag, uint16_t id, std::vector<uint8_t> data,
                        uint16_t flags, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    std::optional<int32_t> value = TagValue(tag);
    if (!value) return fail("the tag \"" + std::string(tag) + "\" is not three or four characters");
    // Only the tag and id together must be unique, so the same id may be used again under another
    // tag.
    for (const Item& item : m_items)
        if (item.tagValue == *value && item.id == id)
            return fail("the item " + std::string(tag) + " " + std::to_string(id) +
                        " is there already");
    // Each item costs its data plus one 16-byte directory record. Because m_bytes starts at 8 for
    // the header, the check covers the whole finished archive.
    const uint64_t grown = m_bytes + data.size() + 16;
    if (grown > kMaxArchiveBytes) return fail("the archive would be larger than 2 GB");
    m_bytes = grown;
    m_items.push_back(Item{std::string(tag), *value, id, flags, std::move(data)});
    return true;
}

std::vector<uint8_t> ArchiveWriter::Build() const {
    std::vector<uint8_t> out(8, 0);
    std::vector<uint32_t> offsets;
    for (const Item& item : m_items) {
        offsets.push_back(static_cast<uint32_t>(out.size()));
        out.insert(out.end(), item.data.begin(), item.data.end());
    }
    const auto directoryOffset = static_cast<uint32_t>(out.size());
    PutU16(out, 0, 0x921A);
    PutU32(out, 2, directoryOffset);

    // The reader's binary search needs the records in its own order.
    std::vector<size_t> order(m_items.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Sorting indexes instead of items keeps offsets[index] matched to each item's data position.
    // Ties cannot occur because Add refuses repeated pairs.
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const Item& x = m_items[a];
        const Item& y = m_items[b];
        return x.tagValue != y.tagValue ? x.tagValue < y.tagValue : x.id < y.id;
    });
    for (size_t index : order) {
        const Item& item = m_items[index];
        const size_t at = out.size();
        out.resize(at + 16, 0);
        for (size_t i = 0; i < item.tag.size(); ++i)
            out[at + i] = static_cast<uint8_t>(item.tag[i]);  // a three-letter tag ends in 0
        PutU16(out, at + 4, item.id);
        PutU32(out, at + 6, offsets[index]);
        PutU32(out, at + 10, static_cast<uint32_t>(item.data.size()));
        PutU16(out, at + 14, item.flags);
    }
    return out;
}

bool ArchiveWriter::WriteFile(const std::string& hostPath, std::string* error) const {
    const std::vector<uint8_t> bytes = Build();
    // If the open, the write or the close fails, the stream goes bad, the later steps are skipped,
    // and the single check below reports it.
    std::ofstream out(hostPath, std::ios::binary | std::ios::trunc);
    if (out) out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (out) out.close();
    if (!out) {
        if (error) *error = "cannot write " + hostPath;
        return false;
    }
    return true;
}

}  // namespace lumen::tools
