// The scene archive of the spoken-text probe program: a sentence to be read aloud with its words
// lit, and a longer one that a talking face narrates, both spoken with their timing lists made
// from the synthesiser's word events; the string list holding both texts; the face's pictures.
#pragma once

#include <cstdint>
#include <string>

namespace lumen::tools::sample {

inline constexpr uint16_t kSpokenBase = 2000;
// Items of the archive, as scene-local ids (the archive holds them at 2000 + id).
inline constexpr uint16_t kSpokenTexts = 1;  // 'IST': 1 the sentence, 2 the narration
inline constexpr uint16_t kSpokenSentence =
    10;  // 'SND' and its 'CUE': a cue per word after the first
inline constexpr uint16_t kSpokenNarration =
    11;                                      // 'SND' and its 'CUE': a picture per word, then rest
inline constexpr uint16_t kFaceAtRest = 20;  // 'SPR' 20-22: the face, mouth shut, open, round
inline constexpr int kFaceSize = 80;

inline constexpr const char* kSentenceText = "Pippin reads a story to Tasker";
inline constexpr const char* kNarrationText =
    "Hello there I am Tasker and I like to talk about the garden and the little birds all day "
    "long";

// Writes the archive; false with the reason in *error. Without speech (or when the synthesiser
// fails) each word is a short tune.
bool WriteSpokenArchive(const std::string& path, bool speak, std::string* error);

}  // namespace lumen::tools::sample
