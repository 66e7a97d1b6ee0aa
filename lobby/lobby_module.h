// The lobby's module object. The menu's own runtime comes with the lobby; until then the lobby
// answers the engine's interface as the activities do, with its own key, title and scene.
#pragma once

#include "engine/core/activity_module.h"

class CLobbyModule : public CActivityModule {
public:
    CLobbyModule();
};
