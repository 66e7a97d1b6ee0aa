// The hot spots of a scene, in the order of the scene's 'SP#' item: an unused 16-bit value, then
// the unsigned 16-bit resource ids of the spots, as many as the item holds.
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

    // Replaces the list by the spots the 'SP#' item of the id lists, with their defaults; a spot
    // whose item cannot be read is left out. False when there is no readable 'SP#' item.
    bool Load(int32_t sceneBaseId);
    void RemoveAll();
    // Offers the click to each spot from the first: true at the first that handled it. A spot
    // that acted may have changed the scene, so the walk ends there.
    bool HitTest(POINT point);
    // Outlines every outlined spot whose rectangle meets the dirty rectangles.
    void DrawOutlines(CDibG* surface, CDirtyRectList* dirty);
    // The first spot of the resource id, or null.
    CSpot* FindById(int32_t id) const;

    const std::list<CSpot*>& Spots() const { return m_spots; }

private:
    std::list<CSpot*> m_spots;
};
