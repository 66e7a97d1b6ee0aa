#include "platform/backend/sdl_module.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "platform/backend/program_name.h"

namespace lumen::backend {

namespace {

constexpr const char* kModuleFile = "liblumen_sdl.so";

std::mutex g_mutex;
SdlEntryPoints g_entries{};
bool g_registered = false;
bool g_tried = false;

// Beside the program first, as an installation lays it out; then where this build made it, for
// a program copied elsewhere (tests run copies in temporary folders).
std::vector<std::string> ModulePaths() {
    std::vector<std::string> paths;
    if (std::string folder = ProgramFolder(); !folder.empty())
        paths.push_back(folder + "/" + kModuleFile);
#ifdef LUMEN_SDL_MODULE
    paths.emplace_back(LUMEN_SDL_MODULE);
#endif
    return paths;
}

bool Exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Opening runs the module's registration, which takes g_mutex: called without it held.
void OpenModule() {
    std::string why = std::string(kModuleFile) + " was not found";
    for (const std::string& path : ModulePaths()) {
        if (!Exists(path)) continue;
        // Now, not lazily: a missing symbol is found here rather than mid-run. Never closed.
        if (::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) return;
        const char* error = ::dlerror();
        why = error ? error : path + " could not be opened";
        break;
    }
    std::fprintf(stderr, "lumen: the SDL backend could not be loaded: %s\n", why.c_str());
}

}  // namespace

void RegisterSdlBackend(const SdlEntryPoints& entries) {
    std::lock_guard lock(g_mutex);
    g_entries = entries;
    g_registered = true;
}

const SdlEntryPoints* SdlBackendEntries() {
    {
        std::lock_guard lock(g_mutex);
        if (g_registered) return &g_entries;
        if (g_tried) return nullptr;
        g_tried = true;
    }
    OpenModule();
    std::lock_guard lock(g_mutex);
    return g_registered ? &g_entries : nullptr;
}

}  // namespace lumen::backend
