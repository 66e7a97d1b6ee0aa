#include "platform/win/bitmaps.h"

#include <algorithm>
#include <cstring>

#include "platform/win/gdi_internal.h"
#include "platform/win/last_error.h"

namespace lumen::platform {
namespace {

HBITMAP Add(std::optional<GdiBitmap> bitmap) {
    if (!bitmap) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return reinterpret_cast<HBITMAP>(AddGdiObject(std::move(*bitmap)));
}

}  // namespace
}  // namespace lumen::platform

using namespace lumen::platform;

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) {
    auto lock = LockGdi();
    int bits = DeviceBitsPerPixel();
    if (dc) {
        const GdiDc* d = FindGdi<GdiDc>(dc);
        if (!d) return nullptr;
        // A memory DC makes bitmaps like the one it holds: monochrome while it has its first.
        if (d->kind == DcKind::Memory)
            if (const GdiBitmap* held = FindGdi<GdiBitmap>(d->bitmap);
                held && held->bitsPerPixel == 1)
                bits = 1;
    }
    return Add(MakeBitmap(width, height, bits, bits != 1));
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
    auto lock = LockGdi();
    int device = DeviceBitsPerPixel();
    if (planes != 1 || (bitsPerPixel != 1 && int(bitsPerPixel) != device)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::optional<GdiBitmap> b = MakeBitmap(width, height, int(bitsPerPixel), bitsPerPixel != 1);
    if (b && bits) std::memcpy(b->bits.get(), bits, b->size);
    return Add(std::move(b));
}

LONG GetBitmapBits(HBITMAP bitmap, LONG count, void* bits) {
    auto lock = LockGdi();
    const GdiBitmap* b = FindGdi<GdiBitmap>(bitmap);
    if (!b || !bits || count <= 0) return 0;
    size_t n = std::min(size_t(count), b->size);
    std::memcpy(bits, b->bits.get(), n);
    return static_cast<LONG>(n);
}

LONG SetBitmapBits(HBITMAP bitmap, DWORD count, const void* bits) {
    auto lock = LockGdi();
    GdiBitmap* b = FindGdi<GdiBitmap>(bitmap);
    if (!b || !bits || bitmap == DefaultBitmap()) return 0;
    size_t n = std::min(size_t(count), b->size);
    std::memcpy(b->bits.get(), bits, n);
    return static_cast<LONG>(n);
}
