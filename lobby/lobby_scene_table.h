// The engine's callbacks for the lobby's one scene: they build the menu's runtime when the scene
// is entered and hand clicks, keys, ticks and animation signals to the current scene node.
#pragma once

#include "engine/core/scene_table.h"

// Fills the table with the menu's callbacks.
void InstallLobbySceneTable(SceneTable* table);
// The program's first start of the menu is still to come (the opening may play).
bool IsFirstMenuStart();
// Whether the menu's tick would find nothing to do: it does not tick (not ready, or busy), or
// the pointer rests where the last tracking saw it and no timed event is scheduled.
bool LobbyTickAtRest();
