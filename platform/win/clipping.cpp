/*
 * Regions are single rectangles kept in the GDI object table. A DC's clipping is an optional clip
 * rectangle plus a list of excluded rectangles. Every call works under the GDI lock. The three
 * clip calls change that state and then open a Canvas on the DC to report what is now drawable,
 * which GetClipBox also measures.
 */
#include "platform/win/clipping.h"

#include <algorithm>

#include "platform/win/gdi_canvas.h"
#include "platform/win/gdi_internal.h"

namespace lumen::platform {
namespace {

// Swapped corners are put in order: (10, 20, 0, 5) gives {0, 5, 10, 20}.
RECT Ordered(int left, int top, int right, int bottom) {
    RECT r{std::min(left, right), std::min(top, bottom), std::max(left, right),
           std::max(top, bottom)};
    return r;
}

// The kind of area the DC can draw on now (the lock held).
int DrawableKind(HDC dc) {
    Canvas canvas;
    // The callers already hold the GDI lock when this runs.
    if (!canvas.Open(dc)) return ERROR;
    return RegionKind(canvas.Area());
}

}  // namespace
}  // namespace lumen::platform

using namespace lumen::platform;

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    auto lock = LockGdi();
    return reinterpret_cast<HRGN>(AddGdiObject(GdiRegion{Ordered(left, top, right, bottom)}));
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
    // A null rectangle gives a null handle without taking the lock.
    if (!rect) return nullptr;
    return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom) {
    auto lock = LockGdi();
    GdiRegion* r = FindGdi<GdiRegion>(region);
    if (!r) return FALSE;
    r->rect = Ordered(left, top, right, bottom);
    return TRUE;
}

int GetRgnBox(HRGN region, RECT* rect) {
    auto lock = LockGdi();
    const GdiRegion* r = FindGdi<GdiRegion>(region);
    if (!r || !rect) return ERROR;
    *rect = r->rect;
    // A region is one rectangle, so the answer is NULLREGION or SIMPLEREGION.
    return IsRectEmpty(rect) ? NULLREGION : SIMPLEREGION;
}

int SelectClipRgn(HDC dc, HRGN region) {
    auto lock = LockGdi();
    GdiDc* d = FindGdi<GdiDc>(dc);
    if (!d) return ERROR;
    // Selecting a region also drops every earlier exclusion.
    d->excluded.clear();
    if (!region) {
        d->clip.reset();
    } else {
        const GdiRegion* r = FindGdi<GdiRegion>(region);
        if (!r) return ERROR;
        // The rectangle is copied by value, so a later SetRectRgn on the region leaves the DC's
        // clip as it is.
        d->clip = r->rect;
    }
    return DrawableKind(dc);
}

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
    auto lock = LockGdi();
    GdiDc* d = FindGdi<GdiDc>(dc);
    if (!d) return ERROR;
    RECT with = Ordered(left, top, right, bottom);
    RECT now = with;
    // With no clip yet, the rectangle itself becomes the clip. A disjoint rectangle leaves an
    // empty clip, which draws nothing, rather than no clip.
    if (d->clip && !IntersectRect(&now, &*d->clip, &with)) SetRectEmpty(&now);
    d->clip = now;
    return DrawableKind(dc);
}

int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom) {
    auto lock = LockGdi();
    GdiDc* d = FindGdi<GdiDc>(dc);
    if (!d) return ERROR;
    RECT out = Ordered(left, top, right, bottom);
    // Empty rectangles are not recorded.
    if (!IsRectEmpty(&out)) d->excluded.push_back(out);
    return DrawableKind(dc);
}

int GetClipBox(HDC dc, RECT* rect) {
    auto lock = LockGdi();
    Canvas canvas;
    if (!rect || !canvas.Open(dc)) return ERROR;
    RECT box{};
    // Starts from an empty box, which UnionRect ignores, so the result is the bounds of the
    // drawable pieces, or empty if there are none.
    for (const RECT& r : canvas.AreaInDcCoordinates())
        UnionRect(&box, &box, &r);
    *rect = box;
    return RegionKind(canvas.Area());
}
