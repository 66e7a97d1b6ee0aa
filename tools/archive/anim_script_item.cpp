/*
 * Packs animation steps into 6-byte little-endian records, each an opcode then an operand, and
 * closes them with a 0xFFFF record whose operand is zero, so an empty list still gives 6 bytes.
 */
#include "tools/archive/anim_script_item.h"

namespace lumen::tools {

std::vector<uint8_t> MakeAnimScriptItem(const std::vector<AnimScriptStep>& steps) {
    std::vector<uint8_t> out;
    auto put = [&out](uint16_t opcode, int32_t operand) {
        const auto value = uint32_t(operand);
        for (uint8_t b : {uint8_t(opcode), uint8_t(opcode >> 8), uint8_t(value),
                          uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)})
            out.push_back(b);
    };
    for (const AnimScriptStep& step : steps)
        put(step.opcode, step.operand);
    put(0xFFFF, 0);
    return out;
}

}  // namespace lumen::tools
