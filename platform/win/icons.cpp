/*
 * Keeps the icons a program declares, with their pictures if any, and the icons made from bitmaps
 * at run time, all in one registry behind a mutex. A program icon must be registered before
 * LoadIcon will give its handle, which is the id offset into a range of its own.
 * CreateIconIndirect turns a colour bitmap and a one-bit mask into a pointer shape stored under a
 * handle from a separate range. DrawIcon paints a registered picture pixel by pixel, and
 * CursorShapeOf hands made shapes to the pointer code.
 */
#include "platform/win/icons.h"

#include <cstring>
#include <map>
#include <mutex>
#include <set>

#include "platform/backend/screen.h"
#include "platform/win/blits.h"
#include "platform/win/cursor_shapes.h"
#include "platform/win/gdi_internal.h"
#include "platform/win/input.h"
#include "platform/win/last_error.h"

namespace {

// Pixels are width*height colour indices, row by row; an index equal to kIconTransparent is
// skipped when drawing, and every other index names an entry of colors.
struct IconPicture {
    int width = 0, height = 0;
    std::vector<BYTE> pixels;
    std::vector<COLORREF> colors;
};

// One mutex guards every member; RegisterIcon puts each id that has a picture into declared as
// well.
struct Icons {
    std::mutex mutex;
    std::set<UINT> declared;
    std::map<UINT, IconPicture> pictures;
    // What CreateIconIndirect made, by handle, and the next handle it gives.
    std::map<uintptr_t, lumen::backend::CursorShape> made;
    // Only ever counts up, so a destroyed made handle is not handed out again.
    uintptr_t nextMade = 0;
};

// Created on first use and never deleted, so calls made while static objects are being destroyed
// still find it.
Icons& TheIcons() {
    static Icons* icons = new Icons;
    return *icons;
}

// Program icons get handles of their own range, apart from the predefined ones' numbers.
constexpr uintptr_t kProgramIconBase = 0x50000;
// Program ids 0 to 0xFFFF map into this range, e.g. id 101 gives handle 0x50065.
constexpr uintptr_t kProgramIconEnd = kProgramIconBase + 0x10000;

// Icons made at run time count up from here, past the program icons.
constexpr uintptr_t kMadeIconBase = 0x70000;

// The predefined handles are the numbers 32512 to 32517 themselves, as LoadIcon returns them for a
// null instance.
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
    // Only integer resource ids are known; string names always fail.
    if (!IS_INTRESOURCE(name)) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    uintptr_t id = reinterpret_cast<uintptr_t>(name);
    // A null instance means the predefined icons, whose ids pass through unchanged as handles.
    if (!instance) {
        if (id >= 32512 && id <= 32517) return reinterpret_cast<HICON>(id);
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    Icons& icons = TheIcons();
    std::lock_guard lock(icons.mutex);
    // The id must have been declared through RegisterIcon beforehand.
    if (!icons.declared.count(static_cast<UINT>(id))) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<HICON>(kProgramIconBase + id);
}

HICON CreateIconIndirect(const ICONINFO* info) {
    using lumen::backend::CursorShape;
    CursorShape shape;
    shape.kind = CursorShape::Kind::Picture;
    {
        // The GDI lock is released at the end of this block, before the icons mutex is taken, so
        // the two are never held together.
        auto lock = lumen::platform::LockGdi();
        using lumen::platform::GdiBitmap;
        const GdiBitmap* colour =
            info ? lumen::platform::FindGdi<GdiBitmap>(info->hbmColor) : nullptr;
        const GdiBitmap* mask = info ? lumen::platform::FindGdi<GdiBitmap>(info->hbmMask) : nullptr;
        // Needs a one-bit mask of exactly the colour bitmap's size, and a colour bitmap that is
        // not itself one-bit.
        if (!colour || !mask || mask->bitsPerPixel != 1 || colour->bitsPerPixel == 1 ||
            mask->width != colour->width || mask->height != colour->height) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        shape.width = colour->width;
        shape.height = colour->height;
        // A pointer's hot spot is its own; an icon's is its centre.
        shape.hotX = info->fIcon ? colour->width / 2 : int(info->xHotspot);
        shape.hotY = info->fIcon ? colour->height / 2 : int(info->yHotspot);
        const auto& system = lumen::backend::TheScreen().Palette();
        for (int y = 0; y < colour->height; ++y) {
            const uint8_t* pixels = colour->Row(y);
            const uint8_t* bits = mask->Row(y);
            for (int x = 0; x < colour->width; ++x) {
                uint32_t rgb = 0;
                // Eight-bit pixels are looked up in the screen's palette; any other depth is read
                // as four bytes per pixel keeping the low 24 bits.
                if (colour->bitsPerPixel == 8) {
                    const auto& c = system[pixels[x]];
                    rgb = uint32_t(c.red) << 16 | uint32_t(c.green) << 8 | c.blue;
                } else {
                    std::memcpy(&rgb, pixels + size_t(x) * 4, 4);
                    rgb &= 0xFFFFFF;
                }
                // Mask bits run from the top bit: x = 9 reads byte 1 with 0x40. A set bit gives a
                // fully transparent pixel, otherwise the colour is opaque.
                const bool through = bits[x / 8] & (0x80 >> (x % 8));
                shape.argb.push_back(through ? 0 : 0xFF000000u | rgb);
            }
        }
    }
    Icons& icons = TheIcons();
    std::lock_guard lock(icons.mutex);
    // The first made icon gets 0x70000, the next 0x70001.
    const uintptr_t handle = kMadeIconBase + icons.nextMade++;
    icons.made[handle] = std::move(shape);
    return reinterpret_cast<HICON>(handle);
}

// Icons loaded from resources are shared and need no destroying, as on the platform; made ones
// are forgotten.
BOOL DestroyIcon(HICON icon) {
    // Any non-null handle gives TRUE, whether or not it was a made icon.
    if (!icon) return FALSE;
    lumen::platform::DestroyMadeIcon(icon);
    return TRUE;
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) {
    if (!icon) return FALSE;
    IconPicture picture;
    // Without a picture, predefined and program-range handles still succeed without drawing
    // anything; other handles fail.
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

// Declares an id without a picture: LoadIcon then succeeds, but DrawIcon draws nothing.
void RegisterIcon(UINT id) {
    Icons& icons = TheIcons();
    std::lock_guard lock(icons.mutex);
    icons.declared.insert(id);
}

bool RegisterIcon(UINT id, int width, int height, const std::vector<BYTE>& pixels,
                  const std::vector<COLORREF>& colors) {
    // Capping colors at kIconTransparent entries keeps the transparent index from ever naming a
    // colour.
    if (width <= 0 || height <= 0 || pixels.size() != size_t(width) * size_t(height) ||
        colors.empty() || colors.size() > kIconTransparent)
        return false;
    // Registering an id again replaces its picture.
    for (BYTE p : pixels)
        if (p != kIconTransparent && p >= colors.size()) return false;
    Icons& icons = TheIcons();
    std::lock_guard lock(icons.mutex);
    icons.declared.insert(id);
    icons.pictures[id] = IconPicture{width, height, pixels, colors};
    return true;
}

backend::CursorShape CursorShapeOf(const void* handle) {
    backend::CursorShape shape;
    const auto value = reinterpret_cast<uintptr_t>(handle);
    // Both wait handles give the wait shape; a made icon's shape is copied; any other handle gets
    // a default-constructed shape.
    if (handle == IDC_WAIT || handle == IDC_APPSTARTING) {
        shape.kind = backend::CursorShape::Kind::Wait;
        return shape;
    }
    Icons& icons = TheIcons();
    std::lock_guard lock(icons.mutex);
    if (auto it = icons.made.find(value); it != icons.made.end()) return it->second;
    return shape;
}

bool DestroyMadeIcon(const void* handle) {
    Icons& icons = TheIcons();
    std::lock_guard lock(icons.mutex);
    return icons.made.erase(reinterpret_cast<uintptr_t>(handle)) != 0;
}

// size may be null; only a program icon registered with a picture succeeds.
bool IconPictureSize(HICON icon, SIZE* size) {
    IconPicture picture;
    if (!PictureOf(icon, &picture)) return false;
    if (size) *size = SIZE{picture.width, picture.height};
    return true;
}

}  // namespace lumen::platform
