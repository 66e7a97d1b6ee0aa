// Decoding 'SND' items into chunk chains: every form the writer makes, reversal, and items that
// do not hold up.
#include "engine/sound/loaded_sound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/win/global_memory.h"
#include "tests/sound/sound_engine.h"
#include "tools/archive/sound_items.h"

namespace lumen::test {
namespace {

using Bytes = std::vector<uint8_t>;
using tools::SoundForm;

// Deleter that hands each decoded sound back to FreeLoadedSound, so a sound is released by the
// engine's own routine even when an ASSERT ends a case early.
struct SoundFree {
    void operator()(LoadedSound* sound) const { FreeLoadedSound(sound); }
};
using SoundPtr = std::unique_ptr<LoadedSound, SoundFree>;

// Wraps the item in a MemorySoundSource that reads item's own storage, so item must outlive the
// call. A null result from DecodeSoundItem becomes an empty SoundPtr, which the tests check with
// ASSERT_TRUE or EXPECT_FALSE. The id defaults to 1.
SoundPtr Decode(const Bytes& item, int16_t id = 1) {
    MemorySoundSource source(item.data(), item.size());
    return SoundPtr(DecodeSoundItem(source, id));
}

// Writes value little-endian, low byte first, into bytes that must already exist: 100 at 6 puts
// 0x64 at 6 and 0x00 at 7.
void Put16(Bytes& out, size_t at, unsigned value) {
    out[at] = uint8_t(value);
    out[at + 1] = uint8_t(value >> 8);
}
// Same little-endian order over four bytes: 0x80000000 becomes 00 00 00 80, so only the top bit of
// the last byte is set.
void Put32(Bytes& out, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out[at + size_t(i)] = uint8_t(value >> (8 * i));
}

TEST(LoadedSound, EveryFormLoadsInChunksAndReversedForANegativeId) {
    struct Case {
        SoundForm form;
        size_t length;
        std::vector<int32_t> chunks;
    };
    // Samples are cut into chunks of 10240 with the remainder last: 25000 = 2 × 10240 + 4520,
    // 20481 adds a 1-byte chunk, and exactly 20480 or 10240 leaves no empty tail chunk.
    const std::vector<Case> cases = {
        {SoundForm::Raw, 20480, {10240, 10240}},
        {SoundForm::Raw, 20481, {10240, 10240, 1}},
        {SoundForm::Raw, 1, {1}},
        {SoundForm::Zlib, 25000, {10240, 10240, 4520}},
        {SoundForm::Zlib, 10240, {10240}},
        {SoundForm::Blocks, 25000, {10240, 10240, 4520}},
        {SoundForm::Blocks, 1, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.form)) + " of " + std::to_string(c.length));
        // A length of 1 uses the single byte 77 rather than SpeechLike.
        const Bytes samples = c.length == 1 ? Bytes{77} : SpeechLike(c.length);
        const Bytes item = tools::MakeSoundItem(samples, c.form).value();
        // Only the Blocks form decodes to something other than its input, so its expected samples
        // come from DecodedBlocks; Raw and Zlib must give the samples back byte for byte.
        const Bytes expected = c.form == SoundForm::Blocks ? DecodedBlocks(samples) : samples;

        SoundPtr sound = Decode(item, 2250);
        ASSERT_TRUE(sound);
        EXPECT_EQ(sound->id, 2250);
        EXPECT_EQ(sound->freeOnStop, 1);
        EXPECT_EQ(sound->size, c.length);
        EXPECT_EQ(sound->chunkCount, c.chunks.size());
        EXPECT_EQ(ChunkLengthsOf(sound.get()), c.chunks);
        EXPECT_EQ(SamplesOf(sound.get()), expected);

        // A negative id keeps the same chunk lengths but must yield the samples in reverse order.
        SoundPtr reversed = Decode(item, -2250);
        ASSERT_TRUE(reversed);
        EXPECT_EQ(reversed->id, -2250);
        EXPECT_EQ(ChunkLengthsOf(reversed.get()), c.chunks);
        EXPECT_EQ(SamplesOf(reversed.get()), Bytes(expected.rbegin(), expected.rend()));
    }
}

TEST(LoadedSound, ItemsShorterThanAFormsHeaderOrFailingItsTestsAreRawSamples) {
    // A 40-byte block-style header: a 16-bit block count of 1 at 0, a 32-bit field of 5 at 2, a
    // 16-bit field of 100 at 6 and zeros after. Each case below breaks one thing, and the item
    // must then be taken as raw samples.
    Bytes blockLike(40, 0);
    Put16(blockLike, 0, 1);
    Put32(blockLike, 2, 5);
    Put16(blockLike, 6, 100);
    struct Case {
        std::string name;
        Bytes item;
    };
    // Copies blockLike and overwrites one field, as 32 bits when wide and 16 bits otherwise.
    const auto with = [&](size_t at, unsigned value, bool wide) {
        Bytes b = blockLike;
        wide ? Put32(b, at, value) : Put16(b, at, value);
        return b;
    };
    // Copied below without its terminating zero, so the item lacks the zero byte that follows the
    // mark in a real zlib item.
    const std::string signature = "ZLIB COMMPRESSED DATA FILE";
    const std::vector<Case> cases = {
        {"three bytes of a recorded-file mark", {'F', 'E', 0}},
        {"the zlib signature without its zero byte", Bytes(signature.begin(), signature.end())},
        {"nine bytes of a block header", Bytes(blockLike.begin(), blockLike.begin() + 9)},
        {"no blocks", with(0, 0, false)},
        {"1001 blocks", with(0, 1001, false)},
        {"a second field of 0", with(2, 0, true)},
        {"a negative second field", with(2, 0x80000000u, true)},
        {"a third field past 10,240", with(6, 10241, false)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SoundPtr sound = Decode(c.item);
        ASSERT_TRUE(sound);
        // A raw item's samples are its own bytes unchanged.
        EXPECT_EQ(SamplesOf(sound.get()), c.item);
    }
}

// A block item of one block of the samples, whose entry and block can then be damaged.
Bytes OneBlockItem(const Bytes& samples) {
    return tools::MakeSoundItem(samples, SoundForm::Blocks).value();
}

TEST(LoadedSound, ItemsThatDoNotHoldUpAreNotLoaded) {
    const Bytes samples = SpeechLike(3000);
    const Bytes zlib = tools::MakeSoundItem(samples, SoundForm::Zlib).value();
    const Bytes blocks = OneBlockItem(samples);
    // The zlib item has a 35-byte header with the stream after it. The header holds a 32-bit
    // sample count at 27 and a 32-bit stream length at 31, and the cases below edit exactly those
    // offsets.
    const size_t streamLength = zlib.size() - 35;
    struct Case {
        std::string name;
        Bytes item;
    };
    auto change = [](Bytes item, auto&& edit) {
        edit(item);
        return item;
    };
    const std::vector<Case> cases = {
        {"an empty item", {}},
        {"a recorded-file item", tools::MakeRecordedSoundItem("Critter201.snd").value()},
        {"a zlib header cut short", Bytes(zlib.begin(), zlib.begin() + 33)},
        {"a zlib stream longer than the item",
         change(zlib, [&](Bytes& b) { Put32(b, 31, uint32_t(streamLength + 1)); })},
        {"a zlib stream cut short", Bytes(zlib.begin(), zlib.end() - 5)},
        {"a damaged zlib stream", change(zlib, [](Bytes& b) { b[40] ^= 0x5A; })},
        {"more samples in the stream than the header says",
         change(zlib, [](Bytes& b) { Put32(b, 27, 2999); })},
        {"no samples", change(zlib, [](Bytes& b) { Put32(b, 27, 0); })},
        {"more samples than a stream of that length can hold",
         change(zlib, [&](Bytes& b) { Put32(b, 27, uint32_t(streamLength * 1032 + 1)); })},
        {"a block table longer than the item", change(blocks,
                                                      [&](Bytes& b) {
                                                          // Claims 200 table entries of 8 bytes from offset
                                                          // 10, which needs 1610 bytes, but the item is cut to
                                                          // 810.
                                                          Put16(b, 0, 200);
                                                          b.resize(10 + 100 * 8);
                                                      })},
        {"a block past the item's end",
         change(blocks, [&](Bytes& b) { Put32(b, 10, uint32_t(b.size() - 3)); })},
        {"a negative block offset", change(blocks, [](Bytes& b) { Put32(b, 10, 0xFFFFFFF0u); })},
        {"a block of no samples", change(blocks, [](Bytes& b) { Put16(b, 16, 0); })},
        {"a block claiming more samples than its bytes can make",
         change(blocks,
                [](Bytes& b) {
                    Put16(b, 14, 10);  // 1 + 63 samples at most
                    Put16(b, 16, 65);
                })},
        {"blocks that share their bytes many times over",
         change(Bytes(10 + 1000 * 8 + 20, 0x40),
                [](Bytes& b) {
                    // 1000 table entries all point at the same 20 bytes at offset 8010, so many
                    // entries share one block's bytes.
                    Put16(b, 0, 1000);
                    Put32(b, 2, 1);
                    Put16(b, 6, 0);
                    for (size_t i = 0; i < 1000; ++i) {
                        Put32(b, 10 + i * 8, 10 + 1000 * 8);
                        Put16(b, 10 + i * 8 + 4, 20);
                        Put16(b, 10 + i * 8 + 6, 1 + 63 * 11);
                    }
                })},
    };
    // After each refused item, the memory in use must return to this baseline, so every failure
    // path frees what it allocated.
    const size_t inUse = platform::GlobalMemoryInUse();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(Decode(c.item));
        EXPECT_EQ(platform::GlobalMemoryInUse(), inUse);
    }
}

TEST(LoadedSound, ABlockThatDoesNotDecodeOrFallsShortEndsInSilence) {
    const Bytes samples(40, 200);
    Bytes item = OneBlockItem(samples);
    // The block's bytes start at 18, after the 10-byte header and the one 8-byte table entry.
    const size_t block = 10 + 8;
    struct Case {
        std::string name;
        Bytes item;
        Bytes expected;
    };
    Bytes garbage = item;
    Put16(garbage, block, 41);  // the block says it makes more samples than its entry has room for
    Bytes shorter = item;
    Put16(shorter, 16, 50);  // the entry asks for 10 samples more than the block makes
    Bytes padded = samples;
    // The expected result is the 40 samples followed by 10 bytes of 128, the silence of 8-bit
    // unsigned PCM.
    padded.resize(50, 128);
    const std::vector<Case> cases = {
        {"a block the decoder refuses", garbage, Bytes(40, 128)},
        {"a block shorter than its entry", shorter, padded},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SoundPtr sound = Decode(c.item);
        ASSERT_TRUE(sound);
        EXPECT_EQ(SamplesOf(sound.get()), c.expected);
    }
}

TEST(LoadedSound, AFailedAllocationAnywhereFailsTheLoadAndFreesWhatItMade) {
    const Bytes samples = SpeechLike(25000);
    for (SoundForm form : {SoundForm::Raw, SoundForm::Zlib, SoundForm::Blocks}) {
        SCOPED_TRACE(int(form));
        const Bytes item = tools::MakeSoundItem(samples, form).value();
        const size_t inUse = platform::GlobalMemoryInUse();
        // Every allocation of the load in turn, until a load makes fewer allocations than that.
        for (int n = 1;; ++n) {
            const size_t before = platform::GlobalAllocCount();
            // Makes the nth allocation fail; FailGlobalAllocAt(0) then turns the failure off
            // before anything else allocates.
            platform::FailGlobalAllocAt(n);
            SoundPtr sound = Decode(item);
            platform::FailGlobalAllocAt(0);
            // If the load made fewer than n allocations, the forced failure never happened, so the
            // load must succeed and the search ends.
            if (platform::GlobalAllocCount() - before < size_t(n)) {
                ASSERT_TRUE(sound) << n;
                EXPECT_GE(n, 4);  // three chunks at least
                break;
            }
            EXPECT_FALSE(sound) << n;
            EXPECT_EQ(platform::GlobalMemoryInUse(), inUse) << n;
        }
    }
}

}  // namespace
}  // namespace lumen::test
