/*
 * Synthesises the sample sounds as 8-bit samples. A Track collects signal values from glides and
 * rests, and Samples turns them into bytes. EffectSamples scripts each effect, and TuneSamples
 * picks a few notes from a hash of the text. SpeakAll runs espeak-ng once per text on a small pool
 * of threads, with the tune as fallback. SoundItemOf keeps the smaller of the raw and zlib items.
 */
#include "tools/sample/sample_sounds.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <thread>

#include "tools/archive/sound_items.h"
#include "tools/archive/wav_conversion.h"

namespace lumen::tools::sample {

namespace {

// Every duration in seconds becomes a sample count at this rate, truncated.
constexpr double kRate = kEngineSampleRate;

// A deterministic noise source, so that the archives come out the same on every build.
class Noise {
public:
    // A zero seed is replaced by 1, because xorshift started at 0 stays 0.
    explicit Noise(uint32_t seed) : m_state(seed ? seed : 1) {}
    double Next() {  // -1..1
        // A 32-bit xorshift step (13, 17, 5); the state modulo 20001 is scaled to -1..1 in steps
        // of 0.0001.
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return double(m_state % 20001) / 10000.0 - 1.0;
    }

private:
    uint32_t m_state;
};

// Signal values in -1..1, collected and turned into samples at the end.
class Track {
public:
    // A tone gliding from one frequency to another, with a short attack and a decay to silence.
    void Glide(double seconds, double fromHz, double toHz, double level, double noise = 0,
               bool square = false) {
        const size_t count = size_t(seconds * kRate);
        double phase = 0;
        for (size_t i = 0; i < count; ++i) {
            const double t = double(i) / double(count);
            const double hz = fromHz + (toHz - fromHz) * t;
            // Phase is accumulated, not computed from t, so the frequency can glide without jumps
            // in the wave.
            phase += 2 * std::numbers::pi * hz / kRate;
            // The square wave is ±0.6 by the sine's sign. Noise then replaces that share of the
            // tone, so noise 0.9 leaves a tenth of it.
            double value = square ? (std::sin(phase) >= 0 ? 0.6 : -0.6) : std::sin(phase);
            value = value * (1 - noise) + m_noise.Next() * noise;
            // A linear 5 ms attack, and (1 - t) fades each glide linearly to near silence at its
            // end.
            const double attack = std::min(1.0, double(i) / (0.005 * kRate));
            m_signal.push_back(value * level * attack * (1 - t));
        }
    }
    void Rest(double seconds) { m_signal.insert(m_signal.end(), size_t(seconds * kRate), 0.0); }
    // Mixes a tone in at a time already written (extending the track when needed).
    void MixGlide(double at, double seconds, double fromHz, double toHz, double level) {
        // A separate Track is used so that the part can be added onto the samples already written.
        Track part;
        part.Glide(seconds, fromHz, toHz, level);
        // Overlapping parts add, and the track grows with zeros if the part runs past its end.
        // Sums beyond ±1 are clamped in Samples.
        const size_t start = size_t(at * kRate);
        if (m_signal.size() < start + part.m_signal.size())
            m_signal.resize(start + part.m_signal.size(), 0.0);
        for (size_t i = 0; i < part.m_signal.size(); ++i)
            m_signal[start + i] += part.m_signal[i];
    }
    std::vector<uint8_t> Samples() const {
        std::vector<uint8_t> samples;
        samples.reserve(m_signal.size() + 1);
        for (double value : m_signal)
            samples.push_back(uint8_t(std::lround(128 + 100 * std::clamp(value, -1.0, 1.0))));
        samples.push_back(128);
        return samples;
    }

private:
    std::vector<double> m_signal;
    Noise m_noise{12345};
};

uint32_t TextHash(std::string_view text) {
    // 32-bit FNV-1a: xor each byte, then multiply by the FNV prime.
    uint32_t hash = 2166136261u;
    for (char c : text)
        hash = (hash ^ uint8_t(c)) * 16777619u;
    return hash;
}

}  // namespace

std::vector<uint8_t> EffectSamples(Effect effect) {
    Track track;
    switch (effect) {
        case Effect::Chime:
            track.Glide(0.12, 660, 660, 0.7);
            track.Glide(0.12, 880, 880, 0.7);
            track.Glide(0.25, 1320, 1320, 0.7);
            break;
        case Effect::Boing:
            for (int i = 0; i < 4; ++i)
                track.Glide(0.1, 180 + 60 * i, 420 + 80 * i, 0.8 - 0.15 * i);
            break;
        case Effect::Swish:
            track.Glide(0.35, 900, 300, 0.6, 0.9);
            break;
        case Effect::Blink:
            track.Glide(0.03, 2200, 2200, 0.6);
            track.Rest(0.06);
            track.Glide(0.03, 2600, 2600, 0.6);
            break;
        case Effect::Pop:
            track.Glide(0.08, 900, 250, 0.9);
            break;
        case Effect::Flap:
            for (int i = 0; i < 3; ++i) {
                track.Glide(0.07, 300, 200, 0.6, 0.7);
                track.Rest(0.04);
            }
            break;
        case Effect::Tap:
            for (int i = 0; i < 4; ++i) {
                track.Glide(0.03, 500, 300, 0.8, 0.5);
                track.Rest(0.07);
            }
            break;
        case Effect::Ratchet:
            for (int i = 0; i < 10; ++i) {
                track.Glide(0.015, 1500, 1200, 0.7, 0.6, true);
                track.Rest(0.03);
            }
            break;
        case Effect::Whoosh:
            track.Glide(0.6, 200, 1200, 0.7, 0.95);
            break;
        case Effect::Thud:
            track.Glide(0.2, 120, 50, 1.0, 0.2);
            break;
        case Effect::Whistle:
            track.Glide(0.9, 2000, 500, 0.6);
            break;
        case Effect::Buzz:
            for (int i = 0; i < 6; ++i)
                track.Glide(0.1, i % 2 ? 180 : 220, i % 2 ? 220 : 180, 0.6, 0.1, true);
            break;
        case Effect::Rocket:
            track.Glide(1.0, 80, 600, 0.8, 0.8);
            break;
        case Effect::Sparkle: {
            // Twelve twinkles start 0.06 s apart and each lasts 0.12 s, so neighbours overlap.
            // Their own seeded Noise makes the pitches repeat from build to build: starts
            // 800..3200 Hz, ends 1300..3700 Hz.
            Noise pick(77);
            for (int i = 0; i < 12; ++i)
                track.MixGlide(0.06 * i, 0.12, 2000 + 1200 * pick.Next(), 2500 + 1200 * pick.Next(),
                               0.4);
            break;
        }
        case Effect::Bloop:
            track.Glide(0.15, 300, 900, 0.8);
            break;
    }
    return track.Samples();
}

std::vector<uint8_t> TuneSamples(std::string_view text) {
    // Notes of a pentatonic scale picked by the text, so that phrases stay apart by ear.
    static constexpr double kScale[] = {392, 440, 523, 587, 659, 784, 880, 1047};
    uint32_t hash = TextHash(text);
    Track track;
    // The hash is read in mixed radix: hash % 3 gives 2..4 notes, then each note takes the next
    // base-8 digit. For hash 100 that is 3 notes, then 33 gives 440, 4 gives 659 and 0 gives 392.
    const int notes = 2 + int(hash % 3);
    hash /= 3;
    for (int i = 0; i < notes; ++i) {
        track.Glide(0.11, kScale[hash % 8], kScale[hash % 8], 0.7);
        hash /= 8;
        track.Rest(0.02);
    }
    return track.Samples();
}

bool SpeechAvailable() {
    // The shell runs the program; exit status 0 counts as available.
    return std::system("espeak-ng --version >/dev/null 2>&1") == 0;
}

std::vector<std::vector<uint8_t>> SpeakAll(const std::vector<std::string>& texts, bool speak,
                                           const std::string& scratchFolder) {
    std::vector<std::vector<uint8_t>> result(texts.size());
    // Without speech no files or threads are used; every text gets its tune.
    if (!speak) {
        for (size_t i = 0; i < texts.size(); ++i)
            result[i] = TuneSamples(texts[i]);
        return result;
    }
    namespace fs = std::filesystem;
    std::error_code ignored;
    fs::create_directories(scratchFolder, ignored);
    // Each phrase is its own espeak-ng run; several run at once to keep the build short.
    std::atomic<size_t> next{0};
    // Each thread claims the next index by atomic increment, so every index is handled once and
    // each thread writes only its own result slot and its own index-named files.
    auto work = [&] {
        for (size_t i = next++; i < texts.size(); i = next++) {
            const std::string base =
                (fs::path(scratchFolder) / ("phrase" + std::to_string(i))).string();
            {
                std::ofstream text(base + ".txt", std::ios::trunc);
                text << texts[i] << '\n';
            }
            // The text goes through a file, not the command line; the paths are single-quoted for
            // the shell. The options are a US English voice, 140 words per minute and pitch 65.
            const std::string command = "espeak-ng -v en-us -s 140 -p 65 -f '" + base +
                                        ".txt' -w '" + base + ".wav' >/dev/null 2>&1";
            std::optional<std::vector<uint8_t>> samples;
            if (std::system(command.c_str()) == 0) samples = SoundSamplesFromWavFile(base + ".wav");
            // A failed run or a WAV that does not convert falls back to the text's tune.
            result[i] = samples ? std::move(*samples) : TuneSamples(texts[i]);
            fs::remove(base + ".txt", ignored);
            fs::remove(base + ".wav", ignored);
        }
    };
    // Between one and eight threads; a hardware_concurrency of 0 still gives one.
    const unsigned count = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    std::vector<std::thread> workers;
    for (unsigned i = 0; i < count; ++i)
        workers.emplace_back(work);
    for (std::thread& worker : workers)
        worker.join();
    // Removing a directory this way succeeds only when it is empty, and the error is ignored.
    fs::remove(scratchFolder, ignored);
    return result;
}

std::optional<std::vector<uint8_t>> SoundItemOf(const std::vector<uint8_t>& samples,
                                                std::string* error) {
    // Only the zlib attempt reports into *error. A tie goes to raw, and if raw fails the zlib
    // result is returned, which may also be empty.
    auto zlib = MakeSoundItem(samples, SoundForm::Zlib, error);
    auto raw = MakeSoundItem(samples, SoundForm::Raw);
    if (raw && (!zlib || raw->size() <= zlib->size())) return raw;
    return zlib;
}

}  // namespace lumen::tools::sample
