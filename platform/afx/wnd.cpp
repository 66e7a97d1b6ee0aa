/*
 * Binds framework window objects to platform window handles and routes each window's messages to
 * them. A process-wide map, guarded by a mutex, links each handle to its permanent object. A
 * thread-local pointer lets the first message of a window being created attach the object that is
 * creating it. AfxWndProc finds the object and calls AfxCallWndProc, which records the current
 * message so that Default can replay it. WindowProc then cracks the message in OnWndMsg into a
 * virtual handler. The rest of the file wraps platform calls on m_hWnd and turns the handles it
 * gets back into objects through FromHandle.
 */
#include "platform/afx/wnd.h"

#include <cstdio>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/afx/dc.h"
#include "platform/afx/exceptions.h"
#include "platform/afx/frame_wnd.h"
#include "platform/afx/menu.h"
#include "platform/afx/temporary_objects.h"
#include "platform/afx/win_app.h"
#include "platform/win/input.h"
#include "platform/win/system_metrics.h"

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

const CWnd CWnd::wndTop(HWND_TOP);
// These objects carry the platform's z-order sentinel handles, so SetWindowPos can pass them
// through SafeHwnd unchanged; the destructor recognises them by address and never destroys them.
const CWnd CWnd::wndBottom(HWND_BOTTOM);
const CWnd CWnd::wndTopMost(HWND_TOPMOST);
const CWnd CWnd::wndNoTopMost(HWND_NOTOPMOST);

namespace lumen::platform {
namespace {

// Every read or write of windows holds mutex; at most one object is recorded per handle.
struct PermanentWindows {
    std::mutex mutex;
    std::map<HWND, CWnd*> windows;
};

PermanentWindows& Permanent() {
    // Allocated and never freed, so the map stays usable from CWnd destructors that run at any
    // point during program exit.
    static PermanentWindows* map = new PermanentWindows;
    return *map;
}

TemporaryObjects<HWND, CWnd>& TemporaryWindows() {
    // The lambda is how the store gives each CWnd it makes for a handle that handle.
    static auto* map = new TemporaryObjects<HWND, CWnd>([](CWnd& wnd, HWND h) { wnd.m_hWnd = h; });
    return *map;
}

// The object whose window is being created on this thread: the first message of a new window
// that has no object yet attaches it (windows get messages before CreateWindowEx returns).
thread_local CWnd* t_creating = nullptr;
// The message being handled, for Default.
thread_local ::MSG t_current;

bool IsSpecial(const CWnd* wnd) {
    // Compares addresses only, so an ordinary CWnd whose m_hWnd happens to equal a sentinel value
    // is not special.
    return wnd == &CWnd::wndTop || wnd == &CWnd::wndBottom || wnd == &CWnd::wndTopMost ||
           wnd == &CWnd::wndNoTopMost;
}

// Whether the map holds this object for the window, looking at neither (the object may be gone).
bool HoldsPermanently(HWND hWnd, const CWnd* wnd) {
    PermanentWindows& map = Permanent();
    std::lock_guard lock(map.mutex);
    auto it = map.windows.find(hWnd);
    return it != map.windows.end() && it->second == wnd;
}

HWND SafeHwnd(const CWnd* wnd) {
    // Null object maps to a null handle, e.g. SetWindowPos(nullptr, ...) passes a null
    // insert-after handle.
    return wnd ? wnd->m_hWnd : nullptr;
}

// Registers only when no class of that name exists for this instance, so the first attributes
// registered under a name win; the name is answered whether or not registration succeeded.
LPCSTR RegisterOnce(LPCSTR name, UINT style, HCURSOR cursor, HBRUSH background, HICON icon) {
    WNDCLASS existing;
    if (::GetClassInfo(AfxGetInstanceHandle(), name, &existing)) return name;
    WNDCLASS wc;
    wc.style = style;
    // Each class registered here runs AfxWndProc from its window's first message, which is what
    // lets a window being created attach its object during CreateWindowEx.
    wc.lpfnWndProc = AfxWndProc;
    wc.hInstance = AfxGetInstanceHandle();
    wc.hCursor = cursor;
    wc.hbrBackground = background;
    wc.hIcon = icon;
    wc.lpszClassName = name;
    ::RegisterClass(&wc);
    return name;
}

}  // namespace

void DeleteTemporaryWindows() {
    // Pointers FromHandle answered from the temporary store must not be kept past this call.
    TemporaryWindows().DeleteAll();
}

LPCSTR AfxWndClassName() {
    return RegisterOnce("AfxWnd", CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW), nullptr, nullptr);
}

LPCSTR AfxFrameOrViewClassName() {
    // A class brush may be a system colour index plus one.
    return RegisterOnce("AfxFrameOrView", CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW,
                        ::LoadCursor(nullptr, IDC_ARROW),
                        reinterpret_cast<HBRUSH>(uintptr_t(COLOR_WINDOW + 1)), nullptr);
}

}  // namespace lumen::platform

using namespace lumen::platform;

// Classes are named by their attributes, so equal attributes share one class: style 0x8 with null
// cursor, brush and icon gives "Afx:8:0:0:0". The longest name is 4 + 8 + 3 × 16 + 3 colons = 63
// characters, within the 96-byte buffer.
LPCSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon) {
    // The names must outlive every window of the class.
    static std::mutex mutex;
    // Never freed, so each stored name outlives the windows of its class.
    static std::set<std::string>* names = new std::set<std::string>;
    char name[96];
    std::snprintf(name, sizeof name, "Afx:%x:%llx:%llx:%llx", nClassStyle,
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(hCursor)),
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(hbrBackground)),
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(hIcon)));
    LPCSTR stored;
    {
        std::lock_guard lock(mutex);
        // insert answers the existing node for a repeated name, and set nodes never move, so the
        // same stable pointer comes back for the same attributes.
        stored = names->insert(name).first->c_str();
    }
    return RegisterOnce(stored, nClassStyle, hCursor, hbrBackground, hIcon);
}

LRESULT AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
    // Windows with an object go straight to it; otherwise, a CWnd whose CreateEx is pending on
    // this thread and holds no handle yet claims this window.
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    if (!pWnd) {
        // A message for a window with no object and no pending creation, or one arriving while the
        // pending object already holds a window, gets only the platform's default processing.
        if (!t_creating || t_creating->m_hWnd) return ::DefWindowProc(hWnd, nMsg, wParam, lParam);
        pWnd = t_creating;
        // Cleared before attaching, so a nested creation made during this window's messages cannot
        // attach to the same object; CreateEx reads the cleared value as "attached by message".
        t_creating = nullptr;
        pWnd->Attach(hWnd);
    }
    return AfxCallWndProc(pWnd, hWnd, nMsg, wParam, lParam);
}

LRESULT AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
    // Saves the outer message and restores it on every exit, exceptions included, so a handler
    // that sends other messages still has its own for Default afterwards.
    struct Restore {
        ::MSG saved = t_current;
        ~Restore() { t_current = saved; }
    } restore;
    // Zeroed first, so time and cursor fields of the recorded message are 0 rather than left over
    // from the outer message.
    t_current = ::MSG{};
    t_current.hwnd = hWnd;
    t_current.message = nMsg;
    t_current.wParam = wParam;
    t_current.lParam = lParam;
    // pWnd may be deleted by the time WindowProc returns (WM_NCDESTROY): it is not used again.
    try {
        return pWnd->WindowProc(nMsg, wParam, lParam);
    } catch (CException* e) {
        ::MSG msg = t_current;
        // With no application object, a failed WM_CREATE answers -1 so CreateWindowEx fails; any
        // other message answers 0.
        LRESULT result = 0;
        if (CWinApp* app = AfxGetApp())
            result = app->ProcessWndProcException(e, &msg);
        else if (nMsg == WM_CREATE)
            result = -1;
        e->Delete();
        return result;
    }
}

CWnd::~CWnd() {
    // The z-order sentinels hold handles that are not windows and must never be destroyed.
    if (IsSpecial(this)) return;
    // Runs during destruction, so the derived handlers no longer exist and only CWnd's handling
    // sees the closing messages.
    if (m_hWnd) DestroyWindow();
    // The map never answers an object that is gone, whatever became of its window.
    Detach();
}

CWnd* CWnd::FromHandle(HWND hWnd) {
    // Permanent object first; otherwise one from the temporary store, which may be a fresh object
    // with no overrides.
    if (!hWnd) return nullptr;
    if (CWnd* permanent = FromHandlePermanent(hWnd)) return permanent;
    return TemporaryWindows().Get(hWnd);
}

CWnd* CWnd::FromHandlePermanent(HWND hWnd) {
    if (!hWnd) return nullptr;
    // The lock covers only the lookup; IsWindow is called after it is released, so no platform
    // call runs under the mutex.
    CWnd* found = nullptr;
    {
        PermanentWindows& map = Permanent();
        std::lock_guard lock(map.mutex);
        auto it = map.windows.find(hWnd);
        if (it != map.windows.end()) found = it->second;
    }
    // An object that only holds a window of another class never hears that the window is gone:
    // it answers for a live window only.
    return found && ::IsWindow(hWnd) ? found : nullptr;
}

BOOL CWnd::Attach(HWND hWndNew) {
    // emplace never overwrites: if two objects attach the same handle, the second gets FALSE and
    // its m_hWnd stays null.
    if (!hWndNew || m_hWnd) return FALSE;
    PermanentWindows& map = Permanent();
    std::lock_guard lock(map.mutex);
    if (!map.windows.emplace(hWndNew, this).second) return FALSE;
    m_hWnd = hWndNew;
    return TRUE;
}

BOOL CWnd::SubclassWindow(HWND hWnd) {
    // Attaches before replacing the procedure, so any message arriving through AfxWndProc already
    // finds the object; on failure the window's procedure is untouched.
    if (!::IsWindow(hWnd) || !Attach(hWnd)) return FALSE;
    // The replaced procedure becomes the object's DefWindowProc, so the control keeps its own
    // behaviour for messages the handlers pass on.
    m_pfnSuper = reinterpret_cast<WNDPROC>(::GetWindowLongPtr(hWnd, GWL_WNDPROC));
    ::SetWindowLongPtr(hWnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc));
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
    // A null parent, or no child with that id, answers FALSE without touching anything.
    if (!pParent) return FALSE;
    HWND control = ::GetDlgItem(pParent->m_hWnd, int(nID));
    return control ? SubclassWindow(control) : FALSE;
}

HWND CWnd::Detach() {
    HWND hWnd = m_hWnd;
    if (hWnd) {
        PermanentWindows& map = Permanent();
        std::lock_guard lock(map.mutex);
        auto it = map.windows.find(hWnd);
        // Erases only an entry that names this object, so an object whose handle was since claimed
        // by another leaves that other object's entry alone; m_hWnd is cleared either way.
        if (it != map.windows.end() && it->second == this) map.windows.erase(it);
    }
    m_hWnd = nullptr;
    return hWnd;
}

BOOL CWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, CCreateContext* pContext) {
    // The rectangle becomes position and size, e.g. {10, 20, 110, 70} gives x 10, y 20, width 100,
    // height 50; WS_CHILD is always added and nID travels in the menu argument.
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect.left, rect.top,
                    rect.right - rect.left, rect.bottom - rect.top, SafeHwnd(pParentWnd),
                    reinterpret_cast<HMENU>(uintptr_t(nID)), pContext);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle,
                    int x, int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu,
                    LPVOID lpParam) {
    CREATESTRUCT cs;
    cs.dwExStyle = dwExStyle;
    cs.lpszClass = lpszClassName;
    cs.lpszName = lpszWindowName;
    cs.style = static_cast<LONG>(dwStyle);
    cs.x = x;
    cs.y = y;
    cs.cx = nWidth;
    cs.cy = nHeight;
    cs.hwndParent = hWndParent;
    cs.hMenu = nIDorHMenu;
    cs.hInstance = AfxGetInstanceHandle();
    cs.lpCreateParams = lpParam;
    // PreCreateWindow may rewrite any field, the class included, and everything after reads cs
    // rather than the arguments.
    if (!PreCreateWindow(cs)) {
        // A self-deleting class may delete this object here, so nothing touches it afterwards.
        PostNcDestroy();
        return FALSE;
    }
    // Saved and restored so that a window created during another's creation on this thread gives
    // the outer pending object back.
    CWnd* outer = t_creating;
    t_creating = this;
    HWND hWnd = ::CreateWindowEx(
        cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style), cs.x, cs.y, cs.cx,
        cs.cy, cs.hwndParent, static_cast<HMENU>(cs.hMenu), cs.hInstance, cs.lpCreateParams);
    // AfxWndProc clears t_creating when it attaches the object, so a changed value means the
    // window's class runs AfxWndProc.
    bool attachedByMessage = t_creating != this;
    t_creating = outer;
    // Once attached, a window that failed was destroyed and its object may be gone with it.
    if (attachedByMessage) return hWnd ? TRUE : FALSE;
    // No message reached the object and no window was made: plain failure.
    if (!hWnd) {
        PostNcDestroy();
        return FALSE;
    }
    // A class with a procedure of its own: the object takes the window over now.
    Attach(hWnd);
    // As in SubclassWindow, the class's own procedure is kept for DefWindowProc and AfxWndProc
    // replaces it; this object saw none of the creation messages.
    m_pfnSuper = reinterpret_cast<WNDPROC>(::GetWindowLongPtr(hWnd, GWL_WNDPROC));
    ::SetWindowLongPtr(hWnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc));
    return TRUE;
}

BOOL CWnd::DestroyWindow() {
    HWND hWnd = m_hWnd;
    if (!hWnd) return FALSE;
    // Checked before destroying, because WM_NCDESTROY may detach the object and delete it; only
    // the pointer value is compared afterwards.
    bool permanent = HoldsPermanently(hWnd, this);
    BOOL result = ::DestroyWindow(hWnd);
    // The window survived, so the object keeps its handle and the platform's answer is passed
    // back.
    if (::IsWindow(hWnd)) return result;
    // The object of a framework window was detached by WM_NCDESTROY and may have deleted itself;
    // one still in the map holds a window of another class, or one that was already gone, and
    // lets go of it now.
    if (!permanent) {
        // Not in the map beforehand: only the handle is forgotten, and only if it is still this
        // window's.
        if (m_hWnd == hWnd) m_hWnd = nullptr;
    } else if (HoldsPermanently(hWnd, this)) {
        Detach();
    }
    return result;
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs) {
    // AfxWndClassName registers the plain class on first use, so a null class always names a
    // registered framework class.
    if (!cs.lpszClass) cs.lpszClass = AfxWndClassName();
    return TRUE;
}

BOOL CWnd::PreTranslateMessage(MSG*) {
    // FALSE lets every message be dispatched normally unless a derived class intercepts it.
    return FALSE;
}

BOOL CWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    return CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    // result starts at 0, so a message whose handler returns nothing answers 0.
    if (!OnWndMsg(message, wParam, lParam, &result))
        result = DefWindowProc(message, wParam, lParam);
    return result;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    // Nothing of the object may be touched after a handler: it may have destroyed the window and
    // deleted itself.
    LRESULT r = 0;
    // Built only by the cases that need them, so other messages never unpack lParam as a point or
    // wParam as a window.
    auto point = [lParam] { return CPoint(lParam); };
    auto window = [](WPARAM h) { return CWnd::FromHandle(reinterpret_cast<HWND>(h)); };
    switch (message) {
        case WM_COMMAND: {
            // Id 0 is never routed and counts as unhandled.
            UINT nID = LOWORD(wParam);
            // From a menu or an accelerator (no control): a plain command.
            int nCode =
                lParam == 0 ? CN_COMMAND : static_cast<int>(static_cast<short>(HIWORD(wParam)));
            if (nID == 0 || !OnCmdMsg(nID, nCode, nullptr, nullptr)) return FALSE;
            // A routed command answers 1; an unrouted one returns FALSE and reaches DefWindowProc.
            r = 1;
            break;
        }
        case WM_CREATE:
            // A handler answering -1 makes CreateWindowEx fail.
            r = OnCreate(reinterpret_cast<LPCREATESTRUCT>(lParam));
            break;
        case WM_NCCREATE:
            // FALSE from the handler makes CreateWindowEx fail.
            r = OnNcCreate(reinterpret_cast<LPCREATESTRUCT>(lParam));
            break;
        case WM_DESTROY:
            OnDestroy();
            break;
        case WM_NCDESTROY:
            OnNcDestroy();
            break;
        case WM_PAINT:
            OnPaint();
            break;
        case WM_ERASEBKGND: {
            CDC dc;
            // The CDC only borrows the system's device context and is detached before it goes out
            // of scope, leaving it holding no handle.
            dc.Attach(reinterpret_cast<HDC>(wParam));
            r = OnEraseBkgnd(&dc);
            dc.Detach();
            break;
        }
        case WM_TIMER:
            OnTimer(static_cast<UINT_PTR>(wParam));
            break;
        case WM_KEYDOWN:
            // LOWORD of lParam is the repeat count and HIWORD the scan code and key flags.
            OnKeyDown(UINT(wParam), LOWORD(lParam), HIWORD(lParam));
            break;
        case WM_KEYUP:
            OnKeyUp(UINT(wParam), LOWORD(lParam), HIWORD(lParam));
            break;
        case WM_CHAR:
            OnChar(UINT(wParam), LOWORD(lParam), HIWORD(lParam));
            break;
        case WM_LBUTTONDOWN:
            OnLButtonDown(UINT(wParam), point());
            break;
        case WM_LBUTTONUP:
            OnLButtonUp(UINT(wParam), point());
            break;
        case WM_LBUTTONDBLCLK:
            OnLButtonDblClk(UINT(wParam), point());
            break;
        case WM_RBUTTONDOWN:
            OnRButtonDown(UINT(wParam), point());
            break;
        case WM_RBUTTONUP:
            OnRButtonUp(UINT(wParam), point());
            break;
        case WM_MOUSEMOVE:
            OnMouseMove(UINT(wParam), point());
            break;
        case WM_PARENTNOTIFY:
            OnParentNotify(LOWORD(wParam), lParam);
            break;
        case WM_SETCURSOR:
            // The window under the cursor may be a temporary object; LOWORD is the hit-test code
            // and HIWORD the mouse message.
            r = OnSetCursor(window(wParam), LOWORD(lParam), HIWORD(lParam));
            break;
        case WM_MOUSEACTIVATE:
            r = OnMouseActivate(window(wParam), LOWORD(lParam), HIWORD(lParam));
            break;
        case WM_SIZE:
            OnSize(UINT(wParam), LOWORD(lParam), HIWORD(lParam));
            break;
        case WM_MOVE:
            // Signed extraction keeps negative positions, e.g. a window on a monitor left of the
            // primary; WM_SIZE uses LOWORD because sizes are never negative.
            OnMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            break;
        case WM_ACTIVATEAPP:
            OnActivateApp(BOOL(wParam), DWORD(lParam));
            break;
        case WM_ACTIVATE:
            // State and minimised flag share wParam; the other window comes from lParam.
            OnActivate(LOWORD(wParam), window(WPARAM(lParam)), HIWORD(wParam));
            break;
        case WM_SYSCOMMAND:
            OnSysCommand(UINT(wParam), lParam);
            break;
        case WM_WINDOWPOSCHANGING:
            OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(lParam));
            break;
        case WM_WINDOWPOSCHANGED:
            OnWindowPosChanged(reinterpret_cast<WINDOWPOS*>(lParam));
            break;
        case WM_SHOWWINDOW:
            OnShowWindow(BOOL(wParam), UINT(lParam));
            break;
        case WM_CLOSE:
            OnClose();
            break;
        case WM_SETFOCUS:
            OnSetFocus(window(wParam));
            break;
        case WM_KILLFOCUS:
            OnKillFocus(window(wParam));
            break;
        default:
            // Unlisted messages report unhandled without writing *pResult, so WindowProc falls
            // back to DefWindowProc.
            return FALSE;
    }
    *pResult = r;
    return TRUE;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // m_pfnSuper is set only when the object took over a window of a foreign class, through
    // SubclassWindow or CreateEx.
    if (m_pfnSuper) return ::CallWindowProc(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProc(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default() {
    // Replays the parameters recorded by the innermost AfxCallWndProc, not those a handler passed
    // to its base: an override of OnSize that calls CWnd::OnSize(0, 1, 1) still forwards the
    // original lParam.
    const ::MSG& m = t_current;
    return DefWindowProc(m.message, m.wParam, m.lParam);
}

void CWnd::PostNcDestroy() {}

void CWnd::CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType) {
    DWORD exStyle = GetExStyle();
    // Without the client edge for adjustBorder; the rectangle is grown with no menu bar counted.
    if (nAdjustType == adjustBorder) exStyle &= ~WS_EX_CLIENTEDGE;
    ::AdjustWindowRectEx(lpClientRect, GetStyle(), FALSE, exStyle);
}

int CWnd::OnCreate(LPCREATESTRUCT) {
    // DefWindowProc answers 0 for WM_CREATE, so creation goes on unless an override answers -1.
    return static_cast<int>(Default());
}
void CWnd::OnDestroy() {
    Default();
}
BOOL CWnd::OnNcCreate(LPCREATESTRUCT) {
    return static_cast<BOOL>(Default());
}

void CWnd::OnNcDestroy() {
    CWinApp* app = AfxGetApp();
    // The main window's end posts WM_QUIT and clears the application's pointer before default
    // processing, so nothing reaches the object as main window afterwards.
    if (app && app->m_pMainWnd == this) {
        ::PostQuitMessage(0);
        app->m_pMainWnd = nullptr;
    }
    Default();
    // The saved procedure goes back only when AfxWndProc is still installed, leaving any procedure
    // put on top of it in place.
    if (m_pfnSuper &&
        reinterpret_cast<WNDPROC>(::GetWindowLongPtr(m_hWnd, GWL_WNDPROC)) == &AfxWndProc)
        ::SetWindowLongPtr(m_hWnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    m_pfnSuper = nullptr;
    // Detach and PostNcDestroy come last because PostNcDestroy may delete the object; nothing of
    // it is touched after.
    Detach();
    PostNcDestroy();
}

void CWnd::OnPaint() {
    Default();
}
BOOL CWnd::OnEraseBkgnd(CDC*) {
    return static_cast<BOOL>(Default());
}
void CWnd::OnTimer(UINT_PTR) {
    Default();
}
void CWnd::OnKeyDown(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnKeyUp(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnChar(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnLButtonDown(UINT, CPoint) {
    Default();
}
void CWnd::OnLButtonUp(UINT, CPoint) {
    Default();
}
void CWnd::OnLButtonDblClk(UINT, CPoint) {
    Default();
}
void CWnd::OnRButtonDown(UINT, CPoint) {
    Default();
}
void CWnd::OnRButtonUp(UINT, CPoint) {
    Default();
}
void CWnd::OnMouseMove(UINT, CPoint) {
    Default();
}
void CWnd::OnParentNotify(UINT, LPARAM) {
    Default();
}
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) {
    return static_cast<BOOL>(Default());
}
int CWnd::OnMouseActivate(CWnd*, UINT, UINT) {
    return static_cast<int>(Default());
}
void CWnd::OnSize(UINT, int, int) {
    Default();
}
void CWnd::OnMove(int, int) {
    Default();
}
void CWnd::OnActivateApp(BOOL, DWORD) {
    Default();
}
void CWnd::OnActivate(UINT, CWnd*, BOOL) {
    Default();
}
void CWnd::OnSysCommand(UINT, LPARAM) {
    Default();
}
void CWnd::OnWindowPosChanging(WINDOWPOS*) {
    Default();
}
void CWnd::OnWindowPosChanged(WINDOWPOS*) {
    Default();
}
void CWnd::OnShowWindow(BOOL, UINT) {
    Default();
}
void CWnd::OnClose() {
    // Default processing of WM_CLOSE destroys the window.
    Default();
}
void CWnd::OnSetFocus(CWnd*) {
    Default();
}
void CWnd::OnKillFocus(CWnd*) {
    Default();
}

DWORD CWnd::GetStyle() const {
    return static_cast<DWORD>(::GetWindowLong(m_hWnd, GWL_STYLE));
}
DWORD CWnd::GetExStyle() const {
    return static_cast<DWORD>(::GetWindowLong(m_hWnd, GWL_EXSTYLE));
}

namespace {
BOOL Modify(HWND hWnd, int index, DWORD remove, DWORD add, UINT flags) {
    DWORD style = static_cast<DWORD>(::GetWindowLong(hWnd, index));
    // Removal before addition, so a bit in both masks ends up set. E.g. WS_VISIBLE removed and
    // added leaves the style unchanged: FALSE, with no write and no SetWindowPos.
    DWORD changed = (style & ~remove) | add;
    if (changed == style) return FALSE;
    ::SetWindowLong(hWnd, index, static_cast<LONG>(changed));
    // Flags such as SWP_FRAMECHANGED make the new style take effect; position, size, z-order and
    // activation stay as they were.
    if (flags)
        ::SetWindowPos(hWnd, nullptr, 0, 0, 0, 0,
                       flags | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}
}  // namespace

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
    return Modify(m_hWnd, GWL_STYLE, dwRemove, dwAdd, nFlags);
}
BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
    return Modify(m_hWnd, GWL_EXSTYLE, dwRemove, dwAdd, nFlags);
}

int CWnd::GetDlgCtrlID() const {
    return ::GetDlgCtrlID(m_hWnd);
}
int CWnd::SetDlgCtrlID(int nID) {
    // SetWindowLong answers the previous value, which is the old id.
    return static_cast<int>(::SetWindowLong(m_hWnd, GWL_ID, nID));
}
void CWnd::SetWindowText(LPCSTR lpszString) {
    ::SetWindowText(m_hWnd, lpszString);
}
int CWnd::GetWindowText(LPSTR lpszStringBuf, int nMaxCount) const {
    return ::GetWindowText(m_hWnd, lpszStringBuf, nMaxCount);
}
int CWnd::GetWindowTextLength() const {
    return ::GetWindowTextLength(m_hWnd);
}
BOOL CWnd::IsWindowVisible() const {
    return ::IsWindowVisible(m_hWnd);
}
BOOL CWnd::IsWindowEnabled() const {
    return ::IsWindowEnabled(m_hWnd);
}
BOOL CWnd::EnableWindow(BOOL bEnable) {
    return ::EnableWindow(m_hWnd, bEnable);
}

CWnd* CWnd::GetParent() const {
    // The parent or owner may be a temporary object.
    return FromHandle(::GetParent(m_hWnd));
}

CWnd* CWnd::GetTopLevelParent() const {
    HWND top = m_hWnd;
    if (!top) return nullptr;
    // GetParent also answers owners, so the climb crosses from a popup to the window that owns it.
    while (HWND up = ::GetParent(top))
        top = up;
    return FromHandle(top);
}

CFrameWnd* CWnd::GetParentFrame() const {
    if (!m_hWnd) return nullptr;
    // Starts at the parent, not this window; only permanent objects can be frames, and
    // dynamic_cast of a null object gives null, so plain or object-less windows are passed over.
    for (HWND h = ::GetParent(m_hWnd); h; h = ::GetParent(h))
        if (auto* frame = dynamic_cast<CFrameWnd*>(FromHandlePermanent(h))) return frame;
    return nullptr;
}

CFrameWnd* CWnd::GetTopLevelFrame() const {
    if (!m_hWnd) return nullptr;
    // A frame is its own start; e.g. a view in a child frame inside a main frame climbs to the
    // main frame.
    CFrameWnd* top = dynamic_cast<CFrameWnd*>(const_cast<CWnd*>(this));
    if (!top) top = GetParentFrame();
    while (top) {
        CFrameWnd* up = top->GetParentFrame();
        if (!up) break;
        top = up;
    }
    return top;
}

CWnd* CWnd::GetDlgItem(int nID) const {
    return FromHandle(::GetDlgItem(m_hWnd, nID));
}

namespace {

// Breadth first, as the framework searches: the children first, then their descendants.
HWND FindDescendant(HWND parent, int nID, bool onlyPermanent) {
    // A matching child without a permanent object is skipped under onlyPermanent, but its
    // descendants are still searched in the second pass.
    for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        if (::GetDlgCtrlID(child) == nID && (!onlyPermanent || CWnd::FromHandlePermanent(child)))
            return child;
    for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        if (HWND found = FindDescendant(child, nID, onlyPermanent)) return found;
    return nullptr;
}

void SendToDescendants(HWND parent, UINT message, WPARAM wParam, LPARAM lParam, bool deep,
                       bool onlyPermanent) {
    // The children are listed before any message goes out, so handlers that create or destroy
    // children do not disturb the walk.
    std::vector<HWND> children;
    for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    for (HWND child : children) {
        // Skips a child destroyed by an earlier handler; its children are not visited.
        if (!::IsWindow(child)) continue;
        if (!onlyPermanent)
            ::SendMessage(child, message, wParam, lParam);
        else if (CWnd* wnd = CWnd::FromHandlePermanent(child))
            AfxCallWndProc(wnd, child, message, wParam, lParam);
        if (deep && ::IsWindow(child))
            SendToDescendants(child, message, wParam, lParam, deep, onlyPermanent);
    }
}

}  // namespace

CWnd* CWnd::GetDescendantWindow(int nID, BOOL bOnlyPerm) const {
    // Null when no descendant matches.
    return FromHandle(FindDescendant(m_hWnd, nID, bOnlyPerm));
}

BOOL CWnd::IsChild(const CWnd* pWnd) const {
    return ::IsChild(m_hWnd, SafeHwnd(pWnd));
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep,
                                    BOOL bOnlyPerm) {
    SendToDescendants(m_hWnd, message, wParam, lParam, bDeep, bOnlyPerm);
}

BOOL CWnd::ShowWindow(int nCmdShow) {
    return ::ShowWindow(m_hWnd, nCmdShow);
}
void CWnd::GetClientRect(LPRECT lpRect) const {
    ::GetClientRect(m_hWnd, lpRect);
}
void CWnd::GetWindowRect(LPRECT lpRect) const {
    ::GetWindowRect(m_hWnd, lpRect);
}
void CWnd::ClientToScreen(LPPOINT lpPoint) const {
    ::ClientToScreen(m_hWnd, lpPoint);
}
void CWnd::ClientToScreen(LPRECT lpRect) const {
    ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<POINT*>(lpRect), 2);
}
void CWnd::ScreenToClient(LPPOINT lpPoint) const {
    ::ScreenToClient(m_hWnd, lpPoint);
}
void CWnd::ScreenToClient(LPRECT lpRect) const {
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(lpRect), 2);
}
void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint) {
    ::MoveWindow(m_hWnd, x, y, nWidth, nHeight, bRepaint);
}
void CWnd::MoveWindow(LPCRECT lpRect, BOOL bRepaint) {
    // A null rectangle does nothing; right and bottom become width and height.
    if (lpRect)
        MoveWindow(lpRect->left, lpRect->top, lpRect->right - lpRect->left,
                   lpRect->bottom - lpRect->top, bRepaint);
}
BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags) {
    // The special objects pass their sentinel handles; a null pointer passes a null handle.
    return ::SetWindowPos(m_hWnd, SafeHwnd(pWndInsertAfter), x, y, cx, cy, nFlags);
}
void CWnd::BringWindowToTop() {
    ::BringWindowToTop(m_hWnd);
}

void CWnd::CenterWindow(CWnd* pAlternateOwner) {
    CRect window;
    GetWindowRect(&window);
    CRect area;    // where the window must stay, in the coordinates SetWindowPos takes
    CRect center;  // what it is centred on, likewise
    // A child's area is its parent's client rectangle, which is already in the coordinates
    // SetWindowPos takes for a child, and a child is never clamped.
    if (GetStyle() & WS_CHILD) {
        HWND parent = ::GetParent(m_hWnd);
        ::GetClientRect(parent, &area);
        center = area;
    } else {
        area = CRect(0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
        HWND owner = pAlternateOwner ? pAlternateOwner->m_hWnd : ::GetWindow(m_hWnd, GW_OWNER);
        if (owner && ::IsWindowVisible(owner))
            ::GetWindowRect(owner, &center);
        else
            center = area;
    }
    // E.g. a 1920 × 1080 screen and an 800 × 600 window with no visible owner: x = (1920 − 800) /
    // 2 = 560, y = (1080 − 600) / 2 = 240.
    int x = center.left + (center.Width() - window.Width()) / 2;
    int y = center.top + (center.Height() - window.Height()) / 2;
    if (!(GetStyle() & WS_CHILD)) {
        // Keeps a top-level window on the primary screen: over an owner at (−200, 100, 400, 500),
        // x = −200 + (600 − 800) / 2 = −300 is clamped to 0.
        if (x + window.Width() > area.right) x = area.right - window.Width();
        if (x < area.left) x = area.left;
        if (y + window.Height() > area.bottom) y = area.bottom - window.Height();
        if (y < area.top) y = area.top;
    }
    // The −1 sizes are ignored because SWP_NOSIZE is set.
    SetWindowPos(nullptr, x, y, -1, -1, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWnd::Invalidate(BOOL bErase) {
    ::InvalidateRect(m_hWnd, nullptr, bErase);
}
void CWnd::InvalidateRect(LPCRECT lpRect, BOOL bErase) {
    ::InvalidateRect(m_hWnd, lpRect, bErase);
}
void CWnd::ValidateRect(LPCRECT lpRect) {
    ::ValidateRect(m_hWnd, lpRect);
}
void CWnd::UpdateWindow() {
    ::UpdateWindow(m_hWnd);
}
BOOL CWnd::RedrawWindow(LPCRECT lpRectUpdate, void* prgnUpdate, UINT flags) {
    return ::RedrawWindow(m_hWnd, lpRectUpdate, prgnUpdate, flags);
}

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer) {
    // With a null lpfnTimer each tick arrives as WM_TIMER and so reaches OnTimer.
    return ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer);
}
BOOL CWnd::KillTimer(UINT_PTR nIDEvent) {
    return ::KillTimer(m_hWnd, nIDEvent);
}

CMenu* CWnd::GetSystemMenu(BOOL bRevert) const {
    return CMenu::FromHandle(::GetSystemMenu(m_hWnd, bRevert));
}
CMenu* CWnd::GetMenu() const {
    return CMenu::FromHandle(::GetMenu(m_hWnd));
}
BOOL CWnd::SetMenu(CMenu* pMenu) {
    // A null menu removes the window's menu bar.
    return ::SetMenu(m_hWnd, pMenu ? pMenu->m_hMenu : nullptr);
}
void CWnd::DrawMenuBar() {
    ::DrawMenuBar(m_hWnd);
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // Goes through the window procedure, so a framework window's handlers see it through
    // AfxWndProc.
    return ::SendMessage(m_hWnd, message, wParam, lParam);
}
BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::PostMessage(m_hWnd, message, wParam, lParam);
}

CWnd* CWnd::SetFocus() {
    // The window that had focus before, possibly a temporary object, or null.
    return FromHandle(::SetFocus(m_hWnd));
}
CWnd* CWnd::GetFocus() {
    return FromHandle(::GetFocus());
}
CWnd* CWnd::SetActiveWindow() {
    return FromHandle(::SetActiveWindow(m_hWnd));
}
CWnd* CWnd::GetActiveWindow() {
    return FromHandle(::GetActiveWindow());
}
CWnd* CWnd::GetForegroundWindow() {
    return FromHandle(::GetForegroundWindow());
}
BOOL CWnd::SetForegroundWindow() {
    return ::SetForegroundWindow(m_hWnd);
}
CWnd* CWnd::SetCapture() {
    return FromHandle(::SetCapture(m_hWnd));
}
CWnd* CWnd::GetCapture() {
    return FromHandle(::GetCapture());
}

int CWnd::MessageBox(LPCSTR lpszText, LPCSTR lpszCaption, UINT nType) {
    // A null caption becomes the application's name.
    return ::MessageBox(m_hWnd, lpszText, lpszCaption ? lpszCaption : AfxGetAppName(), nType);
}
