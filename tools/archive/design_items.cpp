/*
 * Builds the design table: a 48-byte index of 24 offsets, then one record per design appended in
 * index order. Each record's offset is patched into the index as that record is placed. Designs
 * past the end of the given list get a record whose count is zero.
 */
#include "tools/archive/design_items.h"

namespace lumen::tools {

namespace {

constexpr size_t kDesigns = 24;

void Put16(std::vector<uint8_t>& out, int32_t value) {
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

}  // namespace

std::optional<std::vector<uint8_t>> MakeDesignTableItem(
    const std::vector<std::vector<int16_t>>& variants, std::string* error) {
    if (variants.size() > kDesigns) {
        if (error) *error = std::to_string(variants.size()) + " designs, at most 24";
        return std::nullopt;
    }
    std::vector<uint8_t> out(2 * kDesigns, 0);
    for (size_t i = 0; i < kDesigns; ++i) {
        const size_t offset = out.size();
        const size_t count = i < variants.size() ? variants[i].size() : 0;
        // The record's end must stay within 0x7FFF, so every offset fits a positive signed 16-bit
        // field.
        if (offset + 2 + 2 * count > 0x7FFF) {
            if (error) *error = "the design table is larger than 32767 bytes";
            return std::nullopt;
        }
        out[2 * i] = uint8_t(offset);
        out[2 * i + 1] = uint8_t(offset >> 8);
        Put16(out, int32_t(count));
        for (size_t v = 0; v < count; ++v)
            Put16(out, variants[i][v]);
    }
    return out;
}

}  // namespace lumen::tools
