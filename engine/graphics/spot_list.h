// The hot spots of a scene, in the order of the scene's spot-list item.
#pragma once

#include <cstdint>
#include <list>

#include "platform/win/geometry.h"

class CDibG;
class CDirtyRectList;
class CSpot;

class CSpotList {
public:
    CSpotList() = default;
    ~CSpotList();
    CSpotList(const CSpotList&) = delete;
    CSpotList& operator=(const CSpotList&) = delete;

    // Loads the spots the scene lists; false when it lists none.
    bool Load(int32_t sceneBaseId);
    void RemoveAll();
    // True at the first spot that handled the click.
    bool HitTest(POINT point);
    void DrawOutlines(CDibG* surface, CDirtyRectList* dirty);

private:
    std::list<CSpot*> m_spots;
};
