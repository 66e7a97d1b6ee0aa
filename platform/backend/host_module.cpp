#include "platform/backend/host_module.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/backend/program_name.h"

namespace lumen::backend {

namespace {

bool IsFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

void HostModule::NoteLoaded() {
    std::lock_guard lock(m_mutex);
    m_loaded = true;
}

bool HostModule::Load() {
    {
        std::lock_guard lock(m_mutex);
        if (m_loaded || m_tried) return m_loaded;
        m_tried = true;
    }
    // Opening runs the module's NoteLoaded: the lock is not held meanwhile.
    std::vector<std::string> paths;
    if (std::string folder = ProgramFolder(); !folder.empty())
        paths.push_back(folder + "/" + m_file);
    if (m_builtPath) paths.emplace_back(m_builtPath);
    std::string why = std::string(m_file) + " was not found";
    for (const std::string& path : paths) {
        if (!IsFile(path)) continue;
        // Now, not lazily: a missing symbol shows here rather than mid-run. Never closed.
        if (::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
            why = path + " is not one of the suite's modules";  // it did not register
        } else {
            const char* error = ::dlerror();
            why = error ? error : path + " could not be opened";
        }
        break;
    }
    std::lock_guard lock(m_mutex);
    if (!m_loaded) std::fprintf(stderr, "lumen: %s could not be loaded: %s\n", m_what, why.c_str());
    return m_loaded;
}

}  // namespace lumen::backend

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer's tracking of the thread-local blocks of libraries opened at run time (ALSA's
// and systemd's, under SDL) misreads them with this C library, and the leak check at exit then
// crashes. Those blocks are heap blocks that the leak check scans anyway.
extern "C" const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}
#endif
