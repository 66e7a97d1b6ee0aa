/*
 * Checks the block decoder against hand-built blocks. Each block is a 9-byte header (little-endian
 * sample count n, group length g, first sample) followed by codes. A code is a literal, a run of
 * the last sample, or a group of g deltas from one row of the step table. A good block must yield
 * exactly n samples and write nothing after them. A malformed block must return 0 and fill all the
 * room given with silence (128), writing nothing past it.
 */
#include "engine/sound/sound_decompressor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// A block of n samples with group length g, the first sample and the codes after it.
Bytes Block(uint16_t n, uint8_t g, uint8_t first, const Bytes& codes) {
    // Bytes 2-3 and 5-7 hold arbitrary filler, and every case decodes as expected with them in
    // place.
    const Bytes header = {
        uint8_t(n & 0xFF), uint8_t(n >> 8), 0xAA, 0xBB, g, 0xCC, 0xDD, 0xEE, first};
    Bytes block(header.size() + codes.size());
    // The inner copy writes the header and returns where it ends; the codes are copied from there.
    std::copy(codes.begin(), codes.end(), std::copy(header.begin(), header.end(), block.begin()));
    return block;
}

// Differs from silence (128), so any write past n or past the room given shows up.
constexpr uint8_t kUntouched = 0xE5;

TEST(SoundStepTable, RowsScaleTheStepsAndCapTheLastAt127) {
    using Row = std::array<int8_t, 16>;
    // Row r is row 0 times r + 1, with no zero step; in row 15, 8 × 16 = 128 does not fit an
    // int8_t, so the last entry is 127.
    EXPECT_EQ(SoundStepTable[0], (Row{-8, -7, -6, -5, -4, -3, -2, -1, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(SoundStepTable[1],
              (Row{-16, -14, -12, -10, -8, -6, -4, -2, 2, 4, 6, 8, 10, 12, 14, 16}));
    EXPECT_EQ(SoundStepTable[15],
              (Row{-128, -112, -96, -80, -64, -48, -32, -16, 16, 32, 48, 64, 80, 96, 112, 127}));
}

TEST(DecompressSound, DecodesEachKindOfCode) {
    struct Case {
        std::string name;
        Bytes block;
        Bytes samples;
    };
    // Worked from the cases: literal 0x90 gives 2 × 0x10 = 32, run 0x42 repeats the last sample
    // twice, and group 0x12 reads g = 8 one-bit deltas of row 2 (±3) high bit first, so 0xF0 is
    // four +3 then four −3.
    const std::vector<Case> cases = {
        // Codes after the first sample are not read when n is 1.
        {"one sample", Block(1, 8, 77, {0x85}), {77}},
        {"literals 0x80 and 0xFF", Block(3, 8, 10, {0x80, 0xFF}), {10, 0, 254}},
        {"a run of 0 writes nothing", Block(4, 8, 9, {0x40, 0x43}), {9, 9, 9, 9}},
        {"4 bits, row 0: nibble 0 is -8, nibble 15 is +8",
         Block(9, 8, 100, {0x00, 0x0F, 0xFF, 0xFF, 0xFF}),
         {100, 92, 100, 108, 116, 124, 132, 140, 148}},
        // Code 0011ssss is a 4-bit group too; row 15's nibble 15 adds 127, not 128.
        {"4 bits, row 15, clamped both ways",
         Block(9, 8, 0, {0x3F, 0xF0, 0x0F, 0xFF, 0x00}),
         {0, 127, 0, 0, 127, 254, 255, 127, 0}},
        // 250 + 16 clamps to 255, and the next delta starts from 255.
        {"2 bits, clamped at 255",
         Block(9, 8, 250, {0x27, 0xC9, 0xFF}),
         {250, 255, 239, 247, 239, 255, 255, 255, 255}},
        // 5 - 8 clamps to 0, and the next delta starts from 0.
        {"2 bits, clamped at 0", Block(9, 8, 5, {0x27, 0x6A, 0x00}), {5, 0, 8, 16, 24, 8, 0, 0, 0}},
        {"1 bit, row 2, 0xF0",
         Block(9, 8, 100, {0x12, 0xF0}),
         {100, 103, 106, 109, 112, 109, 106, 103, 100}},
        {"literal, run and group in one block",
         Block(12, 8, 128, {0x90, 0x42, 0x12, 0xF0}),
         {128, 32, 32, 32, 35, 38, 41, 44, 41, 38, 35, 32}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Room beyond n stays as it was.
        Bytes out(c.samples.size() + 4, kUntouched);
        EXPECT_EQ(DecompressSound(c.block.data(), c.block.size(), out.data(), out.size()),
                  c.samples.size());
        EXPECT_EQ(Bytes(out.begin(), out.begin() + long(c.samples.size())), c.samples);
        EXPECT_EQ(Bytes(out.begin() + long(c.samples.size()), out.end()), Bytes(4, kUntouched));
    }
}

TEST(DecompressSound, AMalformedBlockIsSilenceAndNeverOverruns) {
    struct Case {
        std::string name;
        Bytes block;
        size_t capacity;
    };
    const std::vector<Case> cases = {
        {"shorter than its header", {0x01, 0, 0, 0, 8, 0, 0, 0}, 8},
        {"n of 0", Block(0, 8, 1, {}), 8},
        {"n beyond the room given", Block(10, 8, 1, {0x49}), 9},
        {"codes end before n samples", Block(5, 8, 1, {0x81}), 8},
        {"a run past n", Block(3, 8, 1, {0x45}), 8},
        {"a group past n", Block(5, 8, 1, {0x12, 0xFF}), 8},
        {"a group's bytes past the block's end", Block(9, 8, 1, {0x00, 0x11}), 9},
        {"g that does not fill whole bytes of 1 bit", Block(5, 4, 1, {0x10, 0xF0}), 8},
        {"g of 0 never gets to n", Block(3, 0, 1, {0x00, 0x20, 0x10}), 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Four bytes past the capacity passed in catch any write beyond it.
        Bytes out(c.capacity + 4, kUntouched);
        EXPECT_EQ(DecompressSound(c.block.data(), c.block.size(), out.data(), c.capacity), 0);
        EXPECT_EQ(Bytes(out.begin(), out.begin() + long(c.capacity)), Bytes(c.capacity, 128));
        EXPECT_EQ(Bytes(out.begin() + long(c.capacity), out.end()), Bytes(4, kUntouched));
    }
    Bytes out(4, kUntouched);
    // A null block with a nonzero length counts as malformed and still leaves silence.
    EXPECT_EQ(DecompressSound(nullptr, 20, out.data(), out.size()), 0);
    EXPECT_EQ(out, Bytes(4, 128));
}

}  // namespace
