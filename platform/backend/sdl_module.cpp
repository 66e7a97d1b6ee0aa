#include "platform/backend/sdl_module.h"

#include "platform/backend/host_module.h"

#ifndef LUMEN_SDL_MODULE
#define LUMEN_SDL_MODULE nullptr
#endif

namespace lumen::backend {

namespace {

constinit HostModule g_module("liblumen_sdl.so", LUMEN_SDL_MODULE, "the SDL backend");
SdlEntryPoints g_entries{};

}  // namespace

void RegisterSdlBackend(const SdlEntryPoints& entries) {
    g_entries = entries;
    g_module.NoteLoaded();
}

const SdlEntryPoints* SdlBackendEntries() {
    return g_module.Load() ? &g_entries : nullptr;
}

}  // namespace lumen::backend
