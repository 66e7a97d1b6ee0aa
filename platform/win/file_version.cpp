#include "platform/win/file_version.h"

#include <strings.h>

#include <cstring>
#include <mutex>
#include <string>

#include "platform/win/last_error.h"
#include "platform/win/process.h"

namespace {

// A block is this tag, then the file version string and its terminating zero.
constexpr char kTag[4] = {'L', 'V', 'E', 'R'};
constexpr const char* kFileVersionValue = "\\StringFileInfo\\040904b0\\FileVersion";

// Made on first use: module objects declare the version during static initialisation.
struct Declared {
    std::mutex mutex;
    std::string version;
};
Declared& TheDeclared() {
    static Declared declared;
    return declared;
}

// The name without a final ".exe": a program may be named with or without it.
std::string WithoutExe(std::string name) {
    if (name.size() >= 4 && ::strcasecmp(name.c_str() + name.size() - 4, ".exe") == 0)
        name.resize(name.size() - 4);
    return name;
}

// The version of the file, or empty when it has none.
std::string VersionOf(LPCSTR fileName) {
    if (!fileName) return {};
    char own[MAX_PATH] = {};
    if (GetModuleFileName(nullptr, own, MAX_PATH) == 0) return {};
    if (::strcasecmp(WithoutExe(fileName).c_str(), WithoutExe(own).c_str()) != 0) return {};
    Declared& d = TheDeclared();
    std::lock_guard lock(d.mutex);
    return d.version;
}

}  // namespace

DWORD GetFileVersionInfoSize(LPCSTR fileName, DWORD* handle) {
    if (handle) *handle = 0;
    const std::string version = VersionOf(fileName);
    if (version.empty()) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return 0;
    }
    return DWORD(sizeof kTag + version.size() + 1);
}

BOOL GetFileVersionInfo(LPCSTR fileName, DWORD, DWORD size, LPVOID data) {
    const std::string version = VersionOf(fileName);
    if (version.empty()) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return FALSE;
    }
    const size_t needed = sizeof kTag + version.size() + 1;
    if (!data || size < needed) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    char* out = static_cast<char*>(data);
    std::memcpy(out, kTag, sizeof kTag);
    std::memcpy(out + sizeof kTag, version.c_str(), version.size() + 1);
    return TRUE;
}

BOOL VerQueryValue(LPCVOID block, LPCSTR subBlock, LPVOID* buffer, UINT* length) {
    if (!block || !subBlock || !buffer || !length) return FALSE;
    const char* in = static_cast<const char*>(block);
    if (std::memcmp(in, kTag, sizeof kTag) != 0) return FALSE;
    if (::strcasecmp(subBlock, kFileVersionValue) != 0) return FALSE;
    const char* text = in + sizeof kTag;
    *buffer = const_cast<char*>(text);
    *length = UINT(std::strlen(text) + 1);
    return TRUE;
}

namespace lumen::platform {

void SetProgramFileVersion(const char* version) {
    Declared& d = TheDeclared();
    std::lock_guard lock(d.mutex);
    d.version = version ? version : "";
}

}  // namespace lumen::platform
