/*
 * Places a still picture by its top-left corner, which is the anchor point minus the picture's
 * hotspot, and paints it into a given surface, optionally through a 256-entry colour remap table
 * that the static owns. In mode 1 it keeps a private surface the size of the picture:
 * SaveBackground fills it from the surface before drawing, and Erase copies it back, then repaints
 * the overlapping statics above it in the engine's static list. Recolouring rebuilds the whole
 * background and every static, then reduces what reaches the screen to the earlier dirty area plus
 * the static's own rectangle.
 */
#include "engine/graphics/lum_static.h"

#include <algorithm>

#include "engine/core/engine_core.h"
#include "engine/graphics/colour_remap.h"
#include "engine/graphics/dib_surface.h"
#include "engine/graphics/dirty_rect_list.h"
#include "engine/graphics/image_cache.h"
#include "engine/graphics/palette_item.h"
#include "engine/graphics/sprite.h"
#include "engine/graphics/static_list.h"

IMPLEMENT_DYNAMIC(CLumStatic, CObject)

namespace {

// Marks a rectangle for the next render.
void MarkDirty(const RECT& rect) {
    // Nothing is marked without an engine or a dirty list.
    if (g_engine && g_engine->DirtyList()) g_engine->DirtyList()->Add(&rect);
}

bool Overlaps(const RECT& a, const RECT& b) {
    RECT both;
    return IntersectRect(&both, &a, &b) != FALSE;
}

}  // namespace

CLumStatic::~CLumStatic() {
    Release();
}

void CLumStatic::Release() {
    // The pointers are reset, so the destructor's call after an explicit Release frees nothing
    // twice.
    delete m_private;
    m_private = nullptr;
    delete[] m_remap;
    m_remap = nullptr;
}

void CLumStatic::SetRemapTable(BYTE* table) {
    // The static takes ownership of table; passing the table it already holds keeps it alive.
    if (table != m_remap) delete[] m_remap;
    m_remap = table;
}

void CLumStatic::SetRecolourTable(const uint8_t* request, int16_t update) {
    if (!request) {
        SetRemapTable(nullptr);
    } else {
        // The table is allocated once and refilled in place on later requests.
        if (!m_remap) m_remap = new BYTE[256];
        FillColourRemap(m_remap, request, ColourRemapRequestSize(request),
                        g_engine ? g_engine->FirstFreePaletteIndex() : 10);
    }
    if (!g_engine || !g_engine->DirtyList()) return;
    // The whole background is painted again, but only what was already due and the static itself
    // need to reach the screen.
    CDirtyRectList* dirty = g_engine->DirtyList();
    // The earlier dirty area is reduced to one rectangle before the repaint, and the list is
    // emptied after it, so the rectangles the repaint marks are replaced by just that area and the
    // static's picture.
    const RECT due = dirty->Collapse();
    g_engine->SetBackgroundImage(g_engine->BackgroundImageId());
    if (CStaticList* statics = g_engine->StaticList())
        statics->RedrawAll(&g_engine->BackgroundSurface(), true);
    dirty->RemoveAll();
    MarkDirty(due);
    MarkDirty(PictureRect());
    if (update) g_engine->UpdateScreen();
}

void CLumStatic::Init(POINT point, int32_t imageId, int mode) {
    m_slot = -1;
    m_x = point.x;
    m_y = point.y;
    // Init may be called again on a used static, so the old table and private surface are freed
    // first.
    delete[] m_remap;
    m_remap = nullptr;
    delete m_private;
    m_private = nullptr;
    m_image = nullptr;
    // The item test uses the id as a signed 16-bit number: 5002 gives item 2, and no picture.
    if (int16_t(imageId) % 1000 != 2 && g_engine && g_engine->ImageCache())
        m_image = g_engine->ImageCache()->Get(imageId, 1);
    if (m_image) {
        // The stored position is the top-left corner: point (100, 50) with hotspot (8, 4) gives
        // (92, 46).
        m_x -= m_image->HotspotX();
        m_y -= m_image->HotspotY();
    }
    m_mode = mode;
    if (mode == kSaveBackground && m_image) {
        CPaletteItem* palette = g_engine ? g_engine->ScenePalette() : nullptr;
        m_private = new CDibSurface;
        m_private->Create(m_image->Width(), m_image->Height(),
                          palette ? palette->GetPalId() : nullptr);
    }
}

void CLumStatic::SetImage(int32_t imageId) {
    if (m_image) {
        // Adding the old hotspot recovers the anchor, and the new hotspot is subtracted from it:
        // top-left (92, 46) with old hotspot (8, 4) gives anchor (100, 50), and a new hotspot of
        // (10, 10) puts the top-left at (90, 40).
        m_x += m_image->HotspotX();
        m_y += m_image->HotspotY();
    }
    m_image =
        g_engine && g_engine->ImageCache() ? g_engine->ImageCache()->Get(imageId, 1) : nullptr;
    if (m_image) {
        m_x -= m_image->HotspotX();
        m_y -= m_image->HotspotY();
    }
}

void CLumStatic::Draw(CDibG* surface, const RECT& clip) {
    if (!m_image || !surface) return;
    // Without an engine, the surface's own size stands for the screen.
    RECT screen{0, 0, g_engine ? g_engine->ScreenWidth() : surface->GetWidth(),
                g_engine ? g_engine->ScreenHeight() : surface->GetHeight()};
    RECT cut;
    if (!IntersectRect(&cut, &clip, &screen)) return;
    const POINT at{m_x, m_y};
    if (m_remap)
        surface->DrawImageRemapped(m_image, at, cut, m_remap, FALSE);
    else
        surface->DrawImageClipped(m_image, at, cut, FALSE);
}

RECT CLumStatic::SavedRect(CDibG* surface) const {
    // The private surface's rectangle clamped to the surface: at m_x = -10 with width 40, it spans
    // columns 0 to 30.
    RECT rect{std::max(m_x, 0), std::max(m_y, 0),
              std::min(m_x + m_private->GetWidth(), surface->GetWidth()),
              std::min(m_y + m_private->GetHeight(), surface->GetHeight())};
    if (rect.left >= rect.right || rect.top >= rect.bottom) SetRectEmpty(&rect);
    return rect;
}

void CLumStatic::SaveBackgroundPart(CDibG* surface, const RECT& rect) {
    if (IsRectEmpty(&rect)) return;
    // The destination is relative to the private surface: a rect.left of 0 with m_x = -10 lands in
    // column 10.
    m_private->CopyRect(surface, POINT{rect.left, rect.top}, POINT{rect.left - m_x, rect.top - m_y},
                        SIZE{rect.right - rect.left, rect.bottom - rect.top});
}

void CLumStatic::SaveBackground(CDibG* surface) {
    if (!m_private || !surface) return;
    SaveBackgroundPart(surface, SavedRect(surface));
}

void CLumStatic::Erase(CDibG* surface) {
    if (!m_private || !surface) return;
    const RECT rect = SavedRect(surface);
    if (IsRectEmpty(&rect)) return;
    surface->CopyRect(m_private, POINT{rect.left - m_x, rect.top - m_y}, POINT{rect.left, rect.top},
                      SIZE{rect.right - rect.left, rect.bottom - rect.top});
    MarkDirty(rect);
    CStaticList* list = g_engine ? g_engine->StaticList() : nullptr;
    if (m_slot < 0 || !list) return;
    // The statics below are part of the restored copy; those above must be painted again,
    // bottom to top, each over what the ones before restored.
    for (int slot = list->NextAbove(m_slot); slot >= 0; slot = list->NextAbove(slot)) {
        CLumStatic* above = list->GetStatic(slot);
        // A missing static ends the walk.
        if (!above) break;
        if (!above->Intersects(rect)) continue;
        // Its saved copy is refreshed from the restored pixels before it is drawn again, so it no
        // longer holds the erased static, and its own later Erase restores the background without
        // it.
        if (above->m_private) {
            RECT part;
            const RECT saved = above->SavedRect(surface);
            if (IntersectRect(&part, &saved, &rect)) above->SaveBackgroundPart(surface, part);
        }
        above->Draw(surface, rect);
    }
}

RECT CLumStatic::PictureRect() const {
    RECT rect{};
    // The stored position is already the top-left corner, so the size is simply added to it.
    if (m_image) rect = RECT{m_x, m_y, m_x + m_image->Width(), m_y + m_image->Height()};
    return rect;
}

bool CLumStatic::ContainsPoint(POINT point) const {
    if (!m_image) return false;
    const RECT rect = PictureRect();
    return PtInRect(&rect, point) != FALSE;
}

bool CLumStatic::IsOpaqueAt(POINT point) const {
    if (!ContainsPoint(point) || !m_image->EnsureLoaded()) return false;
    // Pixels are row-major with stride bytes per row: point (95, 48) with top-left (92, 46) and
    // stride 32 reads index 2 × 32 + 3 = 67.
    return m_image->Bits()[(point.y - m_y) * m_image->Stride() + (point.x - m_x)] != 0;
}

bool CLumStatic::Intersects(const RECT& rect) const {
    // A static without a picture never overlaps anything.
    return m_image && Overlaps(PictureRect(), rect);
}

void CLumStatic::SetTransparent(bool transparent) {
    // The flag lives on the shared cached image, so the call does nothing without a picture.
    if (m_image) m_image->SetTransparent(transparent);
}
