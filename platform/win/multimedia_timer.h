// The multimedia timer services: timeSetEvent callbacks run on the platform's timer thread, as
// the platform runs them on its own. The same thread paces the sound devices that play at the
// clock's pace (the headless one; SDL's with no host device), so that a buffer comes back done at
// the time its last sample would have been heard.
//
// How the timer thread follows the clock:
//   - Real clock: it sleeps until the next event or the end of the block being played, whichever
//     comes first. A periodic event that fell more than a period behind skips the ticks it missed.
//   - Virtual clock: every move of the clock (an Advance, a script's wait, a busy-wait's step)
//     wakes the timer thread, which runs everything that came due in order of due time: for each
//     event, the paced device first plays up to the event's due time, then the callback runs (on
//     the timer thread), then the next; at the end the device plays up to the clock's time. The
//     thread that moved the clock waits until that is done, so the same moves always give the
//     same callbacks at the same clock times and the same sound. Periodic events fire once for
//     each period the clock passed, however far it jumped.
//   - Notices that a device's done buffers send (MM_WOM_DONE posted to a window, a waveOut
//     callback function) go out, in order, on a notice thread that nobody waits for, because
//     they may need locks that a waiting thread holds: they follow their step closely, not at a
//     fixed point of the waiting thread's work. On the virtual clock the program's thread also
//     sends those still waiting before it looks for messages (DeliverWaitingNotices), so that
//     virtual time never runs on past notices a busy machine has not sent yet.
// Because a thread that moves the virtual clock waits for the callbacks, a callback must never
// wait for a lock that another thread may hold while it reads the clock; the sound mixer's
// callback only tries its lock and skips the tick when it is taken.
#pragma once

#include <functional>

#include "platform/win/types.h"

namespace lumen::backend {
class AudioOut;
}

using LPTIMECALLBACK = void (*)(UINT timerId, UINT message, DWORD_PTR user, DWORD_PTR reserved1,
                                DWORD_PTR reserved2);

struct TIMECAPS {
    UINT wPeriodMin;
    UINT wPeriodMax;
};

constexpr MMRESULT TIMERR_NOERROR = 0;
constexpr MMRESULT TIMERR_NOCANDO = 97;

constexpr UINT TIME_ONESHOT = 0x0000;
constexpr UINT TIME_PERIODIC = 0x0001;
constexpr UINT TIME_CALLBACK_FUNCTION = 0x0000;
constexpr UINT TIME_CALLBACK_EVENT_SET = 0x0010;    // not offered: timeSetEvent fails
constexpr UINT TIME_CALLBACK_EVENT_PULSE = 0x0020;  // not offered: timeSetEvent fails
constexpr UINT TIME_KILL_SYNCHRONOUS = 0x0100;      // always so here

// wPeriodMin 1, wPeriodMax 1000000. TIMERR_NOCANDO for a null caps or a size too small.
MMRESULT timeGetDevCaps(TIMECAPS* caps, UINT size);
// Counted per period; TIMERR_NOCANDO for a period outside the caps, or an end without a begin.
MMRESULT timeBeginPeriod(UINT period);
MMRESULT timeEndPeriod(UINT period);

// Calls proc(id, 0, user, 0, 0) on the timer thread delay ms from now, once (TIME_ONESHOT) or every
// delay ms (TIME_PERIODIC). The resolution is accepted and not needed. Returns the event's id, or
// 0 for a delay outside the caps, no proc, or a flag not offered.
UINT timeSetEvent(UINT delay, UINT resolution, LPTIMECALLBACK proc, DWORD_PTR user, UINT flags);
// Stops the event; when its callback is running on another thread, waits until it has returned.
// MMSYSERR_INVALPARAM for an id that names no event.
MMRESULT timeKillEvent(UINT id);

namespace lumen::platform {

// Tests: while set, timeSetEvent fails (returns 0), as when the timer cannot be started.
void FailTimerEventsForTest(bool fail);
// Tests: while set, the notice thread runs nothing, as when a busy machine gives it no turn.
void HoldNoticeThreadForTest(bool hold);

// Whether the calling thread is the timer thread.
bool OnTimerThread();

// On the timer thread: hands work to the notice thread, which runs such work in order. Elsewhere:
// runs it at once.
void DeliverNotice(std::function<void()> work);

// A clock-paced sound device starts or stops being moved by the timer thread (wave-out does this
// on open and close). Tell the thread when what it plays changes (written, paused, restarted).
void FollowPacedAudio(backend::AudioOut* device);
void UnfollowPacedAudio(backend::AudioOut* device);
void PacedAudioChanged();

// Under the virtual clock, the program's thread calls this before it looks for messages and
// before it lets time pass: the notices still waiting for the notice thread go out now, on the
// calling thread and in order (after the one under way there, if any), so that a program has
// heard what its devices did before more time passes, however late a busy machine would run the
// notice thread. So a notice must never wait for the program's thread. Whether any went out;
// nothing under the real clock, on the timer thread, or inside a notice.
bool DeliverWaitingNotices();

// Waits until the timer thread has caught up with the clock's present time and the notices that
// came of it have gone out (for tests, after moving the clock or writing to a device).
void SyncTimerThread();

}  // namespace lumen::platform
