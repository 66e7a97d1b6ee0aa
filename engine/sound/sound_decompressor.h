// The decoder of the engine's compressed sound blocks. A block codes up to 10,240 unsigned 8-bit
// mono samples (128 = silence) with literals, runs and small deltas:
//
//   offset 0  uint16  n, the number of samples the block decodes to (at least 1)
//   offset 2  uint16  not used
//   offset 4  uint8   g, the group length: samples per delta group (a multiple of 8)
//   offset 5  3 bytes not used
//   offset 8  uint8   the first sample
//   offset 9  codes, until n samples have been produced:
//     1xxxxxxx  literal: sample = (code & 0x7F) * 2
//     01nnnnnn  run: the current sample again, code & 0x3F times
//     0001ssss  delta group, 1 bit a sample (g/8 bytes follow): 1 adds s + 1, 0 subtracts it
//     0010ssss  delta group, 2 bits a sample (g/4 bytes): -2(s+1), -(s+1), +(s+1), +2(s+1)
//     0000ssss, 0011ssss  delta group, 4 bits a sample (g/2 bytes): the nibble picks column
//               0..15 of row s of SoundStepTable
// Bits are taken from the most significant end of each byte; each delta is added to the current
// sample and the sum clamped to 0..255.
//
// Blocks come from archives on disk: the decoder reads nothing past the block's bytes and writes
// nothing past the destination's room.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

using SoundStepRows = std::array<std::array<int8_t, 16>, 16>;

// Row s, column j: -(8 - j)(s + 1) for j below 8, (j - 7)(s + 1) from 8 on, capped at 127.
constexpr SoundStepRows BuildSoundStepTable() {
    SoundStepRows table{};
    for (int s = 0; s < 16; ++s) {
        for (int j = 0; j < 16; ++j) {
            int step = j < 8 ? -(8 - j) * (s + 1) : (j - 7) * (s + 1);
            table[size_t(s)][size_t(j)] = int8_t(step > 127 ? 127 : step);
        }
    }
    return table;
}
inline constexpr SoundStepRows SoundStepTable = BuildSoundStepTable();

// Decodes the block of blockSize bytes into destination, which has room for capacity bytes, and
// returns its sample count n. A malformed block (shorter than its header, n of 0 or more than
// capacity, codes that run past the block's end or past n samples, or a delta group whose g does
// not fill whole bytes of its width) is silence: 128 over all capacity bytes, and 0 is returned.
uint16_t DecompressSound(const uint8_t* block, size_t blockSize, uint8_t* destination,
                         size_t capacity);
