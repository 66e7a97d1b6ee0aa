// The content of the Critter Kit program's archives: Critter0.res (archive 0: the engine's common
// items and the game's start and end words) and Critter2.res (the scene). The tables below name
// every item by its id, so that each is easy to find; scene ids are the scene's short ids (the
// archive holds them at 2000 + id).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tools/sample/canvas.h"
#include "tools/sample/sample_sounds.h"

namespace lumen::tools::sample {

inline constexpr int kCritterScene = 2;
inline constexpr uint16_t kCritterBase = kCritterScene * 1000;

struct PictureEntry {
    uint16_t id;
    std::string what;
    std::function<Canvas()> draw;
};

// A sound is spoken (text), an effect (text describes it) or a recorded-file item (file).
struct SoundEntry {
    uint16_t id;
    std::string text;
    std::optional<Effect> effect;
    std::string file;
};

struct SpotEntry {
    uint16_t id;
    int16_t left, top, right, bottom;  // scene coordinates
    std::string what;
};

std::vector<PictureEntry> CritterPictures();
std::vector<SoundEntry> CritterSceneSounds();
std::vector<SoundEntry> CritterArchive0Sounds();
std::vector<SpotEntry> CritterSpots();

// Writes both archives; speak chooses espeak-ng for the spoken sounds (tunes otherwise). False
// with the reason in *error.
bool WriteCritterArchives(const std::string& archive0Path, const std::string& scenePath, bool speak,
                          std::string* error);

// Writes an archive 0 holding only the engine's common items.
bool WriteCommonArchive0(const std::string& path, std::string* error);

}  // namespace lumen::tools::sample
