// The mark of a program of this suite: an ELF note linked into every program built on the
// platform (never into a test program or a tool). The platform's starter reads it to tell the
// suite's own programs, which take a stop from their first moment and learn of their starter's
// end, from anything else it starts (a script, a command), which must inherit nothing of that.
#include <cstdint>

namespace {

struct SuiteNote {
    uint32_t nameSize;
    uint32_t descriptionSize;
    uint32_t type;
    char name[8];  // "Lumen" with its NUL, padded to four bytes
};

// Kept by the compiler and the linker although nothing refers to it; the section's ".note"
// name makes it a note of the program's note segment.
[[gnu::used, gnu::retain, gnu::section(".note.lumen.suite"),
  gnu::aligned(4)]] const SuiteNote kSuiteNote = {6, 0, 0x4c4d4e01, "Lumen"};

}  // namespace
