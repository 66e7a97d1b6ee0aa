#include "platform/win/dib_format.h"

#include <cstdlib>

namespace lumen::platform {

bool ReadDibLayout(const BITMAPINFO* info, UINT usage, DibLayout& layout) {
    if (!info || (usage != DIB_RGB_COLORS && usage != DIB_PAL_COLORS)) return false;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    // The core header (12 bytes) has another layout altogether; the later ones extend this one.
    if (h.biSize != 40 && h.biSize != 108 && h.biSize != 124) return false;
    if (h.biWidth <= 0 || h.biHeight == 0 || h.biPlanes != 1 || h.biBitCount != 8 ||
        h.biCompression != BI_RGB || h.biClrUsed > 256)
        return false;
    // The most negative height has no positive counterpart.
    if (h.biHeight < -kMaxBitmapSide || h.biHeight > kMaxBitmapSide || h.biWidth > kMaxBitmapSide)
        return false;
    int height = std::abs(h.biHeight);
    int stride = (h.biWidth + 3) & ~3;
    size_t size = size_t(stride) * size_t(height);
    if (size > kMaxBitmapBytes) return false;
    // A declared size is what the caller's buffer holds; rows past it would be read from beyond.
    if (h.biSizeImage != 0 && h.biSizeImage < size) return false;
    layout.width = h.biWidth;
    layout.height = height;
    layout.bottomUp = h.biHeight > 0;
    layout.stride = stride;
    layout.imageSize = size;
    layout.colorCount = h.biClrUsed ? static_cast<int>(h.biClrUsed) : 256;
    layout.table = reinterpret_cast<const BYTE*>(info) + h.biSize;
    return true;
}

}  // namespace lumen::platform
