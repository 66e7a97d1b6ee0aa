#include "activities/Glyph/glyph_module.h"

namespace {
// The activity's one scene; its callbacks come with the activity itself.
SceneTable g_glyphScene;
}  // namespace

CGlyphModule::CGlyphModule() : CActivityModule("Glyph", "Glyph Mill", 5, &g_glyphScene) {}
