#include "platform/backend/program_name.h"

#include <unistd.h>
#include <climits>
#include <mutex>
#include <string_view>

namespace lumen::backend {

std::string ProgramFile() {
    char path[PATH_MAX];
    ssize_t length = ::readlink("/proc/self/exe", path, sizeof path);
    if (length <= 0) return {};
    std::string_view file(path, size_t(length));
    // A program whose file was replaced while it runs (a rebuild) still has its name.
    constexpr std::string_view kDeleted = " (deleted)";
    if (file.ends_with(kDeleted)) file.remove_suffix(kDeleted.size());
    return std::string(file);
}

namespace {

std::string FromHost() {
    const std::string path = ProgramFile();
    std::string_view file = path;
    if (size_t slash = file.rfind('/'); slash != std::string_view::npos)
        file.remove_prefix(slash + 1);
    return file.empty() ? std::string("lumen") : std::string(file);
}

std::mutex g_mutex;
// State made on first use: the programs' static module objects reach it before this file's
// own static objects would exist.
std::string& TheName() {
    static std::string* value = new std::string();
    return *value;
}  // empty until first use

}  // namespace

std::string ProgramName() {
    std::lock_guard lock(g_mutex);
    if (TheName().empty()) TheName() = FromHost();
    return TheName();
}

std::string ProgramFolder() {
    std::string file = ProgramFile();
    const size_t slash = file.rfind('/');
    return slash == std::string::npos ? std::string() : file.substr(0, slash);
}

void SetProgramNameForTest(const std::string& name) {
    std::lock_guard lock(g_mutex);
    TheName() = name;
}

}  // namespace lumen::backend
