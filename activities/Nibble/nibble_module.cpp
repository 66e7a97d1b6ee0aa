/*
 * Builds the module object that gives the engine Nibble Nook's scene table.
 */
#include "activities/Nibble/nibble_module.h"

#include "activities/Nibble/nibble_scene.h"

CNibbleModule::CNibbleModule() : CActivityModule("Nibble", "Nibble Nook", 8, &NibbleSceneTable) {}
