/*
 * Builds 256-entry colour translation tables from little-endian remap requests, and tells how many
 * bytes a request claims.
 */
#include "engine/graphics/colour_remap.h"

#include <algorithm>

namespace {

int RequestCount(const uint8_t* request) {
    return int16_t(uint16_t(request[0] | (request[1] << 8)));
}

}  // namespace

void FillColourRemap(uint8_t* table, const uint8_t* request, size_t size, int base) {
    for (int i = 0; i < 256; ++i)
        table[i] = uint8_t(i);
    if (!request || size < 2) return;
    // The count is cut to the pairs the buffer holds: a count of 5 in 7 bytes gives (7 - 2) / 2 =
    // 2 pairs, and a negative count gives none.
    const int count = std::min<size_t>(std::max(RequestCount(request), 0), (size - 2) / 2);
    for (int i = 0; i < count; ++i) {
        const int from = base + request[2 + 2 * i], to = base + request[3 + 2 * i];
        if (from >= 0 && from < 256 && to >= 0 && to < 256) table[from] = uint8_t(to);
    }
}

size_t ColourRemapRequestSize(const uint8_t* request) {
    if (!request) return 0;
    return 2 + 2 * size_t(std::max(RequestCount(request), 0));
}
