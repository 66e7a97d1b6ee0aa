/*
 * Starts picture drags through the engine's drag controller after resolving the image and spot
 * ids, answering 0 when there is no controller. DragImage turns scene coordinates into view
 * coordinates by adding the scene origin. DragResult only reports g_dragAccepted.
 */
#include "engine/ext/picture_drag.h"

#include "engine/core/engine_core.h"
#include "engine/graphics/drag_controller.h"

int16_t DragImage(int16_t imageId, int16_t x, int16_t y, int16_t spotA, int16_t spotB,
                  int16_t bound, PictureDragCallback callback) {
    CDragController* drag = g_engine ? g_engine->DragController() : nullptr;
    if (!drag) return 0;
    const POINT origin = g_engine->SceneOrigin();
    return drag->BeginImageDrag(g_engine->ResolveResourceId(imageId), x + origin.x, y + origin.y,
                                g_engine->ResolveResourceId(spotA),
                                g_engine->ResolveResourceId(spotB), bound, callback);
}

int16_t DragStatic(CLumStatic* item, int16_t spotA, int16_t spotB, int16_t bound,
                   PictureDragCallback callback) {
    CDragController* drag = g_engine ? g_engine->DragController() : nullptr;
    // A null static starts no drag and answers 0, the same as a missing controller.
    if (!drag || !item) return 0;
    return drag->BeginStaticDrag(item, g_engine->ResolveResourceId(spotA),
                                 g_engine->ResolveResourceId(spotB), bound, callback);
}

int16_t DragResult() {
    return int16_t(g_dragAccepted);
}
