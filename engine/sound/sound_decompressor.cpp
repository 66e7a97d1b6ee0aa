/*
 * Decodes compressed sound blocks into unsigned 8-bit samples. DecompressSound reads the count
 * from the header and checks it against the room; Decode then walks the codes after the first
 * sample. Any failure leaves silence across the whole destination.
 */
#include "engine/sound/sound_decompressor.h"

#include <cstring>

namespace {

constexpr size_t kHeaderSize = 9;  // up to and including the first sample

inline uint8_t Clamped(int value) {
    return uint8_t(value < 0 ? 0 : (value > 255 ? 255 : value));
}

// Decodes; false for a malformed block (nothing is written past n, which fits the destination).
bool Decode(const uint8_t* block, size_t blockSize, uint8_t* out, uint16_t n) {
    // g, the samples each delta group produces.
    const unsigned group = block[4];
    uint8_t current = block[8];
    out[0] = current;
    size_t written = 1;
    size_t at = kHeaderSize;
    // Every branch checks the room left before writing, so output stops at exactly n.
    while (written < n) {
        if (at >= blockSize) return false;
        const uint8_t code = block[at++];
        const size_t room = n - written;
        if (code & 0x80) {
            // E.g. code 0xC0 gives (0x40) * 2 = 128.
            current = uint8_t((code & 0x7F) * 2);
            out[written++] = current;
        } else if (code & 0x40) {
            const size_t count = code & 0x3F;
            // A run may be zero long.
            if (count > room) return false;
            std::memset(out + written, current, count);
            written += count;
        } else {
            const std::array<int8_t, 16>& row = SoundStepTable[code & 0x0F];
            const unsigned kind = (code >> 4) & 3;
            const unsigned bits = kind == 1 ? 1 : (kind == 2 ? 2 : 4);
            // E.g. g = 12 fails for 1 bit (12 is not a multiple of 8) but suits 4 bits: 48 bits, 6
            // bytes.
            if ((group * bits) % 8 != 0 || group > room) return false;
            const size_t bytes = group * bits / 8;
            if (bytes > blockSize - at) return false;
            int value = current;
            uint8_t* to = out + written;
            for (size_t b = 0; b < bytes; ++b) {
                const uint8_t byte = block[at + b];
                if (bits == 1) {
                    for (int shift = 7; shift >= 0; --shift) {
                        // Column 8 holds +(s+1), column 7 -(s+1).
                        value = Clamped(value + row[(byte >> shift) & 1 ? 8 : 7]);
                        *to++ = uint8_t(value);
                    }
                } else if (bits == 2) {
                    for (int shift = 6; shift >= 0; shift -= 2) {
                        // Values 0..3 pick columns 6..9: -2(s+1), -(s+1), +(s+1), +2(s+1).
                        value = Clamped(value + row[6 + ((byte >> shift) & 3)]);
                        *to++ = uint8_t(value);
                    }
                } else {
                    // High nibble first, then the low one.
                    value = Clamped(value + row[byte >> 4]);
                    *to++ = uint8_t(value);
                    value = Clamped(value + row[byte & 0x0F]);
                    *to++ = uint8_t(value);
                }
            }
            // The group's last sample becomes the one later runs repeat.
            current = uint8_t(value);
            at += bytes;
            written += group;
        }
    }
    return true;
}

}  // namespace

uint16_t DecompressSound(const uint8_t* block, size_t blockSize, uint8_t* destination,
                         size_t capacity) {
    if (!destination) return 0;
    if (block && blockSize >= kHeaderSize) {
        // Little-endian.
        const uint16_t n = uint16_t(block[0] | (block[1] << 8));
        if (n >= 1 && n <= capacity && Decode(block, blockSize, destination, n)) return n;
    }
    // Also wipes whatever a failed Decode had written.
    std::memset(destination, 128, capacity);
    return 0;
}
