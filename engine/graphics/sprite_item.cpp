/*
 * Checks an 'SPR' image item's header against the item's byte count and fills a SpriteItemLayout
 * only when every check passes. For a compressed item, InflateSpriteRows then expands the zlib
 * stream into a caller-supplied block. That block must hold layout.size bytes, so ReadSpriteItem
 * has to succeed first.
 */
#include "engine/graphics/sprite_item.h"

#include <zlib.h>

#include "platform/win/dib_format.h"

namespace {

// Reads a little-endian 32-bit value byte by byte, so neither alignment nor host byte order
// matters; four bytes must exist at p.
int32_t Long(const uint8_t* p) {
    return int32_t(uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) |
                   (uint32_t(p[3]) << 24));
}

// zlib's deflate never does better than about 1:1032; a stream that claims more is damaged.
constexpr uint64_t kMostInflation = 1040;

}  // namespace

bool ReadSpriteItem(const uint8_t* item, size_t bytes, SpriteItemLayout* layout) {
    if (!item || !layout || bytes < 12) return false;
    SpriteItemLayout l;
    int32_t first = Long(item);
    l.height = Long(item + 4);
    if (first < 0) {
        // INT32_MIN has no positive negation, and the compressed header needs 16 bytes.
        if (first == INT32_MIN || bytes < 16) return false;
        l.compressed = true;
        l.width = -first;
        const int32_t compressedBytes = Long(item + 8);
        l.size = uint32_t(Long(item + 12));
        if (compressedBytes <= 0 || size_t(compressedBytes) > bytes - 16) return false;
        l.payload = item + 16;
        l.payloadBytes = size_t(compressedBytes);
        // Example: a 100-byte stream may claim at most 100 × 1040 + 64 = 104,064 bytes.
        if (uint64_t(l.size) > uint64_t(compressedBytes) * kMostInflation + 64) return false;
    } else {
        l.width = first;
        const int32_t size = Long(item + 8);
        if (size < 0) return false;
        l.size = uint32_t(size);
        l.payload = item + 12;
        l.payloadBytes = bytes - 12;
        // The rows must lie inside the item; bytes after them are ignored.
        if (l.size > l.payloadBytes) return false;
    }
    if (l.width <= 0 || l.height <= 0 || l.width > lumen::platform::kMaxBitmapSide ||
        l.height > lumen::platform::kMaxBitmapSide)
        return false;
    // Width 10 gives ((80 + 31) / 32) × 4 = 12 bytes per row; the 64-bit product below cannot
    // overflow.
    l.stride = SpriteStride(l.width);
    const uint64_t rows = uint64_t(l.stride) * uint64_t(l.height);
    // The block may be larger than stride × height, but never smaller, so every row fits.
    if (l.size < rows || l.size > lumen::platform::kMaxBitmapBytes) return false;
    *layout = l;
    return true;
}

bool InflateSpriteRows(const SpriteItemLayout& layout, uint8_t* block) {
    if (!layout.compressed || !block) return false;
    uLongf length = layout.size;
    // length goes in as the block's capacity and comes back as the count uncompress wrote.
    if (uncompress(block, &length, layout.payload, uLong(layout.payloadBytes)) != Z_OK)
        return false;
    // A complete stream can still produce fewer bytes than the rows need.
    return uint64_t(length) >= uint64_t(layout.stride) * uint64_t(layout.height);
}
