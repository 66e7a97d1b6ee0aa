// Ends asked of a program from outside it: a host signal that asks it to end, and the end of the
// program of the suite that started it. Both become WM_CLOSE for the program's main window, as
// the platform's "End task" closes a program, so the program ends as when it is closed. Both are
// taken from the program's first moment (InitProcess), before it has a window: a close asked for
// before there is a window to close is posted as soon as there is one.
#pragma once

#include <atomic>
#include <functional>
#include <vector>

#include "platform/win/types.h"

namespace lumen::platform {

// How long a program whose starter has ended may take to close, as the doorman gives a program on
// its way out: past it, on the host's monotonic clock, the program ends at once with what it
// started.
constexpr long kStarterEndedBoundMs = 10000;

// At the program's first moment: SIGTERM, SIGINT and SIGHUP ask it to close (traced "signal
// <number>") instead of ending it at once, also when it was started with them blocked; a second
// signal of the same kind ends it as the host would, after giving the display back if this
// program switched it. A program that the suite's CreateProcess started ends with its starter:
// when the starter ends, however it ends (killed, crashed), even before this program's first
// moment, the shared display mode goes back to the desktop's if it is still switched (the starter
// switched it and can no longer restore it) and the program is asked to close, within
// kStarterEndedBoundMs of the moment it takes the news. A program started
// otherwise (by hand, by a shell) is not tied to what started it, whatever its descriptors hold.
// Programs started later get the host's default handling back.
void TakeEndRequests();

// For a program's very first instant, before any of its static objects or its main (the doorman
// calls it from its .preinit_array): SIGTERM, SIGINT and SIGHUP are blocked, so that one that
// comes before TakeEndRequests waits for it and is taken then, instead of ending the program
// half-started or being lost. A SIGINT that the starter ignored (a shell starts a background
// command so, "doorman &") is held too: the host keeps a blocked signal even when it is ignored,
// and TakeEndRequests takes it, as a stop the user meant.
void HoldEndSignals();

// From now on the requests post WM_CLOSE to window; one that came before is posted now. False
// when the signals could not be taken.
bool CloseOnEndSignals(HWND window);

// Whether a request to end (a signal, the starter's end) has come: the program ends because it
// was asked to, not because its start gave up.
bool EndRequested();

// Another program posted WM_CLOSE to one of this program's windows (the doorman closing it for a
// handover or for the suite's end): the box that is up, and any box after it, goes as if
// cancelled, as for a request to end; the close itself waits in the queue.
void NoteCloseFromAnotherProgram();

// A message box, for as long as it lives: a request to end, or a close from another program,
// sets cancelled and wakes the box, which then goes as if cancelled; one that came before it
// sets cancelled at once. So no box holds up a program that was asked to end, whether it is
// still starting (the close is posted once it has a window) or at play (the close waits in the
// queue behind the box, and the program closes through its normal close once the box is gone,
// as an open dialog is closed).
class BoxWatch {
public:
    explicit BoxWatch(std::atomic<bool>& cancelled);
    ~BoxWatch();
    BoxWatch(const BoxWatch&) = delete;
    BoxWatch& operator=(const BoxWatch&) = delete;

private:
    std::atomic<bool>* m_cancelled = nullptr;
};

// The host signal that tells a program the suite's CreateProcess started that its starter has
// ended (the parent-death signal the host sends; a real-time signal nothing else uses).
int StarterEndedSignal();

// The host signals that ask a program to end: SIGTERM, SIGINT, SIGHUP.
std::vector<int> EndSignals();

// Runs start unless a request to end has been taken, and answers what it answered (false when
// one has): a program asked to end starts nothing more. When start succeeded, started runs under
// the lock that orders the requests (it traces the start), so a request that comes while start
// runs is taken, and traced, after it. start itself runs without that lock: a request never
// waits for it, and a second signal still ends the program at once while a start hangs.
bool StartUnlessEnding(const std::function<bool()>& start, const std::function<void()>& started);

// Stops taking the requests: the thread that takes them is stopped and joined, before the
// program's static objects go (it uses them). Called as the program ends; a first signal after
// it is swallowed, and the program ends as it was going to; a second of a kind ends it at once.
void StopEndRequests();

}  // namespace lumen::platform
