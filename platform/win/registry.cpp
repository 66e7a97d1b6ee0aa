#include "platform/win/registry.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/win/atomic_file.h"
#include "platform/win/config_home.h"
#include "platform/win/registry_tree.h"

namespace lumen::platform {
namespace {

using KeyPath = std::vector<std::string>;

// One mutex guards the handle table and serialises this process's reads and writes of the file;
// the file lock does the same between processes.
std::mutex g_mutex;
std::map<uintptr_t, KeyPath>& TheHandles() {
    static std::map<uintptr_t, KeyPath>* value = new std::map<uintptr_t, KeyPath>();
    return *value;
}
uintptr_t g_nextHandle = 0x1000;  // never reused, so a closed handle stays invalid
// State made on first use: the programs' static module objects reach it before this file's
// own static objects would exist.
std::string& TheError() {
    static std::string* value = new std::string();
    return *value;
}
std::string& TheReportedError() {
    static std::string* value = new std::string();
    return *value;
}  // the damage last printed, with the file bytes it was found in
std::string& TheReportedContent() {
    static std::string* value = new std::string();
    return *value;
}

std::string RegistryFile() {
    return ConfigHomeFile("registry.reg");
}

bool PathOf(HKEY key, KeyPath& path) {
    if (key == HKEY_LOCAL_MACHINE) {
        path.clear();
        return true;
    }
    auto it = TheHandles().find(reinterpret_cast<uintptr_t>(key));
    if (it == TheHandles().end()) return false;
    path = it->second;
    return true;
}

HKEY NewHandle(KeyPath path) {
    uintptr_t id = g_nextHandle;
    g_nextHandle += 4;
    TheHandles().emplace(id, std::move(path));
    return reinterpret_cast<HKEY>(id);
}

// A name the file can hold: no line break, and within Windows' length limit.
bool WritableName(std::string_view name, size_t limit) {
    return name.size() <= limit && name.find_first_of("\r\n") == std::string_view::npos;
}

// Appends the names of subKey ("Software\Corvane") to path.
LONG AppendSubKey(LPCSTR subKey, KeyPath& path) {
    if (!subKey || !*subKey) return ERROR_SUCCESS;
    std::string_view rest(subKey);
    if (rest.front() == '\\') return ERROR_BAD_PATHNAME;
    if (rest.back() == '\\') rest.remove_suffix(1);
    for (;;) {
        size_t slash = rest.find('\\');
        std::string_view name = rest.substr(0, slash);
        if (name.empty()) return ERROR_BAD_PATHNAME;
        if (!WritableName(name, kRegistryMaxKeyNameLength) || path.size() >= kRegistryMaxDepth)
            return ERROR_INVALID_PARAMETER;
        path.emplace_back(name);
        if (slash == std::string_view::npos) return ERROR_SUCCESS;
        rest.remove_prefix(slash + 1);
    }
}

// Reads and parses the file as it is now. A missing file is an empty tree.
LONG LoadTree(const std::string& file, RegistryTree& tree) {
    std::string readError;
    std::optional<std::string> text = ReadWholeFile(file, &readError);
    if (!text) {
        if (!readError.empty()) {
            std::fprintf(stderr, "lumen: cannot read the registry: %s\n", readError.c_str());
            return ERROR_CANTREAD;
        }
        tree = RegistryTree{};
        TheError().clear();
        return ERROR_SUCCESS;
    }
    std::string message;
    if (!ParseRegistryText(*text, file, tree, &message)) {
        // Every call meets the damage again; say it once for each damaged content.
        if (message != TheReportedError() || *text != TheReportedContent()) {
            std::fprintf(stderr, "%s\n", message.c_str());
            TheReportedError() = message;
            TheReportedContent() = *text;
        }
        TheError() = message;
        return ERROR_BADDB;
    }
    TheError().clear();
    return ERROR_SUCCESS;
}

// Runs change on the file as it is under the lock, and writes the tree back when it says it
// changed something. A damaged file fails here, before any change, so it is never replaced.
template <class Change>
LONG ModifyTree(Change change) {
    std::string file = RegistryFile();
    FileLock lock(file);
    if (!lock.Locked()) {
        std::fprintf(stderr, "lumen: cannot lock the registry %s\n", file.c_str());
        return ERROR_CANTWRITE;
    }
    RegistryTree tree;
    if (LONG result = LoadTree(file, tree)) return result;
    bool changed = false;
    if (LONG result = change(tree, changed)) return result;
    if (!changed) return ERROR_SUCCESS;
    std::string error;
    // The home folder's own lock is the suite's (HoldConfigHome): the registry's lock keeps turns.
    if (!WriteFileAtomically(file, FormatRegistryText(tree), &error, Turns::UnderCallersLock)) {
        std::fprintf(stderr, "lumen: cannot write the registry: %s\n", error.c_str());
        return ERROR_CANTWRITE;
    }
    return ERROR_SUCCESS;
}

}  // namespace

std::string RegistryError() {
    std::lock_guard lock(g_mutex);
    return TheError();
}

}  // namespace lumen::platform

using lumen::platform::KeyPath;
using lumen::platform::RegistryTree;

LONG RegOpenKeyEx(HKEY key, LPCSTR subKey, DWORD /*options*/, REGSAM /*sam*/, PHKEY result) {
    using namespace lumen::platform;
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    std::lock_guard lock(g_mutex);
    KeyPath path;
    if (!PathOf(key, path)) return ERROR_INVALID_HANDLE;
    if (LONG r = AppendSubKey(subKey, path)) return r;
    RegistryTree tree;
    if (LONG r = LoadTree(RegistryFile(), tree)) return r;
    if (tree.Find(path) == RegistryTree::kNone) return ERROR_FILE_NOT_FOUND;
    *result = NewHandle(std::move(path));
    return ERROR_SUCCESS;
}

LONG RegCreateKeyEx(HKEY key, LPCSTR subKey, DWORD /*reserved*/, LPSTR /*cls*/, DWORD /*options*/,
                    REGSAM /*sam*/, void* /*security*/, PHKEY result, LPDWORD disposition) {
    using namespace lumen::platform;
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    std::lock_guard lock(g_mutex);
    KeyPath base;
    if (!PathOf(key, base)) return ERROR_INVALID_HANDLE;
    KeyPath path = base;
    if (LONG r = AppendSubKey(subKey, path)) return r;
    // Opening an existing key needs neither the lock nor a write (the home may be read-only).
    RegistryTree tree;
    if (LONG r = LoadTree(RegistryFile(), tree)) return r;
    bool created = false;
    if (tree.Find(path) == RegistryTree::kNone) {
        LONG r = ModifyTree([&](RegistryTree& fresh, bool& changed) -> LONG {
            if (fresh.Find(base) == RegistryTree::kNone) return ERROR_BADKEY;
            fresh.Create(path, &created);  // another program may have made it meanwhile
            changed = created;
            return ERROR_SUCCESS;
        });
        if (r) return r;
    }
    *result = NewHandle(std::move(path));
    if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    return ERROR_SUCCESS;
}

LONG RegQueryValueEx(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                     LPDWORD dataSize) {
    using namespace lumen::platform;
    std::lock_guard lock(g_mutex);
    KeyPath path;
    if (!PathOf(key, path)) return ERROR_INVALID_HANDLE;
    if (reserved || (data && !dataSize)) return ERROR_INVALID_PARAMETER;
    RegistryTree tree;
    if (LONG r = LoadTree(RegistryFile(), tree)) return r;
    size_t index = tree.Find(path);
    if (index == RegistryTree::kNone) return ERROR_FILE_NOT_FOUND;
    const RegistryValue* value = tree.FindValue(index, valueName ? valueName : "");
    if (!value) return ERROR_FILE_NOT_FOUND;
    if (type) *type = value->type;
    auto size = static_cast<DWORD>(value->data.size());
    if (data) {
        if (*dataSize < size) {
            *dataSize = size;
            return ERROR_MORE_DATA;
        }
        std::memcpy(data, value->data.data(), size);
    }
    if (dataSize) *dataSize = size;
    return ERROR_SUCCESS;
}

LONG RegSetValueEx(HKEY key, LPCSTR valueName, DWORD /*reserved*/, DWORD type, const BYTE* data,
                   DWORD size) {
    using namespace lumen::platform;
    std::lock_guard lock(g_mutex);
    KeyPath path;
    if (!PathOf(key, path)) return ERROR_INVALID_HANDLE;
    std::string_view name = valueName ? valueName : "";
    if (!WritableName(name, kRegistryMaxValueNameLength)) return ERROR_INVALID_PARAMETER;
    if (size > 0 && !data) return ERROR_INVALID_PARAMETER;
    std::string bytes;
    if (type == REG_SZ) {
        // The string ends at its first NUL within size; it is kept with one NUL.
        const void* nul = size ? std::memchr(data, 0, size) : nullptr;
        size_t length = nul ? static_cast<size_t>(static_cast<const BYTE*>(nul) - data) : size;
        if (length >= kRegistryMaxValueSize) return ERROR_INVALID_PARAMETER;
        bytes.assign(reinterpret_cast<const char*>(data), length);
        bytes.push_back('\0');
    } else {
        if (type == REG_DWORD && size != 4) return ERROR_INVALID_PARAMETER;
        if (size > kRegistryMaxValueSize) return ERROR_INVALID_PARAMETER;
        if (size) bytes.assign(reinterpret_cast<const char*>(data), size);
    }
    return ModifyTree([&](RegistryTree& tree, bool& changed) -> LONG {
        size_t index = tree.Find(path);
        if (index == RegistryTree::kNone) return ERROR_BADKEY;
        tree.SetValue(index, name, type, std::move(bytes));
        changed = true;
        return ERROR_SUCCESS;
    });
}

LONG RegDeleteValue(HKEY key, LPCSTR valueName) {
    using namespace lumen::platform;
    std::lock_guard lock(g_mutex);
    KeyPath path;
    if (!PathOf(key, path)) return ERROR_INVALID_HANDLE;
    return ModifyTree([&](RegistryTree& tree, bool& changed) -> LONG {
        size_t index = tree.Find(path);
        if (index == RegistryTree::kNone) return ERROR_BADKEY;
        changed = tree.DeleteValue(index, valueName ? valueName : "");
        return changed ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    });
}

LONG RegDeleteKey(HKEY key, LPCSTR subKey) {
    using namespace lumen::platform;
    if (!subKey || !*subKey) return ERROR_BAD_PATHNAME;
    std::lock_guard lock(g_mutex);
    KeyPath path;
    if (!PathOf(key, path)) return ERROR_INVALID_HANDLE;
    if (LONG r = AppendSubKey(subKey, path)) return r;
    const std::string name = path.back();
    path.pop_back();
    return ModifyTree([&](RegistryTree& tree, bool& changed) -> LONG {
        size_t parent = tree.Find(path);
        if (parent == RegistryTree::kNone || !tree.DeleteChild(parent, name))
            return ERROR_FILE_NOT_FOUND;
        changed = true;
        return ERROR_SUCCESS;
    });
}

LONG RegCloseKey(HKEY key) {
    using namespace lumen::platform;
    if (key == HKEY_LOCAL_MACHINE) return ERROR_SUCCESS;
    std::lock_guard lock(g_mutex);
    return TheHandles().erase(reinterpret_cast<uintptr_t>(key)) ? ERROR_SUCCESS
                                                                : ERROR_INVALID_HANDLE;
}
