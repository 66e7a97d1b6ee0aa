#include "platform/backend/backend.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "platform/backend/headless/headless_backend.h"
#include "platform/backend/host_settings.h"
#include "platform/backend/sdl_module.h"

namespace lumen::backend {

namespace {

// Nobody chose a backend and no display opened: a person who started the suite would otherwise
// see nothing at all happen. Said once for the suite: the programs this one starts inherit the
// choice, as if it had been asked for.
void SayNoDisplay() {
    std::fprintf(stderr,
                 "lumen: no display was found, so the suite runs without a window.\n"
                 "lumen: LUMEN_BACKEND=sdl or LUMEN_BACKEND=headless chooses how it runs.\n");
    ::setenv("LUMEN_BACKEND", "headless", 1);
}

std::unique_ptr<Backend> MakeChosenBackend() {
    const platform::HostSettings& settings = platform::Settings();
    if (settings.backend == platform::BackendKind::Sdl) {
        const SdlEntryPoints* entries = SdlBackendEntries();
        if (entries) {
            if (std::unique_ptr<Backend> sdl = entries->makeBackend()) return sdl;
        } else if (settings.backendNamed) {
            // The backend, when there is one, has said why in a line of its own.
            std::fprintf(stderr, "lumen: no SDL display; running headless\n");
        }
    }
    if (!settings.backendNamed) SayNoDisplay();
    return MakeHeadlessBackend();
}

std::mutex g_mutex;
// Never destroyed at exit: timer and socket threads may still wake it while the process ends.
Backend* g_backend = nullptr;

}  // namespace

Backend& CurrentBackend() {
    std::lock_guard lock(g_mutex);
    if (!g_backend) g_backend = MakeChosenBackend().release();
    return *g_backend;
}

void SetBackendForTest(std::unique_ptr<Backend> backend) {
    std::lock_guard lock(g_mutex);
    delete g_backend;
    g_backend = backend.release();
}

}  // namespace lumen::backend
