/*
 * Builds the Pal Tiles module around its name and scene table.
 */
#include "activities/PalTile/paltile_module.h"

#include "activities/PalTile/paltile_scene.h"

CPalTileModule::CPalTileModule() : CActivityModule("PalTile", "Pal Tiles", 4, &PalTileSceneTable) {}
