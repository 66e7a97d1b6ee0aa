/*
 * Decodes a 'SAN' resource item into a StoryItem. Fixed little-endian fields come first, then four
 * animations whose instruction tables lie at offsets inside the same item. Any table that falls
 * outside the item makes the whole parse fail.
 */
#include "engine/ext/story_item.h"

#include "engine/core/engine_api.h"
#include "engine/core/res_mgr.h"

namespace {

int16_t Int16At(const uint8_t* p) {
    return int16_t(uint16_t(p[0] | (p[1] << 8)));
}

int32_t Int32At(const uint8_t* p) {
    return int32_t(uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) |
                   (uint32_t(p[3]) << 24));
}

// Each table entry is a 16-bit opcode followed by a 32-bit operand; the end opcode alone needs
// only 2 bytes.
constexpr size_t kEntrySize = 6;

// The table at the offset with its end entry, empty when it holds nothing but its end; false when
// it starts outside the item or runs past it before its end.
bool ReadTable(const uint8_t* item, size_t size, int32_t offset,
               std::vector<InstrTableEntry>* table) {
    if (offset < 0) return false;
    size_t at = size_t(offset);
    for (;;) {
        // at > size is tested first so that size - at cannot wrap. With size 100 and an entry at
        // 96, 4 bytes remain: enough for an end opcode but not for a full entry.
        if (at > size || size - at < 2) return false;
        const int16_t opcode = Int16At(item + at);
        if (opcode == kInstrTableEnd) break;
        if (size - at < kEntrySize) return false;
        table->push_back(InstrTableEntry{opcode, Int32At(item + at + 2)});
        at += kEntrySize;
    }
    if (!table->empty()) table->push_back(InstrTableEntry{kInstrTableEnd, 0});
    return true;
}

}  // namespace

std::optional<StoryItem> ParseStoryItem(const uint8_t* item, size_t size) {
    if (!item || size < StoryItem::kRecordSize) return std::nullopt;
    StoryItem story;
    story.value = Int16At(item);
    story.imageId = Int16At(item + 2);
    story.forcedColumn = Int16At(item + 4);
    story.column = Int16At(item + 6);
    for (int k = 0; k < 3; ++k) {
        // Pictures fill bytes 8 to 25 and animations bytes 26 to 65, so the fixed part read here
        // ends at byte 65.
        const uint8_t* p = item + 8 + 6 * k;
        story.pictures[k] = StoryItem::Picture{Int16At(p), Int16At(p + 2), Int16At(p + 4)};
    }
    for (int k = 0; k < 4; ++k) {
        const uint8_t* p = item + 26 + 10 * k;
        StoryItem::Animation& animation = story.animations[k];
        animation.anchor = Int16At(p);
        animation.dx = Int16At(p + 2);
        animation.dy = Int16At(p + 4);
        if (!ReadTable(item, size, Int32At(p + 6), &animation.table)) return std::nullopt;
    }
    return story;
}

std::optional<StoryItem> ReadStoryItem(int16_t id) {
    std::vector<uint8_t> bytes;
    if (!ReadItemBytes(MakeResTag("SAN"), id, &bytes)) return std::nullopt;
    return ParseStoryItem(bytes.data(), bytes.size());
}
