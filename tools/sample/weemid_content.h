// The sample archives of Wee Tween and Grand: archive 0 with the engine's common items and the
// two mode sounds, and the scene's archive with its pictures, hot spot, preload lists and every
// spoken sound.
#pragma once

#include <string>

namespace lumen::tools::sample {

// Writes both archives; false with the reason in *error. Without speech each phrase is a tune.
bool WriteWeeMidArchives(const std::string& archive0Path, const std::string& scenePath, bool speak,
                         std::string* error);

}  // namespace lumen::tools::sample
