/*
 * Forwards screen-copy calls to the engine core, doing nothing without an engine.
 */
#include "engine/ext/screen_copy.h"

#include "engine/core/engine_core.h"

void SaveScreenCopy() {
    if (g_engine) g_engine->SaveScreenCopy();
}

void FreeScreenCopy() {
    if (g_engine) g_engine->FreeDissolveSurface();
}
