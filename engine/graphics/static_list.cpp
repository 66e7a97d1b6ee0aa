/*
 * Keeps a scene's statics in the slots it inherits from CSlotList and owns each CLumStatic it
 * creates. AddStatic draws a static and marks it dirty before giving it a slot. RedrawAll repeats
 * that drawing bottom to top, while HitTest walks top to bottom, so the topmost static whose scene
 * callback accepts the click wins. RemoveStatic and RemoveAll free a slot before deleting its
 * static. Dirty rectangles reach the engine's dirty list only when both an engine and a list
 * exist.
 */
#include "engine/graphics/static_list.h"

#include "engine/core/engine_core.h"
#include "engine/core/scene_table.h"
#include "engine/graphics/dirty_rect_list.h"
#include "engine/graphics/lum_static.h"
#include "engine/graphics/ring_search.h"
#include "engine/graphics/sprite.h"

namespace {

void MarkDirty(const RECT& rect) {
    if (g_engine && g_engine->DirtyList()) g_engine->DirtyList()->Add(&rect);
}

// The click test at one point: an opaque picture pixel there, and the scene's callback says it
// handled the click.
bool ClickHandled(CLumStatic* item, POINT point) {
    if (!item->IsOpaqueAt(point)) return false;
    CSprite* image = item->GetImage();
    SceneTable* table = g_engine ? g_engine->CurrentSceneTable() : nullptr;
    if (!table || !table->onStaticClick) return false;
    // The callback gets the resource id modulo 1000 as a 16-bit value; for example, 2041 gives 41
    // and -2041 gives -41.
    const int16_t item16 = int16_t(int16_t(image->ResourceId()) % 1000);
    return table->onStaticClick(item, item16) != 0;
}

// The first ring point around point that lies inside the static's picture.
bool FirstRingPoint(const CLumStatic* item, POINT point, POINT* found) {
    return FindFirstRingPoint(
        point, [item](POINT p) { return item->ContainsPoint(p); }, found);
}

}  // namespace

CStaticList::~CStaticList() {
    // RemoveAll finds the statics through their slots, so it runs before Free.
    RemoveAll();
    Free();
}

int CStaticList::AddStatic(CDibG* surface, POINT point, int32_t imageId, int mode,
                           bool transparent) {
    auto* item = new CLumStatic;
    item->Init(point, imageId, mode);
    item->SetTransparent(transparent);
    // The background is saved before the picture is drawn over it.
    item->SaveBackground(surface);
    if (item->GetImage()) {
        const RECT rect = item->PictureRect();
        item->Draw(surface, rect);
        MarkDirty(rect);
    }
    const int slot = AllocSlot(item);
    if (slot < 0) {
        // Never listed, so never hit, redrawn or erased; its picture stays in the surface.
        delete item;
        return -1;
    }
    item->SetSlot(slot);
    return slot;
}

void CStaticList::RemoveStatic(int slot, CDibG* surface) {
    CLumStatic* item = GetStatic(slot);
    if (!item) return;
    if (surface) item->Erase(surface);
    // The slot is freed before the delete, so the list never holds a deleted static.
    FreeSlot(slot);
    delete item;
}

void CStaticList::RemoveAll() {
    // TopIndex is read again after each FreeSlot; the loop ends when it returns a negative index.
    for (int slot = TopIndex(); slot >= 0; slot = TopIndex()) {
        CLumStatic* item = GetStatic(slot);
        FreeSlot(slot);
        delete item;
    }
}

int CStaticList::HitTest(POINT point, bool tolerance) {
    // Top to bottom, so a static drawn over others is tried before them.
    for (int slot = TopIndex(); slot >= 0; slot = NextBelow(slot)) {
        CLumStatic* item = GetStatic(slot);
        if (!item) continue;
        if (ClickHandled(item, point)) return 1;
        POINT near{};
        // The ring retry happens for each static before any lower static is tried, so a near miss
        // on an upper static beats an exact hit lower down.
        if (tolerance && FirstRingPoint(item, point, &near) && ClickHandled(item, near)) return 1;
    }
    return 0;
}

void CStaticList::RedrawAll(CDibG* surface, bool save) {
    // Bottom to top, so upper statics are drawn over lower ones.
    for (int slot = BottomIndex(); slot >= 0; slot = NextAbove(slot)) {
        CLumStatic* item = GetStatic(slot);
        if (!item) continue;
        // Saving here captures the surface with the lower statics already drawn.
        if (save) item->SaveBackground(surface);
        if (item->GetImage()) {
            const RECT rect = item->PictureRect();
            item->Draw(surface, rect);
            MarkDirty(rect);
        }
    }
}
