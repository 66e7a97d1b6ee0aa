#include "platform/win/icons.h"

#include <mutex>
#include <set>

#include "platform/win/input.h"
#include "platform/win/last_error.h"

namespace {

struct Icons {
    std::mutex mutex;
    std::set<UINT> declared;
};

Icons& TheIcons() {
    static Icons* icons = new Icons;
    return *icons;
}

// Program icons get handles of their own range, apart from the predefined ones' numbers.
constexpr uintptr_t kProgramIconBase = 0x50000;

}  // namespace

HICON LoadIcon(HINSTANCE instance, LPCSTR name) {
    if (!IS_INTRESOURCE(name)) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    uintptr_t id = reinterpret_cast<uintptr_t>(name);
    if (!instance) {
        if (id >= 32512 && id <= 32517) return reinterpret_cast<HICON>(id);
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    Icons& icons = TheIcons();
    std::lock_guard lock(icons.mutex);
    if (!icons.declared.count(static_cast<UINT>(id))) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<HICON>(kProgramIconBase + id);
}

// Icons loaded from resources are shared and need no destroying, as on the platform.
BOOL DestroyIcon(HICON icon) {
    return icon ? TRUE : FALSE;
}

namespace lumen::platform {

void RegisterIcon(UINT id) {
    Icons& icons = TheIcons();
    std::lock_guard lock(icons.mutex);
    icons.declared.insert(id);
}

}  // namespace lumen::platform
