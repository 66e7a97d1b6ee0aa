// Writing the card program's design table ('I##' item), laid out as the engine reads it
// (little-endian): 24 signed 16-bit byte offsets from the item's start, one per kind (1 to 3) and
// design (1 to 8) at index (kind - 1) x 8 + (design - 1), then the records they point at: a
// signed 16-bit count and that many signed 16-bit image ids.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lumen::tools {

// variants[i]: the picture ids of the design at index i; at most 24 designs (missing ones get an
// empty record). Nothing, with the reason in *error, when the table would not fit the 16-bit
// offsets.
std::optional<std::vector<uint8_t>> MakeDesignTableItem(
    const std::vector<std::vector<int16_t>>& variants, std::string* error = nullptr);

}  // namespace lumen::tools
