#include "activities/Tally/tally_module.h"

namespace {
// The activity's one scene; its callbacks come with the activity itself.
SceneTable g_tallyScene;
}  // namespace

CTallyModule::CTallyModule() : CActivityModule("Tally", "Count Mill", 5, &g_tallyScene) {}
