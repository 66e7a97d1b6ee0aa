/*
 * Turns a sentence into the engine's samples plus the time each word starts, either by running
 * espeak-ng synchronously or by chaining one short tune per word. SpeakWithWordTimes points a
 * file-wide pointer at a local collection for the length of one espeak_Synth call. The callback
 * Collect fills that collection with 16-bit audio and word-event positions. The result is wrapped
 * as a WAV image and passed to SoundSamplesFromWav. SpeakOrTune falls back to TunedSentence
 * whenever speaking is off or fails.
 */
#include "tools/sample/spoken_sentence.h"

#include <espeak-ng/speak_lib.h>

#include <sstream>

#include "tools/archive/wav_conversion.h"
#include "tools/sample/sample_sounds.h"

namespace lumen::tools::sample {

namespace {

// Everything Collect gathers during one espeak_Synth call: the raw 16-bit samples and the
// audio_position of each word event, in the order the library reports them.
struct Collected {
    std::vector<int16_t> pcm;
    std::vector<int32_t> wordStartMs;
};

// What the synthesis under way collects (the library calls back on the calling thread, and the
// generator speaks one sentence at a time).
Collected* g_collecting = nullptr;

int Collect(short* wav, int count, espeak_EVENT* events) {
    // With no collection under way it returns 1, which asks espeak-ng to abort the synthesis, so a
    // call outside SpeakWithWordTimes writes nothing.
    if (!g_collecting) return 1;
    if (wav && count > 0) g_collecting->pcm.insert(g_collecting->pcm.end(), wav, wav + count);
    // Walks the event array up to its terminator and keeps only word events; their audio_position
    // is in milliseconds from the start of the output.
    for (espeak_EVENT* e = events; e && e->type != espeakEVENT_LIST_TERMINATED; ++e)
        if (e->type == espeakEVENT_WORD) g_collecting->wordStartMs.push_back(e->audio_position);
    return 0;
}

// Writes value low byte first; for example, value 0x1234 with bytes 2 appends 0x34 and then 0x12.
void Put(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

// A 16-bit mono WAV file of the samples, for the one converter to the engine's samples.
std::vector<uint8_t> WavOf(const std::vector<int16_t>& pcm, uint32_t rate) {
    std::vector<uint8_t> file = {'R', 'I', 'F', 'F'};
    // Data size in bytes, two per sample; for example, 1000 samples give 2000.
    const uint32_t data = uint32_t(pcm.size() * 2);
    // The RIFF size counts everything after its own 8 bytes: the 36 header bytes that follow plus
    // the data.
    Put(file, 36 + data, 4);
    for (char c : std::string("WAVEfmt "))
        file.push_back(uint8_t(c));
    Put(file, 16, 4);
    Put(file, 1, 2);  // PCM
    Put(file, 1, 2);  // mono
    Put(file, rate, 4);
    // Byte rate for one 16-bit channel is twice the sample rate, for example 22050 Hz gives 44100;
    // block align 2 and 16 bits follow.
    Put(file, rate * 2, 4);
    Put(file, 2, 2);
    Put(file, 16, 2);
    for (char c : std::string("data"))
        file.push_back(uint8_t(c));
    Put(file, data, 4);
    for (int16_t sample : pcm)
        Put(file, uint16_t(sample), 2);
    return file;
}

}  // namespace

std::optional<SpokenSentence> SpeakWithWordTimes(const std::string& text, std::string* error) {
    // The library starts once per process: started again after its end it no longer finishes a
    // synthesis. In synchronous mode a synthesis is done when espeak_Synth returns.
    static const int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, 0);
    // Because rate is a function-local static, a failed start is remembered and every later call
    // in the process returns nothing with this message.
    if (rate <= 0) {
        if (error) *error = "espeak-ng could not start";
        return std::nullopt;
    }
    // The callback is installed on every call, before the collection pointer is set.
    espeak_SetSynthCallback(Collect);
    Collected collected;
    // Cleared again right after synthesis, so the pointer never outlives the local collection; a
    // later callback then only gets 1 back.
    g_collecting = &collected;
    // The && chain stops at the first failing step; the byte count passed to espeak_Synth includes
    // the terminating NUL.
    const bool spoken = espeak_SetVoiceByName("en-us") == EE_OK &&
                        espeak_SetParameter(espeakRATE, 140, 0) == EE_OK &&
                        espeak_SetParameter(espeakPITCH, 65, 0) == EE_OK &&
                        espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0,
                                     espeakCHARS_AUTO, nullptr, nullptr) == EE_OK;
    g_collecting = nullptr;
    // Success from the library is not enough: no audio or no word event also counts as failure,
    // since callers need at least one word time.
    if (!spoken || collected.pcm.empty() || collected.wordStartMs.empty()) {
        if (error) *error = "espeak-ng could not speak \"" + text + "\"";
        return std::nullopt;
    }
    auto samples = SoundSamplesFromWav(WavOf(collected.pcm, uint32_t(rate)), error);
    if (!samples) return std::nullopt;
    SpokenSentence sentence;
    sentence.samples = std::move(*samples);
    sentence.wordStartMs = std::move(collected.wordStartMs);
    // Length from the 16-bit sample count at the library's rate, truncated; 22050 samples at 22050
    // Hz give 1000 ms. Word times stay in the library's milliseconds, which do not depend on the
    // rate.
    sentence.lengthMs = int32_t(collected.pcm.size() * 1000 / size_t(rate));
    return sentence;
}

// Each word starts at the byte count so far converted to milliseconds; at a rate of 11025, a first
// tune of 2205 bytes puts the second word at 200 ms. Empty text gives no words, no samples and
// length 0.
SpokenSentence TunedSentence(const std::string& text) {
    SpokenSentence sentence;
    std::istringstream words(text);
    std::string word;
    while (words >> word) {
        sentence.wordStartMs.push_back(int32_t(sentence.samples.size() * 1000 / kEngineSampleRate));
        const std::vector<uint8_t> tune = TuneSamples(word);
        sentence.samples.insert(sentence.samples.end(), tune.begin(), tune.end());
    }
    sentence.lengthMs = int32_t(sentence.samples.size() * 1000 / kEngineSampleRate);
    return sentence;
}

// The appended blank flushes the last word. Only ' ' separates words, and runs of blanks give no
// empty words; '.' and ',' are dropped anywhere, so "Pitter patter, pitter." gives Pitter, patter,
// pitter.
std::vector<std::string> SpokenWords(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (char ch : text + " ") {
        if (ch == ' ') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else if (ch != '.' && ch != ',') {
            word += ch;
        }
    }
    return words;
}

// The reason for a failed synthesis is dropped here; the caller only ever sees tunes instead.
SpokenSentence SpeakOrTune(const std::string& text, bool speak) {
    if (speak)
        if (auto sentence = SpeakWithWordTimes(text)) return std::move(*sentence);
    return TunedSentence(text);
}

}  // namespace lumen::tools::sample
