/*
 * Turns a WAV file into engine samples. SoundSamplesFromWav walks the RIFF chunks for the first
 * format and data chunks, averages each frame's channels into a value from -1 to 1 through
 * SampleValue, resamples linearly to kEngineSampleRate when the file's rate differs, and quantises
 * with ToEngineSample. SoundSamplesFromWavFile reads the whole file first, and SoundItemFromWav
 * keeps the smaller of the raw and zlib items.
 */
#include "tools/archive/wav_conversion.h"
#include "platform/win/little_endian.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "tools/archive/sound_items.h"

namespace lumen::tools {

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

// One sample of the file as a value from -1 to 1.
double SampleValue(const uint8_t* p, uint16_t format, uint16_t bits) {
    if (format == kFormatFloat) {
        float f;
        std::memcpy(&f, p, sizeof f);  // the file's little-endian float, as the host has it
        // NaN and infinities become silence; other values are clamped to -1..1.
        if (!std::isfinite(f)) return 0.0;
        return f < -1.0f ? -1.0 : (f > 1.0f ? 1.0 : double(f));
    }
    switch (bits) {
        case 8:
            // 8-bit WAV samples are unsigned around 128; the wider ones are signed.
            return (int(p[0]) - 128) / 128.0;
        case 16:
            return int16_t(lumen::ReadLe16(p)) / 32768.0;
        case 24: {
            int32_t v = int32_t(uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16));
            // Sign-extends the 24-bit value: bytes FF FF FF give -1.
            if (v & 0x800000) v -= 0x1000000;
            return v / 8388608.0;
        }
        default:
            // Only 32-bit PCM reaches here, since SoundSamplesFromWav accepts no other widths.
            return int32_t(lumen::ReadLe32(p)) / 2147483648.0;
    }
}

uint8_t ToEngineSample(double value) {
    // 0.5 maps to 192 and -1 to 0; 1 maps to 256, which is clamped to 255.
    const long q = std::lround(value * 128.0) + 128;
    return uint8_t(q < 0 ? 0 : (q > 255 ? 255 : q));
}

}  // namespace

std::optional<std::vector<uint8_t>> SoundSamplesFromWav(const std::vector<uint8_t>& file,
                                                        std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<std::vector<uint8_t>> {
        if (error) *error = why;
        return std::nullopt;
    };
    const size_t size = file.size();
    const uint8_t* bytes = file.data();
    if (size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0)
        return fail("not a WAV file");

    bool haveFormat = false;
    uint16_t format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    const uint8_t* data = nullptr;
    size_t dataLength = 0;
    // Positions are 64-bit so an advance by a length near 4 GB cannot wrap.
    for (uint64_t at = 12; at + 8 <= size;) {
        const uint8_t* chunk = bytes + at;
        const uint64_t length = lumen::ReadLe32(chunk + 4);
        const uint64_t body = at + 8;
        // A chunk that claims more than the file holds (a recording cut short) keeps what there is.
        const size_t available = size_t(std::min<uint64_t>(length, size - body));
        if (std::memcmp(chunk, "fmt ", 4) == 0 && !haveFormat) {
            if (available < 16) return fail("the WAV format chunk is too short");
            const uint8_t* f = bytes + body;
            format = lumen::ReadLe16(f);
            channels = lumen::ReadLe16(f + 2);
            rate = lumen::ReadLe32(f + 4);
            bits = lumen::ReadLe16(f + 14);
            if (format == kFormatExtensible) {
                if (available < 26) return fail("the WAV format chunk is too short");
                format = lumen::ReadLe16(f + 24);  // the first two bytes of the sub-format's GUID
            }
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0 && !data) {
            data = bytes + body;
            dataLength = available;
        }
        // Chunks are padded to an even length, so an odd length skips one extra byte.
        at = body + length + (length & 1);
    }
    if (!haveFormat) return fail("the WAV file has no format chunk");
    if (!data) return fail("the WAV file has no data chunk");
    const bool pcm = format == kFormatPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    const bool floating = format == kFormatFloat && bits == 32;
    if (!pcm && !floating)
        return fail("only PCM of 8, 16, 24 or 32 bits and 32-bit float WAV files are taken");
    // Zero channels would make the frame size 0, and a zero rate would divide the resampling by
    // zero.
    if (channels == 0 || rate == 0) return fail("the WAV file has no channels or no rate");

    const size_t sampleBytes = bits / 8;
    const size_t frameBytes = sampleBytes * channels;
    // A trailing partial frame is dropped.
    const size_t frames = dataLength / frameBytes;
    if (frames == 0) return fail("the WAV file holds no samples");
    std::vector<double> mono(frames);
    for (size_t i = 0; i < frames; ++i) {
        double sum = 0;
        for (size_t c = 0; c < channels; ++c)
            sum += SampleValue(data + i * frameBytes + c * sampleBytes, format, bits);
        // Channels are averaged, so a full-scale left channel with a silent right gives 0.5.
        mono[i] = sum / channels;
    }

    std::vector<uint8_t> samples;
    if (rate == kEngineSampleRate) {
        samples.reserve(frames);
        for (double v : mono)
            samples.push_back(ToEngineSample(v));
        return samples;
    }
    // At least one sample comes out. A file at twice the engine rate with 1000 frames gives 500
    // samples, sample k taken from frame 2k.
    const uint64_t count = std::max<uint64_t>(1, uint64_t(frames) * kEngineSampleRate / rate);
    samples.reserve(size_t(count));
    for (uint64_t k = 0; k < count; ++k) {
        const double position = double(k) * rate / kEngineSampleRate;
        const size_t i = std::min(size_t(position), frames - 1);
        // At the last frame j equals i, so the final value is held instead of reading past the
        // end.
        const size_t j = std::min(i + 1, frames - 1);
        const double f = position - double(i);
        samples.push_back(ToEngineSample(mono[i] * (1 - f) + mono[j] * f));
    }
    return samples;
}

std::optional<std::vector<uint8_t>> SoundSamplesFromWavFile(const std::string& hostPath,
                                                            std::string* error) {
    std::ifstream in(hostPath, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot read " + hostPath;
        return std::nullopt;
    }
    // The whole file is read into memory before parsing.
    std::vector<uint8_t> file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::string why;
    auto samples = SoundSamplesFromWav(file, &why);
    if (!samples && error) *error = hostPath + ": " + why;
    return samples;
}

std::optional<std::vector<uint8_t>> SoundItemFromWav(const std::string& hostPath,
                                                     std::string* error) {
    auto samples = SoundSamplesFromWavFile(hostPath, error);
    if (!samples) return std::nullopt;
    auto zlib = MakeSoundItem(*samples, SoundForm::Zlib, error);
    auto raw = MakeSoundItem(*samples, SoundForm::Raw);
    // Raw wins ties and is used when zlib fails. Raw is asked without an error pointer, so a
    // refused raw form only makes zlib the answer.
    if (raw && (!zlib || raw->size() <= zlib->size())) return raw;
    return zlib;
}

}  // namespace lumen::tools
