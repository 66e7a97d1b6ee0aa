/*
 * Builds a printable sheet from up to four spot rectangles of the work surface and prints it.
 * Inside the print job, PrintPanels selects the scene palette into the printer DC. ComposePanels
 * then asks the callback for each panel and copies it onto a sheet sized from the first usable
 * spot, and the sheet goes to colour or line-art printing. RotateRect180 and DrawRectFrame change
 * the sheet's pixels in place, clipped to the sheet.
 */
#include "engine/ext/panel_print.h"

#include <algorithm>
#include <utility>

#include "engine/core/engine_core.h"
#include "engine/graphics/dib_g.h"
#include "engine/graphics/dib_surface.h"
#include "engine/graphics/pal_id.h"
#include "engine/graphics/palette_item.h"
#include "engine/graphics/picture_print.h"
#include "engine/graphics/spot.h"
#include "engine/graphics/spot_list.h"
#include "platform/afx/dc.h"

namespace {

// The sheet's fill.
constexpr BYTE kSheetIndex = 10;

CPalId* ScenePalId() {
    CPaletteItem* palette = g_engine ? g_engine->ScenePalette() : nullptr;
    return palette ? palette->GetPalId() : nullptr;
}

// Where a panel goes on the sheet: column and row (0 left or top, 1 right or bottom).
POINT Place(int panel, bool columnOrder) {
    static constexpr POINT kColumnOrder[] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    static constexpr POINT kReadingOrder[] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    // Panel runs from 1 to 4, so panel - 1 indexes both tables; panel 2 is {0, 1} in column order
    // and {1, 0} in reading order.
    return (columnOrder ? kColumnOrder : kReadingOrder)[panel - 1];
}

}  // namespace

bool ComposePanels(PanelCallback callback, int16_t layoutFlag, int16_t frameFlag, CDibG* sheet) {
    if (!callback || !sheet || !g_engine) return false;
    CSpotList* spots = g_engine->SpotList();
    bool made = false;
    int w = 0, h = 0, mx = 0, my = 0, W = 0, H = 0;
    for (int panel = 1; panel <= 4; ++panel) {
        int16_t spotId = 0, angle = 0;
        if (!callback(panel, &spotId, &angle)) continue;
        CSpot* spot = spots ? spots->FindById(g_engine->ResolveResourceId(spotId)) : nullptr;
        if (!spot) continue;
        const RECT r = spot->Rect();
        if (!made) {
            w = r.right - r.left;
            h = r.bottom - r.top;
            // A first spot with no area is skipped without setting the size, so the next usable
            // spot becomes the first.
            if (w <= 0 || h <= 0) continue;
            mx = w / 8;
            my = h / 8;
            // Two panels and three margins each way: a first spot of 80 x 40 gives margins of 10
            // and 5 and a sheet of 190 x 95.
            W = 2 * w + 3 * mx;
            H = 2 * h + 3 * my;
            sheet->CreateRealized(W, H, ScenePalId());
            if (!sheet->IsValid()) return false;
            sheet->FillIndex(kSheetIndex);
            made = true;
        }
        const POINT place = Place(panel, layoutFlag != 0);
        // Right and bottom places are measured from the far edge. With the sheet above, column 1
        // starts at 190 - 80 - 10 = 100 and row 1 at 95 - 40 - 5 = 50, leaving one margin between
        // the panels.
        const POINT at{place.x ? W - w - mx : mx, place.y ? H - h - my : my};
        // A panel larger than the first is cut to the first one's size, inside its place.
        const SIZE size{std::min<LONG>(r.right - r.left, w), std::min<LONG>(r.bottom - r.top, h)};
        if (size.cx > 0 && size.cy > 0)
            sheet->CopyRect(&g_engine->WorkSurface(), POINT{r.left, r.top}, at, size);
        int turn = angle;
        // Angles are brought into 0..360, so -180 and 540 both become 180; only exactly 180 turns
        // the panel.
        while (turn < 0)
            turn += 360;
        while (turn > 360)
            turn -= 360;
        const RECT cell{at.x, at.y, at.x + w, at.y + h};
        // The turn and the frame both use the full w x h cell, so the unfilled part of a smaller
        // panel's cell turns with it. The frame is drawn after the turn, so it is never turned.
        if (turn == 180) RotateRect180(sheet, cell);
        if (frameFlag) DrawRectFrame(sheet, cell);
    }
    return made;
}

void PrintPanels(PanelCallback callback, int16_t layoutFlag, int16_t frameFlag) {
    if (!callback) return;
    RunPrintJob([&](HDC dc) {
        CDC* cdc = CDC::FromHandle(dc);
        const RECT page{0, 0, GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES)};
        CPalId* palette = ScenePalId();
        HPALETTE previous = nullptr;
        if (palette && palette->Handle()) {
            previous = SelectPalette(dc, palette->Handle(), FALSE);
            RealizePalette(dc);
        }
        const bool lineArt = UseMonoPrinting(cdc) != FALSE;
        CDibSurface sheet;
        if (ComposePanels(callback, layoutFlag, frameFlag, &sheet)) {
            const RECT source{0, 0, sheet.GetWidth(), sheet.GetHeight()};
            if (lineArt)
                PrintLineArt(&sheet, cdc, page, source);
            else
                PrintColour(&sheet, cdc, page, source);
        }
        // An exception leaves the DC to the job, which deletes it.
        if (previous) SelectPalette(dc, previous, FALSE);
    });
}

int RotateRect180(CDibG* surface, const RECT& rect) {
    if (!surface || !surface->IsValid()) return 1;
    // Only the part inside the surface turns, about its own centre.
    RECT r = rect;
    r.left = std::max<LONG>(r.left, 0);
    r.top = std::max<LONG>(r.top, 0);
    r.right = std::min<LONG>(r.right, surface->GetWidth());
    r.bottom = std::min<LONG>(r.bottom, surface->GetHeight());
    if (r.right <= r.left || r.bottom <= r.top) return 1;
    const int width = r.right - r.left;
    // Rows are paired from the outside in, and each pair swaps with mirrored columns; an odd
    // middle row is only reversed. For 3 rows, rows 0 and 2 swap and row 1 reverses.
    for (int top = r.top, bottom = r.bottom - 1; top <= bottom; ++top, --bottom) {
        BYTE* a = surface->RowAddress(top) + r.left;
        BYTE* b = surface->RowAddress(bottom) + r.left;
        if (top == bottom) {
            std::reverse(a, a + width);
            break;
        }
        for (int k = 0; k < width; ++k)
            std::swap(a[k], b[width - 1 - k]);
    }
    return 1;
}

void DrawRectFrame(CDibG* surface, const RECT& rect) {
    if (!surface || !surface->IsValid()) return;
    const int width = surface->GetWidth(), height = surface->GetHeight();
    auto put = [&](int x, int y) {
        if (x >= 0 && y >= 0 && x < width && y < height) surface->SetPixelAt(x, y, 0);
    };
    // The right and bottom edges lie on the columns and rows just past the rectangle.
    for (int x = rect.left; x <= rect.right; ++x) {
        put(x, rect.top);
        put(x, rect.bottom);
    }
    // The corner pixels were already set by the horizontal edges, so the vertical edges cover only
    // the rows between them.
    for (int y = rect.top + 1; y < rect.bottom; ++y) {
        put(rect.left, y);
        put(rect.right, y);
    }
}
