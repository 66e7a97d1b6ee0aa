/*
 * Constructs the module from its two names, the value 5 and GlyphSceneTable.
 */
#include "activities/Glyph/glyph_module.h"

#include "activities/Glyph/glyph_scene.h"

CGlyphModule::CGlyphModule() : CActivityModule("Glyph", "Glyph Mill", 5, &GlyphSceneTable) {}
