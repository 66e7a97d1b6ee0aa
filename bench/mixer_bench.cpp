// Sound: mixing one second of eight busy channels (the mixing alone, and the whole mixer with its
// timer thread feeding the headless device on the virtual clock), and decompressing one second of
// a compressed sound.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "engine/sound/sound_decompressor.h"
#include "engine/sound/sound_mixer.h"
#include "platform/backend/backend.h"
#include "platform/backend/clock.h"
#include "platform/backend/host_settings.h"

namespace {

constexpr int kRate = 11025;
constexpr int32_t kBufferSize = kRate / 8;  // 1378 bytes, 125 ms
constexpr int kBuffersPerSecond = (kRate + kBufferSize - 1) / kBufferSize;
constexpr int kChunk = 10240;

std::vector<uint8_t> Samples(size_t length, int seed) {
    std::vector<uint8_t> samples(length);
    for (size_t i = 0; i < length; ++i)
        samples[i] = uint8_t(128 + int((i * (3 + size_t(seed))) % 97) - 48);
    return samples;
}

// Eight channels of two chunks each, mixed into the buffers of one second in the mixer's order:
// a channel's pieces, one after the other, into each buffer.
void BM_MixEightChannelsOneSecond(benchmark::State& state) {
    std::vector<std::vector<uint8_t>> sounds;
    for (int c = 0; c < CSoundMixer::kChannelCount; ++c)
        sounds.push_back(Samples(2 * kChunk, c));
    CMixerChannel channels[CSoundMixer::kChannelCount];
    CWaveBuffer buffer;
    buffer.Create(nullptr, 0, kBufferSize);
    for (auto _ : state) {
        for (int c = 0; c < CSoundMixer::kChannelCount; ++c) {
            channels[c].Init(int16_t(c), kBufferSize);
            channels[c].Stop(true);
            channels[c].Push(sounds[size_t(c)].data(), kChunk);
            channels[c].Push(sounds[size_t(c)].data() + kChunk, kChunk);
        }
        for (int b = 0; b < kBuffersPerSecond; ++b) {
            buffer.Clear();
            for (int c = 0; c < CSoundMixer::kChannelCount; ++c) {
                int32_t offset = 0, length = 0;
                bool ended = true;
                while (ended && offset < kBufferSize) {
                    const uint8_t* data = channels[c].NextData(offset, &length, &ended);
                    if (!data) break;
                    buffer.MixIn(c, data, length, offset);
                    offset += length;
                }
            }
            benchmark::DoNotOptimize(buffer.Data());
        }
    }
    state.SetItemsProcessed(state.iterations() * kBuffersPerSecond * kBufferSize *
                            CSoundMixer::kChannelCount);
}
BENCHMARK(BM_MixEightChannelsOneSecond);

// The whole mixer: eight channels started, then one second of clock time in which the timer
// thread refills every 16 ms and the headless device plays.
void BM_MixerOneSecondEightChannels(benchmark::State& state) {
    lumen::platform::Settings().backend = lumen::platform::BackendKind::Headless;
    lumen::platform::Settings().backendNamed = true;
    lumen::platform::Settings().clock = lumen::platform::ClockKind::Virtual;
    lumen::backend::ForgetClockChoice();
    lumen::backend::SetBackendForTest(nullptr);
    std::vector<std::vector<uint8_t>> sounds;
    for (int c = 0; c < CSoundMixer::kChannelCount; ++c)
        sounds.push_back(Samples(2 * kChunk, c));
    CSoundMixer mixer;
    if (mixer.Open(kRate, 1750) != MMSYSERR_NOERROR) {
        state.SkipWithError("no headless sound device");
        return;
    }
    for (auto _ : state) {
        mixer.StopAll();
        for (int c = 0; c < CSoundMixer::kChannelCount; ++c) {
            mixer.PauseChannel(c);
            mixer.Play(c, sounds[size_t(c)].data(), kChunk);
            mixer.Play(c, sounds[size_t(c)].data() + kChunk, kChunk);
            mixer.ResumeChannel(c);
        }
        lumen::backend::VirtualClockForTest().Advance(1000);
    }
    state.SetItemsProcessed(state.iterations() * kRate * CSoundMixer::kChannelCount);
}
BENCHMARK(BM_MixerOneSecondEightChannels)->Unit(benchmark::kMillisecond);

// A block of n samples: mostly 4-bit delta groups of 32, with 2-bit and 1-bit groups, literals
// and runs among them, as an authoring tool would make for speech.
std::vector<uint8_t> CompressedBlock(uint16_t n) {
    constexpr uint8_t kGroup = 32;
    std::vector<uint8_t> block = {uint8_t(n & 0xFF), uint8_t(n >> 8), 0, 0, kGroup, 0, 0, 0, 128};
    size_t made = 1;
    for (unsigned i = 0; made < n; ++i) {
        const size_t left = n - made;
        if (left >= kGroup && i % 8 < 5) {
            block.push_back(uint8_t(0x00 | (i % 6)));  // 4 bits a sample
            for (int b = 0; b < kGroup / 2; ++b)
                block.push_back(uint8_t(0x78 + (i * 13 + unsigned(b) * 7) % 16));
            made += kGroup;
        } else if (left >= kGroup && i % 8 == 5) {
            block.push_back(uint8_t(0x20 | 2));  // 2 bits a sample
            for (int b = 0; b < kGroup / 4; ++b)
                block.push_back(uint8_t(0x9C ^ b));
            made += kGroup;
        } else if (left >= kGroup && i % 8 == 6) {
            block.push_back(uint8_t(0x10 | 1));  // 1 bit a sample
            for (int b = 0; b < kGroup / 8; ++b)
                block.push_back(uint8_t(0xA5 ^ b));
            made += kGroup;
        } else if (left >= 4 && i % 2) {
            block.push_back(uint8_t(0x40 | 4));  // a run
            made += 4;
        } else {
            block.push_back(uint8_t(0x80 | (i & 0x7F)));  // a literal
            made += 1;
        }
    }
    return block;
}

void BM_DecompressOneSecond(benchmark::State& state) {
    // One second of sound is a full block of 10,240 samples and the rest.
    const std::vector<uint8_t> blocks[] = {CompressedBlock(10240), CompressedBlock(kRate - 10240)};
    std::vector<uint8_t> out(kChunk);
    for (auto _ : state) {
        for (const std::vector<uint8_t>& block : blocks) {
            benchmark::DoNotOptimize(
                DecompressSound(block.data(), block.size(), out.data(), out.size()));
        }
    }
    state.SetItemsProcessed(state.iterations() * kRate);
    state.SetBytesProcessed(state.iterations() * int64_t(blocks[0].size() + blocks[1].size()));
}
BENCHMARK(BM_DecompressOneSecond);

}  // namespace
