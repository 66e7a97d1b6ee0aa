// Message queues and timers. Each thread that has windows has a queue; GetMessage and
// PeekMessage take, in the platform's order: messages sent from other threads or programs
// (answered at once, never returned), posted messages, host input, WM_QUIT, WM_PAINT, WM_TIMER.
#pragma once

#include "platform/win/messages.h"

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostThreadMessage(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT remove);
BOOL GetMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax);
BOOL WaitMessage();
// Waits until one of the count handles (process or thread handles of started programs) is
// signalled (its program has ended), or a message of the kinds in wakeMask comes that was not in
// the queue when this thread last looked at it (GetMessage, PeekMessage, WaitMessage or this
// wait), or until ms milliseconds have passed (INFINITE: no limit); messages left in the queue do
// not end the wait. Messages sent from other threads and programs are answered while it waits
// (QS_SENDMESSAGE also ends it); timers and paints never end it. A wave-out buffer coming back
// from a device the thread opened without a callback ends it as a posted message would
// (QS_POSTMESSAGE), though nothing is queued: a program that polls its device hears of it as one
// with a window callback does. Answers WAIT_OBJECT_0 + i for the first signalled handle i
// (handles come before messages), WAIT_OBJECT_0 + count when such a message came, else
// WAIT_TIMEOUT. waitAll must be FALSE and count below MAXIMUM_WAIT_OBJECTS
// (else WAIT_FAILED with ERROR_INVALID_PARAMETER); a handle of any other kind is WAIT_FAILED with
// ERROR_INVALID_HANDLE. On the virtual clock a wait that finds nothing new moves the clock to its
// end at once, as Sleep does, so the same run always waits the same.
constexpr DWORD MAXIMUM_WAIT_OBJECTS = 64;
DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD ms,
                                DWORD wakeMask);
namespace lumen::platform {
// MsgWaitForMultipleObjects (waitAll FALSE) whose limit counts on the host's monotonic clock,
// whatever the program's clock: for a wait on other programs, which the virtual clock cannot
// hurry. On the virtual clock, time passes at the real pace while it waits.
DWORD MsgWaitOnHostClock(DWORD count, const HANDLE* handles, DWORD ms, DWORD wakeMask);
}  // namespace lumen::platform
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessage(const MSG* msg);
void PostQuitMessage(int exitCode);
BOOL InSendMessage();
// The process of the program that sent or posted the message this thread is handling now (in a
// window procedure called by DispatchMessage, or for a message another program sent); 0 for a
// message of this program's own, and outside such handling. Lets a program tell which of the
// programs it started a notice comes from, also after that program has ended.
DWORD GetMessageSenderProcess();
DWORD GetMessageTime();
DWORD GetMessagePos();

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, UINT_PTR id);

namespace lumen::platform {

struct ThreadQueue;

// Ends a wait of the queue's thread for messages (called when something was queued for it).
void WakeQueue(ThreadQueue& queue);

// Ends the thread's waits for messages as news of QS_POSTMESSAGE with nothing queued: a device
// the thread opened without a callback has finished a buffer (see MsgWaitForMultipleObjects).
// Nothing for a thread without a queue.
void NoteDeviceNews(uint32_t threadId);

// Removes every timer of a window (when it is destroyed).
void KillWindowTimers(HWND hwnd);

// Lets the UI thread sleep through the ticks of a window's timer that would find nothing to do.
// Before the thread waits it asks quiet(); while the answer is yes the wait is not ended for the
// timer, and when the thread wakes for anything else the timer's next tick is the first time on
// its beat that has not passed, as if the ticks in between had come and gone (a tick due at the
// very time of the wake comes after the news, as a due timer follows other messages). quiet runs
// on the timer's thread between messages; it must not change anything nor read the clock.
// Only on the real clock: on the virtual clock every read moves time on (so that busy-waits end),
// so ticks let pass could move later times; there every tick is taken unless a test asks
// otherwise. SetTimer on the same id makes it an ordinary timer again. FALSE when there is no
// such timer.
BOOL SetTimerQuietTest(HWND hwnd, UINT_PTR id, bool (*quiet)());
void LetQuietTimersSleepOnTheVirtualClockForTest(bool sleep);

// Answers the messages that other threads and programs sent to this thread; whether there were
// any.
bool ServeSentMessages();

// Makes this thread the one that reads host input and presents the screen (the program's UI
// thread). The first thread to create a window or read messages becomes it by itself.
void BecomeUiThread();

}  // namespace lumen::platform
