// Writing the counting machine's layout items ('IN#'), laid out as the activity reads them
// (little-endian signed 16-bit fields, each item led by an unused zero field):
//   a row item: x and y of each of the row's ten object positions;
//   the kinds item: per object kind, its object picture base and its tens picture bases for the
//   second and third range.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lumen::tools {

struct CountPosition {
    int16_t x = 0, y = 0;
};
struct CountKind {
    int16_t object = 0, tensSecond = 0, tensThird = 0;
};

// Nothing, with the reason in *error, unless there are exactly ten positions.
std::optional<std::vector<uint8_t>> MakeCountRowItem(const std::vector<CountPosition>& positions,
                                                     std::string* error = nullptr);
// Nothing, with the reason in *error, unless there are exactly five kinds.
std::optional<std::vector<uint8_t>> MakeCountKindsItem(const std::vector<CountKind>& kinds,
                                                       std::string* error = nullptr);

}  // namespace lumen::tools
