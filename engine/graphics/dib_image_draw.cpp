// Drawing images (top-down rows of their own stride) onto a surface, through its row table.
#include <algorithm>
#include <cstring>

#include "engine/graphics/dib_g.h"
#include "engine/graphics/pixel_rows.h"
#include "engine/graphics/sprite.h"
#include "platform/win/input.h"
#include "platform/win/message_box.h"

void CDibG::DrawImage(CSprite* image, POINT point, BOOL atHotspot) {
    // The caller keeps the image inside the surface; an image that is not is cut at the
    // surface's edges all the same.
    DrawImageRows(image, point, nullptr, nullptr, atHotspot);
}

void CDibG::DrawImageClipped(CSprite* image, POINT point, const RECT& clip, BOOL atHotspot) {
    DrawImageRows(image, point, &clip, nullptr, atHotspot);
}

void CDibG::DrawImageRemapped(CSprite* image, POINT point, const RECT& clip, const BYTE* table,
                              BOOL atHotspot) {
    DrawImageRows(image, point, &clip, table, atHotspot);
}

void CDibG::DrawImageRows(CSprite* image, POINT point, const RECT* clip, const BYTE* table,
                          BOOL atHotspot) {
    if (!image) return;
    if (!image->EnsureLoaded()) {
        MessageBeep(MB_ICONEXCLAMATION);
        return;
    }
    if (!m_bits) return;
    const int64_t left = int64_t(point.x) - (atHotspot ? image->HotspotX() : 0);
    const int64_t top = int64_t(point.y) - (atHotspot ? image->HotspotY() : 0);
    // The image's rectangle, cut by the clip rectangle and by the surface.
    int64_t x0 = std::max<int64_t>(left, 0), y0 = std::max<int64_t>(top, 0);
    int64_t x1 = std::min<int64_t>(left + image->Width(), GetWidth());
    int64_t y1 = std::min<int64_t>(top + image->Height(), GetHeight());
    if (clip) {
        x0 = std::max<int64_t>(x0, clip->left);
        y0 = std::max<int64_t>(y0, clip->top);
        x1 = std::min<int64_t>(x1, clip->right);
        y1 = std::min<int64_t>(y1, clip->bottom);
    }
    if (x0 >= x1 || y0 >= y1) return;
    const int width = int(x1 - x0);
    const bool transparent = image->IsTransparent();
    const BYTE* from = image->Bits() + (y0 - top) * image->Stride() + (x0 - left);
    // The surface's rows lie evenly apart: one step from each to the next.
    BYTE* to = RowAddress(int(y0)) + x0;
    const std::ptrdiff_t step = y1 - y0 > 1 ? RowAddress(int(y0) + 1) - RowAddress(int(y0)) : 0;
    if (transparent && !table) {
        CopyOpaqueRows(to, step, from, image->Stride(), width, int(y1 - y0));
        return;
    }
    for (int64_t y = y0; y < y1; ++y, from += image->Stride(), to += step) {
        if (table) {
            for (int i = 0; i < width; ++i)
                if (!transparent || from[i]) to[i] = table[from[i]];
        } else {
            std::memcpy(to, from, size_t(width));
        }
    }
}
