/*
 * Builds the byte images of scene items. Every field goes out through PutShort as two
 * little-endian bytes, and the spot mask is the only part whose size depends on the input.
 */
#include "tools/archive/scene_items.h"

namespace lumen::tools {

namespace {

// Keeps the low 16 bits of value, so a negative int16 such as -1 becomes FF FF.
void PutShort(std::vector<uint8_t>& out, int value) {
    out.push_back(uint8_t(value & 0xFF));
    out.push_back(uint8_t((value >> 8) & 0xFF));
}

}  // namespace

std::vector<uint8_t> MakePointItem(int16_t a, int16_t b) {
    std::vector<uint8_t> out;
    PutShort(out, a);
    PutShort(out, b);
    return out;
}

std::vector<uint8_t> MakeSpotItem(int16_t left, int16_t top, int16_t right, int16_t bottom,
                                  const std::vector<bool>& mask) {
    std::vector<uint8_t> out;
    for (int16_t v : {left, top, right, bottom})
        PutShort(out, v);
    const int width = int(right) - int(left) + 1;
    const int height = int(bottom) - int(top) + 1;
    // With no mask or an empty area, the item is just the four coordinates.
    if (mask.empty() || width <= 0 || height <= 0) return out;
    // Bytes per row rounded up to an even count: width 10 gives 2, and width 17 gives 3, rounded
    // to 4.
    const size_t rowBytes = (size_t(width + 7) / 8 + 1) & ~size_t(1);
    const size_t start = out.size();
    out.resize(start + rowBytes * size_t(height), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const size_t i = size_t(y) * size_t(width) + size_t(x);
            // A mask shorter than the area leaves the remaining pixels clear.
            if (i < mask.size() && mask[i])
                out[start + size_t(y) * rowBytes + size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
        }
    return out;
}

std::vector<uint8_t> MakeSpotListItem(const std::vector<uint16_t>& spotIds) {
    std::vector<uint8_t> out;
    PutShort(out, 0);
    for (uint16_t id : spotIds)
        PutShort(out, id);
    return out;
}

std::vector<uint8_t> MakePreloadItem(const std::vector<PreloadRecord>& records) {
    std::vector<uint8_t> out;
    PutShort(out, int(records.size()));
    // The count takes 2 bytes, then 6 zero bytes bring the header to 8.
    out.resize(8, 0);
    for (const PreloadRecord& record : records) {
        const size_t start = out.size();
        // All other record bytes stay zero.
        out.resize(start + 14, 0);
        out[start] = uint8_t(record.imageId & 0xFF);
        out[start + 1] = uint8_t((record.imageId >> 8) & 0xFF);
        out[start + 10] = uint8_t(record.soundId & 0xFF);
        out[start + 11] = uint8_t((record.soundId >> 8) & 0xFF);
    }
    return out;
}

std::vector<uint8_t> MakeCursorItem(int16_t imageId, int16_t hotX, int16_t hotY) {
    std::vector<uint8_t> out;
    for (int16_t v : {imageId, hotX, hotY})
        PutShort(out, v);
    return out;
}

std::vector<uint8_t> MakeShowItem(int16_t loopStart, int16_t loopEnd, int16_t repeat,
                                  const std::vector<ShowRow>& rows) {
    std::vector<uint8_t> out;
    // PutShort keeps only the low 16 bits of the row count.
    for (int value : {int(rows.size()), int(loopStart), int(loopEnd), int(repeat)})
        PutShort(out, value);
    for (const ShowRow& row : rows)
        for (int16_t value : {row.image, row.x, row.y, row.slot, row.show, row.sound, row.wait})
            PutShort(out, value);
    return out;
}

}  // namespace lumen::tools
