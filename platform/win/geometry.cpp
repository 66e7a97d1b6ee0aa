/*
 * Rectangle functions with half-open edges: left and top are inside, right and bottom are outside.
 * A null pointer counts as failure, or as an empty rectangle.
 */
#include "platform/win/geometry.h"

#include <algorithm>

BOOL SetRect(RECT* rect, int left, int top, int right, int bottom) {
    if (!rect) return FALSE;
    *rect = RECT{left, top, right, bottom};
    return TRUE;
}

BOOL SetRectEmpty(RECT* rect) {
    return SetRect(rect, 0, 0, 0, 0);
}

BOOL CopyRect(RECT* to, const RECT* from) {
    if (!to || !from) return FALSE;
    *to = *from;
    return TRUE;
}

BOOL IsRectEmpty(const RECT* rect) {
    // Inverted rectangles count as empty as well as zero-sized ones. For example, {5,0,3,4} is
    // empty.
    return !rect || rect->right <= rect->left || rect->bottom <= rect->top;
}

BOOL EqualRect(const RECT* a, const RECT* b) {
    return a && b && a->left == b->left && a->top == b->top && a->right == b->right &&
           a->bottom == b->bottom;
}

BOOL PtInRect(const RECT* rect, POINT p) {
    // Example: for {0,0,10,10}, the point (9,9) is inside and (10,5) is outside.
    return rect && p.x >= rect->left && p.x < rect->right && p.y >= rect->top && p.y < rect->bottom;
}

BOOL IntersectRect(RECT* result, const RECT* a, const RECT* b) {
    if (!result) return FALSE;
    if (!a || !b || IsRectEmpty(a) || IsRectEmpty(b)) {
        SetRectEmpty(result);
        return FALSE;
    }
    // Example: {0,0,10,10} and {5,5,20,20} give {5,5,10,10}; rectangles that only touch edges give
    // an empty result and FALSE.
    RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
           std::min(a->bottom, b->bottom)};
    if (IsRectEmpty(&r)) {
        SetRectEmpty(result);
        return FALSE;
    }
    *result = r;
    return TRUE;
}

BOOL UnionRect(RECT* result, const RECT* a, const RECT* b) {
    if (!result) return FALSE;
    // An empty input is left out rather than stretching the union to take in its corner.
    bool emptyA = !a || IsRectEmpty(a), emptyB = !b || IsRectEmpty(b);
    if (emptyA && emptyB) {
        SetRectEmpty(result);
        return FALSE;
    }
    if (emptyA)
        *result = *b;
    else if (emptyB)
        *result = *a;
    else
        *result = RECT{std::min(a->left, b->left), std::min(a->top, b->top),
                       std::max(a->right, b->right), std::max(a->bottom, b->bottom)};
    return TRUE;
}

BOOL SubtractRect(RECT* result, const RECT* source, const RECT* cut) {
    if (!result || !source) return FALSE;
    RECT r = *source;
    RECT common;
    if (cut && IntersectRect(&common, source, cut)) {
        // Example: source {0,0,10,10} minus cut {0,0,10,4} gives {0,4,10,10}. A full-height strip
        // at {2,0,5,10} touches neither side edge, so the source is unchanged.
        bool fullWidth = common.left == r.left && common.right == r.right;
        bool fullHeight = common.top == r.top && common.bottom == r.bottom;
        if (fullWidth && fullHeight) {
            SetRectEmpty(result);
            return FALSE;
        }
        if (fullWidth) {
            if (common.top == r.top)
                r.top = common.bottom;
            else if (common.bottom == r.bottom)
                r.bottom = common.top;
        } else if (fullHeight) {
            if (common.left == r.left)
                r.left = common.right;
            else if (common.right == r.right)
                r.right = common.left;
        }
    }
    *result = r;
    return IsRectEmpty(result) ? FALSE : TRUE;
}

BOOL OffsetRect(RECT* rect, int dx, int dy) {
    if (!rect) return FALSE;
    rect->left += dx;
    rect->right += dx;
    rect->top += dy;
    rect->bottom += dy;
    return TRUE;
}

// A negative dx or dy shrinks the rectangle.
BOOL InflateRect(RECT* rect, int dx, int dy) {
    if (!rect) return FALSE;
    rect->left -= dx;
    rect->right += dx;
    rect->top -= dy;
    rect->bottom += dy;
    return TRUE;
}
