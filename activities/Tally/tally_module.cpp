/*
 * Registers the Count Mill activity and its scene callback table with the engine.
 */
#include "activities/Tally/tally_module.h"

#include "activities/Tally/tally_scene.h"

CTallyModule::CTallyModule() : CActivityModule("Tally", "Count Mill", 5, &TallySceneTable) {}
