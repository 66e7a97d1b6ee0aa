// The smallest archive a program opens: one item of one byte, of a type no reader asks for, so
// the scene it stands for shows and plays nothing.
#pragma once

#include <string>

namespace lumen::test {

inline std::string BareArchiveBytes() {
    // Header (magic, directory at 9), the item's byte, then its record: 'NOP' 0 at 8, 1 byte.
    return std::string(
        "\x1A\x92\x09\0\0\0\0\0"
        "\0"
        "NOP\0\0\0\x08\0\0\0\x01\0\0\0\0\0",
        25);
}

}  // namespace lumen::test
