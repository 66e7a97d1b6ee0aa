// CWnd: a window of the framework. Each CWnd that owns a window is in the permanent map from HWND
// to CWnd*; one window procedure (AfxWndProc) serves all framework windows and hands each message
// to the object's WindowProc, which dispatches it (OnWndMsg) to the virtual handler named after
// it (OnCreate, OnTimer, OnKeyDown, ...). A handler that is not overridden, or an override that
// calls its base, does the window's default processing (Default). WM_COMMAND goes to OnCmdMsg.
//
// A CFrameWnd or CView deletes itself when its window is gone (PostNcDestroy); other CWnds are
// owned by whoever made them. Destroying the main window (AfxGetMainWnd) ends the program's
// message loop: WM_NCDESTROY posts WM_QUIT.
#pragma once

#include "platform/afx/cmd_target.h"
#include "platform/afx/create_context.h"
#include "platform/afx/geometry.h"
#include "platform/win/message_box.h"
#include "platform/win/message_queue.h"
#include "platform/win/messages.h"
#include "platform/win/window.h"

class CDC;
class CMenu;
class CFrameWnd;

class CWnd : public CCmdTarget {
    DECLARE_DYNCREATE(CWnd)
public:
    CWnd() = default;
    // Destroys a window the object still holds (its own handlers are gone by then: only the base
    // handling runs).
    ~CWnd() override;

    HWND m_hWnd = nullptr;
    operator HWND() const { return m_hWnd; }
    HWND GetSafeHwnd() const { return m_hWnd; }

    // The object for a window: its permanent object, else a temporary one valid until the
    // program is next idle. Null for a null handle.
    static CWnd* FromHandle(HWND hWnd);
    // The permanent object only, or null.
    static CWnd* FromHandlePermanent(HWND hWnd);
    // Makes this the window's permanent object (FALSE when the object already holds a window or
    // the window already has one); Detach undoes it and answers the handle.
    BOOL Attach(HWND hWndNew);
    HWND Detach();
    // Takes over an existing window (a dialog's control): the object's handlers see its messages
    // first, its own class procedure does the default processing. FALSE when it cannot attach.
    BOOL SubclassWindow(HWND hWnd);
    BOOL SubclassDlgItem(UINT nID, CWnd* pParent);

    // Creation. Create makes a child window (nID its control id, pContext its creation
    // parameter); CreateEx any window. Both call PreCreateWindow first; when it refuses, or the
    // window cannot be made, PostNcDestroy runs and the answer is FALSE.
    BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                CWnd* pParentWnd, UINT nID, CCreateContext* pContext = nullptr);
    BOOL CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle,
                  int x, int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu,
                  LPVOID lpParam = nullptr);
    virtual BOOL DestroyWindow();
    // Adjusts the creation parameters; a null class becomes the framework's plain window class.
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    // A message on its way to this window (or a child), before it is dispatched; TRUE when it was
    // dealt with and must not be dispatched.
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    // Attributes.
    DWORD GetStyle() const;
    DWORD GetExStyle() const;
    // Remove then add style bits; with nFlags, SetWindowPos(nFlags | SWP_NOSIZE | SWP_NOMOVE |
    // SWP_NOZORDER | SWP_NOACTIVATE) follows. FALSE when nothing changed.
    BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    BOOL ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    int GetDlgCtrlID() const;
    int SetDlgCtrlID(int nID);  // answers the previous id
    void SetWindowText(LPCSTR lpszString);
    int GetWindowText(LPSTR lpszStringBuf, int nMaxCount) const;
    int GetWindowTextLength() const;
    BOOL IsWindowVisible() const;
    BOOL IsWindowEnabled() const;
    BOOL EnableWindow(BOOL bEnable = TRUE);

    // Relations. GetParent answers the owner of a top-level window, as the platform does.
    CWnd* GetParent() const;
    CWnd* GetTopLevelParent() const;
    CFrameWnd* GetParentFrame() const;    // the nearest frame among the parents
    CFrameWnd* GetTopLevelFrame() const;  // the outermost one (itself when it is a frame)
    CWnd* GetDlgItem(int nID) const;
    CWnd* GetDescendantWindow(int nID, BOOL bOnlyPerm = FALSE) const;
    BOOL IsChild(const CWnd* pWnd) const;
    // Sends to every child (and, with bDeep, their children); with bOnlyPerm only to windows with
    // a permanent object, straight to its WindowProc.
    void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0,
                                  BOOL bDeep = TRUE, BOOL bOnlyPerm = FALSE);

    // Placement and painting.
    BOOL ShowWindow(int nCmdShow);
    void GetClientRect(LPRECT lpRect) const;
    void GetWindowRect(LPRECT lpRect) const;
    void ClientToScreen(LPPOINT lpPoint) const;
    void ClientToScreen(LPRECT lpRect) const;
    void ScreenToClient(LPPOINT lpPoint) const;
    void ScreenToClient(LPRECT lpRect) const;
    void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE);
    void MoveWindow(LPCRECT lpRect, BOOL bRepaint = TRUE);
    // pWndInsertAfter: a window, or &wndTop, &wndBottom, &wndTopMost, &wndNoTopMost (or null).
    BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags);
    void BringWindowToTop();
    // Centres a child in its parent's client area; a top-level window over its owner (or
    // pAlternateOwner) when that is visible, else on the screen, kept on the screen.
    void CenterWindow(CWnd* pAlternateOwner = nullptr);
    void Invalidate(BOOL bErase = TRUE);
    void InvalidateRect(LPCRECT lpRect, BOOL bErase = TRUE);
    void ValidateRect(LPCRECT lpRect);
    void UpdateWindow();
    BOOL RedrawWindow(LPCRECT lpRectUpdate = nullptr, void* prgnUpdate = nullptr,
                      UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    enum AdjustType { adjustBorder = 0, adjustOutside = 1 };
    // Grows a client rectangle to the window rectangle for this window's style (without the
    // client edge for adjustBorder, as the framework lays out its panes).
    virtual void CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType = adjustBorder);

    // Timers, menus, messages, focus, boxes.
    UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer);
    BOOL KillTimer(UINT_PTR nIDEvent);
    CMenu* GetSystemMenu(BOOL bRevert) const;
    CMenu* GetMenu() const;
    BOOL SetMenu(CMenu* pMenu);
    void DrawMenuBar();
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    CWnd* SetFocus();
    static CWnd* GetFocus();
    CWnd* SetActiveWindow();
    static CWnd* GetActiveWindow();
    static CWnd* GetForegroundWindow();
    BOOL SetForegroundWindow();
    CWnd* SetCapture();
    static CWnd* GetCapture();
    // A message box owned by this window; a null caption is the application's name.
    int MessageBox(LPCSTR lpszText, LPCSTR lpszCaption = nullptr, UINT nType = MB_OK);

    // SetWindowPos's special places in the z-order.
    static const CWnd wndTop;
    static const CWnd wndBottom;
    static const CWnd wndTopMost;
    static const CWnd wndNoTopMost;

protected:
    // The message's way in: OnWndMsg, else DefWindowProc.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Calls the handler of the message; FALSE when this class has none for it.
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // The platform's default processing (or the procedure of the window's own class, when the
    // object took over a window of a class that is not the framework's).
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // DefWindowProc with the message being handled now.
    LRESULT Default();
    // After the window is gone (WM_NCDESTROY, object detached): nothing here; frames and views
    // delete themselves.
    virtual void PostNcDestroy();

    // Handlers. Each base does the default processing of its message.
    virtual int OnCreate(LPCREATESTRUCT lpCreateStruct);
    virtual void OnDestroy();
    virtual BOOL OnNcCreate(LPCREATESTRUCT lpCreateStruct);
    // Default processing, detaches the object, then PostNcDestroy; when this is the main window
    // the program's loop is told to end (WM_QUIT) and the application forgets it.
    virtual void OnNcDestroy();
    virtual void OnPaint();
    virtual BOOL OnEraseBkgnd(CDC* pDC);
    virtual void OnTimer(UINT_PTR nIDEvent);
    virtual void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnLButtonDown(UINT nFlags, CPoint point);
    virtual void OnLButtonUp(UINT nFlags, CPoint point);
    virtual void OnLButtonDblClk(UINT nFlags, CPoint point);
    virtual void OnRButtonDown(UINT nFlags, CPoint point);
    virtual void OnRButtonUp(UINT nFlags, CPoint point);
    virtual void OnMouseMove(UINT nFlags, CPoint point);
    virtual void OnParentNotify(UINT message, LPARAM lParam);
    virtual BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    virtual int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    virtual void OnSize(UINT nType, int cx, int cy);
    virtual void OnMove(int x, int y);
    virtual void OnActivateApp(BOOL bActive, DWORD dwThreadID);
    virtual void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    virtual void OnSysCommand(UINT nID, LPARAM lParam);
    virtual void OnWindowPosChanging(WINDOWPOS* lpwndpos);
    virtual void OnWindowPosChanged(WINDOWPOS* lpwndpos);
    virtual void OnShowWindow(BOOL bShow, UINT nStatus);
    virtual void OnClose();
    virtual void OnSetFocus(CWnd* pOldWnd);
    virtual void OnKillFocus(CWnd* pNewWnd);

    // The class procedure the object replaced, for windows of a class that is not the framework's.
    WNDPROC m_pfnSuper = nullptr;

private:
    explicit CWnd(HWND special) : m_hWnd(special) {}
    friend LRESULT AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);
};

// The window procedure of every framework window class.
LRESULT AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);
// Hands a message to pWnd's WindowProc with the framework's bookkeeping (the current message for
// Default, and CException pointers thrown by handlers, which go to the application's
// ProcessWndProcException and are deleted).
LRESULT AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);

// Registers (once) a framework window class with these attributes and answers its name.
LPCSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor = nullptr,
                           HBRUSH hbrBackground = nullptr, HICON hIcon = nullptr);

namespace lumen::platform {

// The framework's window classes, registered on first request: the plain one ("AfxWnd", double
// clicks, no background) and the one of frames and views ("AfxFrameOrView", redrawn on resize,
// the window colour as background).
LPCSTR AfxWndClassName();
LPCSTR AfxFrameOrViewClassName();

}  // namespace lumen::platform
