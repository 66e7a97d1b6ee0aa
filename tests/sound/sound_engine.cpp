/*
 * Helpers that build expected data for the sound manager tests: a test signal, its round trip
 * through the block coder, and the samples and chunk lengths of a loaded sound.
 */
#include "tests/sound/sound_engine.h"

#include <algorithm>

#include "engine/sound/sound_decompressor.h"

namespace lumen::test {

std::vector<uint8_t> SpeechLike(size_t length) {
    std::vector<uint8_t> s(length);
    for (size_t i = 0; i < length; ++i) {
        // Every 700 samples the signal moves to the next of four stretches: a triangle between 128
        // and 158, silence, steps of 37 modulo 256, and a sawtooth from 100 in steps of 3.
        const size_t phase = (i / 700) % 4;
        s[i] = phase == 0   ? uint8_t(128 + (i % 60 < 30 ? i % 30 : 30 - i % 30))
               : phase == 1 ? uint8_t(128)
               : phase == 2 ? uint8_t((i * 37) % 256)
                            : uint8_t(100 + (i % 16) * 3);
    }
    return s;
}

std::vector<uint8_t> DecodedBlocks(const std::vector<uint8_t>& samples) {
    std::vector<uint8_t> out;
    // Each block is coded and decoded on its own; the last is shorter when the length is not a
    // multiple of the block size.
    for (size_t first = 0; first < samples.size(); first += tools::kSoundBlockSamples) {
        const size_t n = std::min(tools::kSoundBlockSamples, samples.size() - first);
        const std::vector<uint8_t> block = tools::CompressSoundBlock(samples.data() + first, n);
        std::vector<uint8_t> decoded(n);
        EXPECT_EQ(DecompressSound(block.data(), block.size(), decoded.data(), n), n);
        out.insert(out.end(), decoded.begin(), decoded.end());
    }
    return out;
}

std::vector<uint8_t> SamplesOf(const LoadedSound* sound) {
    std::vector<uint8_t> samples;
    // A null sound, or one with no chunks, gives an empty result.
    for (const SoundChunk* chunk = sound ? sound->chunks : nullptr; chunk; chunk = chunk->next)
        samples.insert(samples.end(), chunk->data, chunk->data + chunk->length);
    return samples;
}

std::vector<int32_t> ChunkLengthsOf(const LoadedSound* sound) {
    std::vector<int32_t> lengths;
    for (const SoundChunk* chunk = sound ? sound->chunks : nullptr; chunk; chunk = chunk->next)
        lengths.push_back(chunk->length);
    return lengths;
}

}  // namespace lumen::test
