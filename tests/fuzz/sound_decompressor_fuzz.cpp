// Compressed sound blocks come from archives on disk: any bytes must decode into exactly the room
// the block declares, or be refused as silence, and never be read or written out of bounds.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/sound/sound_decompressor.h"

namespace {

bool AllSilence(const uint8_t* samples, size_t count) {
    for (size_t i = 0; i < count; ++i)
        if (samples[i] != 128) return false;
    return true;
}

// Decodes into a heap block of exactly capacity bytes, so that a write past it is caught.
uint16_t DecodeInto(const uint8_t* data, size_t size, size_t capacity) {
    std::unique_ptr<uint8_t[]> out(new uint8_t[capacity + 1]);
    // The byte past the room given is the decoder's to leave alone.
    out[capacity] = 0x5A;
    const uint16_t n = DecompressSound(data, size, out.get(), capacity);
    if (out[capacity] != 0x5A) __builtin_trap();
    if (n == 0 && !AllSilence(out.get(), capacity)) __builtin_trap();
    if (n > capacity) __builtin_trap();
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A copy of exactly size bytes, so that a read past the block is caught.
    std::unique_ptr<uint8_t[]> block(new uint8_t[size]);
    for (size_t i = 0; i < size; ++i)
        block[i] = data[i];
    const size_t declared = size >= 2 ? size_t(data[0] | (data[1] << 8)) : 0;
    const uint16_t n = DecodeInto(block.get(), size, declared);
    if (n != 0 && n != declared) __builtin_trap();
    // One byte less room than the block declares is always refused.
    if (declared > 0 && DecodeInto(block.get(), size, declared - 1) != 0) __builtin_trap();
    return 0;
}
