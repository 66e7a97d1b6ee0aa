/*
 * Animates an element's clip as a timed event. Open and Close pick the end rectangles and remember
 * the clip to restore in m_saved. Start splits the change into m_steps equal deltas, and Fire
 * applies one delta per due time. One extra Fire then restores the clip and ends the effect.
 */
#include "lobby/runtime/zoom_event.h"

#include "engine/core/idle_list.h"
#include "lobby/runtime/effect_element.h"

void ZoomEvent::Start(const ShortRect& from, const ShortRect& to, int16_t steps, int32_t interval) {
    Unschedule();
    m_steps = steps < 1 ? int16_t(1) : steps;
    m_goal = to;
    const ShortRect change = to - from;
    // A 0..101-wide picture opening from centre x 50 over 10 steps moves right by 51/10 = 5 a
    // step, ending 1 short. The final Fire's restore covers that remainder.
    m_delta = {int16_t(change.left / m_steps), int16_t(change.top / m_steps),
               int16_t(change.right / m_steps), int16_t(change.bottom / m_steps)};
    TimedEvent::Start(interval, static_cast<int32_t>(GetTicks()));
    // Reset after scheduling is harmless: TimedEvent::Start only sets the due time and fires
    // nothing.
    m_done = 0;
}

ShortRect ZoomEvent::CurrentClip() const {
    const ShortRect clip = m_element->Clip();
    // kRuntimeScreen stands for "no clip".
    return clip == kRuntimeScreen ? m_element->PictureRect() : clip;
}

ShortRect ZoomEvent::Centre(const ShortRect& r) {
    const int16_t x = int16_t(r.left + r.Width() / 2), y = int16_t(r.top + r.Height() / 2);
    return {x, y, x, y};
}

void ZoomEvent::Open(int16_t steps, int32_t interval) {
    const ShortRect whole = CurrentClip();
    if (whole.IsEmpty()) return;
    m_saved = whole;
    // The clip collapses to the centre before the element is shown, so the element appears with
    // nothing visible.
    m_element->SetClip(Centre(whole), true);
    m_element->Show(0);
    Start(Centre(whole), whole, steps, interval);
}

void ZoomEvent::Close(int16_t steps, int32_t interval) {
    m_saved = CurrentClip();
    Start(m_saved, Centre(m_saved), steps, interval);
}

int16_t ZoomEvent::Fire() {
    // With 10 steps the event fires 11 times: ten moves, then the finishing call.
    if (m_done < m_steps) {
        m_element->SetClip(CurrentClip() + m_delta, true);
        ++m_done;
        return 0;
    }
    // A saved clip equal to the whole picture is put back as "no clip".
    m_element->SetClip(m_saved == m_element->PictureRect() ? kRuntimeScreen : m_saved, true);
    // Close's goal is the zero-size centre, so only a close hides the element.
    if (m_goal.IsEmpty()) m_element->Hide(0);
    return 1;
}
