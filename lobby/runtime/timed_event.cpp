/*
 * Keeps one program-wide list pointer that each TimedEvent schedules and unschedules through.
 * Constructing a TimedEventList installs it, and destroying that same list clears it. Without a
 * list, an event only marks itself unscheduled. Step walks the slots by index, fires each due
 * event, then either re-arms the event relative to the tick it read or drops it and calls
 * OnRemoved.
 */
#include "lobby/runtime/timed_event.h"

#include <algorithm>

#include "engine/core/idle_list.h"

namespace {

// The most recently constructed list, cleared only when that same list is destroyed.
TimedEventList* g_list = nullptr;

}  // namespace

TimedEvent::~TimedEvent() {
    // Without this the list would keep a pointer to a destroyed event in its slot.
    if (IsScheduled()) Unschedule();
}

int16_t TimedEvent::Fire() {
    return m_target ? m_target->OnTimedEvent(this) : 1;
}

void TimedEvent::Unschedule() {
    if (!IsScheduled()) return;
    // With no list there is no slot to empty, so only the due time is reset.
    if (g_list)
        g_list->Unschedule(this);
    else
        m_nextDue = -1;
}

void TimedEvent::Start(int32_t interval, int32_t now) {
    m_interval = interval;
    // m_interval must be set before Schedule reads it: interval 5 at now 100 makes the event due
    // at 105.
    Unschedule();
    if (g_list) g_list->Schedule(this, now);
}

TimedEventList::TimedEventList() : m_slots(6, nullptr) {
    g_list = this;
}

TimedEventList::~TimedEventList() {
    // Only events still in a slot are marked; the list never owns or deletes them.
    for (TimedEvent* event : m_slots)
        if (event) event->m_nextDue = -1;
    if (g_list == this) g_list = nullptr;
}

TimedEventList* TimedEventList::Current() {
    return g_list;
}

void TimedEventList::Schedule(TimedEvent* event, int32_t now) {
    if (!event) return;
    Unschedule(event);
    event->m_nextDue = now + event->m_interval;
    // An emptied slot is reused, so slot order is not scheduling order and the vector never
    // shrinks.
    auto empty = std::find(m_slots.begin(), m_slots.end(), nullptr);
    if (empty != m_slots.end())
        *empty = event;
    else
        m_slots.push_back(event);
}

void TimedEventList::Unschedule(TimedEvent* event) {
    if (!event) return;
    // The slot is nulled rather than erased, so the indices Step is walking stay valid.
    std::replace(m_slots.begin(), m_slots.end(), event, static_cast<TimedEvent*>(nullptr));
    event->m_nextDue = -1;
}

void TimedEventList::Step() {
    // Guards against the nested Step that a waiting Fire causes.
    if (m_stepping) return;
    m_stepping = true;
    // All events are compared and re-armed against this one tick. With interval 5 at tick 100, an
    // event whose Fire ran for 3 ticks comes due at 105, not 108.
    const auto now = static_cast<int32_t>(GetTicks());
    // The slot count is read again after every event: a Fire may schedule others.
    for (size_t i = 0; i < m_slots.size(); ++i) {
        TimedEvent* event = m_slots[i];
        if (!event || event->m_nextDue == -1 || event->m_nextDue > now) continue;
        const int16_t finished = event->Fire();
        // A Fire that unscheduled, restarted or destroyed its event has settled it already.
        if (m_slots[i] != event || event->m_nextDue == -1) continue;
        if (finished) {
            event->m_nextDue = -1;
            m_slots[i] = nullptr;
            // The slot is already empty here, so OnRemoved may schedule the event again.
            event->OnRemoved();
        } else {
            event->m_nextDue = now + event->m_interval;
        }
    }
    m_stepping = false;
}

bool TimedEventList::HasScheduled() const {
    return std::any_of(m_slots.begin(), m_slots.end(),
                       [](const TimedEvent* event) { return event && event->IsScheduled(); });
}
