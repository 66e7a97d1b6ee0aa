#include "activities/WeeMid/weemid_module.h"

namespace {
// The activity's one scene; its callbacks come with the activity itself.
SceneTable g_weemidScene;
}  // namespace

CWeeMidModule::CWeeMidModule()
    : CActivityModule("WeeMid", "Wee Tween and Grand", 3, &g_weemidScene) {}
