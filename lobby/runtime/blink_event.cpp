/*
 * Each firing flips visibility and sets the next wait to the duration of the state just entered.
 */
#include "lobby/runtime/blink_event.h"

#include "lobby/runtime/effect_element.h"

int16_t BlinkEvent::Fire() {
    if (m_element->IsShown()) {
        m_element->Hide(0);
        m_interval = m_hiddenTicks;
    } else {
        m_element->Show(0);
        m_interval = m_shownTicks;
    }
    return 0;
}

void BlinkEvent::Stop() {
    if (!IsScheduled()) return;
    Unschedule();
    m_element->Show(0);
}
