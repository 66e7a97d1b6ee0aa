// The program's windows and message queues as the platform keeps them. Internal to platform/win.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/messages.h"
#include "platform/win/window.h"

namespace lumen::platform {

struct WindowClass {
    std::string name;
    UINT style = 0;
    WNDPROC proc = nullptr;
    int windowExtra = 0;
    HINSTANCE instance = nullptr;
    HICON icon = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    std::string menuName;
};

struct ThreadQueue;

struct Window {
    HWND handle = nullptr;
    std::shared_ptr<const WindowClass> windowClass;
    WNDPROC proc = nullptr;
    std::string title;
    DWORD style = 0;
    DWORD exStyle = 0;
    RECT rect;  // the window's rectangle in its parent's client coordinates (screen for top level)
    HWND parent = nullptr;
    HWND owner = nullptr;
    std::vector<HWND> children;  // top of the z-order first
    int id = 0;                  // child windows: the control id
    HMENU menu = nullptr;        // top-level windows: the menu bar
    HMENU systemMenu = nullptr;
    LONG_PTR userData = 0;
    std::vector<LONG_PTR> extra;  // the class's extra window bytes, a pointer-sized slot each
    bool destroying = false;
    // Painting: the part of the client area that needs painting, and whether to erase it.
    RECT update;
    bool erase = false;
    bool internalPaint = false;
    ThreadQueue* queue = nullptr;
    uint32_t threadId = 0;
};

struct SentMessage {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    std::function<void(LRESULT)> reply;
    uint32_t senderProcess = 0;  // 0: this program
};

struct Timer {
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    UINT interval = 0;
    uint64_t due = 0;
    TIMERPROC proc = nullptr;
    bool (*quiet)() = nullptr;  // see SetTimerQuietTest
};

// One per thread that has windows or reads messages.
struct ThreadQueue {
    uint32_t threadId = 0;
    bool drivesBackend = false;  // the program's UI thread: host input and presenting
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<SentMessage> sent;
    std::deque<MSG> posted;
    std::deque<MSG> input;
    std::vector<Timer> timers;
    bool quit = false;
    int quitCode = 0;
    MSG last;  // the last message taken, for GetMessageTime and GetMessagePos
    int sendDepth = 0;
    // The program whose message the thread is handling (GetMessageSenderProcess).
    uint32_t handlingSender = 0;
    // Messages that came, counted by kind, and the counts when the thread last looked at its
    // queue: what came since is news to MsgWaitForMultipleObjects. signals counts the ends of
    // programs seen while the thread waited on handles, device the buffers that came back from a
    // wave-out device the thread opened without a callback.
    struct Arrivals {
        uint64_t posted = 0, input = 0, sent = 0, signals = 0, device = 0;
        bool operator==(const Arrivals&) const = default;
    };
    Arrivals arrived, seen;
};

// The window store: every window of this program, by handle. Pointers stay valid until the
// window is destroyed; window procedures are always called without the store's lock held.
Window* FindOwnWindow(HWND hwnd);
// The queue of a window of this program, looked up under the store's lock: what another thread
// (the signal forwarder, the message listener) uses, since the window may be destroyed meanwhile.
// Queues live as long as the program.
ThreadQueue* QueueOfOwnWindow(HWND hwnd);
std::vector<HWND> OwnTopLevelWindows();  // top of the z-order first
void RaiseTopLevel(HWND hwnd);           // to the top of this program's z-order

ThreadQueue& CurrentQueue();
ThreadQueue* QueueOfThread(uint32_t threadId);
uint32_t CurrentThreadId();
uint64_t NowMs();
// A message stamped with the time and the cursor position, as the queue hands it out.
MSG MakeMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Calls the window procedure of an own window on this thread (used by SendMessage).
LRESULT CallOwnWindow(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Activation of this program as a whole (host focus, scripts, SetForegroundWindow).
void ActivateProgram(bool active);
bool ProgramIsActive();
void PublishOwnWindows();

// Host input into the input queue; called by the message pump.
void PumpHostInput(ThreadQueue& queue);

// Messages between programs arrive here (the listener thread calls it).
void StartInterprogramMessages();

// Paint: the next window of this thread whose update region is not empty.
HWND NextWindowToPaint(uint32_t threadId);

// The window that keyboard input goes to (focus, else active).
HWND KeyboardTarget();

// The foreground window of the suite, kept in the runtime folder so every program can read it.
void NoteForeground(HWND hwnd);
HWND ReadForeground();
// The file's text, the handle's value in decimal; and the handle a text names (null when it
// names none), whether or not that window exists.
std::string ForegroundText(HWND hwnd);
HWND ForegroundInText(std::string_view text);

// The top-level window a window belongs to (itself when top-level).
HWND GetAncestorOwner(HWND hwnd);

// Mouse capture ends when its window goes.
void ReleaseCaptureOf(HWND hwnd);

// DefWindowProc's WM_ERASEBKGND: the class brush over the client area; nonzero when erased.
LRESULT EraseWithClassBrush(HWND hwnd, HDC dc);

// For tests: destroys every window of the program, clears its queues, timers and activation.
void ResetWindowingForTest();

// Private message that asks a program to activate one of its windows (SetForegroundWindow).
constexpr UINT WM_LUMEN_ACTIVATE = 0x7FF0;

}  // namespace lumen::platform
