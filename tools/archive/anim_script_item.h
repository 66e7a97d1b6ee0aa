// Writing an element's animation script, an 'ANI' item: 6-byte records of an unsigned 16-bit
// opcode and a signed 32-bit operand, little-endian, ended by the opcode 0xFFFF.
#pragma once

#include <cstdint>
#include <vector>

namespace lumen::tools {

struct AnimScriptStep {
    uint16_t opcode = 0;
    int32_t operand = 0;
};

// The steps and the end mark.
std::vector<uint8_t> MakeAnimScriptItem(const std::vector<AnimScriptStep>& steps);

// A point as a move operand: x in the low half, y in the high half.
constexpr int32_t AnimScriptPoint(int16_t x, int16_t y) {
    return int32_t(uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16);
}

}  // namespace lumen::tools
