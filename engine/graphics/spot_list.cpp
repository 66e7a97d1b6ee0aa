#include "engine/graphics/spot_list.h"

CSpotList::~CSpotList() {
    RemoveAll();
}

bool CSpotList::Load(int32_t) {
    return false;
}

void CSpotList::RemoveAll() {
    m_spots.clear();
}

bool CSpotList::HitTest(POINT) {
    return false;
}

void CSpotList::DrawOutlines(CDibG*, CDirtyRectList*) {}
