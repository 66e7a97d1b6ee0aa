/*
 * Builds the Chime activity module around the scene's callback table.
 */
#include "activities/Chime/chime_module.h"

#include "activities/Chime/chime_scene.h"

CChimeModule::CChimeModule() : CActivityModule("Chime", "Chime Verse", 3, &ChimeSceneTable) {}
