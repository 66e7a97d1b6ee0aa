// The 'SPR' image item as it lies in an archive (little-endian), checked against its bytes.
//
// Plain form: width (int32, >= 0), height (int32), size (int32: stride x height), then size bytes
// of rows, top row first, each stride bytes (the width rounded up to a multiple of 4).
// Compressed form, told by a negative first field: -width, height, compressed size, size after
// inflating, then a zlib stream that inflates to the rows of the plain form.
#pragma once

#include <cstddef>
#include <cstdint>

struct SpriteItemLayout {
    int32_t width = 0;
    int32_t height = 0;
    int32_t stride = 0;
    uint32_t size = 0;  // bytes of the pixel block the item asks for
    bool compressed = false;
    const uint8_t* payload = nullptr;  // the rows, or the zlib stream
    size_t payloadBytes = 0;
};

// The stride of rows of width pixels: the width rounded up to a multiple of 4.
constexpr int32_t SpriteStride(int32_t width) {
    return static_cast<int32_t>(((int64_t(width) * 8 + 31) / 32) * 4);
}

// False for an item the engine treats as missing: shorter than its header or its data, a size
// smaller than stride x height, an empty picture, sides above 32767, a pixel block above the
// bitmap limit, or a compressed size no zlib stream of that length could inflate to.
bool ReadSpriteItem(const uint8_t* item, size_t bytes, SpriteItemLayout* layout);

// Inflates a compressed item's stream into block (layout.size bytes). False for a damaged stream
// or one that gives fewer than stride x height bytes.
bool InflateSpriteRows(const SpriteItemLayout& layout, uint8_t* block);
