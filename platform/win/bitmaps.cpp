#include "platform/win/bitmaps.h"

#include <algorithm>
#include <cstring>

#include "platform/backend/screen.h"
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

// A device bitmap on a 16- or 24-bit screen keeps 32-bit colours, but its bits are seen in the
// screen's own format: 16-bit words of five bits red, six green and five blue, or blue, green,
// red byte triples with rows padded to an even length. The depth for such a bitmap, else 0.
int ScreenFormatBits(const GdiBitmap& b) {
    const int screen = lumen::backend::TheScreen().BitsPerPixel();
    return b.device && b.bitsPerPixel == 32 && (screen == 16 || screen == 24) ? screen : 0;
}

size_t ScreenFormatStride(const GdiBitmap& b, int bits) {
    return bits == 16 ? size_t(b.width) * 2 : (size_t(b.width) * 3 + 1) & ~size_t(1);
}

uint32_t ColourFromScreenFormat(const uint8_t* p, int bits) {
    if (bits == 24) return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
    const unsigned word = p[0] | p[1] << 8;
    const unsigned r = word >> 11, g = (word >> 5) & 0x3F, b = word & 0x1F;
    return ((b << 3) | (b >> 2)) | ((g << 2) | (g >> 4)) << 8 | ((r << 3) | (r >> 2)) << 16;
}

void ColourToScreenFormat(uint32_t colour, uint8_t* p, int bits) {
    const unsigned r = (colour >> 16) & 0xFF, g = (colour >> 8) & 0xFF, b = colour & 0xFF;
    if (bits == 24) {
        p[0] = uint8_t(b);
        p[1] = uint8_t(g);
        p[2] = uint8_t(r);
        return;
    }
    const unsigned word = (r & 0xF8) << 8 | (g & 0xFC) << 3 | b >> 3;
    p[0] = uint8_t(word);
    p[1] = uint8_t(word >> 8);
}

// Copies between the bitmap and count bytes of its screen-format rows; the bytes copied.
size_t CopyScreenFormat(GdiBitmap& b, int bits, uint8_t* out, const uint8_t* in, size_t count) {
    const size_t stride = ScreenFormatStride(b, bits), pixelBytes = size_t(bits / 8);
    const size_t n = std::min(count, stride * size_t(b.height));
    for (size_t at = 0; at < n;) {
        const int y = int(at / stride), x = int((at % stride) / pixelBytes);
        if (x >= b.width) {  // the row's padding byte
            if (out) out[at] = 0;
            ++at;
            continue;
        }
        if (at + pixelBytes > n) break;  // a part of a pixel is not copied
        uint8_t* pixel = b.Row(y) + size_t(x) * 4;
        if (out) {
            uint32_t colour;
            std::memcpy(&colour, pixel, 4);
            ColourToScreenFormat(colour, out + at, bits);
        } else {
            const uint32_t colour = ColourFromScreenFormat(in + at, bits);
            std::memcpy(pixel, &colour, 4);
        }
        at += pixelBytes;
    }
    return n;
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
    GdiBitmap* b = FindGdi<GdiBitmap>(bitmap);
    if (!b || !bits || count <= 0) return 0;
    if (const int format = ScreenFormatBits(*b))
        return LONG(
            CopyScreenFormat(*b, format, static_cast<uint8_t*>(bits), nullptr, size_t(count)));
    size_t n = std::min(size_t(count), b->size);
    std::memcpy(bits, b->bits.get(), n);
    return static_cast<LONG>(n);
}

LONG SetBitmapBits(HBITMAP bitmap, DWORD count, const void* bits) {
    auto lock = LockGdi();
    GdiBitmap* b = FindGdi<GdiBitmap>(bitmap);
    if (!b || !bits || bitmap == DefaultBitmap()) return 0;
    if (const int format = ScreenFormatBits(*b))
        return LONG(CopyScreenFormat(*b, format, nullptr, static_cast<const uint8_t*>(bits),
                                     size_t(count)));
    size_t n = std::min(size_t(count), b->size);
    std::memcpy(b->bits.get(), bits, n);
    return static_cast<LONG>(n);
}
