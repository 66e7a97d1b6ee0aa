// The content of the Pal Tiles program's archives: PalTile0.res (the engine's common items) and
// PalTile4.res (the card scene): the scene's picture and hot spots, the design table and the
// card pictures of every kind, design and variant, the stickers, the greeting lists and every
// sound, each word of a greeting its own spoken sound. Ids below are the scene's short ids (the
// archive holds them at 4000 + id).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lumen::tools::sample {

inline constexpr int kPalTileScene = 4;
inline constexpr uint16_t kPalTileBase = kPalTileScene * 1000;
inline constexpr int kPalTileVariants = 3;

// The picture id of a design's variant (kind 1-3, design 1-8, variant 0-2).
constexpr int16_t PalTileVariantImage(int kind, int design, int variant) {
    return int16_t(100 + (kind - 1) * 24 + (design - 1) * kPalTileVariants + variant);
}

// The string list of the kind: 1 and 2 the greeting's lines ("^0" for the design's name), 3 the
// kind's title, 4-11 the designs' names.
std::vector<std::string> PalTileStrings(int kind);

// Writes both archives; speak chooses espeak-ng for the spoken sounds (tunes otherwise). False
// with the reason in *error.
bool WritePalTileArchives(const std::string& archive0Path, const std::string& scenePath, bool speak,
                          std::string* error);

}  // namespace lumen::tools::sample
