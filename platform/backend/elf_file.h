// What the platform reads of a 64-bit little-endian ELF file (a program or a library of the
// suite's): its header and its table of program headers, read field by field and bounded by the
// file, never cast from a buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lumen::backend {

struct ElfSegment {
    uint32_t type = 0;      // p_type (PT_NOTE is 4)
    uint64_t offset = 0;    // p_offset: where its bytes lie in the file
    uint64_t fileSize = 0;  // p_filesz: how many bytes it takes from the file
};

enum class ElfRefusal {
    None,
    NotElf,         // no ELF header (or none that can be read)
    OtherMachine,   // ELF, but not 64-bit little-endian
    TableNotInFile  // the program headers are not wholly in the file, or not of the usual form
};

// Reads the ELF header and program headers of the open file of fileSize bytes into *segments.
ElfRefusal ReadElfSegments(int fd, uint64_t fileSize, std::vector<ElfSegment>* segments);

// Reads size bytes at offset; false when the file ends first or cannot be read.
bool ReadFileAt(int fd, uint64_t offset, uint8_t* into, size_t size);

}  // namespace lumen::backend
