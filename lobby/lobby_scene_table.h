// The engine's callbacks for the lobby's one scene: they build the menu's runtime when the scene
// is entered and hand clicks, keys, ticks and animation signals to the current scene node.
#pragma once

#include "engine/core/scene_table.h"

// Fills the table with the menu's callbacks.
void InstallLobbySceneTable(SceneTable* table);
// The program's first start of the menu is still to come (the opening may play).
bool IsFirstMenuStart();
