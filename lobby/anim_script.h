// An element's animation script, an 'ANI' item: 6-byte records of an unsigned 16-bit opcode and
// a signed 32-bit operand, little-endian, ended by the opcode 0xFFFF. The records stop at the end
// mark or where the item ends, whichever comes first; a trailing part record is not read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct AnimScriptRecord {
    static constexpr size_t kSize = 6;
    static constexpr uint16_t kEndMark = 0xFFFF;

    int16_t opcode = 0;
    int32_t operand = 0;

    bool operator==(const AnimScriptRecord&) const = default;
};

std::vector<AnimScriptRecord> ParseAnimScript(const uint8_t* item, size_t size);
