// The blink effect of an element: shown and hidden in turn, each for its own number of ticks.
#pragma once

#include <cstdint>

#include "lobby/runtime/timed_event.h"

class EffectElement;

class BlinkEvent : public TimedEvent {
public:
    BlinkEvent(TimedEventTarget* target, EffectElement* element)
        : TimedEvent(target), m_element(element) {}

    void SetDurations(int16_t shownTicks, int16_t hiddenTicks) {
        m_shownTicks = shownTicks;
        m_hiddenTicks = hiddenTicks;
    }
    // Hides a shown element and shows a hidden one; the next interval is the new state's
    // duration. Never finishes.
    int16_t Fire() override;
    // When blinking: leaves the list and shows the element.
    void Stop();

private:
    EffectElement* m_element;
    int16_t m_shownTicks = 0;
    int16_t m_hiddenTicks = 0;
};
