// What a resource archive's directory may hold, for the engine's archive manager and for the
// tools that list archives, so both refuse the same files.
//
// The directory runs from its offset to the end of the file in 16-byte records. Copies and tools
// may pad a file: a trailing part of a record that is only zero bytes and 0x1A (the end-of-file
// marker) is ignored; any other part of a record is a directory cut short. A record whose tag is
// not text, whose item with bytes lies in the header or in the directory, or a record out of the
// lookup's order cannot come from a writer: such a directory is damaged (an interrupted or
// preallocated copy leaves zero bytes), as is one with no records or none whose item has a byte.
// An empty item alone is not damage of the archive: items are read one by one, and one that
// cannot be read is missing for its reader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/win/little_endian.h"

namespace lumen {

constexpr uint16_t kArchiveMagic = 0x921A;
constexpr int64_t kArchiveHeaderSize = 8;
constexpr int64_t kArchiveRecordSize = 16;

// One directory record, its tag as the multi-character value (first letter highest).
struct ArchiveRecord {
    int32_t tag = 0;
    uint16_t id = 0;
    uint32_t offset = 0;
    uint32_t size = 0;
    uint16_t flags = 0;
};

// The tag's bytes are its letters in reading order; a three-letter tag has a zero fourth byte.
inline int32_t ArchiveTagValue(const uint8_t* p) {
    const uint32_t value =
        p[3] == 0 ? (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2]
                  : (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
    return static_cast<int32_t>(value);
}

inline ArchiveRecord ReadArchiveRecord(const uint8_t* p) {
    ArchiveRecord r;
    r.tag = ArchiveTagValue(p);
    r.id = ReadLe16(p + 4);
    r.offset = ReadLe32(p + 6);
    r.size = ReadLe32(p + 10);
    r.flags = ReadLe16(p + 14);
    return r;
}

// Null when the first bytes of a file of `fileSize` bytes (kArchiveHeaderSize of them, or all
// there are) can begin an archive, else why not.
inline const char* ArchiveHeaderFault(const uint8_t* header, int64_t fileSize) {
    if (fileSize < kArchiveHeaderSize) return "shorter than the 8-byte header";
    if (ReadLe16(header) != kArchiveMagic) return "not an archive (wrong magic)";
    if (fileSize > 0x7FFFFFFF) return "larger than 2 GB";
    return nullptr;
}

// A record's tag as text: printable characters as they are, others as \xNN.
inline std::string ArchiveTagText(const uint8_t* p) {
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

// Why a directory was refused at the record at `p`: the reason, then the record's tag and id.
inline std::string ArchiveRecordFault(const char* why, const uint8_t* p) {
    return std::string(why) + ": " + ArchiveTagText(p) + " " + std::to_string(ReadLe16(p + 4));
}

// The lookup's order: by tag value, then id, as signed numbers; compared as values, since a
// difference of two tags could overflow. Negative, zero or positive.
inline int CompareArchiveKeys(int32_t tag, int32_t id, int32_t otherTag, int32_t otherId) {
    if (tag != otherTag) return tag < otherTag ? -1 : 1;
    if (id != otherId) return id < otherId ? -1 : 1;
    return 0;
}

// Where the records lie: the number of whole records, and the bytes of a part of one after them.
struct ArchiveDirectorySpan {
    int64_t count = 0;
    int64_t tail = 0;
};

// The span of a directory at `offset` in a file of `fileSize` bytes; null, or why it cannot be a
// directory (the tail's bytes are judged by ArchiveTailFault).
inline const char* ArchiveDirectoryFault(int64_t offset, int64_t fileSize,
                                         ArchiveDirectorySpan& span) {
    if (offset < kArchiveHeaderSize) return "the directory overlaps the header";
    if (offset > fileSize) return "the directory offset is beyond the end";
    span.count = (fileSize - offset) / kArchiveRecordSize;
    span.tail = (fileSize - offset) % kArchiveRecordSize;
    if (span.count == 0) return "the directory holds no records";
    return nullptr;
}

inline const char* ArchiveTailFault(const uint8_t* tail, int64_t length) {
    for (int64_t i = 0; i < length; ++i)
        if (tail[i] != 0 && tail[i] != 0x1A)
            return "the directory ends in part of a record (the file was cut short)";
    return nullptr;
}

// The records of one directory, judged one after another in file order.
class ArchiveDirectoryCheck {
public:
    ArchiveDirectoryCheck(int64_t directoryOffset, int64_t fileSize)
        : m_directoryOffset(directoryOffset), m_fileSize(fileSize) {}

    // Reads the record at `bytes` into `record`; null when it can stand after the records before
    // it, else why it cannot.
    const char* Next(const uint8_t* bytes, ArchiveRecord& record) {
        record = ReadArchiveRecord(bytes);
        if (bytes[0] == 0 || bytes[1] == 0 || bytes[2] == 0) return "a record without a type tag";
        const int64_t end = int64_t(record.offset) + int64_t(record.size);
        if (end > m_fileSize) return "an item leaves the file";
        if (record.size > 0 && (record.offset < kArchiveHeaderSize || end > m_directoryOffset))
            return "an item lies in the header or the directory";
        if (m_count > 0 &&
            CompareArchiveKeys(m_previous.tag, m_previous.id, record.tag, record.id) > 0)
            return "the records are out of order";
        m_previous = record;
        ++m_count;
        m_anyBytes = m_anyBytes || record.size > 0;
        return nullptr;
    }

    // After the last record: null, or why the directory as a whole cannot be.
    const char* Finish() const { return m_anyBytes ? nullptr : "no item has a byte"; }

private:
    int64_t m_directoryOffset;
    int64_t m_fileSize;
    ArchiveRecord m_previous;
    int64_t m_count = 0;
    bool m_anyBytes = false;
};

}  // namespace lumen
