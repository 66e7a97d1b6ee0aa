#include "activities/Critter/critter_module.h"

namespace {
// The activity's one scene; its callbacks come with the activity itself.
SceneTable g_critterScene;
}  // namespace

CCritterModule::CCritterModule() : CActivityModule("Critter", "Critter Kit", 2, &g_critterScene) {}
