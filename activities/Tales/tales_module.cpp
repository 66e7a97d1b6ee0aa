#include "activities/Tales/tales_module.h"

namespace {
// The activity's one scene; its callbacks come with the activity itself.
SceneTable g_talesScene;
}  // namespace

CTalesModule::CTalesModule() : CActivityModule("Tales", "Tale Weaver", 2, &g_talesScene) {}
