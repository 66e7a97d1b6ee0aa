/*
 * Constructs the Tales module from its names, 2 and TalesSceneTable.
 */
#include "activities/Tales/tales_module.h"

#include "activities/Tales/tales_scene.h"

CTalesModule::CTalesModule() : CActivityModule("Tales", "Tale Weaver", 2, &TalesSceneTable) {}
