/*
 * Runs a scene node's tick and passes its events up to the owner, with the node as the sender. A
 * process-wide pointer tracker, set through SetPointerTracker, runs first in each Tick and is
 * consulted by TickAtRest. The timed events stepped are those of TimedEventList::Current(). Key
 * and click handlers refresh the node whenever their answer is non-zero.
 */
#include "lobby/scene_node.h"

#include "engine/core/engine_api.h"

namespace {
// Both stay null until SetPointerTracker is called, and a null tracker makes Tick skip tracking.
PointerTracker g_pointerTracker = nullptr;
PointerTrackerAtRest g_pointerTrackerAtRest = nullptr;
}  // namespace

void SetPointerTracker(PointerTracker tracker, PointerTrackerAtRest atRest) {
    g_pointerTracker = tracker;
    g_pointerTrackerAtRest = atRest;
}

void SceneNode::Resume() {
    UpdateScreenWith(0);
    Refresh();
}

void SceneNode::Tick() {
    if (g_pointerTracker) g_pointerTracker();
    if (TimedEventList* list = TimedEventList::Current()) list->Step();
}

bool SceneNode::TickAtRest() const {
    // With a tracker but no at-rest test, or a test that answers false, the node cannot tell that
    // the pointer is still. It therefore reports work to do.
    if (g_pointerTracker && !(g_pointerTrackerAtRest && g_pointerTrackerAtRest())) return false;
    const TimedEventList* list = TimedEventList::Current();
    return !list || !list->HasScheduled();
}

int16_t SceneNode::OnPointerEnter(void*, ShortPoint point) {
    return m_owner ? m_owner->OnPointerEnter(this, point) : 0;
}

int16_t SceneNode::OnPointerMove(void*, ShortPoint point) {
    return m_owner ? m_owner->OnPointerMove(this, point) : 0;
}

int16_t SceneNode::OnPointerLeave(void*) {
    return m_owner ? m_owner->OnPointerLeave(this) : 0;
}

int16_t SceneNode::OnKey(int16_t key, int16_t modifiers) {
    const int16_t handled = m_owner ? m_owner->OnKey(key, modifiers) : 0;
    if (handled) Refresh();
    return handled;
}

int16_t SceneNode::OnClick(ShortPoint point, ClickableElement* element, int16_t modifiers) {
    // A null element or one that is not clickable gets no click and causes no refresh.
    if (!element || !element->IsClickable()) return 0;
    const int16_t handled = element->OnClickAt(point, modifiers);
    if (handled) Refresh();
    return handled;
}

int16_t SceneNode::OnElementClick(ShortPoint point, void*, int16_t modifiers) {
    return m_owner ? m_owner->OnElementClick(point, this, modifiers) : 0;
}

int16_t SceneNode::OnElementSignal(void*, int16_t value) {
    return m_owner ? m_owner->OnElementSignal(this, value) : 0;
}

int16_t SceneNode::OnNotify(int16_t code, void* object) {
    return m_owner ? m_owner->OnNotify(code, object) : 0;
}
