/*
 * Serialises a StoryItemRecord as a 66-byte record followed by instruction tables. The animations'
 * table offsets are first written as zeros and patched once each table's position is known.
 */
#include "tools/archive/story_items.h"

#include <cstddef>

namespace lumen::tools {

namespace {

void Put16(std::vector<uint8_t>& out, int16_t value) {
    out.push_back(uint8_t(uint16_t(value) & 0xFF));
    out.push_back(uint8_t(uint16_t(value) >> 8));
}

void Put32(std::vector<uint8_t>& out, int32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(uint8_t(uint32_t(value) >> shift));
}

void Set32(std::vector<uint8_t>& out, size_t at, int32_t value) {
    for (int i = 0; i < 4; ++i)
        out[at + size_t(i)] = uint8_t(uint32_t(value) >> (8 * i));
}

}  // namespace

std::vector<uint8_t> MakeStoryItem(const StoryItemRecord& record) {
    std::vector<uint8_t> out;
    Put16(out, record.value);
    Put16(out, record.imageId);
    Put16(out, record.forcedColumn);
    Put16(out, record.column);
    for (const auto& picture : record.pictures) {
        Put16(out, picture.imageId);
        Put16(out, picture.dx);
        Put16(out, picture.dy);
    }
    for (const auto& animation : record.animations) {
        Put16(out, animation.anchor);
        Put16(out, animation.dx);
        Put16(out, animation.dy);
        Put32(out, 0);  // the table's offset, set below
    }
    // The record is whole; the empty table that every animation without instructions shares.
    const size_t empty = out.size();
    // The shared empty table sits right after the record, at offset 66.
    Put16(out, -1);
    for (size_t k = 0; k < record.animations.size(); ++k) {
        const auto& instructions = record.animations[k].instructions;
        // Animations start at 26 (8 header bytes plus three 6-byte pictures), 10 bytes apart, and
        // the offset field follows their first 6 bytes, so animation 2's field is at 52.
        const size_t offsetField = 26 + 10 * k + 6;
        if (instructions.empty()) {
            Set32(out, offsetField, int32_t(empty));
            continue;
        }
        // Tables follow in animation order; the first one with instructions starts at 68.
        Set32(out, offsetField, int32_t(out.size()));
        for (const auto& [opcode, operand] : instructions) {
            Put16(out, opcode);
            Put32(out, operand);
        }
        Put16(out, -1);
    }
    return out;
}

}  // namespace lumen::tools
