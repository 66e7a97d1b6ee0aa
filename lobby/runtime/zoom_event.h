// The zoom effect of an element: its clip grows from the centre to the whole picture, or shrinks
// to the centre, a few steps apart.
#pragma once

#include "lobby/runtime/short_geometry.h"
#include "lobby/runtime/timed_event.h"

class EffectElement;

class ZoomEvent : public TimedEvent {
public:
    ZoomEvent(TimedEventTarget* target, EffectElement* element)
        : TimedEvent(target), m_element(element) {}

    // Moves the clip from from to to in steps (fewer than one counts as one), interval ticks
    // apart; each coordinate moves by its share, truncated toward zero.
    void Start(const ShortRect& from, const ShortRect& to, int16_t steps, int32_t interval);
    // When the picture (or clip) is not empty: from the zero-size rectangle at its centre to
    // itself, the element shown.
    void Open(int16_t steps, int32_t interval);
    // From the clip (or picture) to the zero-size rectangle at its centre; the element is hidden
    // at the end and its clip restored.
    void Close(int16_t steps, int32_t interval);

    // One step, answering 0; after the last, the remembered clip back, the element hidden when
    // the goal is empty, answering 1.
    int16_t Fire() override;

    const ShortRect& Delta() const { return m_delta; }

private:
    ShortRect CurrentClip() const;  // the clip, or without one the whole picture
    static ShortRect Centre(const ShortRect& r);

    EffectElement* m_element;
    ShortRect m_goal{}, m_delta{}, m_saved{};
    int16_t m_steps = 0;
    int16_t m_done = 0;
};
