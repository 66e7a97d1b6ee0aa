#include "platform/backend/backend.h"

#include <cstdio>
#include <mutex>

#include "platform/backend/headless/headless_backend.h"
#include "platform/backend/host_settings.h"
#include "platform/backend/sdl/sdl_backend.h"

namespace lumen::backend {

namespace {

std::unique_ptr<Backend> MakeChosenBackend() {
    if (platform::Settings().backend == platform::BackendKind::Sdl) {
        if (std::unique_ptr<Backend> sdl = MakeSdlBackend()) return sdl;
        std::fprintf(stderr, "lumen: no SDL display; running headless\n");
    }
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
