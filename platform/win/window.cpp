/*
 * Keeps all of this program's windows in one process-wide store and runs the window API on it:
 * classes, creation and destruction, z-order, geometry, text, activation, focus and invalidation.
 * FindOwnWindow turns a handle into a Window by checking the process id carried in the handle and
 * then looking up its index in the store's map. Handles of other programs are answered from the
 * shared records that PublishOwnWindows refreshes whenever a top-level window is made, destroyed,
 * shown, hidden or retitled. Any SendMessage may run a procedure that destroys the window, so
 * functions look the window up again after each send. Invalidation only records an update
 * rectangle and wakes the owning thread's queue, and NextWindowToPaint later picks the window to
 * paint.
 */
#include "platform/win/window.h"

#include <pthread.h>
#include <strings.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>

#include "platform/backend/backend.h"
#include "platform/win/input.h"
#include "platform/win/interprocess.h"
#include "platform/win/last_error.h"
#include "platform/win/message_queue.h"
#include "platform/win/system_metrics.h"
#include "platform/win/window_handle.h"
#include "platform/win/window_internal.h"

namespace lumen::platform {
namespace {

// All window state of the process, reached through TheStore. The mutex is recursive because code
// that holds it calls FindOwnWindow and SiblingsOf, which take it again.
struct Store {
    std::recursive_mutex mutex;
    // Classes keyed by name under strcasecmp ordering, so "Button" and "BUTTON" name one class.
    // Each window holds its own shared_ptr to its class, so it keeps working after UnregisterClass
    // erases the entry.
    std::map<std::string, std::shared_ptr<WindowClass>,
             bool (*)(const std::string&, const std::string&)>
        classes{[](const std::string& a, const std::string& b) {
            return ::strcasecmp(a.c_str(), b.c_str()) < 0;
        }};
    // Keyed by the index part of the handle. The map owns each Window, so erasing an entry frees
    // it, and any Window* kept across a message may then point at freed memory.
    std::map<uint32_t, std::unique_ptr<Window>> windows;
    std::vector<HWND> topLevel;  // top of the z-order first
    // Only CreateWindowEx takes from this, and it only counts up, so a destroyed window's handle
    // does not come to name the next window made.
    uint32_t nextIndex = 1;
    // May be set while the program is inactive. It then names the window that
    // ActivateProgram(true) activates. Readers still check it with FindOwnWindow.
    HWND active = nullptr;
    HWND focus = nullptr;
    // Whether this program holds the activation against other programs. The activating
    // WM_NCACTIVATE/WM_ACTIVATE pair is sent only while it is true.
    bool programActive = false;
    // RegisterClass returns one atom per class, counting up from here. Classes are found by name,
    // not by atom.
    ATOM nextAtom = 0xC000;
};

Store& TheStore() {
    // A function-local static is built on first use, and the language makes that first use
    // thread-safe.
    static Store* store = new Store;  // lives to the end: windows may be looked up at exit
    return *store;
}

// Matches the class map's case-insensitive ordering. FindWindow uses it to compare class names.
bool SameName(const std::string& a, const char* b) {
    return ::strcasecmp(a.c_str(), b) == 0;
}

// Border widths of the non-client area for a style.
RECT NonClientInsets(const Window& w) {
    int edge = 0;
    // Only one frame kind counts: a thick frame beats a dialog frame (a full caption, WS_DLGFRAME
    // or a modal frame), which beats a thin border. SM_CXFRAME-style widths serve all four sides.
    if (w.style & WS_THICKFRAME)
        edge += GetSystemMetrics(SM_CXFRAME);
    else if ((w.style & WS_CAPTION) == WS_CAPTION || (w.style & WS_DLGFRAME) ||
             (w.exStyle & WS_EX_DLGMODALFRAME))
        edge += GetSystemMetrics(SM_CXDLGFRAME);
    else if (w.style & WS_BORDER)
        edge += GetSystemMetrics(SM_CXBORDER);
    // A client edge adds on top of whichever frame was chosen.
    if (w.exStyle & WS_EX_CLIENTEDGE) edge += GetSystemMetrics(SM_CXEDGE);
    RECT insets{edge, edge, edge, edge};
    // The caption adds to the top only. With a frame of 4 and a caption of 19 the insets are {4,
    // 23, 4, 4}.
    if ((w.style & WS_CAPTION) == WS_CAPTION) insets.top += GetSystemMetrics(SM_CYCAPTION);
    // A menu bar counts only for non-child windows, because CreateWindowEx fills menu only for
    // top-level windows and keeps a child's menu argument as its id.
    if (!(w.style & WS_CHILD) && w.menu) insets.top += GetSystemMetrics(SM_CYMENU);
    return insets;
}

// The screen position of a window's client area origin.
POINT ClientOrigin(const Window& w) {
    // For a child, w.rect is relative to the parent's client area; for a top-level window it is in
    // screen terms. The parent's client origin is added recursively, then this window's own
    // insets. Example: a borderless child at (10,20) in a parent whose client origin is (104,123)
    // gives (114,143).
    POINT origin{w.rect.left, w.rect.top};
    if (w.parent) {
        // A parent that can no longer be found is skipped, so the child's rect is then read as
        // screen coordinates.
        if (Window* p = FindOwnWindow(w.parent)) {
            POINT parentOrigin = ClientOrigin(*p);
            origin.x += parentOrigin.x;
            origin.y += parentOrigin.y;
        }
    }
    RECT insets = NonClientInsets(w);
    origin.x += insets.left;
    origin.y += insets.top;
    return origin;
}

RECT ClientRectOf(const Window& w) {
    RECT insets = NonClientInsets(w);
    // Width and height clamp at zero, so a window smaller than its frame gets an empty client area
    // rather than a negative one. The result always starts at (0,0).
    LONG width = std::max<LONG>(0, (w.rect.right - w.rect.left) - insets.left - insets.right);
    LONG height = std::max<LONG>(0, (w.rect.bottom - w.rect.top) - insets.top - insets.bottom);
    return RECT{0, 0, width, height};
}

// Returns a reference to the live z-ordered list the window sits in: its parent's children, or the
// store's top-level list when there is no parent or the parent is gone. Changes made through it
// reorder the real list.
std::vector<HWND>& SiblingsOf(Window& w) {
    if (w.parent)
        if (Window* p = FindOwnWindow(w.parent)) return p->children;
    return TheStore().topLevel;
}

void SendWindowPosMessages(HWND hwnd, WINDOWPOS& pos) {
    // Only WM_WINDOWPOSCHANGED is sent. DefWindowProc turns it into WM_MOVE and WM_SIZE unless
    // SWP_NOMOVE or SWP_NOSIZE is set.
    SendMessage(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
}

// Makes a window and its children's client areas need painting.
void InvalidateTree(HWND hwnd, bool erase) {
    // The children are walked over a copy of the list, so the walk does not depend on the live
    // vector staying the same.
    InvalidateRect(hwnd, nullptr, erase);
    if (Window* w = FindOwnWindow(hwnd))
        for (HWND child : std::vector<HWND>(w->children))
            InvalidateTree(child, erase);
}

HWND TopLevelOf(HWND hwnd) {
    Window* w = FindOwnWindow(hwnd);
    // Climbs only while the window is a child, and stops at the last window still found, so a
    // child whose parent is gone yields the child. Returns null when hwnd is not one of this
    // program's windows.
    while (w && (w->style & WS_CHILD) && w->parent) {
        Window* p = FindOwnWindow(w->parent);
        if (!p) break;
        w = p;
    }
    return w ? w->handle : nullptr;
}

// Sends the messages of a change of active window within this program.
void ChangeActive(HWND newActive) {
    Store& s = TheStore();
    HWND old = s.active;
    if (old == newActive) return;
    // The store changes before any message, so handlers that call GetActiveWindow see the new
    // window. The old window is told first, with the new one in lParam; the new one is told
    // second, with the old one in lParam.
    s.active = newActive;
    if (old && FindOwnWindow(old)) {
        SendMessage(old, WM_NCACTIVATE, FALSE, 0);
        SendMessage(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0),
                    reinterpret_cast<LPARAM>(newActive));
    }
    // While the program is inactive, the new window is recorded but told nothing.
    // ActivateProgram(true) sends its messages later.
    if (newActive && FindOwnWindow(newActive) && s.programActive) {
        SendMessage(newActive, WM_NCACTIVATE, TRUE, 0);
        SendMessage(newActive, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0),
                    reinterpret_cast<LPARAM>(old));
    }
}

HWND FirstVisibleTopLevel() {
    // The list is ordered front first, so this is the front-most visible top-level window, or null
    // when none is visible.
    for (HWND h : OwnTopLevelWindows())
        if (IsWindowVisible(h)) return h;
    return nullptr;
}

// The window that takes the activation meant for `hwnd`: a top-level window disabled under a
// modal window it owns passes it to the front-most such window it owns that takes input, as the
// user would find it; any other window takes it itself.
HWND ActivationTarget(HWND hwnd) {
    // An enabled window, or null, is its own target, with no scan.
    if (!hwnd || IsWindowEnabled(hwnd)) return hwnd;
    // Scans front first and follows each window's owner chain all the way up, so a dialog owned by
    // a dialog owned by hwnd also counts. If no visible, enabled window is found, hwnd is returned
    // even though it is disabled.
    for (HWND h : OwnTopLevelWindows()) {
        if (!IsWindowVisible(h) || !IsWindowEnabled(h)) continue;
        for (HWND owner = GetWindow(h, GW_OWNER); owner; owner = GetWindow(owner, GW_OWNER))
            if (owner == hwnd) return h;
    }
    return hwnd;
}

// A window, and those of its children, that lay under `area` (screen coordinates) need painting
// there: what covered them went away. Where only its frame lay under, the whole client area is
// painted, as that paints the frame too.
void InvalidateUnder(HWND hwnd, const RECT& area) {
    Window* w = FindOwnWindow(hwnd);
    if (!w || !IsWindowVisible(hwnd)) return;
    RECT whole, part;
    GetWindowRect(hwnd, &whole);
    if (!IntersectRect(&part, &whole, &area)) return;
    POINT origin = ClientOrigin(*w);
    // Makes part relative to the client origin so it can be compared with ClientRectOf. Example:
    // window (100,100)-(300,300) with insets 4 and 23, area (90,90)-(110,110). part is
    // (100,100)-(110,110), which becomes (-4,-23)-(6,-13). That misses the client (0,0)-(192,173),
    // so it is frame-only and the whole client area is invalidated.
    OffsetRect(&part, -origin.x, -origin.y);
    RECT client = ClientRectOf(*w), inside;
    const bool frameOnly = !IntersectRect(&inside, &part, &client);
    InvalidateRect(hwnd, frameOnly ? nullptr : &inside, TRUE);
    // Each child gets the same screen area and clips it against its own window rect.
    for (HWND child : std::vector<HWND>(w->children))
        InvalidateUnder(child, area);
}

}  // namespace

uint32_t CurrentThreadId() {
    // The kernel thread id is fetched by a system call once per thread and cached.
    // Window::threadId and GetCurrentThreadId both hold this value.
    thread_local uint32_t id = static_cast<uint32_t>(::syscall(SYS_gettid));
    return id;
}

Window* FindOwnWindow(HWND hwnd) {
    // A handle of another process is rejected before the map is touched, so equal indexes in two
    // programs do not mix. The returned pointer outlives the lock and stays valid only until the
    // window is destroyed.
    if (!hwnd || WindowHandleProcess(hwnd) != static_cast<uint32_t>(GetCurrentProcessId()))
        return nullptr;
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    auto it = s.windows.find(WindowHandleIndex(hwnd));
    return it == s.windows.end() ? nullptr : it->second.get();
}

ThreadQueue* QueueOfOwnWindow(HWND hwnd) {
    // Held until the window has been read (the lock is recursive).
    std::lock_guard lock(TheStore().mutex);
    // The queue of the thread that created the window, or null for an unknown handle.
    Window* w = FindOwnWindow(hwnd);
    return w ? w->queue : nullptr;
}

std::vector<HWND> OwnTopLevelWindows() {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    // Returns a copy, so callers can iterate while the messages they send create, destroy or
    // reorder windows.
    return s.topLevel;
}

void RaiseTopLevel(HWND hwnd) {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    auto it = std::find(s.topLevel.begin(), s.topLevel.end(), hwnd);
    // A handle not in the top-level list, such as a child's, is ignored.
    if (it == s.topLevel.end()) return;
    s.topLevel.erase(it);
    s.topLevel.insert(s.topLevel.begin(), hwnd);
}

LRESULT CallOwnWindow(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = FindOwnWindow(hwnd);
    // Calls the window's current procedure on this thread, with no queueing. Returns 0 for an
    // unknown window or one whose procedure was set to null.
    if (!w || !w->proc) return 0;
    return w->proc(hwnd, message, wParam, lParam);
}

void PublishOwnWindows() {
    // Replaces what other programs see with the current top-level windows in z-order, each with
    // its WS_VISIBLE bit. Children are never published.
    std::vector<WindowRecord> records;
    for (HWND h : OwnTopLevelWindows()) {
        Window* w = FindOwnWindow(h);
        if (!w) continue;
        records.push_back(WindowRecord{h, w->windowClass->name, w->title,
                                       static_cast<uint32_t>(GetCurrentProcessId()), w->threadId,
                                       (w->style & WS_VISIBLE) != 0});
    }
    PublishWindows(records);
}

bool ProgramIsActive() {
    return TheStore().programActive;
}

void ResetWindowingForTest() {
    // Destroying each top-level window also destroys its children and owned windows.
    for (HWND h : OwnTopLevelWindows())
        DestroyWindow(h);
    Store& s = TheStore();
    s.active = nullptr;
    s.focus = nullptr;
    s.programActive = false;
    // Only the calling thread's queue is emptied; the queues of other threads keep their messages.
    ThreadQueue& q = CurrentQueue();
    std::lock_guard lock(q.mutex);
    q.posted.clear();
    q.input.clear();
    q.sent.clear();
    q.timers.clear();
    q.quit = false;
}

void ActivateProgram(bool active) {
    Store& s = TheStore();
    if (s.programActive == active) return;
    s.programActive = active;
    std::vector<HWND> tops = OwnTopLevelWindows();
    if (active) {
        // Switching on: every top-level window hears WM_ACTIVATEAPP(TRUE) first. Then the
        // remembered active window, or else the front visible one, is activated through
        // ActivationTarget.
        for (HWND h : tops)
            SendMessage(h, WM_ACTIVATEAPP, TRUE, 0);
        HWND target = ActivationTarget(
            s.active && FindOwnWindow(s.active) ? s.active : FirstVisibleTopLevel());
        // Cleared so ChangeActive does not return early when the target equals the remembered
        // window, and sends the activation messages with no deactivation of an old window.
        s.active = nullptr;
        ChangeActive(target);
        if (target && !s.focus) SetFocus(target);
        NoteForeground(target);
    } else {
        // Switching off sends the deactivation pair with a null lParam, then
        // WM_ACTIVATEAPP(FALSE). s.active is kept, so the same window comes back on reactivation.
        HWND old = s.active;
        if (old && FindOwnWindow(old)) {
            SendMessage(old, WM_NCACTIVATE, FALSE, 0);
            SendMessage(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0);
        }
        for (HWND h : tops)
            SendMessage(h, WM_ACTIVATEAPP, FALSE, 0);
        if (s.focus && FindOwnWindow(s.focus)) {
            // Focus is cleared before WM_KILLFOCUS, so a handler calling GetFocus sees none.
            HWND focus = s.focus;
            s.focus = nullptr;
            SendMessage(focus, WM_KILLFOCUS, 0, 0);
        }
    }
}

HWND KeyboardTarget() {
    Store& s = TheStore();
    // Focus first, then the active window; this ignores whether the program itself is active.
    if (s.focus && FindOwnWindow(s.focus)) return s.focus;
    if (s.active && FindOwnWindow(s.active)) return s.active;
    return nullptr;
}

HWND NextWindowToPaint(uint32_t threadId) {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    // Map order is index order, which is creation order. A parent always exists before its
    // children, so parents are picked before their children.
    for (auto& [index, w] : s.windows) {
        if (w->threadId != threadId || w->destroying) continue;
        if (!IsWindowVisible(w->handle)) continue;
        // An internal paint selects a window even when its update rectangle is empty.
        if (!IsRectEmpty(&w->update) || w->internalPaint) return w->handle;
    }
    return nullptr;
}

}  // namespace lumen::platform

using namespace lumen::platform;

ATOM RegisterClass(const WNDCLASS* wc) {
    // A null or empty name, or a missing procedure, fails with ERROR_INVALID_PARAMETER.
    if (!wc || !wc->lpszClassName || !*wc->lpszClassName || !wc->lpfnWndProc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    // The check ignores case, so registering "MAIN" after "Main" fails.
    if (s.classes.count(wc->lpszClassName)) {
        SetLastError(1410);  // ERROR_CLASS_ALREADY_EXISTS
        return 0;
    }
    auto c = std::make_shared<WindowClass>();
    c->name = wc->lpszClassName;
    c->style = wc->style;
    c->proc = wc->lpfnWndProc;
    // A negative cbWndExtra counts as zero.
    c->windowExtra = std::max(0, wc->cbWndExtra);
    c->instance = wc->hInstance;
    c->icon = wc->hIcon;
    c->cursor = wc->hCursor;
    c->background = wc->hbrBackground;
    if (wc->lpszMenuName) c->menuName = wc->lpszMenuName;
    s.classes[c->name] = c;
    // The atom is only a return value; it goes up by one per successful registration.
    return s.nextAtom++;
}

BOOL UnregisterClass(LPCSTR className, HINSTANCE) {
    if (!className) return FALSE;
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    // Windows already made from the class keep their own reference to it. Only later
    // CreateWindowEx calls stop finding it.
    return s.classes.erase(className) ? TRUE : FALSE;
}

BOOL GetClassInfo(HINSTANCE, LPCSTR className, WNDCLASS* out) {
    if (!className || !out) return FALSE;
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    auto it = s.classes.find(className);
    if (it == s.classes.end()) {
        SetLastError(1411);  // ERROR_CLASS_DOES_NOT_EXIST
        return FALSE;
    }
    // lpszMenuName comes back null and cbClsExtra zero. lpszClassName points into the stored class
    // name.
    const WindowClass& c = *it->second;
    *out = WNDCLASS{c.style,  c.proc,       0,       c.windowExtra, c.instance, c.icon,
                    c.cursor, c.background, nullptr, c.name.c_str()};
    return TRUE;
}

int GetClassName(HWND hwnd, LPSTR buffer, int size) {
    std::string name;
    if (Window* w = FindOwnWindow(hwnd)) {
        name = w->windowClass->name;
    } else {
        bool found = false;
        // When records repeat a handle, the last matching one wins.
        for (const WindowRecord& r : PublishedWindows())
            if (r.hwnd == hwnd) {
                name = r.className;
                found = true;
            }
        if (!found) {
            SetLastError(ERROR_INVALID_HANDLE);
            return 0;
        }
    }
    // The handle is checked before the buffer. At most size-1 characters are copied and the text
    // is always terminated: size 5 with "Button" gives "Butt" and returns 4.
    if (!buffer || size <= 0) return 0;
    int n = std::min<int>(static_cast<int>(name.size()), size - 1);
    std::copy(name.begin(), name.begin() + n, buffer);
    buffer[n] = '\0';
    return n;
}

HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menuOrId, HINSTANCE instance,
                    LPVOID param) {
    Store& s = TheStore();
    BecomeUiThread();
    std::shared_ptr<WindowClass> windowClass;
    {
        std::lock_guard lock(s.mutex);
        // The class is copied out under the lock, so this window keeps it even if it is
        // unregistered during creation.
        auto it = className ? s.classes.find(className) : s.classes.end();
        if (it == s.classes.end()) {
            SetLastError(1407);  // ERROR_CANNOT_FIND_WND_CLASS
            return nullptr;
        }
        windowClass = it->second;
    }
    // A child needs a parent among this program's windows. A top-level window accepts any parent,
    // or none, as owner.
    if ((style & WS_CHILD) && !FindOwnWindow(parent)) {
        SetLastError(1406);  // ERROR_TLW_WITH_WSCHILD
        return nullptr;
    }
    // CW_USEDEFAULT in x puts the window at (0,0) and ignores y. In width it gives three quarters
    // of the screen each way and ignores height: a 1024x768 screen gives 768x576.
    if (x == CW_USEDEFAULT) x = y = 0;
    if (width == CW_USEDEFAULT) {
        width = GetSystemMetrics(SM_CXSCREEN) * 3 / 4;
        height = GetSystemMetrics(SM_CYSCREEN) * 3 / 4;
    }

    auto w = std::make_unique<Window>();
    Window* raw = w.get();
    {
        // The window enters the map before any message, so handlers from WM_NCCREATE on can find
        // it by handle.
        std::lock_guard lock(s.mutex);
        uint32_t index = s.nextIndex++;
        w->handle = MakeWindowHandle(static_cast<uint32_t>(GetCurrentProcessId()), index);
        s.windows[index] = std::move(w);
    }
    raw->windowClass = windowClass;
    raw->proc = windowClass->proc;
    // WS_VISIBLE is held back until creation ends. ShowWindow then sets it and sends the show
    // messages.
    raw->style = style & ~WS_VISIBLE;
    raw->exStyle = exStyle;
    raw->rect = RECT{x, y, x + width, y + height};
    // Extra bytes round up to whole LONG_PTR slots: 10 bytes with 8-byte slots give 2 slots.
    raw->extra.assign((windowClass->windowExtra + sizeof(LONG_PTR) - 1) / sizeof(LONG_PTR), 0);
    raw->threadId = CurrentThreadId();
    // InvalidateRect wakes this queue, so paint requests go to the creating thread.
    raw->queue = &CurrentQueue();
    if (style & WS_CHILD) {
        raw->parent = parent;
        // For a child, the menu argument is its control id.
        raw->id = static_cast<int>(reinterpret_cast<intptr_t>(menuOrId));
        // New children go to the front of the parent's list, the top of its z-order.
        FindOwnWindow(parent)->children.insert(FindOwnWindow(parent)->children.begin(),
                                               raw->handle);
    } else {
        // The owner is the top-level window of the given parent, never a child.
        raw->owner = parent ? GetAncestorOwner(parent) : nullptr;
        raw->menu = menuOrId;
        std::lock_guard lock(s.mutex);
        s.topLevel.insert(s.topLevel.begin(), raw->handle);
    }
    HWND hwnd = raw->handle;

    CREATESTRUCT cs;
    cs.lpCreateParams = param;
    cs.hInstance = instance;
    cs.hMenu = menuOrId;
    cs.hwndParent = parent;
    cs.x = x;
    cs.y = y;
    cs.cx = width;
    cs.cy = height;
    cs.style = static_cast<LONG>(style);
    cs.lpszName = windowName;
    cs.lpszClass = className;
    cs.dwExStyle = exStyle;
    // A FALSE from WM_NCCREATE destroys the half-made window and fails creation.
    if (!SendMessage(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    // The procedure may have destroyed the window during WM_NCCREATE.
    if (!FindOwnWindow(hwnd)) return nullptr;
    // A -1 from WM_CREATE refuses creation.
    if (SendMessage(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(hwnd);
        SetLastError(1400);  // ERROR_INVALID_WINDOW_HANDLE: creation refused
        return nullptr;
    }
    if (!FindOwnWindow(hwnd)) return nullptr;
    // The pointer is taken again after the sends rather than trusting raw.
    raw = FindOwnWindow(hwnd);
    RECT client = ClientRectOf(*raw);
    // WM_SIZE carries the client size. WM_MOVE carries the stored rect's top-left, which is
    // relative to the parent for a child.
    SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
    SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(raw->rect.left, raw->rect.top));
    // The parent hears WM_PARENTNOTIFY, with WM_CREATE and the id in wParam, unless the child has
    // WS_EX_NOPARENTNOTIFY.
    if ((style & WS_CHILD) && !(exStyle & WS_EX_NOPARENTNOTIFY))
        SendMessage(parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, raw->id),
                    reinterpret_cast<LPARAM>(hwnd));
    // Only top-level windows are published, once creation has succeeded.
    if (!(style & WS_CHILD)) PublishOwnWindows();
    // The caller's style is tested, because raw->style had WS_VISIBLE cleared.
    if (style & WS_VISIBLE) ShowWindow(hwnd, SW_SHOW);
    return hwnd;
}

namespace lumen::platform {
// The top-level window that owns a window (itself when it is top-level).
HWND GetAncestorOwner(HWND hwnd) {
    // Returns null for a handle that is not this program's.
    return TopLevelOf(hwnd);
}
}  // namespace lumen::platform

BOOL DestroyWindow(HWND hwnd) {
    Window* w = FindOwnWindow(hwnd);
    // A window already being destroyed is refused, so the recursion through owned windows and
    // children cannot destroy it twice.
    if (!w || w->destroying) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    Store& s = TheStore();
    // Read before any message, since the window may be gone after the first send.
    bool topLevel = !(w->style & WS_CHILD);
    // Hiding first sends the hide messages, repaints what the window covered and moves the
    // activation while the window still exists.
    if (w->style & WS_VISIBLE) ShowWindow(hwnd, SW_HIDE);
    w = FindOwnWindow(hwnd);
    if (!w) return TRUE;
    // Keeps NextWindowToPaint from choosing the window and makes a nested DestroyWindow on it
    // fail.
    w->destroying = true;
    if ((w->style & WS_CHILD) && !(w->exStyle & WS_EX_NOPARENTNOTIFY) && w->parent)
        SendMessage(w->parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, w->id),
                    reinterpret_cast<LPARAM>(hwnd));
    // Owned top-level windows go first, then the window, then its children.
    for (HWND other : OwnTopLevelWindows()) {
        // Owned windows are fully destroyed, with their own owned windows and children, before
        // this window hears WM_DESTROY.
        Window* o = FindOwnWindow(other);
        if (o && o->owner == hwnd && other != hwnd) DestroyWindow(other);
    }
    // WM_DESTROY reaches the window before its children are destroyed; WM_NCDESTROY comes after
    // them.
    SendMessage(hwnd, WM_DESTROY, 0, 0);
    if ((w = FindOwnWindow(hwnd)))
        for (HWND child : std::vector<HWND>(w->children))
            DestroyWindow(child);
    SendMessage(hwnd, WM_NCDESTROY, 0, 0);
    // Timers, activation, focus and capture that name the window are dropped, so the store keeps
    // no handle of a gone window.
    KillWindowTimers(hwnd);
    if (s.active == hwnd) s.active = nullptr;
    if (s.focus == hwnd) s.focus = nullptr;
    ReleaseCaptureOf(hwnd);
    {
        // Unlinking from the siblings and erasing from the map happen under one lock. The erase
        // frees the Window.
        std::lock_guard lock(s.mutex);
        if ((w = FindOwnWindow(hwnd))) {
            std::vector<HWND>& siblings = SiblingsOf(*w);
            siblings.erase(std::remove(siblings.begin(), siblings.end(), hwnd), siblings.end());
            s.windows.erase(WindowHandleIndex(hwnd));
        }
    }
    if (topLevel) {
        PublishOwnWindows();
        // The next visible window of the program becomes active, as when a dialog closes.
        if (!s.active && s.programActive) {
            HWND next = FirstVisibleTopLevel();
            if (next) {
                ChangeActive(next);
                SetFocus(next);
            }
        }
    }
    return TRUE;
}

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // A null procedure yields 0 without a call.
    return proc ? proc(hwnd, message, wParam, lParam) : 0;
}

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = FindOwnWindow(hwnd);
    // Every message for an unknown window returns 0.
    if (!w) return 0;
    switch (message) {
        case WM_NCCREATE: {
            auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
            // The title is taken here, so a procedure that does not pass WM_NCCREATE on gets no
            // title.
            if (cs && cs->lpszName) w->title = cs->lpszName;
            return TRUE;
        }
        // A procedure that handles WM_CLOSE without passing it on keeps the window.
        case WM_CLOSE:
            DestroyWindow(hwnd);
            return 0;
        case WM_PAINT:
            // Validating ends the paint request; without it, NextWindowToPaint would keep choosing
            // this window.
            ValidateRect(hwnd, nullptr);
            return 0;
        case WM_ERASEBKGND:
            return EraseWithClassBrush(hwnd, reinterpret_cast<HDC>(wParam));
        case WM_SETTEXT:
            // A null text sets an empty title. For a top-level window the published records
            // follow, and so does the host window's title when this is the front visible window.
            w->title = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
            if (!(w->style & WS_CHILD)) {
                PublishOwnWindows();
                if (hwnd == FirstVisibleTopLevel())
                    lumen::backend::CurrentBackend().SetTitle(w->title);
            }
            return TRUE;
        case WM_GETTEXT: {
            auto* buffer = reinterpret_cast<char*>(lParam);
            int size = static_cast<int>(wParam);
            // Same copy rule as GetClassName: at most size-1 characters, always terminated, and
            // the count is returned.
            if (!buffer || size <= 0) return 0;
            int n = std::min<int>(static_cast<int>(w->title.size()), size - 1);
            std::copy(w->title.begin(), w->title.begin() + n, buffer);
            buffer[n] = '\0';
            return n;
        }
        case WM_GETTEXTLENGTH:
            return static_cast<LRESULT>(w->title.size());
        case WM_SYSCOMMAND:
            // The low four bits of wParam are masked off before comparing with SC_CLOSE.
            if ((wParam & 0xFFF0) == SC_CLOSE) SendMessage(hwnd, WM_CLOSE, 0, 0);
            return 0;
        case WM_SYSKEYDOWN:
            // Alt+F4 is detected by bit 29 of lParam, the context code set while Alt is held. The
            // close goes to the top-level window, not to the child that has the key.
            if (wParam == 0x73 /* F4 */ && (lParam & (1 << 29)))
                SendMessage(TopLevelOf(hwnd), WM_SYSCOMMAND, SC_CLOSE, 0);
            return 0;
        case WM_SETCURSOR:
            // A child first lets its parent choose the cursor. The class cursor is set only over
            // the client area.
            if (w->parent && (w->style & WS_CHILD) &&
                SendMessage(w->parent, WM_SETCURSOR, wParam, lParam))
                return TRUE;
            if (LOWORD(uintptr_t(lParam)) == HTCLIENT && w->windowClass->cursor) {
                SetCursor(w->windowClass->cursor);
                return TRUE;
            }
            return FALSE;
        case WM_MOUSEACTIVATE:
            return MA_ACTIVATE;
        case WM_NCACTIVATE:
            return TRUE;
        case WM_ACTIVATE:
            // Any activation other than WA_INACTIVE gives the focus to the window itself.
            if (LOWORD(wParam) != WA_INACTIVE) SetFocus(hwnd);
            return 0;
        // Positions come from the stored rect, which SetWindowPos has already updated when it
        // sends this.
        case WM_WINDOWPOSCHANGED: {
            auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
            if (pos && !(pos->flags & SWP_NOMOVE))
                SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(w->rect.left, w->rect.top));
            if (pos && !(pos->flags & SWP_NOSIZE)) {
                RECT client = ClientRectOf(*w);
                SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
            }
            return 0;
        }
        case WM_NCHITTEST: {
            // lParam holds signed screen coordinates. A point inside the window but outside the
            // client area counts as border, caption included.
            POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            RECT r;
            GetWindowRect(hwnd, &r);
            if (!PtInRect(&r, p)) return HTNOWHERE;
            ScreenToClient(hwnd, &p);
            RECT c = ClientRectOf(*w);
            return PtInRect(&c, p) ? HTCLIENT : HTBORDER;
        }
        case WM_QUERYENDSESSION:
            return TRUE;
        case WM_GETDLGCODE:
            return 0;
        default:
            return 0;
    }
}

BOOL IsWindow(HWND hwnd) {
    if (!hwnd) return FALSE;
    if (FindOwnWindow(hwnd)) return TRUE;
    // A handle of this process missing from the map is a destroyed window. Published records are
    // consulted only for other processes' handles.
    if (WindowHandleProcess(hwnd) == static_cast<uint32_t>(GetCurrentProcessId())) return FALSE;
    for (const WindowRecord& r : PublishedWindows())
        if (r.hwnd == hwnd) return TRUE;
    return FALSE;
}

BOOL IsWindowVisible(HWND hwnd) {
    Window* w = FindOwnWindow(hwnd);
    // An own window is visible only if it and every parent up the chain have WS_VISIBLE. A chain
    // that reaches a missing parent ends in FALSE.
    while (w) {
        if (!(w->style & WS_VISIBLE)) return FALSE;
        if (!(w->style & WS_CHILD) || !w->parent) return TRUE;
        w = FindOwnWindow(w->parent);
    }
    if (hwnd && WindowHandleProcess(hwnd) != static_cast<uint32_t>(GetCurrentProcessId()))
        for (const WindowRecord& r : PublishedWindows())
            if (r.hwnd == hwnd) return r.visible;
    return FALSE;
}

BOOL IsWindowEnabled(HWND hwnd) {
    Window* w = FindOwnWindow(hwnd);
    // Unknown handles count as disabled.
    return w && !(w->style & WS_DISABLED);
}

BOOL IsChild(HWND parent, HWND hwnd) {
    Window* w = FindOwnWindow(hwnd);
    // Climbs through child windows only, so an owned top-level window is not a child of its owner.
    while (w && (w->style & WS_CHILD) && w->parent) {
        if (w->parent == parent) return TRUE;
        w = FindOwnWindow(w->parent);
    }
    return FALSE;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
    Window* w = FindOwnWindow(hwnd);
    if (!w) return FALSE;
    BOOL wasDisabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
    // Returns the earlier disabled state, as the API does. When nothing changes, no message is
    // sent.
    if (enable == !wasDisabled) return wasDisabled;
    if (enable)
        w->style &= ~WS_DISABLED;
    else
        w->style |= WS_DISABLED;
    // Disabling the focus window leaves no window with focus.
    if (!enable && TheStore().focus == hwnd) SetFocus(nullptr);
    SendMessage(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled;
}

BOOL ShowWindow(HWND hwnd, int command) {
    Window* w = FindOwnWindow(hwnd);
    if (!w) return FALSE;
    bool wasVisible = (w->style & WS_VISIBLE) != 0;
    // The minimize commands hide the window; every other command shows it.
    bool show = command != SW_HIDE && command != SW_MINIMIZE && command != SW_SHOWMINNOACTIVE;
    // Children never activate, and neither do the no-activate commands.
    bool activate = show && command != SW_SHOWNA && command != SW_SHOWNOACTIVATE &&
                    command != SW_SHOWMINNOACTIVE && !(w->style & WS_CHILD);
    // Visibility changes only when it differs. The activation step below still runs for a window
    // that is already visible.
    if (show != wasVisible) {
        // The order is WM_SHOWWINDOW, WM_WINDOWPOSCHANGING, the style change, then
        // WM_WINDOWPOSCHANGED. After each send the window is looked up again, and if it is gone
        // the call ends.
        SendMessage(hwnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
        if (!(w = FindOwnWindow(hwnd))) return wasVisible;
        WINDOWPOS pos{hwnd,
                      nullptr,
                      w->rect.left,
                      w->rect.top,
                      w->rect.right - w->rect.left,
                      w->rect.bottom - w->rect.top,
                      UINT(SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER |
                           (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW))};
        SendMessage(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
        if (!(w = FindOwnWindow(hwnd))) return wasVisible;
        if (show)
            w->style |= WS_VISIBLE;
        else
            w->style &= ~WS_VISIBLE;
        SendWindowPosMessages(hwnd, pos);
        if (!(w = FindOwnWindow(hwnd))) return wasVisible;
        // Showing repaints the window and its children. Hiding a child repaints its parent's whole
        // client area.
        if (show)
            InvalidateTree(hwnd, true);
        else if (w->parent && (w->style & WS_CHILD))
            InvalidateRect(w->parent, nullptr, TRUE);
        if (!(w->style & WS_CHILD)) {
            PublishOwnWindows();
            // The host window takes the title of the front visible top-level window.
            if (show && hwnd == FirstVisibleTopLevel()) {
                lumen::backend::CurrentBackend().SetTitle(w->title);
                lumen::backend::CurrentBackend().ShowWindow(true);
            }
            if (!show) {
                Store& s = TheStore();
                // The hidden window's rect is in screen terms, which is what InvalidateUnder takes
                // for the windows it covered.
                HWND next = FirstVisibleTopLevel();
                // The windows it covered show again, and the host window takes the title of the
                // one now in front.
                for (HWND other : OwnTopLevelWindows())
                    if (other != hwnd) InvalidateUnder(other, w->rect);
                if (Window* front = next ? FindOwnWindow(next) : nullptr)
                    lumen::backend::CurrentBackend().SetTitle(front->title);
                // If the hidden window was active, the next visible one takes over. With none
                // left, ActivateProgram(false) runs, and s.active is cleared after it because
                // ActivateProgram keeps it set.
                if (s.active == hwnd) {
                    if (next) {
                        ChangeActive(next);
                        SetFocus(next);
                    } else if (s.programActive) {
                        // The program's last window goes: the program loses the activation, as
                        // when the system hands it to another program.
                        ActivateProgram(false);
                        s.active = nullptr;
                    }
                }
                // With no visible window left, the host window hides.
                if (!next) lumen::backend::CurrentBackend().ShowWindow(false);
            }
        }
    }
    // In an active program the window is raised and activated now. In an inactive one it is only
    // remembered, and only if no window is remembered yet.
    if (activate && ProgramIsActive()) {
        RaiseTopLevel(hwnd);
        SetActiveWindow(hwnd);
    } else if (activate && !TheStore().active) {
        TheStore().active = hwnd;  // becomes active when the program is activated
    }
    return wasVisible ? TRUE : FALSE;
}

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
    Window* w = FindOwnWindow(hwnd);
    if (!w) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    WINDOWPOS pos{hwnd, insertAfter, x, y, width, height, flags};
    // With SWP_NOMOVE or SWP_NOSIZE, pos is filled from the current rect, so WM_WINDOWPOSCHANGING
    // handlers see real values and newRect keeps them.
    if (flags & SWP_NOMOVE) {
        pos.x = w->rect.left;
        pos.y = w->rect.top;
    }
    if (flags & SWP_NOSIZE) {
        pos.cx = w->rect.right - w->rect.left;
        pos.cy = w->rect.bottom - w->rect.top;
    }
    if (!(flags & SWP_NOSENDCHANGING))
        SendMessage(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
    if (!(w = FindOwnWindow(hwnd))) return FALSE;
    RECT newRect{pos.x, pos.y, pos.x + pos.cx, pos.y + pos.cy};
    // Compares the whole rect, so a change of size alone also counts as moved.
    bool moved = !EqualRect(&newRect, &w->rect);
    // Flags are read from pos after WM_WINDOWPOSCHANGING, so a handler's changes to them take
    // effect.
    if (!(pos.flags & SWP_NOMOVE) || !(pos.flags & SWP_NOSIZE)) w->rect = newRect;
    if (!(pos.flags & SWP_NOZORDER)) {
        if (insertAfter == HWND_TOPMOST)
            w->exStyle |= WS_EX_TOPMOST;
        else if (insertAfter == HWND_NOTOPMOST)
            w->exStyle &= ~WS_EX_TOPMOST;
        // HWND_TOPMOST and HWND_NOTOPMOST set or clear the topmost bit and put the window at the
        // front. HWND_BOTTOM puts it last. A null handle puts it at the front. Any other handle
        // puts it just after that sibling, or at the front when that handle is not a sibling.
        std::vector<HWND>& siblings = SiblingsOf(*w);
        {
            std::lock_guard lock(TheStore().mutex);
            siblings.erase(std::remove(siblings.begin(), siblings.end(), hwnd), siblings.end());
            auto at = siblings.begin();
            if (insertAfter == HWND_BOTTOM)
                at = siblings.end();
            else if (insertAfter && insertAfter != HWND_TOPMOST && insertAfter != HWND_NOTOPMOST) {
                auto after = std::find(siblings.begin(), siblings.end(), insertAfter);
                at = after == siblings.end() ? siblings.begin() : after + 1;
            }
            siblings.insert(at, hwnd);
        }
    }
    // SWP_SHOWWINDOW shows without activating; activation comes at the end unless SWP_NOACTIVATE
    // is set.
    if (pos.flags & SWP_SHOWWINDOW) ShowWindow(hwnd, SW_SHOWNA);
    if (pos.flags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
    if (!(w = FindOwnWindow(hwnd))) return TRUE;
    // Sent even when nothing moved. DefWindowProc then sends WM_MOVE and WM_SIZE as the flags
    // allow.
    SendWindowPosMessages(hwnd, pos);
    // Repaints the window tree and, for a child, the parent's whole client area, which covers the
    // place the child left.
    if (moved && !(pos.flags & SWP_NOREDRAW)) {
        InvalidateTree(hwnd, true);
        if (w->parent && (w->style & WS_CHILD)) InvalidateRect(w->parent, nullptr, TRUE);
    }
    if (!(pos.flags & SWP_NOACTIVATE) && !(w->style & WS_CHILD) && (w->style & WS_VISIBLE))
        SetActiveWindow(hwnd);
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    // Never changes z-order or activation. A FALSE repaint adds SWP_NOREDRAW.
    return SetWindowPos(hwnd, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL BringWindowToTop(HWND hwnd) {
    // A child goes to the top of its siblings. A top-level window is raised and made foreground. A
    // foreign handle goes straight to SetForegroundWindow.
    if (Window* w = FindOwnWindow(hwnd)) {
        if (w->style & WS_CHILD)
            return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        RaiseTopLevel(hwnd);
        return SetForegroundWindow(hwnd);
    }
    return SetForegroundWindow(hwnd);
}

BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle) {
    if (!rect) return FALSE;
    Window probe;
    probe.style = style;
    probe.exStyle = exStyle;
    // Any non-null menu makes NonClientInsets count a menu bar. Client (0,0)-(640,480) with a
    // frame of 4, a caption of 19 and a menu of 19 becomes (-4,-42)-(644,484).
    probe.menu = menu ? reinterpret_cast<HMENU>(uintptr_t(1)) : nullptr;
    RECT insets = NonClientInsets(probe);
    rect->left -= insets.left;
    rect->top -= insets.top;
    rect->right += insets.right;
    rect->bottom += insets.bottom;
    return TRUE;
}

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
    Window* w = FindOwnWindow(hwnd);
    if (!w || !rect) return FALSE;
    // A child's rect is relative to its parent's client area, so the parent's client origin is
    // added. A top-level rect is already in screen terms.
    POINT origin{w->rect.left, w->rect.top};
    if ((w->style & WS_CHILD) && w->parent)
        if (Window* p = FindOwnWindow(w->parent)) {
            POINT po = ClientOrigin(*p);
            origin.x += po.x;
            origin.y += po.y;
        }
    *rect = RECT{origin.x, origin.y, origin.x + (w->rect.right - w->rect.left),
                 origin.y + (w->rect.bottom - w->rect.top)};
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
    Window* w = FindOwnWindow(hwnd);
    if (!w || !rect) return FALSE;
    *rect = ClientRectOf(*w);
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* point) {
    Window* w = FindOwnWindow(hwnd);
    if (!w || !point) return FALSE;
    // Adds the client origin, so client (0,0) maps to the screen point just inside the frame and
    // caption.
    POINT o = ClientOrigin(*w);
    point->x += o.x;
    point->y += o.y;
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* point) {
    Window* w = FindOwnWindow(hwnd);
    if (!w || !point) return FALSE;
    POINT o = ClientOrigin(*w);
    point->x -= o.x;
    point->y -= o.y;
    return TRUE;
}

int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
    POINT a{0, 0}, b{0, 0};
    // A null window counts as the screen, at offset (0,0).
    if (from) ClientToScreen(from, &a);
    if (to) ClientToScreen(to, &b);
    int dx = a.x - b.x, dy = a.y - b.y;
    for (UINT i = 0; points && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    // Packs the offsets into one LONG, x in the low word and y in the high, each cut to 16 bits: a
    // dx of -3 gives a low word of 0xFFFD.
    return MAKELONG(WORD(dx), WORD(dy));
}

HWND ChildWindowFromPoint(HWND parent, POINT p) {
    Window* w = FindOwnWindow(parent);
    if (!w) return nullptr;
    // p is in the parent's client coordinates, the same terms as each child's stored rect. Returns
    // null when p lies outside the client area, and parent when no child is hit.
    RECT client = ClientRectOf(*w);
    if (!PtInRect(&client, p)) return nullptr;
    // The first child in z-order with the WS_VISIBLE bit wins; disabled children are not skipped
    // here.
    for (HWND child : w->children) {
        Window* c = FindOwnWindow(child);
        if (c && (c->style & WS_VISIBLE) && PtInRect(&c->rect, p)) return child;
    }
    return parent;
}

HWND WindowFromPoint(POINT screen) {
    // Takes the front-most visible top-level window containing the point, then descends while a
    // child holds it.
    for (HWND top : OwnTopLevelWindows()) {
        if (!IsWindowVisible(top)) continue;
        RECT r;
        GetWindowRect(top, &r);
        if (!PtInRect(&r, screen)) continue;
        HWND hit = top;
        for (;;) {
            POINT p = screen;
            ScreenToClient(hit, &p);
            HWND child = ChildWindowFromPoint(hit, p);
            if (!child || child == hit) break;
            Window* c = FindOwnWindow(child);
            // A disabled child stops the descent, and its parent is the result.
            if (!c || (c->style & WS_DISABLED)) break;
            hit = child;
        }
        return hit;
    }
    return nullptr;
}

BOOL SetWindowText(HWND hwnd, LPCSTR text) {
    if (!FindOwnWindow(hwnd)) return FALSE;
    // Goes through WM_SETTEXT, so the procedure decides the title. Other programs' windows are not
    // renamed.
    return SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

int GetWindowText(HWND hwnd, LPSTR buffer, int size) {
    if (FindOwnWindow(hwnd))
        return static_cast<int>(
            SendMessage(hwnd, WM_GETTEXT, size, reinterpret_cast<LPARAM>(buffer)));
    // Other programs' windows answer from their published titles. An unknown handle gets an empty
    // string.
    if (!buffer || size <= 0) return 0;
    for (const WindowRecord& r : PublishedWindows())
        if (r.hwnd == hwnd) {
            int n = std::min<int>(static_cast<int>(r.title.size()), size - 1);
            std::copy(r.title.begin(), r.title.begin() + n, buffer);
            buffer[n] = '\0';
            return n;
        }
    buffer[0] = '\0';
    return 0;
}

int GetWindowTextLength(HWND hwnd) {
    if (FindOwnWindow(hwnd)) return static_cast<int>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0));
    for (const WindowRecord& r : PublishedWindows())
        if (r.hwnd == hwnd) return static_cast<int>(r.title.size());
    return 0;
}

LONG_PTR GetWindowLongPtr(HWND hwnd, int index) {
    Window* w = FindOwnWindow(hwnd);
    if (!w) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    switch (index) {
        case GWL_WNDPROC:
            return reinterpret_cast<LONG_PTR>(w->proc);
        case GWL_HINSTANCE:
            return reinterpret_cast<LONG_PTR>(w->windowClass->instance);
        case GWL_HWNDPARENT:
            // Gives the parent for a child and the owner for a top-level window.
            return reinterpret_cast<LONG_PTR>(w->parent ? w->parent : w->owner);
        case GWL_ID:
            return w->id;
        case GWL_STYLE:
            return static_cast<LONG>(w->style);
        case GWL_EXSTYLE:
            return static_cast<LONG>(w->exStyle);
        case GWL_USERDATA:
            return w->userData;
        default:
            // Non-negative indexes reach the extra bytes in whole LONG_PTR slots: with 8-byte
            // slots, index 8 reads slot 1 and index 4 fails with ERROR_INVALID_INDEX.
            if (index >= 0 && size_t(index) / sizeof(LONG_PTR) < w->extra.size() &&
                index % sizeof(LONG_PTR) == 0)
                return w->extra[size_t(index) / sizeof(LONG_PTR)];
            SetLastError(1413);  // ERROR_INVALID_INDEX
            return 0;
    }
}

LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value) {
    Window* w = FindOwnWindow(hwnd);
    if (!w) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    // The previous value is read first through GetWindowLongPtr.
    LONG_PTR old = GetWindowLongPtr(hwnd, index);
    switch (index) {
        case GWL_WNDPROC:
            w->proc = reinterpret_cast<WNDPROC>(value);
            break;
        case GWL_ID:
            w->id = static_cast<int>(value);
            break;
        case GWL_STYLE:
            // Only stores the bits: no message, no repaint and no republish follow.
            w->style = static_cast<DWORD>(value);
            break;
        case GWL_EXSTYLE:
            w->exStyle = static_cast<DWORD>(value);
            break;
        case GWL_USERDATA:
            w->userData = value;
            break;
        default:
            if (index >= 0 && size_t(index) / sizeof(LONG_PTR) < w->extra.size() &&
                index % sizeof(LONG_PTR) == 0)
                w->extra[size_t(index) / sizeof(LONG_PTR)] = value;
            else
                return 0;
    }
    return old;
}

LONG GetWindowLong(HWND hwnd, int index) {
    return static_cast<LONG>(GetWindowLongPtr(hwnd, index));
}
LONG SetWindowLong(HWND hwnd, int index, LONG value) {
    return static_cast<LONG>(SetWindowLongPtr(hwnd, index, value));
}

HWND GetParent(HWND hwnd) {
    Window* w = FindOwnWindow(hwnd);
    if (!w) return nullptr;
    // A child's parent, or a top-level window's owner.
    return (w->style & WS_CHILD) ? w->parent : w->owner;
}

HWND SetParent(HWND hwnd, HWND parent) {
    Window* w = FindOwnWindow(hwnd);
    Window* p = FindOwnWindow(parent);
    // Only children move, and only to one of this program's windows.
    if (!w || !(w->style & WS_CHILD) || !p) return nullptr;
    HWND old = w->parent;
    std::vector<HWND>& siblings = SiblingsOf(*w);
    // The window leaves its old siblings and goes to the front of the new parent's children. Its
    // rect is kept, and from then on it reads relative to the new parent's client area.
    siblings.erase(std::remove(siblings.begin(), siblings.end(), hwnd), siblings.end());
    w->parent = parent;
    p->children.insert(p->children.begin(), hwnd);
    return old;
}

HWND GetWindow(HWND hwnd, UINT relation) {
    Window* w = FindOwnWindow(hwnd);
    if (!w) return nullptr;
    if (relation == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
    if (relation == GW_OWNER) return w->owner;
    // The siblings are copied, so the answer is a snapshot. GW_HWNDNEXT is the sibling below in
    // z-order and GW_HWNDPREV the one above.
    std::vector<HWND> siblings = SiblingsOf(*w);
    auto it = std::find(siblings.begin(), siblings.end(), hwnd);
    switch (relation) {
        case GW_HWNDFIRST:
            return siblings.empty() ? nullptr : siblings.front();
        case GW_HWNDLAST:
            return siblings.empty() ? nullptr : siblings.back();
        case GW_HWNDNEXT:
            return (it == siblings.end() || it + 1 == siblings.end()) ? nullptr : *(it + 1);
        case GW_HWNDPREV:
            return (it == siblings.begin() || it == siblings.end()) ? nullptr : *(it - 1);
        default:
            return nullptr;
    }
}

HWND GetTopWindow(HWND parent) {
    // A null parent means this program's front-most top-level window; other programs' windows are
    // not considered.
    if (!parent) {
        std::vector<HWND> tops = OwnTopLevelWindows();
        return tops.empty() ? nullptr : tops.front();
    }
    return GetWindow(parent, GW_CHILD);
}

HWND GetDesktopWindow() {
    // The handle's process part is 0, so FindOwnWindow rejects it and the window functions treat
    // it as none of this program's windows.
    return MakeWindowHandle(0, 0xFFFFFFFFu);
}

HWND GetDlgItem(HWND dialog, int id) {
    Window* w = FindOwnWindow(dialog);
    if (!w) return nullptr;
    // Direct children only; the first one in z-order with the id wins.
    for (HWND child : w->children)
        if (Window* c = FindOwnWindow(child); c && c->id == id) return child;
    return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
    Window* w = FindOwnWindow(hwnd);
    // Top-level windows give 0 even though their id field exists.
    return w && (w->style & WS_CHILD) ? w->id : 0;
}

HWND GetActiveWindow() {
    Store& s = TheStore();
    // Null while the program is inactive, even though the store remembers a window then.
    return s.programActive && FindOwnWindow(s.active) ? s.active : nullptr;
}

HWND SetActiveWindow(HWND hwnd) {
    Store& s = TheStore();
    HWND old = s.active;
    Window* w = FindOwnWindow(hwnd);
    // Children cannot be active, and the call returns null for them.
    if (!w || (w->style & WS_CHILD)) return nullptr;
    // The owner of a modal dialog (moved over the screen when the program comes back, say) must
    // not come above the dialog: clicks on the dialog would reach the disabled owner and be lost.
    hwnd = ActivationTarget(hwnd);
    // While the program is inactive, the choice is only stored and nothing is sent.
    if (!s.programActive) {
        s.active = hwnd;
        return old;
    }
    if (old == hwnd) return old;
    RaiseTopLevel(hwnd);
    ChangeActive(hwnd);
    // Focus stays where it is when it already lies inside the new active window; otherwise the
    // window itself takes it.
    if (s.focus == nullptr || TopLevelOf(s.focus) != hwnd) SetFocus(hwnd);
    NoteForeground(hwnd);
    return old;
}

HWND GetFocus() {
    Store& s = TheStore();
    return FindOwnWindow(s.focus) ? s.focus : nullptr;
}

HWND SetFocus(HWND hwnd) {
    Store& s = TheStore();
    HWND old = FindOwnWindow(s.focus) ? s.focus : nullptr;
    // A null hwnd clears the focus; a handle not of this program fails with null.
    if (hwnd && !FindOwnWindow(hwnd)) return nullptr;
    if (old == hwnd) return old;
    if (hwnd) {
        HWND top = TopLevelOf(hwnd);
        // Focusing a window inside another top-level window activates that window first.
        if (s.active != top && s.programActive) SetActiveWindow(top);
    }
    s.focus = hwnd;
    if (old) SendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    // WM_SETFOCUS is sent only if no WM_KILLFOCUS handler moved the focus elsewhere meanwhile.
    if (hwnd && s.focus == hwnd) SendMessage(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    return old;
}

HWND GetForegroundWindow() {
    // This program's active window when the program is active; otherwise whatever ReadForeground
    // reports.
    if (HWND own = GetActiveWindow()) return own;
    return ReadForeground();
}

BOOL SetForegroundWindow(HWND hwnd) {
    if (Window* w = FindOwnWindow(hwnd)) {
        HWND top = TopLevelOf(hwnd);
        (void)w;
        // The top-level window is recorded as active before ActivateProgram, so that window, and
        // not the front one, is activated.
        if (!ProgramIsActive()) {
            TheStore().active = top;
            ActivateProgram(true);
            lumen::backend::CurrentBackend().ShowWindow(true);
        } else {
            SetActiveWindow(top);
        }
        // In front is what a person sees: the host window comes up and takes the keyboard, also
        // when the program still counted itself active while another window was put over it.
        lumen::backend::CurrentBackend().BringToFront();
        return TRUE;
    }
    // Unknown handles fail. For another program's window, this program deactivates only after the
    // post succeeds.
    if (!IsWindow(hwnd)) return FALSE;
    // Another program's window: that program activates itself; this one steps back.
    if (!PostRemoteMessage(hwnd, WM_LUMEN_ACTIVATE, 0, 0)) return FALSE;
    ActivateProgram(false);
    return TRUE;
}

void lumen::platform::KeepWindowsBehindOtherPrograms() {
    lumen::backend::CurrentBackend().KeepBehind();
}

HWND FindWindow(LPCSTR className, LPCSTR windowName) {
    // A null or empty class matches any class, but only a null title matches any title, so ""
    // matches untitled windows only. Classes compare without regard to case; titles compare
    // exactly.
    bool anyClass = !className || !*className;
    bool anyTitle = !windowName;
    // Own windows first, in z-order, then the other programs' published ones.
    for (HWND h : OwnTopLevelWindows()) {
        Window* w = FindOwnWindow(h);
        if (!w) continue;
        if ((anyClass || SameName(w->windowClass->name, className)) &&
            (anyTitle || w->title == windowName))
            return h;
    }
    uint32_t self = static_cast<uint32_t>(GetCurrentProcessId());
    for (const WindowRecord& r : PublishedWindows()) {
        // This program's own records are skipped, as its windows were already searched.
        if (r.processId == self) continue;
        if ((anyClass || SameName(r.className, className)) && (anyTitle || r.title == windowName))
            return r.hwnd;
    }
    return nullptr;
}

BOOL EnumThreadWindows(DWORD threadId, WNDENUMPROC callback, LPARAM lParam) {
    if (!callback) return FALSE;
    std::vector<HWND> list;
    uint32_t self = static_cast<uint32_t>(GetCurrentProcessId());
    // The whole list is built before the first callback, so windows made or destroyed by the
    // callback do not change it. A FALSE from the callback stops the walk and returns FALSE.
    for (HWND h : OwnTopLevelWindows())
        if (Window* w = FindOwnWindow(h); w && w->threadId == threadId) list.push_back(h);
    for (const WindowRecord& r : PublishedWindows())
        if (r.processId != self && r.threadId == threadId) list.push_back(r.hwnd);
    for (HWND h : list)
        if (!callback(h, lParam)) return FALSE;
    return TRUE;
}

BOOL EnumWindows(WNDENUMPROC callback, LPARAM lParam) {
    if (!callback) return FALSE;
    // Own windows come in z-order, then other programs' records. Own records are skipped, so no
    // window comes twice.
    std::vector<HWND> list = OwnTopLevelWindows();
    uint32_t self = static_cast<uint32_t>(GetCurrentProcessId());
    for (const WindowRecord& r : PublishedWindows())
        if (r.processId != self) list.push_back(r.hwnd);
    for (HWND h : list)
        if (!callback(h, lParam)) return FALSE;
    return TRUE;
}

DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId) {
    if (Window* w = FindOwnWindow(hwnd)) {
        if (processId) *processId = GetCurrentProcessId();
        return w->threadId;
    }
    for (const WindowRecord& r : PublishedWindows())
        if (r.hwnd == hwnd) {
            if (processId) *processId = r.processId;
            return r.threadId;
        }
    // An unknown handle gives thread 0 and process 0.
    if (processId) *processId = 0;
    return 0;
}

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
    if (!hwnd) {
        // A null handle invalidates every top-level window together with its children.
        for (HWND top : OwnTopLevelWindows())
            InvalidateTree(top, erase);
        return TRUE;
    }
    Window* w = FindOwnWindow(hwnd);
    if (!w) return FALSE;
    RECT client = ClientRectOf(*w);
    RECT area = client;
    // rect is in client coordinates and is clipped to the client area. A rect wholly outside
    // changes nothing yet returns TRUE.
    if (rect && !IntersectRect(&area, rect, &client)) return TRUE;
    // The update area is kept as one rectangle that grows to the union: (0,0)-(10,10) and then
    // (50,50)-(60,60) give (0,0)-(60,60).
    UnionRect(&w->update, &w->update, &area);
    // The erase flag only turns on here; ValidateRect clears it.
    if (erase) w->erase = true;
    // Waking the owner thread's queue lets its message wait return, so the paint gets done.
    WakeQueue(*w->queue);
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
    Window* w = FindOwnWindow(hwnd);
    if (!w) return FALSE;
    // Any validation, whole or partial, cancels a pending internal paint.
    w->internalPaint = false;
    if (!rect) {
        SetRectEmpty(&w->update);
        w->erase = false;
        return TRUE;
    }
    // A rectangle that covers the update area entirely validates it; a partial one keeps the
    // bounding rectangle (the update area is kept as one rectangle).
    RECT r = *rect;
    if (r.left <= w->update.left && r.top <= w->update.top && r.right >= w->update.right &&
        r.bottom >= w->update.bottom) {
        SetRectEmpty(&w->update);
        w->erase = false;
    }
    return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL) {
    Window* w = FindOwnWindow(hwnd);
    if (!w) return FALSE;
    // The rectangle is in client coordinates. The erase argument is ignored.
    if (rect) *rect = w->update;
    return IsRectEmpty(&w->update) ? FALSE : TRUE;
}

BOOL UpdateWindow(HWND hwnd) {
    Window* w = FindOwnWindow(hwnd);
    if (!w) return FALSE;
    // Sends WM_PAINT directly rather than queueing it, and only when the update rectangle is
    // non-empty; an internal paint alone does not trigger it. Children follow, parents first.
    if (!IsRectEmpty(&w->update) && IsWindowVisible(hwnd)) SendMessage(hwnd, WM_PAINT, 0, 0);
    if ((w = FindOwnWindow(hwnd)))
        for (HWND child : std::vector<HWND>(w->children))
            UpdateWindow(child);
    return TRUE;
}

BOOL RedrawWindow(HWND hwnd, const RECT* rect, void*, UINT flags) {
    if (!hwnd) return FALSE;
    if (flags & RDW_INVALIDATE) {
        InvalidateRect(hwnd, rect, (flags & RDW_ERASE) ? TRUE : FALSE);
        // Children are invalidated whole, not by rect, and without RDW_UPDATENOW, so the one
        // UpdateWindow at the end paints the tree once.
        if (flags & RDW_ALLCHILDREN)
            if (Window* w = FindOwnWindow(hwnd))
                for (HWND child : std::vector<HWND>(w->children))
                    RedrawWindow(child, nullptr, nullptr, flags & ~RDW_UPDATENOW);
    }
    // Validation touches only this window, not its children.
    if (flags & RDW_VALIDATE) ValidateRect(hwnd, rect);
    if (flags & RDW_UPDATENOW) UpdateWindow(hwnd);
    return TRUE;
}

DWORD GetCurrentThreadId() {
    return CurrentThreadId();
}
DWORD GetCurrentProcessId() {
    // Asked on every window lookup and every blit: one system call at start-up, and again in a
    // forked child, not one per call.
    static std::atomic<DWORD> pid{0};
    static std::once_flag watchForks;
    // The at-fork handler runs in the child and zeroes the cache, so the child's first call reads
    // its own pid.
    std::call_once(watchForks, [] { ::pthread_atfork(nullptr, nullptr, [] { pid.store(0); }); });
    DWORD known = pid.load(std::memory_order_relaxed);
    // Two threads may both see 0 and both call getpid, but they store the same value.
    if (known == 0) {
        known = static_cast<DWORD>(::getpid());
        pid.store(known, std::memory_order_relaxed);
    }
    return known;
}
