/*
 * Converts palette-indexed pixels into the byte layout that a bitmap of the given depth expects,
 * then writes them into the bitmap with SetBitmapBits.
 */
#include "engine/ext/pixel_depth.h"

#include <cstring>

#include "platform/win/bitmaps.h"

void ConvertPixelsToDepth(int bitsPerPixel, const uint8_t* palette, HBITMAP bitmap,
                          const uint8_t* pixels, uint8_t* output, int count) {
    if (count <= 0) return;
    const size_t n = size_t(count);
    switch (bitsPerPixel) {
        case 8:
            std::memcpy(output, pixels, n);
            break;
        case 16: {
            // The word table is built from all 256 palette entries, whatever the pixel count. Red
            // 0xFF, green 0x80 and blue 0x40 give 0xF800 | 0x0400 | 0x08 = 0xFC08, stored as the
            // bytes 0x08 and 0xFC.
            uint16_t words[256];
            for (int i = 0; i < 256; ++i) {
                const uint8_t* c = palette + 3 * i;
                words[i] = uint16_t((c[0] & 0xF8) << 8 | (c[1] & 0xFC) << 3 | c[2] >> 3);
            }
            for (size_t i = 0; i < n; ++i) {
                output[2 * i] = uint8_t(words[pixels[i]]);
                output[2 * i + 1] = uint8_t(words[pixels[i]] >> 8);
            }
            break;
        }
        case 24:
        case 32: {
            const size_t step = size_t(bitsPerPixel / 8);
            for (size_t i = 0; i < n; ++i) {
                const uint8_t* c = palette + 3 * pixels[i];
                uint8_t* out = output + step * i;
                out[0] = c[2];
                out[1] = c[1];
                out[2] = c[0];
                if (step == 4) out[3] = 0;
            }
            break;
        }
        default:
            return;
    }
    // The bytes handed to the bitmap are count times the depth in bytes; 100 pixels at 32 bits
    // give 400.
    SetBitmapBits(bitmap, DWORD(n * size_t(bitsPerPixel / 8)), output);
}
