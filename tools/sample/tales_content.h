// The content of the Tale Weaver program's archives: Tales0.res (the engine's common items) and
// Tales2.res (the scene: pages, characters, places, events, options, the story items ('SAN'),
// the string lists of the sentences ('IST'), every sound, and a timing list ('CUE') for each
// sentence, spoken by libespeak-ng with the moments its word events give).
#pragma once

#include <string>
#include <vector>

namespace lumen::tools::sample {

// The sentence of page p (1-4) for the character c, with choice (place, event or option value;
// 0 none), as it is shown; spoken, a blank becomes a word.
std::string TalesSentence(int page, int c, int choice, bool spoken);

bool WriteTalesArchives(const std::string& archive0Path, const std::string& scenePath, bool speak,
                        std::string* error);

}  // namespace lumen::tools::sample
