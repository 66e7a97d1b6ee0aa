// Copying one row of 8-bit pixels with index 0 transparent, eight bytes at a time: a word of
// transparent pixels writes nothing, a word without any goes whole, and a mixed word is merged
// through a mask of its opaque bytes.
#pragma once

#include <cstdint>
#include <cstring>

inline void CopyOpaquePixels(uint8_t* to, const uint8_t* from, int count) {
    constexpr uint64_t kLows = 0x7F7F7F7F7F7F7F7Full;
    constexpr uint64_t kHighs = 0x8080808080808080ull;
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        uint64_t word;
        std::memcpy(&word, from + i, 8);
        if (word == 0) continue;
        // The high bit of each byte says whether that byte is non-zero, exactly (no carry
        // crosses a byte: each byte's low seven bits plus 0x7F stay below 0x100).
        const uint64_t opaque = (((word & kLows) + kLows) | word) & kHighs;
        if (opaque == kHighs) {
            std::memcpy(to + i, &word, 8);
            continue;
        }
        const uint64_t mask = (opaque >> 7) * 0xFF;
        uint64_t below;
        std::memcpy(&below, to + i, 8);
        below = (word & mask) | (below & ~mask);
        std::memcpy(to + i, &below, 8);
    }
    for (; i < count; ++i)
        if (from[i]) to[i] = from[i];
}
