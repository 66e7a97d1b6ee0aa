/*
 * Builds the counting machine's two layout items from lists of fixed length. The row item is 2 +
 * 10 × 4 = 42 bytes. The kinds item is 2 + 5 × 6 = 32 bytes. A list of any other length gives
 * nothing, with its count in the message.
 */
#include "tools/archive/count_items.h"

namespace lumen::tools {

namespace {

void Put16(std::vector<uint8_t>& out, int16_t value) {
    // Casting through uint16_t keeps negative values in two's complement, so -1 is written as FF
    // FF.
    out.push_back(uint8_t(uint16_t(value) & 0xFF));
    out.push_back(uint8_t(uint16_t(value) >> 8));
}

}  // namespace

std::optional<std::vector<uint8_t>> MakeCountRowItem(const std::vector<CountPosition>& positions,
                                                     std::string* error) {
    if (positions.size() != 10) {
        if (error) *error = "a row has ten positions, not " + std::to_string(positions.size());
        return std::nullopt;
    }
    std::vector<uint8_t> item;
    Put16(item, 0);
    for (const CountPosition& p : positions) {
        Put16(item, p.x);
        Put16(item, p.y);
    }
    return item;
}

std::optional<std::vector<uint8_t>> MakeCountKindsItem(const std::vector<CountKind>& kinds,
                                                       std::string* error) {
    if (kinds.size() != 5) {
        if (error) *error = "there are five object kinds, not " + std::to_string(kinds.size());
        return std::nullopt;
    }
    std::vector<uint8_t> item;
    Put16(item, 0);
    for (const CountKind& k : kinds) {
        Put16(item, k.object);
        Put16(item, k.tensSecond);
        Put16(item, k.tensThird);
    }
    return item;
}

}  // namespace lumen::tools
