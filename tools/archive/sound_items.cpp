/*
 * Encodes 8-bit samples as 'SND' items. MakeSoundItem checks the sample count and dispatches on
 * the form. Raw samples are returned as they are, unless LooksLikeAnotherForm says their first
 * bytes would read as a header. Zlib goes through compress2 with a patched length field. Blocks
 * splits the samples into 10,240-sample blocks, each coded by CompressSoundBlock, which greedily
 * picks runs, delta groups tried by TryGroup, or literals.
 */
#include "tools/archive/sound_items.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace lumen::tools {

namespace {

constexpr char kZlibSignature[] = "ZLIB COMMPRESSED DATA FILE";
constexpr size_t kZlibSignatureBytes = sizeof kZlibSignature;  // with its zero
constexpr size_t kBlockHeader = 10;
constexpr size_t kBlockEntry = 8;
constexpr int kGroup = 32;  // samples per delta group: a multiple of 8
constexpr int kMaxRun = 63;

void Put16(std::vector<uint8_t>& out, size_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void Put32(std::vector<uint8_t>& out, size_t value) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void Set16(std::vector<uint8_t>& out, size_t at, size_t value) {
    out[at] = static_cast<uint8_t>(value);
    out[at + 1] = static_cast<uint8_t>(value >> 8);
}

void Set32(std::vector<uint8_t>& out, size_t at, size_t value) {
    for (int i = 0; i < 4; ++i)
        out[at + size_t(i)] = static_cast<uint8_t>(value >> (8 * i));
}

// Whether the engine would take these bytes for the header of another form than raw samples.
bool LooksLikeAnotherForm(const std::vector<uint8_t>& s) {
    if (s.size() >= 4 && s[0] == 'F' && s[1] == 'E' && s[2] == 0 && s[3] == 0) return true;
    if (s.size() >= kZlibSignatureBytes &&
        std::memcmp(s.data(), kZlibSignature, kZlibSignatureBytes) == 0)
        return true;
    if (s.size() < kBlockHeader) return false;
    // Read as a block header: the count, the int32 sample count and the 16-bit field after it. For
    // example, bytes 01 00 05 00 00 00 00 28 give 1, 5 and 10,240, so raw samples beginning that
    // way are refused.
    const unsigned count = s[0] | (s[1] << 8);
    const int32_t second = int32_t(uint32_t(s[2]) | (uint32_t(s[3]) << 8) | (uint32_t(s[4]) << 16) |
                                   (uint32_t(s[5]) << 24));
    const unsigned third = s[6] | (s[7] << 8);
    return count >= 1 && count <= kMaxSoundBlocks && second >= 1 && third <= kSoundBlockSamples;
}

std::optional<std::vector<uint8_t>> MakeZlibItem(const std::vector<uint8_t>& samples,
                                                 std::string* error) {
    uLongf streamLength = compressBound(uLong(samples.size()));
    // The stream length field is written as 0 and patched once compress2 reports the real length.
    std::vector<uint8_t> item(kZlibSignature, kZlibSignature + kZlibSignatureBytes);
    Put32(item, samples.size());
    Put32(item, 0);
    const size_t start = item.size();
    item.resize(start + streamLength);
    if (compress2(item.data() + start, &streamLength, samples.data(), uLong(samples.size()),
                  Z_BEST_COMPRESSION) != Z_OK) {
        if (error) *error = "zlib could not compress the samples";
        return std::nullopt;
    }
    item.resize(start + streamLength);
    Set32(item, kZlibSignatureBytes + 4, streamLength);
    return item;
}

std::vector<uint8_t> MakeBlocksItem(const std::vector<uint8_t>& samples) {
    // Ceiling division: 20,000 samples make 2 blocks, the second of 9,760 samples.
    const size_t count = (samples.size() + kSoundBlockSamples - 1) / kSoundBlockSamples;
    std::vector<uint8_t> item;
    Put16(item, count);
    Put32(item, samples.size());
    Put16(item, kSoundBlockSamples);
    Put16(item, 0);
    // Reserves the zeroed entry table so each block lands after it; with 2 blocks, the first
    // starts at offset 26.
    item.resize(kBlockHeader + count * kBlockEntry);
    for (size_t b = 0; b < count; ++b) {
        const size_t first = b * kSoundBlockSamples;
        const size_t n = std::min(kSoundBlockSamples, samples.size() - first);
        const std::vector<uint8_t> block = CompressSoundBlock(samples.data() + first, n);
        const size_t entry = kBlockHeader + b * kBlockEntry;
        // The offset is the item size before the block is appended, counted from the item's start.
        Set32(item, entry, item.size());
        Set16(item, entry + 4, block.size());
        Set16(item, entry + 6, n);
        item.insert(item.end(), block.begin(), block.end());
    }
    return item;
}

// The delta that value v of a group of this width adds on row s, as the engine's step table has
// it: row s, column j is -(8 - j)(s + 1) below 8 and (j - 7)(s + 1) from 8, capped at 127.
int Step(int s, int j) {
    // Example at row 0: column 0 gives -8, column 7 gives -1, column 8 gives 1 and column 15 gives
    // 8; only positive steps are capped.
    const int step = j < 8 ? -(8 - j) * (s + 1) : (j - 7) * (s + 1);
    return step > 127 ? 127 : step;
}

int Delta(int width, int s, int v) {
    switch (width) {
        case 1:
            // Width 1 uses no table column: bit 1 adds s + 1 and bit 0 subtracts it.
            return v ? s + 1 : -(s + 1);
        case 2:
            // Width 2 uses columns 6 to 9, so row 0 gives -2, -1, 1 and 2.
            return Step(s, 6 + v);
        default:
            return Step(s, v);
    }
}

int Clamp(int value) {
    return value < 0 ? 0 : (value > 255 ? 255 : value);
}

// A delta group of kGroup samples at width bits and row s that keeps every sample within 1 of
// its target, each delta the closest the row offers; false when the row cannot.
bool TryGroup(const uint8_t* target, int& current, int width, int s, std::vector<uint8_t>& out) {
    // 32 samples at 1, 2 or 4 bits take 4, 8 or 16 bytes.
    std::vector<uint8_t> bytes(size_t(kGroup * width / 8), 0);
    int value = current;
    for (int i = 0; i < kGroup; ++i) {
        int best = 0, bestError = 256, bestValue = 0;
        for (int v = 0; v < (1 << width); ++v) {
            const int next = Clamp(value + Delta(width, s, v));
            const int error = std::abs(next - int(target[i]));
            if (error < bestError) {
                best = v;
                bestError = error;
                bestValue = next;
            }
        }
        // Returns before anything is appended and before current changes, so a failed try leaves
        // both the block and the running value as they were.
        if (bestError > 1) return false;
        value = bestValue;
        const int bit = i * width;  // from the most significant end of each byte
        // Codes fill each byte from its high bit: at width 2, sample 1 lands in bits 5 and 4.
        bytes[size_t(bit / 8)] |= uint8_t(best << (8 - width - bit % 8));
    }
    const uint8_t kind = width == 1 ? 0x10 : (width == 2 ? 0x20 : 0x00);
    // The kind sits in the high nibble and the row s (0..15) in the low one.
    out.push_back(uint8_t(kind | s));
    out.insert(out.end(), bytes.begin(), bytes.end());
    current = value;
    return true;
}

}  // namespace

std::vector<uint8_t> CompressSoundBlock(const uint8_t* samples, size_t count) {
    std::vector<uint8_t> block;
    Put16(block, count);
    // The header is the count, a zero word, the group size and three zero bytes, then the first
    // sample. That sample is read unconditionally, so count must be at least 1.
    Put16(block, 0);
    block.push_back(uint8_t(kGroup));
    block.insert(block.end(), 3, 0);
    block.push_back(samples[0]);
    int current = samples[0];
    size_t at = 1;
    while (at < count) {
        if (samples[at] == current) {
            // A run repeats the current value up to 63 times: three more 128s after a 128 give the
            // byte 0x43.
            size_t run = 0;
            while (run < kMaxRun && at + run < count && samples[at + run] == current)
                ++run;
            block.push_back(uint8_t(0x40 | run));
            at += run;
            continue;
        }
        bool grouped = false;
        // The narrowest width that fits takes the fewest bytes.
        for (int width : {1, 2, 4}) {
            // With fewer than 32 samples left no group fits, so the sample goes out as a literal.
            if (count - at < size_t(kGroup)) break;
            // Rows are tried from 0 upward, so the smallest steps that keep every sample within 1
            // are taken.
            for (int s = 0; s < 16 && !grouped; ++s)
                grouped = TryGroup(samples + at, current, width, s, block);
            if (grouped) break;
        }
        if (grouped) {
            at += kGroup;
            continue;
        }
        // A literal carries an even value: an odd sample loses its lowest bit.
        current = samples[at] & 0xFE;
        // The literal holds half the value in 7 bits: 201 becomes 200, coded 0x80 | 100 = 0xE4.
        block.push_back(uint8_t(0x80 | (current >> 1)));
        ++at;
    }
    return block;
}

std::optional<std::vector<uint8_t>> MakeSoundItem(const std::vector<uint8_t>& samples,
                                                  SoundForm form, std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<std::vector<uint8_t>> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (samples.empty()) return fail("a sound has at least one sample");
    if (samples.size() > 0xFFFFFFFFu) return fail("a sound holds at most 4 GB of samples");
    switch (form) {
        case SoundForm::Raw:
            if (LooksLikeAnotherForm(samples))
                return fail("raw samples that begin like another form's header");
            return samples;
        case SoundForm::Zlib:
            return MakeZlibItem(samples, error);
        case SoundForm::Blocks:
            // 1000 blocks of 10,240 is 10,240,000 samples, which also keeps the block count inside
            // its 16-bit field.
            if (samples.size() > kMaxSoundBlocks * kSoundBlockSamples)
                return fail("a block sound holds at most 1000 blocks of 10,240 samples");
            return MakeBlocksItem(samples);
    }
    return fail("unknown sound form");
}

std::optional<std::vector<uint8_t>> MakeRecordedSoundItem(const std::string& fileName,
                                                          std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<std::vector<uint8_t>> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (fileName.empty()) return fail("a recorded sound needs a file name");
    if (fileName.size() > kMaxRecordedNameLength)
        return fail("a recorded file name has at most 259 characters");
    if (fileName.find('\0') != std::string::npos)
        return fail("a recorded file name holds no zero byte");
    std::vector<uint8_t> item = {'F', 'E', 0, 0};
    item.insert(item.end(), fileName.begin(), fileName.end());
    item.push_back(0);
    return item;
}

}  // namespace lumen::tools
