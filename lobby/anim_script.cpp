/*
 * Walks the item in fixed steps, building each record's opcode and operand from little-endian
 * bytes.
 */
#include "lobby/anim_script.h"

std::vector<AnimScriptRecord> ParseAnimScript(const uint8_t* item, size_t size) {
    std::vector<AnimScriptRecord> records;
    if (!item) return records;
    // The bound keeps every read inside size: with size 13, records start at 0 and 6, and byte 12
    // is left unread.
    for (size_t at = 0; at + AnimScriptRecord::kSize <= size; at += AnimScriptRecord::kSize) {
        const uint16_t opcode = uint16_t(item[at] | item[at + 1] << 8);
        if (opcode == AnimScriptRecord::kEndMark) break;
        const uint32_t operand = uint32_t(item[at + 2]) | uint32_t(item[at + 3]) << 8 |
                                 uint32_t(item[at + 4]) << 16 | uint32_t(item[at + 5]) << 24;
        records.push_back({int16_t(opcode), int32_t(operand)});
    }
    return records;
}
