/*
 * Turns host input events into Windows-style queued messages, and answers the key, capture and
 * cursor queries. PumpHostInput drains the backend's events; each one updates the shared
 * InputState and enqueues a message for the window that MouseTarget or KeyboardTarget picks. Key
 * states are kept twice: down and toggled change as events arrive and serve GetAsyncKeyState,
 * while syncDown and syncToggled change only when NoteInputTaken sees the program take a message,
 * and serve GetKeyState. The capture, the cursor handle and the display counter also live in
 * InputState; the button swap is an atomic flag applied when messages are made and undone for the
 * key states.
 */
#include "platform/win/input.h"

#include <array>
#include <atomic>
#include <cstdlib>
#include <mutex>

#include "platform/backend/backend.h"
#include "platform/backend/trace.h"
#include "platform/win/cursor_shapes.h"
#include "platform/win/message_queue.h"
#include "platform/win/system_metrics.h"
#include "platform/win/window_internal.h"

namespace lumen::platform {
namespace {

using lumen::backend::InputEvent;

// The key arrays are indexed by virtual-key code; callers reject codes of 256 and above before
// indexing.
struct InputState {
    std::mutex mutex;
    std::array<bool, 256> down{};
    // Set on each press, that is, a change from up to down, and cleared by GetAsyncKeyState.
    std::array<bool, 256> pressedSinceAsk{};
    std::array<bool, 256> toggled{};
    // The state as of the input message the program took last, which GetKeyState answers.
    std::array<bool, 256> syncDown{};
    std::array<bool, 256> syncToggled{};
    POINT cursor;
    HWND capture = nullptr;
    HCURSOR current = nullptr;
    int showCount = 0;
    // The last button press, for double clicks.
    HWND lastDownWindow = nullptr;
    int lastDownButton = -1;
    uint64_t lastDownTime = 0;
    POINT lastDownPoint;
};

// Made once and never deleted, so it stays usable even while other static objects are being
// destroyed.
InputState& State() {
    static InputState* state = new InputState;
    return *state;
}

// Left-handed mouse: the physical right button makes the left-button messages and the other way
// round. Key states stay physical, as the platform keeps them.
std::atomic<bool> g_buttonsSwapped{false};

bool KeyDown(UINT vk) {
    InputState& s = State();
    std::lock_guard lock(s.mutex);
    return vk < 256 && s.down[vk];
}

// Each KeyDown call locks on its own. The button bits follow the physical buttons, since key
// states are not swapped.
WPARAM MouseKeys() {
    WPARAM keys = 0;
    if (KeyDown(VK_LBUTTON)) keys |= MK_LBUTTON;
    if (KeyDown(VK_RBUTTON)) keys |= MK_RBUTTON;
    if (KeyDown(VK_MBUTTON)) keys |= MK_MBUTTON;
    if (KeyDown(VK_SHIFT)) keys |= MK_SHIFT;
    if (KeyDown(VK_CONTROL)) keys |= MK_CONTROL;
    return keys;
}

// Only a change from up to down counts. A repeated down, with the key already down, neither marks
// a press nor flips the toggle, so Caps Lock pressed, repeating and released toggles once.
void SetKey(UINT vk, bool down) {
    InputState& s = State();
    std::lock_guard lock(s.mutex);
    if (vk >= 256) return;
    if (down && !s.down[vk]) {
        s.pressedSinceAsk[vk] = true;
        s.toggled[vk] = !s.toggled[vk];
    }
    s.down[vk] = down;
}

// The arrival counter goes up even when a move is merged. A move merges only when the last queued
// message is a move to the same window, so a click between two moves keeps both.
void Enqueue(ThreadQueue& q, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG m = MakeMessage(hwnd, message, wParam, lParam);
    std::lock_guard lock(q.mutex);
    ++q.arrived.input;
    // Mouse moves to one window coalesce, as the platform reports only the latest position.
    if (message == WM_MOUSEMOVE && !q.input.empty() && q.input.back().message == WM_MOUSEMOVE &&
        q.input.back().hwnd == hwnd) {
        q.input.back() = m;
        return;
    }
    q.input.push_back(m);
}

// The window under the point that takes mouse input, and the point in its client coordinates.
HWND MouseTarget(POINT screen, POINT& client) {
    // While a window has the capture, it gets every mouse message, wherever the point is.
    HWND target = GetCapture();
    if (!target) {
        target = WindowFromPoint(screen);
        // A disabled top-level window (the owner of a modal dialog) takes no mouse input.
        if (target && !IsWindowEnabled(GetAncestorOwner(target))) return nullptr;
    }
    if (!target) return nullptr;
    client = screen;
    ScreenToClient(target, &client);
    return target;
}

void MouseButton(ThreadQueue& q, const InputEvent& e, bool down) {
    static const UINT kDown[] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
    static const UINT kUp[] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
    static const UINT kDouble[] = {WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_MBUTTONDBLCLK};
    static const UINT kVk[] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};
    // A button number outside 0-2 is treated as the left one. The key state takes the physical
    // button; b, the swapped one, picks the messages.
    const int physical = e.button >= 0 && e.button < 3 ? e.button : 0;
    SetKey(kVk[physical], down);
    const int b = g_buttonsSwapped && physical < 2 ? 1 - physical : physical;
    POINT screen{e.x, e.y};
    State().cursor = screen;
    POINT client;
    HWND target = MouseTarget(screen, client);
    if (!target) return;
    LPARAM lParam = MAKELPARAM(client.x, client.y);
    if (!down) {
        Enqueue(q, target, kUp[b], MouseKeys(), lParam);
        return;
    }
    // Parents learn of a press on a child first, as the platform tells them before the child.
    for (HWND child = target, parent = GetParent(target);
         parent && (GetWindowLong(child, GWL_STYLE) & WS_CHILD) &&
         !(GetWindowLong(child, GWL_EXSTYLE) & WS_EX_NOPARENTNOTIFY);
         child = parent, parent = GetParent(parent)) {
        // Each parent gets the point in its own client coordinates; the walk ends at the first
        // parent that is not a child, or at a child marked WS_EX_NOPARENTNOTIFY.
        POINT p = screen;
        ScreenToClient(parent, &p);
        SendMessage(parent, WM_PARENTNOTIFY, MAKEWPARAM(kDown[b], 0), MAKELPARAM(p.x, p.y));
        if (!(GetWindowLong(parent, GWL_STYLE) & WS_CHILD)) break;
    }
    InputState& s = State();
    uint64_t now = NowMs();
    Window* w = FindOwnWindow(target);
    // A double click needs a window class with CS_DBLCLKS, the same window and logical button, a
    // gap of at most GetDoubleClickTime milliseconds, and a move within half the double-click box;
    // with SM_CXDOUBLECLK at 4, moves of up to 2 pixels count.
    bool doubleClick =
        w && (w->windowClass->style & CS_DBLCLKS) && s.lastDownWindow == target &&
        s.lastDownButton == b && now - s.lastDownTime <= GetDoubleClickTime() &&
        std::abs(screen.x - s.lastDownPoint.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
        std::abs(screen.y - s.lastDownPoint.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
    if (doubleClick) {
        s.lastDownWindow = nullptr;  // a third press starts again
        Enqueue(q, target, kDouble[b], MouseKeys(), lParam);
    } else {
        s.lastDownWindow = target;
        s.lastDownButton = b;
        s.lastDownTime = now;
        s.lastDownPoint = screen;
        Enqueue(q, target, kDown[b], MouseKeys(), lParam);
    }
}

void Key(ThreadQueue& q, const InputEvent& e, bool down) {
    // Read before SetKey, so that bit 30 marks a repeated press.
    bool wasDown = KeyDown(e.vk);
    SetKey(e.vk, down);
    HWND target = KeyboardTarget();
    if (!target) return;
    bool alt = KeyDown(VK_MENU);
    // lParam: repeat count 1, scan code, context (Alt) bit 29, previous state bit 30, bit 31 up.
    LPARAM lParam = 1 | (LPARAM(e.vk & 0xFF) << 16);
    if (alt) lParam |= LPARAM(1) << 29;
    if (!down || wasDown) lParam |= LPARAM(1) << 30;
    if (!down) lParam |= LPARAM(1) << 31;
    // Alt held, F10, or the Alt key itself makes the WM_SYS* messages.
    bool system = alt || e.vk == VK_F10 || (e.vk == VK_MENU);
    UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    Enqueue(q, target, message, e.vk, lParam);
}

// The first visible top-level window without an owner; when there is none, the last of the
// program's top-level windows in OwnTopLevelWindows order, or null.
HWND MainWindow() {
    for (HWND h : OwnTopLevelWindows())
        if (IsWindowVisible(h) && !GetWindow(h, GW_OWNER)) return h;
    std::vector<HWND> tops = OwnTopLevelWindows();
    return tops.empty() ? nullptr : tops.back();
}

}  // namespace

// Drains every pending event before returning. A mouse move first sends WM_SETCURSOR
// synchronously, except under capture, so the window can set the shape before the move is queued.
void PumpHostInput(ThreadQueue& q) {
    auto& backend = lumen::backend::CurrentBackend();
    while (std::optional<InputEvent> e = backend.PollInput()) {
        switch (e->kind) {
            case InputEvent::Kind::MouseMove: {
                POINT screen{e->x, e->y};
                State().cursor = screen;
                POINT client;
                HWND target = MouseTarget(screen, client);
                if (!target) break;
                if (!GetCapture())
                    SendMessage(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target),
                                MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
                Enqueue(q, target, WM_MOUSEMOVE, MouseKeys(), MAKELPARAM(client.x, client.y));
                break;
            }
            case InputEvent::Kind::ButtonDown:
                MouseButton(q, *e, true);
                break;
            case InputEvent::Kind::ButtonUp:
                MouseButton(q, *e, false);
                break;
            case InputEvent::Kind::KeyDown:
                Key(q, *e, true);
                break;
            case InputEvent::Kind::KeyUp:
                Key(q, *e, false);
                break;
            case InputEvent::Kind::Activate:
                ActivateProgram(true);
                break;
            case InputEvent::Kind::Deactivate:
                ActivateProgram(false);
                break;
            case InputEvent::Kind::Close:
                // A close request with no window to take it is dropped.
                if (HWND main = MainWindow()) PostMessage(main, WM_CLOSE, 0, 0);
                break;
        }
    }
}

// Double clicks count as presses. Swapped buttons are mapped back to the physical key, matching
// SetKey. The sync toggle flips only when a key goes from up to down in this copy.
void NoteInputTaken(const MSG& msg) {
    UINT vk = 0;
    bool down = false;
    switch (msg.message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            vk = static_cast<UINT>(msg.wParam);
            down = true;
            break;
        case WM_KEYUP:
        case WM_SYSKEYUP:
            vk = static_cast<UINT>(msg.wParam);
            break;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            vk = VK_LBUTTON;
            down = true;
            break;
        case WM_LBUTTONUP:
            vk = VK_LBUTTON;
            break;
        case WM_RBUTTONDOWN:
        case WM_RBUTTONDBLCLK:
            vk = VK_RBUTTON;
            down = true;
            break;
        case WM_RBUTTONUP:
            vk = VK_RBUTTON;
            break;
        case WM_MBUTTONDOWN:
        case WM_MBUTTONDBLCLK:
            vk = VK_MBUTTON;
            down = true;
            break;
        case WM_MBUTTONUP:
            vk = VK_MBUTTON;
            break;
        default:
            return;
    }
    if (vk == 0 || vk >= 256) return;
    if (g_buttonsSwapped && (vk == VK_LBUTTON || vk == VK_RBUTTON))
        vk = vk == VK_LBUTTON ? VK_RBUTTON : VK_LBUTTON;
    InputState& s = State();
    std::lock_guard lock(s.mutex);
    if (down && !s.syncDown[vk]) s.syncToggled[vk] = !s.syncToggled[vk];
    s.syncDown[vk] = down;
}

void ReleaseCaptureOf(HWND hwnd) {
    if (State().capture == hwnd) ReleaseCapture();
}

// Reads GetKeyState, the state as of the messages taken. Control with a letter gives its control
// code, Ctrl+C 3; Control with a digit gives 0, since digits are absent from the switch.
int CharacterForKey(UINT vk) {
    bool shift = GetKeyState(VK_SHIFT) & 0x8000, control = GetKeyState(VK_CONTROL) & 0x8000;
    if (vk >= 'A' && vk <= 'Z') {
        if (control) return static_cast<int>(vk - 'A' + 1);
        return static_cast<int>(shift ? vk : vk - 'A' + 'a');
    }
    if (vk >= '0' && vk <= '9' && !control)
        return shift ? UsShiftedCharacter(static_cast<int>(vk)) : static_cast<int>(vk);
    switch (vk) {
        case VK_SPACE:
            return ' ';
        case VK_RETURN:
            return '\r';
        case VK_ESCAPE:
            return 27;
        case VK_BACK:
            return 8;
        case VK_TAB:
            return '\t';
        default:
            return 0;
    }
}

// Index i of kPlain maps to index i of kShifted, and the static_assert keeps both the same length.
// The loop stops before the terminating NUL.
int UsShiftedCharacter(int c) {
    static constexpr char kPlain[] = "',-./0123456789;=[\\]`";
    static constexpr char kShifted[] = "\"<_>?)!@#$%^&*(:+{|}~";
    static_assert(sizeof kPlain == sizeof kShifted);
    for (size_t i = 0; i + 1 < sizeof kPlain; ++i)
        if (kPlain[i] == c) return kShifted[i];
    return c;
}

}  // namespace lumen::platform

using namespace lumen::platform;

// The number pad gives digits whatever Num Lock says: VK_NUMPAD7 gives '7'.
UINT MapVirtualKey(UINT code, UINT mapType) {
    if (mapType != MAPVK_VK_TO_CHAR) return 0;
    if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9')) return code;
    if (code >= VK_NUMPAD0 && code <= VK_NUMPAD9) return '0' + (code - VK_NUMPAD0);
    switch (code) {
        case VK_BACK:
            return 8;
        case VK_TAB:
            return '\t';
        case VK_RETURN:
            return '\r';
        case VK_ESCAPE:
            return 27;
        case VK_SPACE:
            return ' ';
        case VK_MULTIPLY:
            return '*';
        case VK_ADD:
            return '+';
        case VK_SUBTRACT:
            return '-';
        case VK_DECIMAL:
            return '.';
        case VK_DIVIDE:
            return '/';
        case VK_OEM_1:
            return ';';
        case VK_OEM_PLUS:
            return '=';
        case VK_OEM_COMMA:
            return ',';
        case VK_OEM_MINUS:
            return '-';
        case VK_OEM_PERIOD:
            return '.';
        case VK_OEM_2:
            return '/';
        case VK_OEM_3:
            return '`';
        case VK_OEM_4:
            return '[';
        case VK_OEM_5:
            return '\\';
        case VK_OEM_6:
            return ']';
        case VK_OEM_7:
            return '\'';
        default:
            return 0;
    }
}

SHORT GetAsyncKeyState(int vk) {
    InputState& s = State();
    std::lock_guard lock(s.mutex);
    if (vk < 0 || vk >= 256) return 0;
    // A key also counts as down while the input message being handled was made with it down:
    // scripted input delivers a chord (Ctrl down, G, Ctrl up) at one instant, and a person's
    // fingers are still on the keys when the program handles the letter.
    const bool down = s.down[vk] || s.syncDown[vk];
    // The press bit is answered once: a press and release between two calls sets bit 0 in the
    // first answer and not in the next.
    SHORT result = static_cast<SHORT>((down ? 0x8000 : 0) | (s.pressedSinceAsk[vk] ? 1 : 0));
    s.pressedSinceAsk[vk] = false;
    return result;
}

SHORT GetKeyState(int vk) {
    InputState& s = State();
    std::lock_guard lock(s.mutex);
    if (vk < 0 || vk >= 256) return 0;
    // Only the sync copy is read, so the answer follows the messages taken, not the events that
    // have arrived.
    return static_cast<SHORT>((s.syncDown[vk] ? 0x8000 : 0) | (s.syncToggled[vk] ? 1 : 0));
}

// A handle that is not one of the program's windows changes nothing and answers the current
// capture. The old window learns of the change, with the new handle in lParam; taking the capture
// again for the same window sends nothing.
HWND SetCapture(HWND hwnd) {
    InputState& s = State();
    HWND old = s.capture;
    if (!FindOwnWindow(hwnd)) return old;
    s.capture = hwnd;
    if (old && old != hwnd) SendMessage(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
    return old;
}

// Always TRUE; the old window is told only if it still exists.
BOOL ReleaseCapture() {
    InputState& s = State();
    HWND old = s.capture;
    s.capture = nullptr;
    if (old && FindOwnWindow(old)) SendMessage(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

// A stored handle whose window is gone reads as no capture.
HWND GetCapture() {
    InputState& s = State();
    return FindOwnWindow(s.capture) ? s.capture : nullptr;
}

BOOL SwapMouseButton(BOOL swap) {
    // exchange answers the previous setting, which becomes the result.
    return lumen::platform::g_buttonsSwapped.exchange(swap != FALSE) ? TRUE : FALSE;
}

namespace lumen::platform {
bool MouseButtonsSwapped() {
    return g_buttonsSwapped;
}
}  // namespace lumen::platform

BOOL GetCursorPos(POINT* point) {
    if (!point) return FALSE;
    *point = State().cursor;
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    State().cursor = POINT{x, y};
    return TRUE;
}

namespace {
// Predefined cursors keep their resource number as their handle; loaded ones count up from here.
HCURSOR PredefinedCursor(LPCSTR name) {
    return reinterpret_cast<HCURSOR>(const_cast<char*>(name));
}
}  // namespace

// Only the listed predefined ids with no instance give a cursor, whose handle is the resource
// number itself; anything else gives null.
HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name) {
    if (!instance && IS_INTRESOURCE(name)) {
        uintptr_t id = reinterpret_cast<uintptr_t>(name);
        if ((id >= 32512 && id <= 32516) || id == 32646 || id == 32648 || id == 32650)
            return PredefinedCursor(name);
    }
    return nullptr;  // programs carry no cursor resources of their own
}

namespace {
// The host learns of each new shape; the trace of each change to or from a picture, which only
// made pointers have.
void ShowShape(HCURSOR cursor) {
    using lumen::backend::CursorShape;
    // The shape last told to the host, so that two handles of one shape do not tell it again.
    static CursorShape shown;
    const CursorShape shape = lumen::platform::CursorShapeOf(cursor);
    if (shape == shown) return;
    const bool traced =
        shape.kind == CursorShape::Kind::Picture || shown.kind == CursorShape::Kind::Picture;
    shown = shape;
    lumen::backend::CurrentBackend().SetCursor(shape);
    if (!traced) return;
    switch (shape.kind) {
        case CursorShape::Kind::Arrow:
            lumen::backend::Trace("cursor arrow");
            break;
        case CursorShape::Kind::Wait:
            lumen::backend::Trace("cursor wait");
            break;
        case CursorShape::Kind::Picture:
            lumen::backend::Trace("cursor " + std::to_string(shape.width) + "x" +
                                  std::to_string(shape.height) + " " + std::to_string(shape.hotX) +
                                  "," + std::to_string(shape.hotY));
            break;
    }
}
}  // namespace

// ShowShape runs only when the handle changes, and it also skips a new handle that has the same
// shape.
HCURSOR SetCursor(HCURSOR cursor) {
    InputState& s = State();
    HCURSOR old = s.current;
    s.current = cursor;
    if (cursor != old) ShowShape(cursor);
    return old;
}

HCURSOR GetCursor() {
    return State().current;
}

// Only the counter changes here, without the lock; nothing in this function shows or hides the
// shape.
int ShowCursor(BOOL show) {
    InputState& s = State();
    s.showCount += show ? 1 : -1;
    return s.showCount;
}

BOOL DestroyCursor(HCURSOR cursor) {
    lumen::platform::DestroyMadeIcon(cursor);
    return TRUE;
}

// The type reaches only the trace; the host beeps the same way for every type.
void MessageBeep(UINT type) {
    lumen::backend::CurrentBackend().Beep();
    lumen::backend::Trace("beep " + std::to_string(type));
}
