// The content of the Glyph Mill program's archives: Glyph0.res (the engine's common items) and
// Glyph5.res (the letter machine's scene): the scene's pictures and hot spots, the letter pairs
// and every letter's word, a word picture and a word show for every letter, the talking face, the
// option pictures and every sound, each letter's name and each word of its word spoken. Ids below
// are the scene's short ids (the archive holds them at 5000 + id).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lumen::tools::sample {

inline constexpr int kGlyphScene = 5;
inline constexpr uint16_t kGlyphBase = kGlyphScene * 1000;

// The word of each letter (string list 0, entry letter + 1).
std::vector<std::string> GlyphWords();

// Writes both archives; speak chooses espeak-ng for the spoken sounds (tunes otherwise). False
// with the reason in *error.
bool WriteGlyphArchives(const std::string& archive0Path, const std::string& scenePath, bool speak,
                        std::string* error);

}  // namespace lumen::tools::sample
