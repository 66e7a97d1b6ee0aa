// Copying one row of 8-bit pixels with index 0 transparent: eight bytes at a time where they are
// all transparent (nothing to write) or all opaque (one write), byte by byte elsewhere.
#pragma once

#include <cstdint>
#include <cstring>

inline void CopyOpaquePixels(uint8_t* to, const uint8_t* from, int count) {
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    constexpr uint64_t kHighs = 0x8080808080808080ull;
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        uint64_t word;
        std::memcpy(&word, from + i, 8);
        if (word == 0) continue;
        // No byte of the word is 0: it goes whole.
        if (((word - kOnes) & ~word & kHighs) == 0) {
            std::memcpy(to + i, &word, 8);
            continue;
        }
        for (int k = i; k < i + 8; ++k)
            if (from[k]) to[k] = from[k];
    }
    for (; i < count; ++i)
        if (from[i]) to[i] = from[i];
}
