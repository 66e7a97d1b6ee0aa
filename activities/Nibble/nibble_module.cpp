#include "activities/Nibble/nibble_module.h"

namespace {
// The activity's one scene; its callbacks come with the activity itself.
SceneTable g_nibbleScene;
}  // namespace

CNibbleModule::CNibbleModule() : CActivityModule("Nibble", "Nibble Nook", 8, &g_nibbleScene) {}
