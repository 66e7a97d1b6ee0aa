// Writing the story program's 'SAN' items, laid out as the engine reads them (little-endian): a
// 66-byte record (value, option picture, forced column, shown column; three pictures of image id,
// dx, dy; four animations of anchor, dx, dy and a 32-bit offset from the item's start to its
// instruction table), then the tables, 6-byte entries (int16 opcode, int32 operand) each ended by
// opcode -1. An animation without instructions points at an empty table (its end alone).
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace lumen::tools {

struct StoryItemRecord {
    struct Picture {
        int16_t imageId = 0;
        int16_t dx = 0, dy = 0;
    };
    struct Animation {
        int16_t anchor = 0;
        int16_t dx = 0, dy = 0;
        std::vector<std::pair<int16_t, int32_t>> instructions;  // opcode, operand; no end entry
    };
    int16_t value = 0;
    int16_t imageId = 0;
    int16_t forcedColumn = 0;
    int16_t column = 0;
    std::array<Picture, 3> pictures{};
    std::array<Animation, 4> animations{};
};

std::vector<uint8_t> MakeStoryItem(const StoryItemRecord& record);

}  // namespace lumen::tools
