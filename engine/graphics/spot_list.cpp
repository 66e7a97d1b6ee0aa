/*
 * Owns the spots of one scene as raw pointers in a list. The list is filled from the scene's 'SP#'
 * item, and the spots are deleted by RemoveAll, which both the destructor and each Load call
 * first. Clicks and outline drawing walk the list in item order.
 */
#include "engine/graphics/spot_list.h"

#include <memory>
#include <new>

#include "engine/core/engine_core.h"
#include "engine/core/res_mgr.h"
#include "engine/graphics/dirty_rect_list.h"
#include "engine/graphics/spot.h"
#include "platform/win/little_endian.h"

CSpotList::~CSpotList() {
    RemoveAll();
}

bool CSpotList::Load(int32_t sceneBaseId) {
    RemoveAll();
    if (!g_engine) return false;
    CResMgr* archive = g_engine->GetResourceFile(int16_t(sceneBaseId));
    if (!archive) return false;
    ResEntry* entry = archive->FindEntry(MakeResTag("SP#"), sceneBaseId);
    if (!entry || entry->size < 2) return false;
    // The item buffer is owned by unique_ptr, so every early return frees it.
    std::unique_ptr<uint8_t[]> item(new (std::nothrow) uint8_t[size_t(entry->size)]);
    if (!item) return false;
    // Reading starts at the item's beginning, wherever an earlier read left off.
    entry->readPosition = 0;
    if (!archive->Read(item.get(), entry, entry->size)) return false;
    // The first value is not used; an odd last byte is no id.
    const size_t count = size_t(entry->size) / 2 - 1;
    for (size_t i = 0; i < count; ++i) {
        const int32_t id = lumen::ReadLe16(item.get() + 2 + 2 * i);
        // The spot stays owned by unique_ptr until the list holds it, so a spot that fails to load
        // is freed and skipped.
        std::unique_ptr<CSpot> spot(new (std::nothrow) CSpot(id));
        if (!spot || !spot->Load()) continue;
        m_spots.push_back(spot.get());
        spot.release();
    }
    return true;
}

void CSpotList::RemoveAll() {
    // Emptied before the spots are deleted, so nothing can reach a spot being deleted.
    std::list<CSpot*> spots;
    spots.swap(m_spots);
    for (CSpot* spot : spots)
        delete spot;
}

bool CSpotList::HitTest(POINT point) {
    for (CSpot* spot : m_spots)
        if (spot->OnClick(point)) return true;
    return false;
}

void CSpotList::DrawOutlines(CDibG* surface, CDirtyRectList* dirty) {
    if (!surface || !dirty) return;
    for (CSpot* spot : m_spots) {
        const RECT rect = spot->Rect();
        if (spot->Outlined() && dirty->Intersects(&rect)) spot->DrawOutline(surface);
    }
}

CSpot* CSpotList::FindById(int32_t id) const {
    for (CSpot* spot : m_spots)
        if (spot->Id() == id) return spot;
    return nullptr;
}
