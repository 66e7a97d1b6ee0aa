#include "platform/win/fonts.h"

#include <sys/stat.h>

#include <map>
#include <mutex>
#include <string>

#include "platform/win/last_error.h"
#include "platform/win/windows_path.h"

namespace lumen::platform {
namespace {

std::mutex g_mutex;

// Added files by host path, so that two spellings of one file (letter case, "/" for "\") count
// together.
std::map<std::string, int>& Counts() {
    static std::map<std::string, int> counts;
    return counts;
}

bool HostPath(LPCSTR fileName, std::string& hostPath) {
    if (!fileName || !*fileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    return ResolveWindowsPath(fileName, hostPath);  // sets the last error when it fails
}

}  // namespace

int FontResourceCount(std::string_view fileName) {
    std::string name(fileName);
    std::string host;
    if (!HostPath(name.c_str(), host)) return 0;
    std::lock_guard lock(g_mutex);
    auto it = Counts().find(host);
    return it == Counts().end() ? 0 : it->second;
}

}  // namespace lumen::platform

int AddFontResource(LPCSTR fileName) {
    using namespace lumen::platform;
    std::string host;
    if (!HostPath(fileName, host)) return 0;
    struct stat st;
    if (::stat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return 0;
    }
    std::lock_guard lock(g_mutex);
    ++Counts()[host];
    return 1;
}

BOOL RemoveFontResource(LPCSTR fileName) {
    using namespace lumen::platform;
    std::string host;
    if (!HostPath(fileName, host)) return FALSE;
    std::lock_guard lock(g_mutex);
    auto it = Counts().find(host);
    if (it == Counts().end()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    if (--it->second == 0) Counts().erase(it);
    return TRUE;
}
