#include "activities/PalTile/paltile_module.h"

namespace {
// The activity's one scene; its callbacks come with the activity itself.
SceneTable g_paltileScene;
}  // namespace

CPalTileModule::CPalTileModule() : CActivityModule("PalTile", "Pal Tiles", 4, &g_paltileScene) {}
