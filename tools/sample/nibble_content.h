// The content of the Nibble Nook program's archives: Nibble0.res (the engine's common items and
// the two mode-change remarks, which the scene takes from archive 0) and Nibble8.res (the scene):
// the page and its hot spots, the shape pieces, the guide looking every way, blinking and
// talking, the dancing sidekicks, the buttons, the preload lists and every sound, each spoken.
// Ids below are the scene's short ids (the archive holds them at 8000 + id).
#pragma once

#include <cstdint>
#include <string>

namespace lumen::tools::sample {

inline constexpr int kNibbleScene = 8;
inline constexpr uint16_t kNibbleBase = kNibbleScene * 1000;

// Writes both archives; speak chooses espeak-ng for the spoken sounds (tunes otherwise). False
// with the reason in *error.
bool WriteNibbleArchives(const std::string& archive0Path, const std::string& scenePath, bool speak,
                         std::string* error);

}  // namespace lumen::tools::sample
