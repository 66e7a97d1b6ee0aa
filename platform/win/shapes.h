// Filled rectangles and lines in the DC's brush and pen.
#pragma once

#include "platform/win/geometry.h"
#include "platform/win/types.h"

// The brush may be a system colour index plus one, as for a window class.
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
// Outlined with the pen and filled with the brush; with a null pen the filled part reaches one
// pixel less to the right and bottom.
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL MoveToEx(HDC dc, int x, int y, POINT* previous);
// From the current position to the point, the point itself not drawn; the point becomes current.
// A line of more than 65535 pixels across or down is not drawn (FALSE).
BOOL LineTo(HDC dc, int x, int y);
