#include "tools/archive/archive_listing.h"
#include "platform/win/little_endian.h"

#include <cstdio>

namespace lumen::tools {

namespace {

std::string TagText(const uint8_t* p) {
    std::string text;
    const size_t length = p[3] == 0 ? 3 : 4;
    for (size_t i = 0; i < length; ++i) {
        if (p[i] >= 0x20 && p[i] < 0x7F && p[i] != '\\') {
            text += static_cast<char>(p[i]);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", p[i]);
            text += escaped;
        }
    }
    return text;
}

}  // namespace

std::optional<std::vector<ListedEntry>> ListArchive(const std::vector<uint8_t>& bytes,
                                                    std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<std::vector<ListedEntry>> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (bytes.size() < 8) return fail("shorter than the 8-byte header");
    if (lumen::ReadLe16(bytes.data() + 0) != 0x921A) return fail("not an archive (wrong magic)");
    if (bytes.size() > 0x7FFFFFFF) return fail("larger than 2 GB");
    const uint64_t directory = lumen::ReadLe32(bytes.data() + 2);
    if (directory > bytes.size()) return fail("the directory offset is beyond the end");
    if ((bytes.size() - directory) % 16 != 0)
        return fail("the directory ends in part of a record (the file was cut short)");
    std::vector<ListedEntry> entries;
    for (uint64_t at = directory; at < bytes.size(); at += 16) {
        ListedEntry e;
        e.tag = TagText(&bytes[at]);
        const uint8_t* t = &bytes[at];
        e.tagValue =
            static_cast<int32_t>(t[3] == 0 ? (uint32_t(t[0]) << 16) | (uint32_t(t[1]) << 8) | t[2]
                                           : (uint32_t(t[0]) << 24) | (uint32_t(t[1]) << 16) |
                                                 (uint32_t(t[2]) << 8) | t[3]);
        e.id = lumen::ReadLe16(bytes.data() + at + 4);
        e.offset = lumen::ReadLe32(bytes.data() + at + 6);
        e.size = lumen::ReadLe32(bytes.data() + at + 10);
        e.flags = lumen::ReadLe16(bytes.data() + at + 14);
        if (uint64_t(e.offset) + e.size > bytes.size())
            return fail("the item " + e.tag + " " + std::to_string(e.id) + " leaves the file");
        entries.push_back(e);
    }
    return entries;
}

std::string FormatListing(const std::vector<ListedEntry>& entries) {
    std::string out = "tag       id  flags      offset       size\n";
    for (const ListedEntry& e : entries) {
        char line[128];
        std::snprintf(line, sizeof line, "%-6s %5u 0x%04X %11u %10u\n", e.tag.c_str(), e.id,
                      e.flags, e.offset, e.size);
        out += line;
    }
    return out;
}

}  // namespace lumen::tools
