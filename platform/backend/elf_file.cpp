/*
 * Reads the identification and program-header table of an open ELF file with positioned reads,
 * decoding each little-endian field from bytes at its offset. ReadElfSegments checks the magic,
 * class and byte order, bounds the table by the file's size, then fills the caller's vector with
 * one segment per entry.
 */
#include "platform/backend/elf_file.h"

#include <unistd.h>

#include <cerrno>

namespace lumen::backend {
namespace {

// Builds the value from the last byte back, so bytes 0x34 0x12 with count 2 give 0x1234.
uint64_t LittleEndian(const uint8_t* bytes, int count) {
    uint64_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = value << 8 | bytes[i];
    return value;
}

}  // namespace

bool ReadFileAt(int fd, uint64_t offset, uint8_t* into, size_t size) {
    for (size_t done = 0; done < size;) {
        const ssize_t got = ::pread(fd, into + done, size - done, off_t(offset + done));
        // A read cut short by a signal is tried again; zero bytes means the file ended before size
        // bytes.
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        done += size_t(got);
    }
    return true;
}

ElfRefusal ReadElfSegments(int fd, uint64_t fileSize, std::vector<ElfSegment>* segments) {
    // The loader and the host take a 64-bit file's program headers only at their own size.
    constexpr size_t kHeader = 64, kEntry = 56, kMostEntries = 256;
    uint8_t header[kHeader];
    if (!ReadFileAt(fd, 0, header, kHeader) || header[0] != 0x7F || header[1] != 'E' ||
        header[2] != 'L' || header[3] != 'F')
        return ElfRefusal::NotElf;
    if (header[4] != 2 || header[5] != 1)  // ELFCLASS64, ELFDATA2LSB
        return ElfRefusal::OtherMachine;
    const uint64_t tableAt = LittleEndian(header + 32, 8);  // e_phoff
    const uint64_t entrySize = LittleEndian(header + 54, 2);
    const uint64_t entries = LittleEndian(header + 56, 2);
    // tableAt is bounded first so the subtraction cannot wrap; the cap of 256 entries limits the
    // buffer to 14336 bytes.
    if (entrySize != kEntry || entries == 0 || entries > kMostEntries || tableAt > fileSize ||
        fileSize - tableAt < entries * kEntry)
        return ElfRefusal::TableNotInFile;
    std::vector<uint8_t> table(entries * kEntry);
    if (!ReadFileAt(fd, tableAt, table.data(), table.size())) return ElfRefusal::TableNotInFile;
    // Cleared only once the table is read, so any refusal leaves *segments as it was.
    segments->clear();
    for (size_t i = 0; i < entries; ++i) {
        const uint8_t* entry = table.data() + i * kEntry;
        segments->push_back({uint32_t(LittleEndian(entry, 4)), LittleEndian(entry + 8, 8),
                             LittleEndian(entry + 32, 8)});
    }
    return ElfRefusal::None;
}

}  // namespace lumen::backend
