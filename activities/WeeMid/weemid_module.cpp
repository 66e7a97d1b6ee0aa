/*
 * Registers the Wee Tween and Grand activity with its scene callback table.
 */
#include "activities/WeeMid/weemid_module.h"

#include "activities/WeeMid/weemid_scene.h"

CWeeMidModule::CWeeMidModule()
    : CActivityModule("WeeMid", "Wee Tween and Grand", 3, &WeeMidSceneTable) {}
