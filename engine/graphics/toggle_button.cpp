/*
 * Holds a two-state button's point, state and enabled flag, the off and on pictures taken from the
 * image cache, and optional recoloured copies the button owns. Init loads both pictures opaque and
 * drops any copies. RemapImages makes copies and RestoreImages drops them; while a copy exists,
 * Draw paints it in place of its picture. State changes mark picture rectangles in the engine's
 * dirty list, and Draw paints only where that list touches the button.
 */
#include "engine/graphics/toggle_button.h"

#include "engine/core/engine_core.h"
#include "engine/graphics/dib_g.h"
#include "engine/graphics/dirty_rect_list.h"
#include "engine/graphics/image_cache.h"
#include "engine/graphics/sprite.h"

namespace {

// Null when there is no engine, no cache or no such picture; otherwise the cached picture is set
// opaque.
CSprite* LoadOpaque(int32_t id) {
    CSprite* image =
        g_engine && g_engine->ImageCache() ? g_engine->ImageCache()->Get(id, 1) : nullptr;
    if (image) image->SetTransparent(false);
    return image;
}

}  // namespace

CToggleButton::CToggleButton() = default;
CToggleButton::~CToggleButton() = default;

void CToggleButton::Init(POINT point, int state, int32_t offImageId, int32_t onImageId,
                         int enabled) {
    m_x = point.x;
    m_y = point.y;
    m_state = state;
    m_off = LoadOpaque(offImageId);
    m_on = LoadOpaque(onImageId);
    m_enabled = enabled;
    // Copies made for an earlier scene's palette are dropped, so the new pictures are drawn as
    // loaded.
    RestoreImages();
}

void CToggleButton::SetEnabled(int enabled) {
    m_enabled = enabled;
    Invalidate();
}

void CToggleButton::Invalidate() {
    // Unlike Shown, a missing off picture in state 0 marks nothing.
    CSprite* image = m_state == 0 ? m_off : m_on;
    if (!image || !g_engine || !g_engine->DirtyList()) return;
    const RECT rect = PlacedRect(image);
    g_engine->DirtyList()->Add(&rect);
}

void CToggleButton::Toggle() {
    // Any nonzero state becomes 0, and 0 becomes 1.
    m_state = !m_state;
    Invalidate();
}

void CToggleButton::SetState(int state) {
    // Marking before and after the change covers both the old and the new picture's area, even
    // when their sizes or hotspots differ.
    Invalidate();
    m_state = state;
    Invalidate();
}

CSprite* CToggleButton::Shown() const {
    // In state 0 without an off picture, the on picture is shown; m_on may itself be null.
    return m_state == 0 && m_off ? m_off : m_on;
}

RECT CToggleButton::PlacedRect(const CSprite* image) const {
    // Example: a 40 × 20 picture with hotspot (5, 10) at point (100, 200) spans left 95, top 190,
    // right 135, bottom 210.
    const int left = m_x - image->HotspotX(), top = m_y - image->HotspotY();
    return RECT{left, top, left + image->Width(), top + image->Height()};
}

void CToggleButton::Draw(CDibG* surface, CDirtyRectList* dirty) {
    if (!m_enabled || (!m_off && !m_on) || !surface || !dirty) return;
    // The search box takes the off picture's size when there is one, even in the on state.
    const CSprite* sized = m_off ? m_off : m_on;
    const int w = sized->Width(), h = sized->Height();
    // Covers the picture wherever its hotspot lies.
    const RECT search{m_x - w, m_y - h, m_x + w, m_y + h};
    if (!dirty->Intersects(&search)) return;
    const RECT clip = dirty->GetIntersection(&search);
    CSprite* image = Shown();
    if (!image) return;
    CSprite* drawn = image == m_off ? m_offDrawn.get() : m_onDrawn.get();
    if (drawn) {
        // Placed as the picture itself is, whatever set its hotspot since the copy was made.
        drawn->SetHotspot(image->HotspotX(), image->HotspotY());
        // The copy also follows the picture's current transparency.
        drawn->SetTransparent(image->IsTransparent());
        image = drawn;
    }
    // The drawing is clipped to where the dirty list meets the search box.
    surface->DrawImageClipped(image, POINT{m_x, m_y}, clip, TRUE);
}

bool CToggleButton::HitTest(POINT point) const {
    if (!m_enabled) return false;
    const CSprite* image = Shown();
    if (!image) return false;
    const RECT rect = PlacedRect(image);
    // PtInRect counts the left and top edges but not the right and bottom ones.
    return PtInRect(&rect, point) != FALSE;
}

void CToggleButton::RemapImages(CPaletteItem* from, CPaletteItem* to) {
    // Each call replaces the earlier copies. A missing picture leaves its copy null, so Draw falls
    // back to the picture itself.
    m_offDrawn = m_off ? m_off->RecolouredCopy(from, to) : nullptr;
    m_onDrawn = m_on ? m_on->RecolouredCopy(from, to) : nullptr;
}

void CToggleButton::RestoreImages() {
    m_offDrawn.reset();
    m_onDrawn.reset();
}
