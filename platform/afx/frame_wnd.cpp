/*
 * Runs a frame window: it is created from one resource id, lays out its single pane, tracks the
 * active view and decides what closing it does to its document. LoadFrame reads the title, icon,
 * menu and accelerators under that id and calls Create, whose window creation reaches OnCreate
 * with the creation context; OnCreateClient then makes the view from the context's view class. The
 * active view takes part in focus, activation and command routing, and OnClose closes the document
 * along with the frame when no other frame shows it. Frames free themselves in PostNcDestroy.
 */
#include "platform/afx/frame_wnd.h"

#include "platform/afx/document.h"
#include "platform/afx/view.h"
#include "platform/afx/win_app.h"
#include "platform/win/accelerators.h"
#include "platform/win/icons.h"
#include "platform/win/input.h"
#include "platform/win/menus.h"
#include "platform/win/string_table.h"

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd,
                          CCreateContext* pContext) {
    m_nIDHelp = nIDResource;
    std::string full = lumen::platform::LoadStringText(nIDResource);
    // The string resource may hold several newline-separated parts, and only the first is the
    // title, so "Notes\nNote" gives "Notes".
    m_strTitle = full.substr(0, full.find('\n'));
    LPCSTR lpszClass = GetIconWndClass(dwDefaultStyle, nIDResource);
    // Create reassigns m_strTitle and may delete the frame when it fails, so the name is passed
    // from a local copy.
    std::string title = m_strTitle;
    // On failure the frame has deleted itself: nothing of it may be touched.
    if (!Create(lpszClass, title.c_str(), dwDefaultStyle, rectDefault, pParentWnd,
                MAKEINTRESOURCE(nIDResource), 0, pContext))
        return FALSE;
    m_hMenuDefault = ::GetMenu(m_hWnd);
    LoadAccelTable(MAKEINTRESOURCE(nIDResource));
    // With a context, the template's InitialUpdateFrame sends WM_INITIALUPDATE later; without one,
    // it is sent here.
    if (!pContext) SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
    return TRUE;
}

BOOL CFrameWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                       CWnd* pParentWnd, LPCSTR lpszMenuName, DWORD dwExStyle,
                       CCreateContext* pContext) {
    HMENU hMenu = nullptr;
    if (lpszMenuName) {
        hMenu = ::LoadMenu(AfxGetInstanceHandle(), lpszMenuName);
        if (!hMenu) {
            // A menu that cannot be loaded fails creation, and the frame deletes itself here, so
            // the caller must not touch it.
            PostNcDestroy();
            return FALSE;
        }
    }
    m_strTitle = lpszWindowName ? lpszWindowName : "";
    int x = rect.left, y = rect.top, cx = CW_USEDEFAULT, cy = CW_USEDEFAULT;
    // CW_USEDEFAULT in left leaves the size to the system as well; otherwise the rectangle gives
    // it, so (10, 20, 110, 220) yields 100 by 200.
    if (rect.left != CW_USEDEFAULT) {
        cx = rect.right - rect.left;
        cy = rect.bottom - rect.top;
    }
    HWND parent = pParentWnd ? pParentWnd->m_hWnd : nullptr;
    if (!CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, x, y, cx, cy, parent, hMenu,
                  pContext)) {
        if (hMenu) ::DestroyMenu(hMenu);
        return FALSE;
    }
    return TRUE;
}

LPCSTR CFrameWnd::GetIconWndClass(DWORD dwDefaultStyle, UINT nIDResource) {
    HICON hIcon = ::LoadIcon(AfxGetInstanceHandle(), MAKEINTRESOURCE(nIDResource));
    if (!hIcon) return nullptr;
    CREATESTRUCT cs;
    cs.style = static_cast<LONG>(dwDefaultStyle);
    PreCreateWindow(cs);
    WNDCLASS wndcls;
    // A class carrying this resource's icon is registered only when the frame's own class exists
    // and has a different icon; null otherwise.
    if (cs.lpszClass && ::GetClassInfo(AfxGetInstanceHandle(), cs.lpszClass, &wndcls) &&
        wndcls.hIcon != hIcon)
        return AfxRegisterWndClass(wndcls.style, wndcls.hCursor, wndcls.hbrBackground, hIcon);
    return nullptr;
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
    if (!cs.lpszClass) cs.lpszClass = lumen::platform::AfxFrameOrViewClassName();
    if (cs.style & LONG(FWS_ADDTOTITLE)) cs.style |= LONG(FWS_PREFIXTITLE);
    // A client edge until a view brings its own (CreateView drops it then).
    cs.dwExStyle |= WS_EX_CLIENTEDGE;
    return TRUE;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    // The context arrives in lpCreateParams, and returning -1 makes window creation fail.
    auto* pContext = static_cast<CCreateContext*>(lpCreateStruct->lpCreateParams);
    if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
    if (!OnCreateClient(lpCreateStruct, pContext)) return -1;
    RecalcLayout();
    return 0;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) {
    if (pContext && pContext->m_pNewViewClass)
        if (!CreateView(pContext, AFX_IDW_PANE_FIRST)) return FALSE;
    return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID) {
    if (!pContext || !pContext->m_pNewViewClass) return nullptr;
    CObject* object = pContext->m_pNewViewClass->CreateObject();
    auto* pView = dynamic_cast<CWnd*>(object);
    if (!pView) {
        delete object;
        return nullptr;
    }
    // A view that fails deletes itself.
    if (!pView->Create(nullptr, nullptr, AFX_WS_DEFAULT_VIEW, CRect(0, 0, 0, 0), this, nID,
                       pContext))
        return nullptr;
    // The view draws the sunken edge now; the frame would make it double.
    if (pView->GetExStyle() & WS_EX_CLIENTEDGE)
        ModifyStyleEx(WS_EX_CLIENTEDGE, 0, SWP_FRAMECHANGED);
    return pView;
}

void CFrameWnd::RecalcLayout(BOOL) {
    // The guard stops a nested call while the pane is being moved.
    if (m_inRecalcLayout) return;
    m_inRecalcLayout = true;
    if (HWND pane = ::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST)) {
        CRect rect;
        GetClientRect(&rect);
        // The pane fills the client area; CalcWindowRect turns that into the pane's window
        // rectangle, and the pane is moved only when that differs from where it is.
        FromHandle(pane)->CalcWindowRect(&rect);
        CRect now;
        ::GetWindowRect(pane, &now);
        ScreenToClient(&now);
        if (now != rect)
            ::SetWindowPos(pane, nullptr, rect.left, rect.top, rect.Width(), rect.Height(),
                           SWP_NOACTIVATE | SWP_NOZORDER);
    }
    m_inRecalcLayout = false;
}

void CFrameWnd::SetActiveView(CView* pViewNew, BOOL bNotify) {
    CView* pViewOld = m_pViewActive;
    if (pViewNew == pViewOld) return;
    m_pViewActive = nullptr;
    if (pViewOld) pViewOld->OnActivateView(FALSE, pViewNew, pViewOld);
    // The old view's deactivation may have chosen another view already.
    if (m_pViewActive) return;
    m_pViewActive = pViewNew;
    if (pViewNew && bNotify) pViewNew->OnActivateView(TRUE, pViewNew, pViewOld);
}

CDocument* CFrameWnd::GetActiveDocument() {
    return m_pViewActive ? m_pViewActive->GetDocument() : nullptr;
}

void CFrameWnd::InitialUpdateFrame(CDocument*, BOOL bMakeVisible) {
    CView* pView = nullptr;
    if (!GetActiveView()) {
        // With no active view, the first pane's view becomes active without notification; it is
        // notified once the frame is shown.
        pView = dynamic_cast<CView*>(GetDescendantWindow(AFX_IDW_PANE_FIRST, TRUE));
        if (pView) SetActiveView(pView, FALSE);
    }
    if (!bMakeVisible) return;
    SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
    if (pView) pView->OnActivateFrame(WA_INACTIVE, this);
    int nCmdShow = -1;
    CWinApp* app = AfxGetApp();
    // Only the main window uses the application's show command, and only once.
    if (app && app->m_pMainWnd == this) {
        nCmdShow = app->m_nCmdShow;
        app->m_nCmdShow = -1;  // later frames are shown the ordinary way
    }
    ActivateFrame(nCmdShow);
    if (pView) pView->OnActivateView(TRUE, pView, pView);
}

void CFrameWnd::ActivateFrame(int nCmdShow) {
    if (nCmdShow == -1 && !IsWindowVisible()) nCmdShow = SW_SHOWNORMAL;
    if (nCmdShow != -1) ShowWindow(nCmdShow);
}

BOOL CFrameWnd::LoadAccelTable(LPCSTR lpszResourceName) {
    // The table is loaded once; later calls answer FALSE and keep the first one.
    if (m_hAccelTable) return FALSE;
    m_hAccelTable = ::LoadAccelerators(AfxGetInstanceHandle(), lpszResourceName);
    return m_hAccelTable ? TRUE : FALSE;
}

BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg) {
    if (CWnd::PreTranslateMessage(pMsg)) return TRUE;
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST) {
        HACCEL hAccel = GetDefaultAccelerator();
        return hAccel && ::TranslateAccelerator(m_hWnd, hAccel, pMsg);
    }
    return FALSE;
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // Commands go to the active view first, then the frame itself, then the application.
    if (CView* view = GetActiveView(); view && view->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    CWinApp* app = AfxGetApp();
    return app && app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CFrameWnd::OnClose() {
    CDocument* pDocument = GetActiveDocument();
    if (pDocument && !pDocument->CanCloseFrame(this)) return;
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == this) {
        // With no active document to ask, the main frame asks the application to save every
        // modified document, and a refusal keeps it open.
        if (!pDocument && !app->SaveAllModified()) return;
        app->HideApplication();
        app->CloseAllDocuments(FALSE);
        // Closing the documents destroyed their frames, this one among them.
        if (!app->m_pMainWnd) return;
    }
    // A document whose views all sit in this frame is closed, which destroys this frame too. With
    // views also in frame B, closing frame A only calls PreCloseFrame and destroys A.
    if (pDocument && pDocument->m_bAutoDelete) {
        bool otherFrame = false;
        POSITION pos = pDocument->GetFirstViewPosition();
        while (pos)
            if (pDocument->GetNextView(pos)->GetParentFrame() != this) otherFrame = true;
        if (!otherFrame) {
            pDocument->OnCloseDocument();
            return;
        }
        pDocument->PreCloseFrame(this);
    }
    DestroyWindow();
}

void CFrameWnd::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    if (nType != SIZE_MINIMIZED) RecalcLayout();
}

void CFrameWnd::OnSetFocus(CWnd* pOldWnd) {
    if (m_pViewActive)
        m_pViewActive->SetFocus();
    else
        CWnd::OnSetFocus(pOldWnd);
}

void CFrameWnd::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) {
    if (nState == WA_INACTIVE) {
        HWND focus = ::GetFocus();
        // Records which child had the focus when the frame is deactivated.
        if (focus && ::IsChild(m_hWnd, focus)) m_hWndFocusSaved = focus;
    }
    // The default processing gives the frame the focus, which passes it to the active view.
    CWnd::OnActivate(nState, pWndOther, bMinimized);
    if (nState != WA_INACTIVE && !bMinimized) {
        HWND saved = m_hWndFocusSaved;
        m_hWndFocusSaved = nullptr;
        // The saved child gets the focus back only while it is still a visible, enabled child of
        // the frame.
        if (saved && ::IsChild(m_hWnd, saved) && ::IsWindowVisible(saved) &&
            ::IsWindowEnabled(saved))
            ::SetFocus(saved);
    }
    if (CView* view = GetActiveView()) view->OnActivateFrame(nState, this);
}

void CFrameWnd::PostNcDestroy() {
    // Deletes the C++ object once its window is gone, so frames must be allocated with new.
    delete this;
}
