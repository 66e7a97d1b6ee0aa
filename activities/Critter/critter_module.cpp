/*
 * Module object that ties the Critter Kit activity to the scene table of its handlers.
 */
#include "activities/Critter/critter_module.h"

#include "activities/Critter/critter_scene.h"

CCritterModule::CCritterModule()
    : CActivityModule("Critter", "Critter Kit", 2, &CritterSceneTable) {}
