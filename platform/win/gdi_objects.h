// Drawing objects of the GDI (brushes, pens and the stock objects) and the calls every kind of
// object shares: DeleteObject and GetObject.
#pragma once

#include "platform/win/system_metrics.h"
#include "platform/win/types.h"

// Stock objects.
constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int HOLLOW_BRUSH = NULL_BRUSH;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int ANSI_VAR_FONT = 12;
constexpr int SYSTEM_FONT = 13;
constexpr int DEFAULT_GUI_FONT = 17;
constexpr int DEFAULT_PALETTE = 15;
HGDIOBJ GetStockObject(int index);

constexpr int PS_SOLID = 0;
constexpr int PS_NULL = 5;
HBRUSH CreateSolidBrush(COLORREF color);
HPEN CreatePen(int style, int width, COLORREF color);  // drawn one pixel wide
HBRUSH GetSysColorBrush(int index);

// FALSE for a bitmap that is selected into a DC. Stock objects stay (TRUE).
BOOL DeleteObject(HGDIOBJ object);

// Bitmaps fill a BITMAP (bitmaps.h), palettes a WORD with their entry count; a null buffer asks
// for the size. Answers the bytes written, 0 for other objects.
int GetObject(HGDIOBJ object, int size, void* buffer);
