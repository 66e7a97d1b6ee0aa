// CFrameWnd: the frame window around a view. LoadFrame makes the window with the menu, the
// accelerator table and (when there is one) the icon of one resource id; its WM_CREATE makes the
// view the creation context names, as a child with id AFX_IDW_PANE_FIRST that fills the client
// area (RecalcLayout). Commands go to the active view first, then the frame, then the
// application; keys go through the frame's accelerator table before they are dispatched.
#pragma once

#include <string>

#include "platform/afx/wnd.h"

class CView;
class CDocument;

class CFrameWnd : public CWnd {
    DECLARE_DYNCREATE(CFrameWnd)
public:
    CFrameWnd() = default;

    // The default place and size: wherever the platform puts a new window.
    static const CRect rectDefault;

    // Makes the frame: its title is the first line of string nIDResource; the window class is
    // the framework's, with icon nIDResource when the program has one (PreCreateWindow is asked
    // once more to learn the class); the menu of nIDResource is loaded (failing without one, as
    // the framework does) and the accelerator table of nIDResource afterwards. Without a context
    // the views get WM_INITIALUPDATE at once. FALSE when the window could not be made (the frame
    // has then deleted itself).
    virtual BOOL LoadFrame(UINT nIDResource,
                           DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                           CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);
    // A frame window with a menu loaded from lpszMenuName (FALSE when it cannot be loaded).
    BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle = WS_OVERLAPPEDWINDOW,
                const RECT& rect = rectDefault, CWnd* pParentWnd = nullptr,
                LPCSTR lpszMenuName = nullptr, DWORD dwExStyle = 0,
                CCreateContext* pContext = nullptr);

    // Makes a view of the context's view class as the pane nID (a visible child with a client
    // edge, which the frame then drops from itself). Null when it cannot be made.
    CWnd* CreateView(CCreateContext* pContext, UINT nID = AFX_IDW_PANE_FIRST);
    // Places the pane AFX_IDW_PANE_FIRST over the client area with SetWindowPos (so the view's
    // WM_WINDOWPOSCHANGING may adjust the place it is offered); a pane already there is left.
    virtual void RecalcLayout(BOOL bNotify = TRUE);

    CView* GetActiveView() const { return m_pViewActive; }
    // The old view is told it is deactivated; with bNotify the new one that it is activated.
    void SetActiveView(CView* pViewNew, BOOL bNotify = TRUE);
    virtual CDocument* GetActiveDocument();
    // Makes the pane the active view when there is none, then with bMakeVisible sends
    // WM_INITIALUPDATE to every view and shows the frame (ActivateFrame), with the
    // application's show command when this is the main window.
    void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);
    // Shows the frame: nCmdShow, or (-1) normally when it is hidden.
    virtual void ActivateFrame(int nCmdShow = -1);

    BOOL LoadAccelTable(LPCSTR lpszResourceName);
    HACCEL GetDefaultAccelerator() { return m_hAccelTable; }

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    HACCEL m_hAccelTable = nullptr;
    HMENU m_hMenuDefault = nullptr;
    UINT m_nIDHelp = 0;
    std::string m_strTitle;

protected:
    // Makes the view from the context (when it names a view class).
    virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
    // A class like the default one with the icon of nIDResource, or null to use the default.
    LPCSTR GetIconWndClass(DWORD dwDefaultStyle, UINT nIDResource);

    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    // The main window's close ends the program: the documents are closed (which destroys their
    // frames); any other frame is destroyed, or its document closed when this is its last frame.
    void OnClose() override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    // Remembers which child had the focus when the frame is deactivated and gives it back (or to
    // the active view) when it is activated again.
    void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) override;
    void PostNcDestroy() override;  // deletes the frame

    CView* m_pViewActive = nullptr;

private:
    HWND m_hWndFocusSaved = nullptr;
    bool m_inRecalcLayout = false;
};
