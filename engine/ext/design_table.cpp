/*
 * Looks up a design's picture variants. The directory, the record's offset and its count are each
 * checked against the item's size before any id is read.
 */
#include "engine/ext/design_table.h"

#include "platform/win/little_endian.h"

std::vector<int16_t> DesignVariants(const uint8_t* item, size_t size, int kind, int design) {
    if (!item || kind < 1 || kind > kDesignKinds || design < 1 || design > kDesignsPerKind)
        return {};
    // For example, kind 2 and design 3 give index 8 + 2 = 10, whose offset sits at byte 20.
    const size_t index = size_t((kind - 1) * kDesignsPerKind + (design - 1));
    // All 48 bytes of the directory must be present.
    if (size < 2 * size_t(kDesignKinds * kDesignsPerKind)) return {};
    const int16_t offset = int16_t(lumen::ReadLe16(item + 2 * index));
    if (offset < 0 || size_t(offset) + 2 > size) return {};
    const int16_t count = int16_t(lumen::ReadLe16(item + offset));
    // The count is checked against the bytes that follow its own 2-byte field.
    if (count <= 0 || size_t(count) > (size - size_t(offset) - 2) / 2) return {};
    std::vector<int16_t> ids(static_cast<size_t>(count));
    for (size_t i = 0; i < ids.size(); ++i)
        ids[i] = int16_t(lumen::ReadLe16(item + offset + 2 + 2 * i));
    return ids;
}
