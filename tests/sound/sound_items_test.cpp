// The tools' 'SND' writers and the WAV converter the archive builder uses.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/sound/sound_decompressor.h"
#include "tests/support/temp_home.h"
#include "tools/archive/archive_listing.h"
#include "tools/archive/manifest.h"
#include "tools/archive/sound_items.h"
#include "tools/archive/wav_conversion.h"

namespace lumen::test {
namespace {

using Bytes = std::vector<uint8_t>;
using tools::SoundForm;

// Round-trips each signal through the block coder: the first sample comes back exact and every
// other within one, while the size bound shows compact codes were chosen where they fit.
TEST(SoundItems, TheBlockCoderStaysWithinOneOfEverySampleAndUsesItsShortCodes) {
    struct Case {
        std::string name;
        Bytes samples;
        size_t mostBytes;  // the block is at most this long
    };
    Bytes ramp(10240), noise(1000), odd(300), edges(64);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = uint8_t(128 + std::lround(100 * std::sin(double(i) / 40)));
    // A multiplicative hash of the index, shifted down, scatters the bytes.
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = uint8_t((i * 2654435761u) >> 13);
    for (size_t i = 0; i < odd.size(); ++i)
        odd[i] = uint8_t(2 * i + 1);
    for (size_t i = 0; i < edges.size(); ++i)
        edges[i] = i % 2 ? 255 : 0;  // deltas that clamp at both ends
    // The size bounds per signal: about half a byte a sample plus slack for the smooth wave. For
    // silence, the 9-byte header plus one run code per 63 repeats. For noise, odd values and full
    // swings, no more than the header plus one byte a sample. For one sample, the header alone.
    const std::vector<Case> cases = {
        {"a smooth wave: delta groups", ramp, ramp.size() / 2 + 400},
        {"silence: runs", Bytes(5000, 128), 9 + 5000 / 63 + 1},
        {"noise: mostly literals", noise, 9 + noise.size()},
        {"odd values", odd, 9 + odd.size()},
        {"full swings", edges, 9 + edges.size()},
        {"one sample", Bytes{255}, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes block = tools::CompressSoundBlock(c.samples.data(), c.samples.size());
        EXPECT_LE(block.size(), c.mostBytes);
        Bytes decoded(c.samples.size());
        ASSERT_EQ(DecompressSound(block.data(), block.size(), decoded.data(), decoded.size()),
                  c.samples.size());
        EXPECT_EQ(decoded[0], c.samples[0]) << "the first sample is exact";
        for (size_t i = 0; i < decoded.size(); ++i)
            ASSERT_LE(std::abs(int(decoded[i]) - int(c.samples[i])), 1) << i;
    }
}

TEST(SoundItems, WritersLayOutEachFormAndRefuseWhatTheEngineCouldNotRead) {
    // 20481 samples make two full blocks of 10,240 and one block of a single sample.
    const Bytes sound(20481, 140);
    // In the header, 20481 = 0x5001 is stored little-endian as 1, 80, 0, 0, and 10,240 = 0x2800 as
    // 0, 40.
    const Bytes blocks = tools::MakeSoundItem(sound, SoundForm::Blocks).value();
    // Header: 3 blocks, 20481 samples, at most 10,240 a block; then the table.
    EXPECT_EQ(Bytes(blocks.begin(), blocks.begin() + 10), (Bytes{3, 0, 1, 80, 0, 0, 0, 40, 0, 0}));
    // Table entries are 8 bytes each from byte 10: a 32-bit offset at field 0 and 16-bit values at
    // fields 4 and 6.
    const auto entry = [&](size_t i, size_t field) {
        const uint8_t* p = blocks.data() + 10 + i * 8 + field;
        return field == 0 ? size_t(p[0] | (p[1] << 8) | (p[2] << 16) | (p[3] << 24))
                          : size_t(p[0] | (p[1] << 8));
    };
    // The first block starts right after the header and the three entries: 10 + 3 × 8 = 34.
    EXPECT_EQ(entry(0, 0), 34u);
    // The third block holds the one leftover sample, and its offset plus its length at field 4
    // reaches the item's end.
    EXPECT_EQ(entry(2, 6), 1u);
    EXPECT_EQ(entry(2, 0) + entry(2, 4), blocks.size());

    const Bytes zlib = tools::MakeSoundItem(sound, SoundForm::Zlib).value();
    // The 27 bytes compared include the literal's terminating zero; the sample count follows from
    // byte 27, little-endian.
    EXPECT_EQ(std::memcmp(zlib.data(), "ZLIB COMMPRESSED DATA FILE", 27), 0);
    EXPECT_EQ(zlib[27] | (zlib[28] << 8) | (zlib[29] << 16), 20481);

    // A recorded-file item is the two letters, two zero bytes, then the file name with its
    // terminating zero.
    EXPECT_EQ(tools::MakeRecordedSoundItem("rec1.snd").value(),
              (Bytes{'F', 'E', 0, 0, 'r', 'e', 'c', '1', '.', 's', 'n', 'd', 0}));

    struct Refusal {
        std::string name;
        bool refused;
    };
    std::string why;
    // One reason string serves every case, and only the refusal itself is checked. Refused: raw
    // samples that open like a recorded-file item or a block header, more than 1000 blocks, and
    // names that are empty, 260 characters long, or hold a zero byte.
    const std::vector<Refusal> refusals = {
        {"no samples", !tools::MakeSoundItem({}, SoundForm::Zlib, &why)},
        {"raw samples that start like a recorded-file item",
         !tools::MakeSoundItem({'F', 'E', 0, 0, 9}, SoundForm::Raw, &why)},
        {"raw samples that start like a block header",
         !tools::MakeSoundItem({1, 0, 1, 0, 0, 0, 0, 0, 0, 0}, SoundForm::Raw, &why)},
        {"more than 1000 blocks",
         !tools::MakeSoundItem(Bytes(1000 * 10240 + 1, 128), SoundForm::Blocks, &why)},
        {"an empty file name", !tools::MakeRecordedSoundItem("", &why)},
        {"a file name of 260 characters",
         !tools::MakeRecordedSoundItem(std::string(260, 'a'), &why)},
        {"a file name with a zero byte",
         !tools::MakeRecordedSoundItem(std::string("a\0b", 3), &why)},
    };
    for (const Refusal& r : refusals)
        EXPECT_TRUE(r.refused) << r.name;
    // 259 characters is taken, one below the refused 260.
    EXPECT_TRUE(tools::MakeRecordedSoundItem(std::string(259, 'a')));
}

// A WAV file: a "fmt " chunk of the given fields (with extra bytes), an odd-sized chunk before
// the data, then the data chunk (its length as given, which may claim more than follows).
struct Wav {
    uint16_t format = 1;
    uint16_t channels = 1;
    uint32_t rate = 11025;
    uint16_t bits = 8;
    Bytes data;
    uint16_t subFormat = 0;  // with format 0xFFFE
    // -1 writes the data's real length; any other value is written as the chunk's length whatever
    // actually follows.
    int64_t claimedDataLength = -1;

    Bytes File() const {
        Bytes fmt;
        auto put16 = [](Bytes& b, unsigned v) {
            b.push_back(uint8_t(v));
            b.push_back(uint8_t(v >> 8));
        };
        auto put32 = [&](Bytes& b, uint32_t v) {
            put16(b, v & 0xFFFF);
            put16(b, v >> 16);
        };
        put16(fmt, format);
        put16(fmt, channels);
        put32(fmt, rate);
        // Byte rate and block align follow from the fields; for example, 16-bit stereo at 11025 Hz
        // gives 11025 × 2 × 16 / 8 = 44100.
        put32(fmt, rate * channels * bits / 8);
        put16(fmt, channels * bits / 8);
        put16(fmt, bits);
        // The extensible form adds a size of 22 (valid bits, a channel mask of 0, a 16-byte
        // subformat), writes subFormat as the subformat's first two bytes and zeros the other 14.
        if (format == 0xFFFE) {
            put16(fmt, 22);
            put16(fmt, bits);
            put32(fmt, 0);
            put16(fmt, subFormat);
            fmt.resize(fmt.size() + 14, 0);
        }
        // The RIFF length is left zero in every file, both those that convert and those refused.
        Bytes file = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
        auto chunk = [&](const char* id, const Bytes& body, int64_t claimed) {
            file.insert(file.end(), id, id + 4);
            put32(file, uint32_t(claimed < 0 ? body.size() : size_t(claimed)));
            file.insert(file.end(), body.begin(), body.end());
            // RIFF pads an odd body to an even length; a chunk with a claimed length gets no pad,
            // so its data can stop short.
            if (claimed < 0 && body.size() % 2) file.push_back(0);
        };
        chunk("fmt ", fmt, -1);
        // Three bytes plus a pad byte before the data chunk, so the reader has to step over the
        // pad to find the data.
        chunk("LIST", Bytes{1, 2, 3}, -1);
        chunk("data", data, claimedDataLength);
        return file;
    }
};

// Negative values come out in two's complement; for example, -16384 becomes 0x00, 0xC0.
Bytes Le16(std::initializer_list<int> values) {
    Bytes b;
    for (int v : values) {
        b.push_back(uint8_t(v & 0xFF));
        b.push_back(uint8_t((v >> 8) & 0xFF));
    }
    return b;
}

TEST(WavConversion, EveryKindTakenBecomesEightBitMonoAt11025) {
    float floats[] = {0.5f, -1.0f, 2.0f};
    Bytes floatData(sizeof floats);
    std::memcpy(floatData.data(), floats, sizeof floats);
    struct Case {
        std::string name;
        Wav wav;
        Bytes expected;
    };
    // Worked values: 16-bit 128 is 0.5 of a step, rounded to 1, giving 129. 16-bit 32767 rounds to
    // 128 above silence and clamps to 255. Stereo 32767 and 0 average to about 64 steps, giving
    // 192. 24-bit 0x400000 keeps its top byte 0x40 = 64, giving 192. Float 0.5 is 64 above 128.
    const std::vector<Case> cases = {
        {"8-bit mono at 11025 Hz: byte for byte",
         Wav{.data = {0, 1, 127, 128, 254, 255, 7}},
         {0, 1, 127, 128, 254, 255, 7}},
        {"16-bit: the high byte, rounded",
         Wav{.bits = 16, .data = Le16({0, 32767, -32768, 256, 128})},
         {128, 255, 0, 129, 129}},
        {"stereo: the channels' average",
         Wav{.channels = 2, .bits = 16, .data = Le16({16384, -16384, 32767, 0})},
         {128, 192}},
        {"22050 Hz: every other sample",
         Wav{.rate = 22050, .data = {10, 20, 30, 40, 50, 60}},
         {10, 30, 50}},
        {"5512 Hz: interpolated between samples",
         Wav{.rate = 5512, .data = {100, 200}},
         {100, 150, 200, 200}},
        {"24-bit", Wav{.bits = 24, .data = {0, 0, 0x40, 0, 0, 0xC0}}, {192, 64}},
        {"32-bit float, clamped", Wav{.format = 3, .bits = 32, .data = floatData}, {192, 0, 255}},
        {"the extensible header with PCM inside",
         Wav{.format = 0xFFFE, .bits = 16, .data = Le16({-16384}), .subFormat = 1},
         {64}},
        {"a data chunk cut short keeps its whole frames",
         Wav{.bits = 16, .data = {0, 0x40, 0, 0xC0, 7}, .claimedDataLength = 1000},
         {192, 64}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        auto samples = tools::SoundSamplesFromWav(c.wav.File(), &why);
        ASSERT_TRUE(samples) << why;
        EXPECT_EQ(*samples, c.expected);
    }
}

TEST(WavConversion, FilesOfOtherKindsAreRefusedWithAReason) {
    Bytes noFormat = {'R', 'I', 'F', 'F', 0,   0, 0, 0, 'W', 'A', 'V',
                      'E', 'd', 'a', 't', 'a', 1, 0, 0, 0,   5};
    // A format chunk whose length of 0xFFFFFFFF runs past the end of the file.
    Bytes hugeChunk = {'R', 'I', 'F', 'F', 0,   0,   0,    0,    'W',  'A',
                       'V', 'E', 'f', 'm', 't', ' ', 0xFF, 0xFF, 0xFF, 0xFF};
    struct Case {
        std::string name;
        Bytes file;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"not RIFF", Bytes(64, 'x'), "not a WAV file"},
        {"too short", Bytes{'R', 'I', 'F', 'F'}, "not a WAV file"},
        {"no format chunk", noFormat, "the WAV file has no format chunk"},
        {"a format chunk that claims more than the file", hugeChunk,
         "the WAV format chunk is too short"},
        {"no data chunk",
         [] {
             // Wav{} has no data, so its data chunk is the 8-byte header alone, and cutting that
             // leaves no data chunk.
             Bytes f = Wav{}.File();
             f.resize(f.size() - 8);  // the data chunk's header
             return f;
         }(),
         "the WAV file has no data chunk"},
        {"compressed (ADPCM)", Wav{.format = 2, .bits = 4, .data = {1, 2}}.File(),
         "only PCM of 8, 16, 24 or 32 bits and 32-bit float WAV files are taken"},
        {"12-bit PCM", Wav{.bits = 12, .data = {1, 2}}.File(),
         "only PCM of 8, 16, 24 or 32 bits and 32-bit float WAV files are taken"},
        {"no channels", Wav{.channels = 0, .data = {1}}.File(),
         "the WAV file has no channels or no rate"},
        {"no rate", Wav{.rate = 0, .data = {1}}.File(), "the WAV file has no channels or no rate"},
        {"no whole frame", Wav{.bits = 16, .data = {1}}.File(), "the WAV file holds no samples"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        // Each refusal returns no samples and sets the reason string to one fixed message.
        EXPECT_FALSE(tools::SoundSamplesFromWav(c.file, &why));
        EXPECT_EQ(why, c.reason);
    }
}

// A manifest line names 'SND', an id, 0 and a WAV path, and the builder converts the file and
// chooses the item's form. The silent file comes out in the zlib form and the noisy one as its raw
// samples.
TEST(WavConversion, TheBuilderTurnsAWavSourceIntoASoundItem) {
    TempFolder folder;
    const Bytes quiet(4000, 128);  // compresses well: the zlib form
    Bytes loud(300);
    for (size_t i = 0; i < loud.size(); ++i)
        loud[i] = uint8_t((i * 2654435761u) >> 13);  // does not: raw samples
    auto write = [&](const std::string& name, const Bytes& bytes) {
        std::ofstream(folder.File(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    };
    // An upper-case extension is taken as a WAV source too.
    write("quiet.WAV", Wav{.data = quiet}.File());
    write("loud.wav", Wav{.data = loud}.File());
    folder.Write("sounds.manifest", "SND 990 0 quiet.WAV\nSND 991 0 loud.wav\n");
    std::vector<std::string> errors;
    ASSERT_TRUE(tools::BuildArchiveFromManifest(folder.File("sounds.manifest"),
                                                folder.File("sounds.res"), &errors))
        << (errors.empty() ? "" : errors[0]);
    std::ifstream in(folder.File("sounds.res"), std::ios::binary);
    const Bytes archive{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Items are listed in manifest order: 990, then 991.
    auto entries = tools::ListArchive(archive);
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 2u);
    const auto item = [&](size_t i) {
        const auto& e = (*entries)[i];
        return Bytes(archive.begin() + long(e.offset), archive.begin() + long(e.offset + e.size));
    };
    EXPECT_EQ(item(0), tools::MakeSoundItem(quiet, SoundForm::Zlib).value());
    EXPECT_EQ(item(1), loud);

    // A source that cannot be read fails the build with one error naming the manifest and its
    // line.
    folder.Write("bad.manifest", "SND 5 0 missing.wav\n");
    errors.clear();
    EXPECT_FALSE(tools::BuildArchiveFromManifest(folder.File("bad.manifest"),
                                                 folder.File("bad.res"), &errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("bad.manifest:1: cannot read"), std::string::npos) << errors[0];
}

}  // namespace
}  // namespace lumen::test
