// Scene nodes: the scenes and groups of the lobby's menu, in a tree through owner pointers. What
// a node does not handle it passes on to its owner, with itself as the sender.
#pragma once

#include <cstdint>

#include "lobby/runtime/short_geometry.h"
#include "lobby/runtime/timed_event.h"

class SceneNode;

// What a scene node asks of the element a click landed on; the menu's elements implement it.
class ClickableElement {
public:
    virtual ~ClickableElement() = default;
    virtual bool IsClickable() const = 0;
    // The element's own click; non-zero when handled.
    virtual int16_t OnClickAt(ShortPoint point, int16_t modifiers) = 0;
};

// The pointer tracking that a scene's tick runs first: it sends the elements their enter, move
// and leave events. The elements install it with a test of whether a tracking now would see
// what the last one saw (so a tick would send nothing new); without one a tick only steps the
// timed events.
using PointerTracker = void (*)();
using PointerTrackerAtRest = bool (*)();
void SetPointerTracker(PointerTracker tracker, PointerTrackerAtRest atRest);

class SceneNode : public TimedEventTarget {
public:
    explicit SceneNode(SceneNode* owner = nullptr) : m_owner(owner) {}
    ~SceneNode() override = default;
    SceneNode(const SceneNode&) = delete;
    SceneNode& operator=(const SceneNode&) = delete;

    // Reached by the scene stack and the menu's scene callbacks on the current scene.
    virtual void Enter() {}
    virtual void Activate() {}
    virtual void QueryLeave() {}
    // UpdateScreenWith(0), then Refresh.
    virtual void Resume();
    // Pointer tracking, then one step of the timed events.
    virtual void Tick();
    // Whether Tick would find nothing to do: the pointer where the last tracking saw it and no
    // timed event scheduled. Reads no clock and changes nothing.
    virtual bool TickAtRest() const;
    virtual void Leave() {}
    virtual void Refresh() {}
    int16_t OnTimedEvent(TimedEvent*) override { return 1; }

    // Events from elements and child nodes; the base passes them on (0 without an owner).
    virtual int16_t OnPointerEnter(void* sender, ShortPoint point);
    virtual int16_t OnPointerMove(void* sender, ShortPoint point);
    virtual int16_t OnPointerLeave(void* sender);
    // The owner chain's answer; non-zero refreshes this node.
    virtual int16_t OnKey(int16_t key, int16_t modifiers);
    // A clickable element's own click; non-zero refreshes this node. 0 for any other element.
    virtual int16_t OnClick(ShortPoint point, ClickableElement* element, int16_t modifiers);
    virtual int16_t OnElementClick(ShortPoint point, void* sender, int16_t modifiers);
    virtual int16_t OnElementSignal(void* sender, int16_t value);
    virtual int16_t OnNotify(int16_t code, void* object);

    SceneNode* Owner() const { return m_owner; }
    void IncrementBusy() { ++m_busy; }
    void DecrementBusy() { --m_busy; }
    bool IsIdle() const { return m_busy <= 0; }

private:
    SceneNode* m_owner;
    int16_t m_busy = 0;
};
