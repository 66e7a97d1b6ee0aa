// The render driver: every layer of the scene is composed into the work surface for each dirty
// rectangle, and only those rectangles are put on the screen.
#include "engine/core/engine_core.h"
#include "engine/core/scanner.h"
#include "engine/ext/text_list.h"
#include "engine/graphics/dirty_rect_list.h"
#include "engine/graphics/drag_controller.h"
#include "engine/graphics/lum_anim_list.h"
#include "engine/graphics/movie_list.h"
#include "engine/graphics/pal_id.h"
#include "engine/graphics/palette_item.h"
#include "engine/graphics/spot_list.h"
#include "platform/afx/dc.h"
#include "platform/win/device_context.h"
#include "platform/win/palettes.h"

namespace {

// Compose into the work surface only; nothing reaches the screen.
constexpr int kComposeOnly = 5;

}  // namespace

void CEngineCore::AddDirtyRect(const RECT* rect) {
    if (!m_dirtyList) return;
    const RECT screen{0, 0, m_screenWidth, m_screenHeight};
    // A null rectangle marks the whole screen. Without a list nothing is recorded.
    m_dirtyList->Add(rect ? rect : &screen);
}

void CEngineCore::RemoveDirtyRect(const RECT* rect) {
    if (!m_dirtyList) return;
    // A null rectangle clears every dirty area.
    if (rect)
        m_dirtyList->Subtract(rect);
    else
        m_dirtyList->RemoveAll();
}

void CEngineCore::UpdateScreen(int) {
    // Under the lock the dirty rectangles are kept and drawn by a later update.
    if (m_renderLock || !m_dirtyList) return;
    const RECT screen{0, 0, m_screenWidth, m_screenHeight};
    m_dirtyList->ClipTo(&screen);
    if (m_dirtyList->IsEmpty()) return;
    HWND view = MainViewWindow();
    HDC hdc = GetDC(view);
    CDC dc;
    dc.Attach(hdc);
    RenderDirtyRects(&dc, m_dirtyList, 0, 0);
    // Detaching before ReleaseDC leaves the handle's release to this function alone.
    dc.Detach();
    ReleaseDC(view, hdc);
    m_dirtyList->RemoveAll();
}

void CEngineCore::ComposeScreen() {
    if (!m_dirtyList) return;
    const RECT screen{0, 0, m_screenWidth, m_screenHeight};
    m_dirtyList->ClipTo(&screen);
    if (m_dirtyList->IsEmpty()) return;
    // The work surface only: the lock is lifted for this one render.
    const int lock = m_renderLock;
    // The saved lock is put back afterwards, so a scene being built stays locked for ordinary
    // updates.
    m_renderLock = 0;
    RenderDirtyRects(nullptr, m_dirtyList, 0, kComposeOnly);
    m_renderLock = lock;
    m_dirtyList->RemoveAll();
}

// Layers are drawn back to front inside the dirty rectangles only. Each rectangle starts as a copy
// of the background, and the scanner's highlight is drawn last so that it stays on top.
void CEngineCore::ComposeLayers() {
    CDirtyRectList* dirty = m_dirtyList;
    for (const RECT& rect : dirty->Rects()) {
        const POINT at{rect.left, rect.top};
        m_workSurface.CopyRect(&m_backgroundSurface, at, at,
                               SIZE{rect.right - rect.left, rect.bottom - rect.top});
    }
    if (m_spotDrawing && m_spotList) m_spotList->DrawOutlines(&m_workSurface, dirty);
    if (m_animList) m_animList->Draw(&m_workSurface, dirty);
    if (m_textList) m_textList->Draw(&m_workSurface, dirty);
    for (CToggleButton& button : m_buttons)
        button.Draw(&m_workSurface, dirty);
    if (m_dragController && m_dragController->IsActive())
        m_dragController->Draw(&m_workSurface, dirty);
    if (m_scanner && m_scanner->IsActive()) m_scanner->DrawHighlight(&m_workSurface, dirty);
}

void CEngineCore::RenderDirtyRects(CDC* dc, CDirtyRectList* list, int, int transition) {
    // The lock also keeps a render from starting inside another one.
    if (m_renderLock) return;
    if (m_printing) transition = kComposeOnly;
    m_renderLock = 1;
    if (!m_running) {
        // The first paint starts the engine; the scene's entry draws the first picture.
        StartEngine();
        m_renderLock = 0;
        return;
    }
    if (!m_dirtyList) {
        m_renderLock = 0;
        return;
    }
    // A null list redraws the whole screen. A foreign list is copied into the engine's own list.
    if (!list) {
        m_dirtyList->RemoveAll();
        AddDirtyRect(nullptr);
    } else if (list != m_dirtyList) {
        m_dirtyList->RemoveAll();
        for (const RECT& rect : list->Rects())
            m_dirtyList->Add(&rect);
    }
    if (m_previousPaletteId != m_paletteId) SetScenePalette(m_previousPaletteId, false);
    // Returning here leaves the rectangles dirty, so they are drawn by a later render.
    if (m_dirtyList->IsEmpty() || m_inOptions) {
        m_renderLock = 0;
        return;
    }
    ComposeLayers();

    HDC hdc = dc ? dc->GetSafeHdc() : nullptr;
    HPALETTE previous = nullptr;
    if (hdc && m_scenePalette) {
        // The scene palette is realized for the blits and the previous palette is put back at the
        // end.
        previous = SelectPalette(hdc, m_scenePalette->GetPalId()->Handle(), FALSE);
        RealizePalette(hdc);
    }
    if (hdc && transition != kComposeOnly) {
        // The areas of playing movies stay theirs, as in the drag controller's blits.
        if (m_movieList) m_movieList->ExcludeShowing(hdc);
        // A transition is played first, and then each dirty rectangle is blitted from the work
        // surface.
        if (transition != 0) PlayTransition(dc, &m_workSurface, transition);
        for (const RECT& rect : m_dirtyList->Rects())
            m_workSurface.BlitRect(dc, rect, rect, 0);
    }
    GdiFlush();
    if (hdc && previous) SelectPalette(hdc, previous, FALSE);
    m_dirtyList->RemoveAll();
    m_renderLock = 0;
}
