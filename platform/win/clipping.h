// Rectangle regions and the clipping of device contexts. A DC draws only inside its clip region
// (when it has one), inside the update rectangle of a BeginPaint, and inside the visible parts of
// its window.
#pragma once

#include "platform/win/geometry.h"
#include "platform/win/types.h"

constexpr int ERROR = 0;  // region calls: failure
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;

HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rect);
BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom);
int GetRgnBox(HRGN region, RECT* rect);

// A copy of the region becomes the DC's clip region (null: none). Each of these three answers
// the kind of area the DC can now draw on.
int SelectClipRgn(HDC dc, HRGN region);
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
// The bounding rectangle of what the DC can draw on, in its own coordinates.
int GetClipBox(HDC dc, RECT* rect);
