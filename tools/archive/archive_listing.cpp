/*
 * Reads an archive's directory back into entries by running the engine's checks in a fixed order:
 * the header, the directory's span, the bytes after it, each record, then a final check.
 * FormatListing turns the entries into a text table. The first failed check ends the listing with
 * its reason and no entries.
 */
#include "tools/archive/archive_listing.h"
#include "engine/core/archive_directory.h"
#include "platform/win/little_endian.h"

#include <cstdio>

namespace lumen::tools {

std::optional<std::vector<ListedEntry>> ListArchive(const std::vector<uint8_t>& bytes,
                                                    std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<std::vector<ListedEntry>> {
        if (error) *error = why;
        return std::nullopt;
    };
    const int64_t size = int64_t(bytes.size());
    if (const char* why = ArchiveHeaderFault(bytes.data(), size)) return fail(why);
    // The directory's offset is the 32-bit field at byte 2, right after the 16-bit magic.
    const int64_t directory = lumen::ReadLe32(bytes.data() + 2);
    ArchiveDirectorySpan span;
    if (const char* why = ArchiveDirectoryFault(directory, size, span)) return fail(why);
    const int64_t end = directory + span.count * kArchiveRecordSize;
    if (const char* why = ArchiveTailFault(bytes.data() + end, span.tail)) return fail(why);
    std::vector<ListedEntry> entries;
    ArchiveDirectoryCheck check(directory, size);
    for (int64_t at = directory; at < end; at += kArchiveRecordSize) {
        const uint8_t* r = bytes.data() + at;
        ArchiveRecord record;
        // Next judges one record at a time, in file order, and fills record; Finish runs once
        // after the last record.
        const char* why = check.Next(r, record);
        ListedEntry e;
        e.tag = ArchiveTagText(r);
        e.tagValue = record.tag;
        e.id = record.id;
        e.offset = record.offset;
        e.size = record.size;
        e.flags = record.flags;
        if (why) return fail(ArchiveRecordFault(why, r));
        entries.push_back(e);
    }
    if (const char* why = check.Finish()) return fail(why);
    return entries;
}

std::string FormatListing(const std::vector<ListedEntry>& entries) {
    std::string out = "tag       id  flags      offset       size\n";
    for (const ListedEntry& e : entries) {
        char line[128];
        // %-6s pads the tag to six columns, and the numbers are right-aligned to sit under the
        // heading.
        std::snprintf(line, sizeof line, "%-6s %5u 0x%04X %11u %10u\n", e.tag.c_str(), e.id,
                      e.flags, e.offset, e.size);
        out += line;
    }
    return out;
}

}  // namespace lumen::tools
