// The content of the lobby's archives, Lobby0.res (the engine's common items) and Lobby1.res (the
// menu: its backgrounds, banner and sun, Pippin and Tasker, the exit button in both forms, the
// opening's scripts, the greeting chime and the characters' spoken cues with their timing lists),
// and of each activity's descriptor archive <Key>1.res: the card the menu shows for it, where,
// and the two sounds a click on it plays.
#pragma once

#include <string>

namespace lumen::tools::sample {

bool WriteLobbyArchives(const std::string& archive0Path, const std::string& scenePath, bool speak,
                        std::string* error);

// key is an activity's module key ("Critter", "Tales", ...); false for a key the menu does not
// know.
bool WriteMenuItemArchive(const std::string& key, const std::string& path, bool speak,
                          std::string* error);

}  // namespace lumen::tools::sample
