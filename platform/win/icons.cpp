#include "platform/win/icons.h"

#include <map>
#include <mutex>
#include <set>

#include "platform/win/blits.h"
#include "platform/win/input.h"
#include "platform/win/last_error.h"

namespace {

struct IconPicture {
    int width = 0, height = 0;
    std::vector<BYTE> pixels;
    std::vector<COLORREF> colors;
};

struct Icons {
    std::mutex mutex;
    std::set<UINT> declared;
    std::map<UINT, IconPicture> pictures;
};

Icons& TheIcons() {
    static Icons* icons = new Icons;
    return *icons;
}

// Program icons get handles of their own range, apart from the predefined ones' numbers.
constexpr uintptr_t kProgramIconBase = 0x50000;
constexpr uintptr_t kProgramIconEnd = kProgramIconBase + 0x10000;

bool IsPredefined(HICON icon) {
    const auto value = reinterpret_cast<uintptr_t>(icon);
    return value >= 32512 && value <= 32517;
}

// The picture of a program icon, copied; false for any other handle or an icon without one.
bool PictureOf(HICON icon, IconPicture* picture) {
    const auto value = reinterpret_cast<uintptr_t>(icon);
    if (value < kProgramIconBase || value >= kProgramIconEnd) return false;
    Icons& icons = TheIcons();
    std::lock_guard lock(icons.mutex);
    auto it = icons.pictures.find(UINT(value - kProgramIconBase));
    if (it == icons.pictures.end()) return false;
    *picture = it->second;
    return true;
}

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

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) {
    if (!icon) return FALSE;
    IconPicture picture;
    if (!PictureOf(icon, &picture)) {
        const auto value = reinterpret_cast<uintptr_t>(icon);
        return IsPredefined(icon) || (value >= kProgramIconBase && value < kProgramIconEnd);
    }
    for (int row = 0; row < picture.height; ++row)
        for (int column = 0; column < picture.width; ++column) {
            const BYTE index = picture.pixels[size_t(row) * size_t(picture.width) + size_t(column)];
            if (index != lumen::platform::kIconTransparent)
                SetPixel(dc, x + column, y + row, picture.colors[index]);
        }
    return TRUE;
}

namespace lumen::platform {

void RegisterIcon(UINT id) {
    Icons& icons = TheIcons();
    std::lock_guard lock(icons.mutex);
    icons.declared.insert(id);
}

bool RegisterIcon(UINT id, int width, int height, const std::vector<BYTE>& pixels,
                  const std::vector<COLORREF>& colors) {
    if (width <= 0 || height <= 0 || pixels.size() != size_t(width) * size_t(height) ||
        colors.empty() || colors.size() > kIconTransparent)
        return false;
    for (BYTE p : pixels)
        if (p != kIconTransparent && p >= colors.size()) return false;
    Icons& icons = TheIcons();
    std::lock_guard lock(icons.mutex);
    icons.declared.insert(id);
    icons.pictures[id] = IconPicture{width, height, pixels, colors};
    return true;
}

bool IconPictureSize(HICON icon, SIZE* size) {
    IconPicture picture;
    if (!PictureOf(icon, &picture)) return false;
    if (size) *size = SIZE{picture.width, picture.height};
    return true;
}

}  // namespace lumen::platform
