// 'SND' items come from archives on disk: any bytes must either load as a sound whose chunks
// hold exactly its size, reversed byte for byte under a negative id, or not load, and neither
// read past the item nor leave memory behind.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/sound/loaded_sound.h"
#include "platform/win/global_memory.h"

namespace {

// The sound's samples in chain order, checking the chain's links and counts on the way.
std::vector<uint8_t> Samples(const LoadedSound* sound) {
    std::vector<uint8_t> samples;
    uint32_t count = 0;
    const SoundChunk* previous = nullptr;
    for (const SoundChunk* chunk = sound->chunks; chunk; chunk = chunk->next) {
        if (chunk->previous != previous || !chunk->data || chunk->length <= 0) __builtin_trap();
        samples.insert(samples.end(), chunk->data, chunk->data + chunk->length);
        previous = chunk;
        ++count;
    }
    if (count != sound->chunkCount || samples.size() != sound->size || samples.empty())
        __builtin_trap();
    return samples;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A copy of exactly size bytes, so that a read past the item is caught.
    std::unique_ptr<uint8_t[]> item(new uint8_t[size ? size : 1]);
    if (size) std::memcpy(item.get(), data, size);
    const size_t inUse = lumen::platform::GlobalMemoryInUse();

    MemorySoundSource forwardSource(item.get(), size);
    LoadedSound* forward = DecodeSoundItem(forwardSource, 1250);
    MemorySoundSource backwardSource(item.get(), size);
    LoadedSound* backward = DecodeSoundItem(backwardSource, -1250);
    if ((forward == nullptr) != (backward == nullptr)) __builtin_trap();
    if (forward) {
        const std::vector<uint8_t> f = Samples(forward);
        const std::vector<uint8_t> b = Samples(backward);
        if (f.size() != b.size() || forward->chunkCount != backward->chunkCount) __builtin_trap();
        for (size_t i = 0; i < f.size(); ++i)
            if (f[i] != b[f.size() - 1 - i]) __builtin_trap();
        // A raw item is its own samples.
        if (SoundItemFormOf(forwardSource) == SoundItemForm::Raw &&
            (f.size() != size || std::memcmp(f.data(), item.get(), size) != 0))
            __builtin_trap();
    }
    FreeLoadedSound(forward);
    FreeLoadedSound(backward);
    if (lumen::platform::GlobalMemoryInUse() != inUse) __builtin_trap();
    return 0;
}
