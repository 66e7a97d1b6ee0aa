// Panel printing: up to four rectangles of the scene (each a hot spot's rectangle of the work
// surface, drawn by an activity callback just before) on one sheet, in a 2 x 2 order, each
// optionally turned by 180 degrees and framed; the sheet then prints over the whole printable
// area, in colour or as line art, through the picture printing's job.
#pragma once

#include <cstdint>

#include "platform/win/geometry.h"

class CDibG;

// Called for panel 1 to 4: draws the panel's content into the scene, sets the hot spot whose
// rectangle shows it and the angle to turn it by, and answers non-zero to print it.
using PanelCallback = int16_t (*)(int32_t panel, int16_t* spotId, int16_t* angle);

// Composes the panels on a new sheet (created with the scene palette, filled with index 10) and
// prints it; nothing for a null callback, and no page when no panel was printed. Non-zero
// layout: column order (panel 2 under panel 1, panel 4 beside it); 0: reading order. Non-zero
// frame: a one-pixel frame in index 0 around every panel (DrawRectFrame).
void PrintPanels(PanelCallback callback, int16_t layoutFlag, int16_t frameFlag);

// The sheet PrintPanels prints: false, with the sheet untouched, when no panel was printed.
// Every panel takes the size of the first one printed (w x h; a larger one is cut to it), with
// margins of w / 8 and h / 8 around and between them. A spot id the scene lacks skips its panel.
bool ComposePanels(PanelCallback callback, int16_t layoutFlag, int16_t frameFlag, CDibG* sheet);

// Turns the rectangle's pixels (right and bottom outside it) by 180 degrees in place. Answers 1.
int RotateRect180(CDibG* surface, const RECT& rect);
// Index 0 on a frame round the rectangle (right and bottom outside it): its left and top edges on
// the rectangle's first column and row, its right and bottom edges one pixel past it. Pixels off
// the surface are left out.
void DrawRectFrame(CDibG* surface, const RECT& rect);
