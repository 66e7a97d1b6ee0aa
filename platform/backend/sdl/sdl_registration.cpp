// Hands the platform the backend's entry points when this code is loaded: when the platform
// opens the module, or at start-up in a program that links the backend in.
#include "platform/backend/sdl/sdl_backend.h"
#include "platform/backend/sdl/sdl_display.h"
#include "platform/backend/sdl_module.h"

namespace lumen::backend {
namespace {

[[maybe_unused]] const bool g_registered = [] {
    RegisterSdlBackend({&MakeSdlBackend, &RealDesktopSize});
    return true;
}();

}  // namespace
}  // namespace lumen::backend
