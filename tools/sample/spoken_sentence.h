// A sentence spoken through the libespeak-ng library, with the moment each word starts taken
// from the synthesiser's own word events, so that timing lists ('CUE' items) match the speech.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lumen::tools::sample {

struct SpokenSentence {
    std::vector<uint8_t> samples;      // the engine's 8-bit mono samples at 11025 Hz
    std::vector<int32_t> wordStartMs;  // one per word, from the start of the samples
    int32_t lengthMs = 0;
};

// The sentence in the voice of the sample sounds. Nothing, with the reason in *error, when the
// library or its voice data cannot be used.
std::optional<SpokenSentence> SpeakWithWordTimes(const std::string& text,
                                                 std::string* error = nullptr);

// A stand-in when speech cannot be had: one short tune per word (words split at blanks), each
// word starting where the tune before it ended.
SpokenSentence TunedSentence(const std::string& text);

// The words of a text as they are said one by one: split at blanks, without full stops and
// commas.
std::vector<std::string> SpokenWords(const std::string& text);

// The sentence spoken when speak is set and the library can speak it, else its tunes.
SpokenSentence SpeakOrTune(const std::string& text, bool speak);

}  // namespace lumen::tools::sample
