#include "lobby/lobby_module.h"

namespace {
SceneTable g_menuScene;
}  // namespace

CLobbyModule::CLobbyModule() : CActivityModule("Lobby", "Main Menu", 1, &g_menuScene) {}
