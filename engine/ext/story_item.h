// Story items ('SAN'): the story program's option and character records. An item is one
// little-endian record: value, option picture, forced column and shown column (int16 each); three
// pictures of an image id and dx, dy (int16 each; both offsets -32767: placed by rule); then four
// animations of an anchor, dx, dy (int16 each) and a 32-bit offset from the item's start to an
// instruction table of 6-byte entries (int16 opcode, int32 operand) ended by opcode -1. Items come
// from outside: a record shorter than its fields, or a table that starts or runs outside the item
// or lacks its end, makes the whole item missing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/graphics/anim_instr.h"

struct StoryItem {
    static constexpr size_t kRecordSize = 66;
    static constexpr int16_t kPlacedByRule = -32767;

    struct Picture {
        int16_t imageId = 0;  // 0: none
        int16_t dx = 0, dy = 0;
    };
    struct Animation {
        int16_t anchor = 0;  // 1-3: at picture 1-3's point; otherwise the item's own point
        int16_t dx = 0, dy = 0;
        // The instructions with their closing end entry; empty for none (an empty table).
        std::vector<InstrTableEntry> table;
        bool Present() const { return !table.empty(); }
    };

    int16_t value = 0;
    int16_t imageId = 0;
    int16_t forcedColumn = 0;
    int16_t column = 0;
    Picture pictures[3];
    Animation animations[4];
};

// The item held in the bytes, or nothing for a damaged one.
std::optional<StoryItem> ParseStoryItem(const uint8_t* item, size_t size);

// Reads the 'SAN' item of the id (resolved as every engine id); nothing when it is missing or
// damaged.
std::optional<StoryItem> ReadStoryItem(int16_t id);
