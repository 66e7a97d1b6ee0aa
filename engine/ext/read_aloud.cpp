/*
 * Plays word sounds while lighting words of a text box, blocking the caller in a loop of engine
 * ticks. Each waiting step ticks the engine, pumps the sound manager and peeks for a click or key.
 * A click or key stops all sounds, clears the highlight and returns at once. Both players first
 * wait for any playing sound to end and preload their sounds before starting.
 */
#include "engine/ext/read_aloud.h"

#include "engine/core/engine_api.h"
#include "engine/core/engine_core.h"
#include "engine/ext/cue_list.h"
#include "engine/ext/text.h"
#include "engine/ext/text_api.h"
#include "engine/sound/sound_api.h"
#include "platform/win/message_queue.h"
#include "platform/win/messages.h"

namespace {

// A left-button press or a key press waiting in the queue, looked at and left there.
bool ClickOrKeyWaiting() {
    MSG msg;
    return PeekMessage(&msg, nullptr, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_NOREMOVE) ||
           PeekMessage(&msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE);
}

// Runs engine ticks until no channel plays.
void TickUntilSilent() {
    while (IsSoundPlaying(-1)) {
        g_engine->Tick();
        // The second check skips the sleep once the last sound has just ended.
        if (IsSoundPlaying(-1)) g_engine->SleepUntilNextTick();
    }
}

// One step of a wait: a full engine tick with the sound output refilled; true when a click or a
// key press came meanwhile.
bool WaitStep() {
    g_engine->Tick();
    g_engine->SoundManager().Pump();
    return ClickOrKeyWaiting();
}

bool Playing(int16_t channel) {
    // Channels below 1 count as not playing, so a start that answers 0 or less skips the wait.
    return channel >= 1 && IsSoundPlaying(channel);
}

}  // namespace

int16_t ReadTextAloud(CText* box, int16_t* channel, const int16_t* sounds) {
    if (!g_engine || !box || !sounds) return 1;
    const int words = box->CountWords();
    TickUntilSilent();
    for (const int16_t* s = sounds; *s; ++s)
        PreloadSound(*s);
    SetWaitCursor();
    HighlightWords(box, 1, 1);
    int word = 1;
    // The loop stops once the word counter passes the box's word count, so any extra sounds are
    // left unplayed.
    for (const int16_t* s = sounds; *s && word <= words; ++s) {
        CCueList cues;
        cues.Load(*s, true);
        size_t next = 0;
        const uint32_t start = GetTicks();
        const int16_t playing = PlaySoundOnChannel(*s, 0);
        if (channel) *channel = playing;
        while (Playing(playing)) {
            // Elapsed ticks come from an unsigned difference, so they stay right across a
            // wraparound of GetTicks. At most one cue fires per tick.
            if (next < cues.Count() && int32_t(GetTicks() - start) >= cues.At(next).ticks) {
                ++word;
                HighlightWords(box, int16_t(word), int16_t(word));
                ++next;
            }
            if (WaitStep()) {
                StopAllSounds();
                HighlightWords(box, 0, 0);
                SetArrowCursor();
                return 1;
            }
            g_engine->SleepUntilNextTick();
        }
        ++word;
    }
    SetArrowCursor();
    HighlightWords(box, 0, 0);
    return 1;
}

int16_t ReadWordsAloud(CText* box, int16_t first, int16_t last, const void*,
                       const int16_t* sounds) {
    if (!g_engine || !box || !sounds) return 1;
    const int words = box->CountWords();
    int listed = 0;
    // Counts list entries up to last. With last 3 and sounds {5, 6, 0}, only 2 entries are
    // counted, so the range is refused.
    while (sounds[listed] && listed < last)
        ++listed;
    if (first < 1 || first > words || last < 1 || last > words || last > listed) return 1;
    TickUntilSilent();
    for (int i = first; i <= last; ++i)
        PreloadSound(sounds[i - 1]);
    for (int i = first; i <= last; ++i) {
        HighlightWords(box, int16_t(i), int16_t(i));
        g_engine->Tick();
        PlaySound(sounds[i - 1]);
        while (IsSoundPlaying(-1)) {
            if (WaitStep()) {
                StopAllSounds();
                HighlightWords(box, 0, 0);
                return 1;
            }
            g_engine->SleepUntilNextTick();
        }
    }
    HighlightWords(box, 0, 0);
    return 0;
}
