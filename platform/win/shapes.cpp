/*
 * Draws solid rectangles, outlined rectangles and one-pixel lines on a DC through a Canvas, and
 * every call holds the GDI lock for its whole run. FillRect and Rectangle turn a brush or pen into
 * a pixel value with the canvas and then fill axis-aligned rectangles. MoveToEx and LineTo share
 * the DC's current position, and LineTo steps through the line pixel by pixel. Pixels are written
 * only while a ScreenGuard built from canvas.OnScreen() is alive.
 */
#include "platform/win/shapes.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "platform/win/gdi_canvas.h"
#include "platform/win/gdi_internal.h"
#include "platform/win/gdi_objects.h"

using namespace lumen::platform;

namespace {
// The widest or tallest span LineTo will draw; a longer line returns FALSE before any pixel is
// written.
constexpr long kMaxLine = 65535;
}  // namespace

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
    auto lock = LockGdi();
    Canvas canvas;
    if (!rect || !canvas.Open(dc)) return 0;
    uintptr_t number = reinterpret_cast<uintptr_t>(brush);
    // Handle values 1 to 31 are accepted as system colour index plus one with no lookup; any other
    // value, null included, must be a registered brush.
    if (!(number > 0 && number <= 31) && !FindGdi<GdiBrush>(brush)) return 0;
    std::optional<uint32_t> value = canvas.BrushValue(brush);
    // A brush that yields no pixel value draws nothing but still reports success.
    if (!value) return 1;
    ScreenGuard guard(canvas.OnScreen());
    canvas.Fill(*rect, *value);
    return 1;
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
    auto lock = LockGdi();
    Canvas canvas;
    if (!canvas.Open(dc)) return FALSE;
    // Corners given in either order are sorted, so (10, 5, 2, 1) becomes left 2, top 1, right 10,
    // bottom 5.
    if (right < left) std::swap(left, right);
    if (bottom < top) std::swap(top, bottom);
    // Far beyond any target: kept there so that the edges below never overflow.
    for (int* v : {&left, &top, &right, &bottom})
        *v = std::clamp(*v, -(1 << 30), 1 << 30);
    GdiDc& d = canvas.Dc();
    std::optional<uint32_t> fill =
        canvas.BrushValue(d.brush ? d.brush : static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    std::optional<uint32_t> pen = canvas.PenValue();
    ScreenGuard guard(canvas.OnScreen());
    // With a null pen the interior reaches one pixel less to the right and bottom.
    RECT inside{left, top, right, bottom};
    if (!pen) {
        inside.right -= 1;
        inside.bottom -= 1;
    } else {
        // The four pen edges are one-pixel strips just inside the rectangle: for left 0 and right
        // 4 the right edge is column 3, and after the inflate below the fill covers only columns 1
        // and 2.
        canvas.Fill(RECT{left, top, right, top + 1}, *pen);
        canvas.Fill(RECT{left, bottom - 1, right, bottom}, *pen);
        canvas.Fill(RECT{left, top, left + 1, bottom}, *pen);
        canvas.Fill(RECT{right - 1, top, right, bottom}, *pen);
        InflateRect(&inside, -1, -1);
    }
    if (fill) canvas.Fill(inside, *fill);
    return TRUE;
}

BOOL MoveToEx(HDC dc, int x, int y, POINT* previous) {
    auto lock = LockGdi();
    GdiDc* d = FindGdi<GdiDc>(dc);
    if (!d) return FALSE;
    if (previous) *previous = d->position;
    d->position = POINT{x, y};
    return TRUE;
}

BOOL LineTo(HDC dc, int x, int y) {
    auto lock = LockGdi();
    Canvas canvas;
    if (!canvas.Open(dc)) return FALSE;
    GdiDc& d = canvas.Dc();
    POINT from = d.position;
    d.position = POINT{x, y};
    std::optional<uint32_t> pen = canvas.PenValue();
    // A null pen still moves the current position, which was updated above, and returns TRUE.
    if (!pen) return TRUE;
    // dy is kept negative so that one error term, started at dx + dy, serves every direction.
    long dx = std::labs(long(x) - from.x), dy = -std::labs(long(y) - from.y);
    // Far longer than any screen: drawn nowhere, rather than stepped through for minutes.
    if (dx > kMaxLine || -dy > kMaxLine) return FALSE;
    ScreenGuard guard(canvas.OnScreen());
    // Bresenham's steps from the start, the end point left out.
    int sx = from.x < x ? 1 : -1, sy = from.y < y ? 1 : -1;
    long error = dx + dy;
    long px = from.x, py = from.y;
    POINT origin = canvas.Origin();
    // From (0,0) to (3,1), error starts at 2 and the pixels (0,0), (1,0) and (2,1) are drawn; the
    // loop stops on reaching (3,1) without drawing it, so a zero-length line draws nothing.
    while (px != x || py != y) {
        // Points are offset by the canvas origin, and any that fall outside the bitmap or the
        // canvas are stepped over without a write.
        long tx = px + origin.x, ty = py + origin.y;
        if (tx >= 0 && ty >= 0 && tx <= kMaxBitmapSide && ty <= kMaxBitmapSide &&
            canvas.Contains(int(tx), int(ty)))
            canvas.Put(int(tx), int(ty), *pen);
        long e2 = 2 * error;
        if (e2 >= dy) {
            error += dy;
            px += sx;
        }
        if (e2 <= dx) {
            error += dx;
            py += sy;
        }
    }
    // Called once after the loop, even when no pixel landed.
    canvas.Touch();
    return TRUE;
}
