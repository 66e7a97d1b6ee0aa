// Story items ('SAN') come from archives on disk: any bytes give either no item or one whose four
// instruction tables each lie inside the item and end with their end entry.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/ext/story_item.h"
#include "tests/fuzz/image_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& environment = lumen::fuzz::ImageFuzzEnvironment::Get();
    if (!environment.Open({{"SAN", 1001, std::vector<uint8_t>(data, data + size)}})) return 0;
    const auto parsed = ParseStoryItem(data, size);
    const auto read = ReadStoryItem(1001);
    if (parsed.has_value() != read.has_value()) __builtin_trap();
    if (!read) return 0;
    if (size < StoryItem::kRecordSize) __builtin_trap();
    for (const auto& animation : read->animations) {
        if (!animation.Present()) continue;
        // Every entry but the end was read from six bytes of the item.
        if ((animation.table.size() - 1) * 6 + 2 > size) __builtin_trap();
        if (animation.table.back().opcode != kInstrTableEnd) __builtin_trap();
        for (size_t i = 0; i + 1 < animation.table.size(); ++i)
            if (animation.table[i].opcode == kInstrTableEnd) __builtin_trap();
    }
    return 0;
}
