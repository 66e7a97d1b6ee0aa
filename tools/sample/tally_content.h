// The content of the Count Mill program's archives: Tally0.res (the engine's common items and the
// two modes' tunes 903 and 904) and Tally5.res (the counting machine's scene: its picture, hot
// spots, number pictures, keys, lever, owl, counted objects and their crates, the layout items
// ('IN#') and every sound, the numbers and the objects' names spoken one and several). Ids below
// are the scene's short ids (the archive holds them at 5000 + id).
#pragma once

#include <cstdint>
#include <string>

namespace lumen::tools::sample {

inline constexpr int kTallyScene = 5;
inline constexpr uint16_t kTallyBase = kTallyScene * 1000;

// Picture bases of kind k (0-4): the object's frames and the crates of the second and third
// range, each base + 0 to base + 6.
constexpr int16_t TallyObjectBase(int kind) {
    return int16_t(600 + 10 * kind);
}
constexpr int16_t TallyTensBase(int kind, int crates) {
    return int16_t((crates == 1 ? 650 : 700) + 10 * kind);
}

// Writes both archives; speak chooses espeak-ng for the spoken sounds (tunes otherwise). False
// with the reason in *error.
bool WriteTallyArchives(const std::string& archive0Path, const std::string& scenePath, bool speak,
                        std::string* error);

}  // namespace lumen::tools::sample
