// The statics of a scene, in a fixed-capacity z-ordered slot list: the slot is a static's
// identity towards activity code, and statics are drawn from the bottom slot to the top one.
#pragma once

#include <cstdint>

#include "engine/graphics/slot_list.h"
#include "platform/win/geometry.h"

class CDibG;
class CLumStatic;

class CStaticList : public CSlotList {
public:
    CStaticList() = default;
    ~CStaticList();  // RemoveAll, then the slots are freed
    CStaticList(const CStaticList&) = delete;
    CStaticList& operator=(const CStaticList&) = delete;

    // Makes a static, saves the background under it, draws it into the surface and marks it
    // dirty, then lists it on top. The slot, or -1 when the list is full (the picture is drawn
    // all the same, but the static is deleted).
    int AddStatic(CDibG* surface, POINT point, int32_t imageId, int mode, bool transparent);
    // Erases the static from the surface when one is given, deletes it and frees its slot.
    void RemoveStatic(int slot, CDibG* surface);
    // Deletes every static without touching any surface.
    void RemoveAll();
    // Tries the statics from the top down: 1 when the scene's click callback handled one.
    // With tolerance, a static near the point is tried at the first ring point (radius 1 to 8)
    // that lies inside its picture.
    int HitTest(POINT point, bool tolerance);
    // Draws every static bottom to top and marks each dirty; with save, each saves the
    // background under it first.
    void RedrawAll(CDibG* surface, bool save);

    CLumStatic* GetStatic(int slot) const { return static_cast<CLumStatic*>(GetAt(slot)); }
};
