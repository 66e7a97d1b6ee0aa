// Points, sizes and rectangles with the platform's rectangle functions.
#pragma once

#include "platform/win/types.h"

struct POINT {
    LONG x = 0, y = 0;
};
struct SIZE {
    LONG cx = 0, cy = 0;
};
struct RECT {
    LONG left = 0, top = 0, right = 0, bottom = 0;
};
struct POINTS {
    SHORT x = 0, y = 0;
};
using LPPOINT = POINT*;
using LPRECT = RECT*;
using LPCRECT = const RECT*;

BOOL SetRect(RECT* rect, int left, int top, int right, int bottom);
BOOL SetRectEmpty(RECT* rect);
BOOL CopyRect(RECT* to, const RECT* from);
BOOL IsRectEmpty(const RECT* rect);  // also true for a null rectangle
BOOL EqualRect(const RECT* a, const RECT* b);
BOOL PtInRect(const RECT* rect, POINT point);  // right and bottom edges are outside
// Both answer FALSE and an empty result when there is nothing in common / nothing at all.
BOOL IntersectRect(RECT* result, const RECT* a, const RECT* b);
BOOL UnionRect(RECT* result, const RECT* a, const RECT* b);
// source minus cut: the source changes only when cut covers it completely in one direction, so
// that the rest is again one rectangle; a source inside cut becomes empty (FALSE).
BOOL SubtractRect(RECT* result, const RECT* source, const RECT* cut);
BOOL OffsetRect(RECT* rect, int dx, int dy);
BOOL InflateRect(RECT* rect, int dx, int dy);

constexpr LPARAM MAKELPARAM(int low, int high) {
    return static_cast<LPARAM>(static_cast<int32_t>(MAKELONG(WORD(low), WORD(high))));
}
constexpr WPARAM MAKEWPARAM(int low, int high) {
    return static_cast<WPARAM>(MAKELONG(WORD(low), WORD(high)));
}
constexpr int GET_X_LPARAM(LPARAM lp) {
    return static_cast<SHORT>(LOWORD(uintptr_t(lp)));
}
constexpr int GET_Y_LPARAM(LPARAM lp) {
    return static_cast<SHORT>(HIWORD(uintptr_t(lp)));
}
inline POINTS MAKEPOINTS(LPARAM lp) {
    return POINTS{static_cast<SHORT>(GET_X_LPARAM(lp)), static_cast<SHORT>(GET_Y_LPARAM(lp))};
}
