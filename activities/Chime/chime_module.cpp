#include "activities/Chime/chime_module.h"

namespace {
// The activity's one scene; its callbacks come with the activity itself.
SceneTable g_chimeScene;
}  // namespace

CChimeModule::CChimeModule() : CActivityModule("Chime", "Chime Verse", 3, &g_chimeScene) {}
