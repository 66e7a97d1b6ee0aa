/*
 * Answers LoadLibrary, GetModuleHandle, GetProcAddress and FreeLibrary from one process-wide table
 * under a mutex, and never loads a host library. Names are normalized by LibraryKey. Opening a
 * known library hands out a handle that encodes a slot in a list of names, and GetProcAddress
 * turns the handle back into that name to find the entry point. Registration and the test hooks
 * change the table at run time.
 */
#include "platform/win/dynamic_library.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>
#include <set>
#include <vector>

#include "platform/win/display_settings.h"
#include "platform/win/last_error.h"

namespace lumen::platform {
namespace {

// Library names are compared without case and without a ".DLL" ending.
std::string LibraryKey(std::string name) {
    for (char& c : name)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".DLL") == 0)
        name.resize(name.size() - 4);
    size_t slash = name.find_last_of("\\/");
    if (slash != std::string::npos) name = name.substr(slash + 1);
    return name;
}

struct Libraries {
    std::mutex mutex;
    std::vector<std::string> names;  // index + 1 is the module handle
    std::map<std::string, std::map<std::string, FARPROC>> exports;
    std::set<std::string> hiddenLibraries;
    std::set<std::pair<std::string, std::string>> hiddenExports;
};

Libraries& TheLibraries() {
    // Made once by the static initializer and never destroyed. The empty KERNEL32 and GDI32 maps
    // let those libraries open even though they have no entry points.
    static Libraries* libraries = [] {
        auto* l = new Libraries;
        // Entry points of the platform that the programs look up by name.
        l->exports["USER32"]["ChangeDisplaySettingsA"] =
            reinterpret_cast<FARPROC>(&ChangeDisplaySettings);
        l->exports["KERNEL32"];
        l->exports["GDI32"];
        return l;
    }();
    return *libraries;
}

// A handle is (slot + 1) shifted left by 4, so the first library named gets 0x10 and the second
// 0x20, and zero is never a handle. Names are never removed, so opening the same library again
// answers the same handle.
HMODULE HandleFor(Libraries& l, const std::string& key) {
    auto it = std::find(l.names.begin(), l.names.end(), key);
    size_t index = it == l.names.end() ? (l.names.push_back(key), l.names.size() - 1)
                                       : size_t(it - l.names.begin());
    return reinterpret_cast<HMODULE>(uintptr_t(index + 1) << 4);
}

const std::string* NameFor(Libraries& l, HMODULE module) {
    uintptr_t v = reinterpret_cast<uintptr_t>(module) >> 4;
    if (v == 0 || v > l.names.size()) return nullptr;
    return &l.names[v - 1];
}

HMODULE Open(LPCSTR name) {
    if (!name) return nullptr;
    Libraries& l = TheLibraries();
    std::lock_guard lock(l.mutex);
    std::string key = LibraryKey(name);
    // A missing library and a hidden one both fail with 126 and take no slot.
    if (!l.exports.count(key) || l.hiddenLibraries.count(key)) {
        SetLastError(126);  // ERROR_MOD_NOT_FOUND
        return nullptr;
    }
    return HandleFor(l, key);
}

}  // namespace

void RegisterLibraryExport(const std::string& library, const std::string& name, FARPROC function) {
    Libraries& l = TheLibraries();
    std::lock_guard lock(l.mutex);
    const std::string key = LibraryKey(library);
    // A non-null function adds or replaces the entry. A null one erases it, and the library goes
    // with its last entry, after which Open fails for it. Hidden names stay as they are.
    if (function) {
        l.exports[key][name] = function;
        return;
    }
    auto it = l.exports.find(key);
    if (it == l.exports.end()) return;
    it->second.erase(name);
    if (it->second.empty()) l.exports.erase(it);
}

void HideLibraryForTest(const std::string& library, const std::string& name) {
    Libraries& l = TheLibraries();
    std::lock_guard lock(l.mutex);
    // The library name is normalized but the entry point name is kept as given, and entry point
    // names are compared with case.
    if (name.empty())
        l.hiddenLibraries.insert(LibraryKey(library));
    else
        l.hiddenExports.insert({LibraryKey(library), name});
}

void RestoreLibrariesForTest() {
    Libraries& l = TheLibraries();
    std::lock_guard lock(l.mutex);
    l.hiddenLibraries.clear();
    l.hiddenExports.clear();
}

}  // namespace lumen::platform

using namespace lumen::platform;

HMODULE GetModuleHandle(LPCSTR name) {
    if (!name) return reinterpret_cast<HMODULE>(uintptr_t(0x400000));
    return Open(name);
}

HMODULE LoadLibrary(LPCSTR name) {
    return Open(name);
}

BOOL FreeLibrary(HMODULE module) {
    Libraries& l = TheLibraries();
    std::lock_guard lock(l.mutex);
    // Only checks that the handle came from HandleFor. Nothing is released, and the handle stays
    // usable.
    return NameFor(l, module) ? TRUE : FALSE;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name) {
    Libraries& l = TheLibraries();
    std::lock_guard lock(l.mutex);
    const std::string* library = NameFor(l, module);
    if (!library || !name || l.hiddenLibraries.count(*library) ||
        l.hiddenExports.count({*library, name})) {
        SetLastError(127);  // ERROR_PROC_NOT_FOUND
        return nullptr;
    }
    auto& exports = l.exports[*library];
    auto it = exports.find(name);
    if (it == exports.end()) {
        SetLastError(127);
        return nullptr;
    }
    return it->second;
}
