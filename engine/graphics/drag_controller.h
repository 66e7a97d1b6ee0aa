// Dragging a picture with the mouse inside zones of the scene: an anim (kind 1, the flat API's
// DragAnim) or a plain picture (kinds 2 and 3). The drag runs its own message loop until the
// button is released, with normal rendering locked: it moves the picture one pixel step at a
// time inside the zones and draws it itself. The drop decides what becomes of the picture.
#pragma once

#include <cstdint>

#include "engine/graphics/dib_surface.h"
#include "platform/win/geometry.h"

class CDibG;
class CDirtyRectList;
class CLumAnim;
class CLumStatic;
class CSprite;

// Called while the picture moves with the mouse point relative to the scene origin; a non-zero
// answer means it changed something that must be shown now.
using DragMoveCallback = int16_t (*)(int16_t x, int16_t y);

// Shared with the engine pieces that start drags.
extern int g_dragKind;      // 0 none, 1 anim, 2 and 3 pictures
extern int g_dragAccepted;  // 1 after an accepted drop, 0 after a rejected one
extern int g_inDragMoveCallback;
extern RECT g_dragRect;

class CDragController {
public:
    CDragController() = default;
    ~CDragController();
    CDragController(const CDragController&) = delete;
    CDragController& operator=(const CDragController&) = delete;

    // Drags the anim inside the zone of spot zoneId (and of secondId when its item number is not
    // 0); the mouse may leave the zones by tolerance pixels (32767: no limit). Answers the drop's
    // result, 0 when the window closed during the drag.
    int16_t BeginDragAnim(CLumAnim* anim, int32_t zoneId, int32_t secondId, int tolerance,
                          DragMoveCallback callback);
    // Drags a new picture of the image (absolute id) whose top-left starts at (x, y) of the
    // screen; an accepted drop leaves it there as a static. Answers the new static's number, 0
    // when the drop was refused, the window closed or the image is missing.
    int16_t BeginImageDrag(int32_t imageId, int x, int y, int32_t zoneId, int32_t secondId,
                           int tolerance, DragMoveCallback callback);
    // Takes the static out of the list and drags a copy of its picture from where it stood; an
    // accepted drop puts it back as a static where it was left. Answers the static's new number,
    // 0 when the drop was refused (the static is gone) or the window closed.
    int16_t BeginStaticDrag(CLumStatic* item, int32_t zoneId, int32_t secondId, int tolerance,
                            DragMoveCallback callback);
    // The renderer's layer: the dragged picture where the dirty list touches it.
    void Draw(CDibG* surface, CDirtyRectList* dirty);
    bool IsActive() const { return g_dragKind != 0; }
    RECT DragRect() const { return m_dragRect; }
    bool IsOutside() const { return m_outside != 0; }

private:
    struct Zones {
        RECT a{}, b{}, c{};
        bool Contains(POINT p) const;
        // Every one inflated by the tolerance.
        bool Near(POINT p, int tolerance) const;
    };
    static Zones BuildZones(const RECT& a, const RECT& b);
    int16_t DragLoop(int32_t zoneId, int32_t secondId, int tolerance, DragMoveCallback callback);
    void MoveTo(POINT mouse, const Zones& zones, int tolerance, DragMoveCallback callback);
    int16_t Drop(POINT mouse, const Zones& zones);
    // The picture into the work surface at the drag rect's top-left.
    void DrawPicture(CDibG* surface, const RECT& clip);
    void SaveUnder(const RECT& rect);
    void RestoreUnder(const RECT& rect);
    void Present(const RECT& rect);
    CSprite* Picture() const;
    // Kind 1: the anim goes back into the list after its old predecessor.
    void PutAnimBack();
    void DiscardAnim();
    void End();

    // Fields in their fixed order.
    int32_t m_mouseX = 0, m_mouseY = 0;
    int32_t m_grabX = 0, m_grabY = 0;
    int32_t m_startX = 0, m_startY = 0;
    RECT m_dragRect{};
    CLumAnim* m_anim = nullptr;
    CSprite* m_image = nullptr;  // kinds 2 and 3
    int32_t m_outside = 0;
    CDibSurface m_saved;
    CLumAnim* m_predecessor = nullptr;
    int16_t m_pictureId = 0, m_staticPictureId = 0;
};
