// Converting indexed PNG pictures into image items for the archive builder: the picture's indexes
// become an 'SPR' item (index 0 is transparent in the engine), its palette a 'PAL' item. Only
// palette PNGs are taken, at any bit depth; their indexes are kept as they are.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/archive/image_items.h"

namespace lumen::tools {

// Nothing, with the reason in *error, for a file that cannot be read or is not an indexed PNG.
std::optional<IndexedPicture> ReadIndexedPng(const std::string& hostPath,
                                             std::string* error = nullptr);

// The 'SPR' item of the picture, in whichever form is smaller.
std::optional<std::vector<uint8_t>> SpriteItemFromPng(const std::string& hostPath,
                                                      std::string* error = nullptr);
// The 'PAL' item of the picture's palette.
std::optional<std::vector<uint8_t>> PaletteItemFromPng(const std::string& hostPath,
                                                       std::string* error = nullptr);

}  // namespace lumen::tools
