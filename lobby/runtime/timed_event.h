// Timed events: objects the runtime calls back after a number of ticks (1/60 s), kept in one
// program-wide list that the current scene steps on every tick. The list only points at its
// events; each event belongs to what made it (an element's zoom, a node's sound sequence) and
// leaves the list when it is destroyed.
#pragma once

#include <cstdint>
#include <vector>

class TimedEvent;

// What an event serves: the scene node it reports to.
class TimedEventTarget {
public:
    virtual ~TimedEventTarget() = default;
    // Non-zero: the event is finished.
    virtual int16_t OnTimedEvent(TimedEvent* event) = 0;
};

class TimedEvent {
public:
    explicit TimedEvent(TimedEventTarget* target) : m_target(target) {}
    virtual ~TimedEvent();  // leaves the list
    TimedEvent(const TimedEvent&) = delete;
    TimedEvent& operator=(const TimedEvent&) = delete;

    // Non-zero when finished: the list then drops the event; else it comes due again after its
    // interval. The base answers the target's OnTimedEvent.
    virtual int16_t Fire();
    // Called when the list has dropped the finished event.
    virtual void OnRemoved() {}
    // Leaves the list when scheduled.
    virtual void Unschedule();

    // Leaves the list, then comes due interval ticks after now.
    void Start(int32_t interval, int32_t now);

    TimedEventTarget* Target() const { return m_target; }
    int32_t NextDue() const { return m_nextDue; }
    int32_t Interval() const { return m_interval; }
    bool IsScheduled() const { return m_nextDue != -1; }

protected:
    int32_t m_interval = 0;

private:
    friend class TimedEventList;

    TimedEventTarget* m_target;
    int32_t m_nextDue = -1;  // -1: not scheduled
};

class TimedEventList {
public:
    // Six empty slots; the new list is the program's list until it is destroyed.
    TimedEventList();
    // Events still scheduled become unscheduled; none is deleted.
    ~TimedEventList();
    TimedEventList(const TimedEventList&) = delete;
    TimedEventList& operator=(const TimedEventList&) = delete;

    // The program's list, or null.
    static TimedEventList* Current();

    // Due at now + the event's interval, in the first empty slot or a new one at the end.
    void Schedule(TimedEvent* event, int32_t now);
    // Empties the event's slot (the slot stays) and marks it unscheduled.
    void Unschedule(TimedEvent* event);
    // Fires every event that is due now (GetTicks). An event's Fire may wait, running ticks that
    // step the list again: that inner step does nothing.
    void Step();

    const std::vector<TimedEvent*>& Slots() const { return m_slots; }
    bool HasScheduled() const;

private:
    std::vector<TimedEvent*> m_slots;
    bool m_stepping = false;
};
