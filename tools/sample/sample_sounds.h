// The sample installation's sounds, made at build time: spoken phrases through the espeak-ng
// program when it is installed (its WAV converted to the engine's 8-bit mono samples at
// 11025 Hz), short tunes of distinct notes in its place, and synthesised sound effects.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumen::tools::sample {

enum class Effect {
    Chime,    // a rising three-note chime
    Boing,    // a bouncing spring
    Swish,    // a soft rush of noise
    Blink,    // two quick high clicks
    Pop,      // a short falling blip
    Flap,     // three soft flutters
    Tap,      // four dry taps
    Ratchet,  // a run of clicks
    Whoosh,   // noise sweeping past
    Thud,     // a low bump
    Whistle,  // a long falling whistle
    Buzz,     // a wobbling buzz
    Rocket,   // a rising roar
    Sparkle,  // random high twinkles
    Bloop,    // a rising bubble
};

std::vector<uint8_t> EffectSamples(Effect effect);

// A short tune standing for a phrase when it cannot be spoken; different texts give different
// tunes.
std::vector<uint8_t> TuneSamples(std::string_view text);

// Whether the espeak-ng program can be run.
bool SpeechAvailable();

// The samples of every text, spoken by espeak-ng (several at a time) when speak is set; a text
// that cannot be spoken gets its tune. WAV files are written in scratchFolder and removed.
std::vector<std::vector<uint8_t>> SpeakAll(const std::vector<std::string>& texts, bool speak,
                                           const std::string& scratchFolder);

// The 'SND' item of the samples: raw, or zlib-compressed when that is smaller.
std::optional<std::vector<uint8_t>> SoundItemOf(const std::vector<uint8_t>& samples,
                                                std::string* error = nullptr);

}  // namespace lumen::tools::sample
