/*
 * Wires a view into its frame and document. Painting runs a paint DC through OnPrepareDC and then
 * OnDraw. Creation joins the document named in the create context, and deletion leaves it.
 * Commands fall through to the document, while clicks and activation keep the frame's active view
 * and the keyboard focus in step. Printing stops once OnPreparePrinting answers, because
 * DoPreparePrinting answers FALSE.
 */
#include "platform/afx/view.h"

#include "platform/afx/dc.h"
#include "platform/afx/document.h"
#include "platform/afx/frame_wnd.h"

IMPLEMENT_DYNAMIC(CView, CWnd)

CView::~CView() {
    // A view that never joined a document has nothing to leave; otherwise the document would keep
    // a pointer to a deleted view.
    if (m_pDocument) m_pDocument->RemoveView(this);
}

void CView::OnInitialUpdate() {
    OnUpdate(nullptr, 0, nullptr);
}

void CView::OnPrepareDC(CDC*, CPrintInfo*) {}

BOOL CView::PreCreateWindow(CREATESTRUCT& cs) {
    if (!cs.lpszClass) cs.lpszClass = lumen::platform::AfxFrameOrViewClassName();
    // For example, WS_CHILD | WS_BORDER becomes WS_CHILD with WS_EX_CLIENTEDGE added to the
    // extended style.
    if (cs.style & LONG(WS_BORDER)) {
        cs.dwExStyle |= WS_EX_CLIENTEDGE;
        cs.style &= ~LONG(WS_BORDER);
    }
    return TRUE;
}

BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    // With no document, a command the window declined is unhandled (FALSE).
    return m_pDocument && m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CView::OnUpdate(CView*, LPARAM, CObject*) {
    Invalidate(TRUE);
}

void CView::OnActivateView(BOOL bActivate, CView*, CView*) {
    if (!bActivate) return;
    CWnd* top = GetTopLevelParent();
    // Focus is taken only when the view's top-level window is already active, so activating a view
    // in a background window does not pull the focus to it.
    if (top && ::GetActiveWindow() == top->m_hWnd) SetFocus();
}

void CView::OnActivateFrame(UINT, CFrameWnd*) {}

BOOL CView::OnPreparePrinting(CPrintInfo* pInfo) {
    return DoPreparePrinting(pInfo);
}
BOOL CView::DoPreparePrinting(CPrintInfo*) {
    return FALSE;
}
void CView::OnBeginPrinting(CDC*, CPrintInfo*) {}
void CView::OnPrint(CDC* pDC, CPrintInfo*) {
    OnDraw(pDC);
}
void CView::OnEndPrinting(CDC*, CPrintInfo*) {}

void CView::OnFilePrint() {
    CPrintInfo info;
    // The answer is ignored; with DoPreparePrinting's FALSE nothing follows.
    OnPreparePrinting(&info);
}

void CView::OnFilePrintPreview() {
    CPrintInfo info;
    info.m_bPreview = TRUE;
    OnPreparePrinting(&info);
}

BOOL CView::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (message == WM_INITIALUPDATE) {
        OnInitialUpdate();
        *pResult = 0;
        return TRUE;
    }
    return CWnd::OnWndMsg(message, wParam, lParam, pResult);
}

int CView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
    // A view created without a context, or with one that names no document, joins no document.
    auto* pContext = static_cast<CCreateContext*>(lpCreateStruct->lpCreateParams);
    if (pContext && pContext->m_pCurrentDoc) pContext->m_pCurrentDoc->AddView(this);
    return 0;
}

void CView::OnDestroy() {
    CFrameWnd* frame = GetParentFrame();
    // Cleared first, so the frame does not keep a destroyed view as its active one.
    if (frame && frame->GetActiveView() == this) frame->SetActiveView(nullptr);
    CWnd::OnDestroy();
}

void CView::OnPaint() {
    CPaintDC dc(this);
    OnPrepareDC(&dc);
    OnDraw(&dc);
}

int CView::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) {
    int result = CWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
    // When the click does not activate, the frame's active view is left as it is.
    if (result == MA_NOACTIVATE || result == MA_NOACTIVATEANDEAT) return result;
    if (CFrameWnd* frame = GetParentFrame()) {
        HWND focus = ::GetFocus();
        // If the view is already active but the focus is outside it and its children, only the
        // focus is restored; any other view is made the frame's active view.
        if (frame->GetActiveView() == this && m_hWnd != focus && !::IsChild(m_hWnd, focus))
            OnActivateView(TRUE, this, this);
        else
            frame->SetActiveView(this);
    }
    return result;
}

void CView::PostNcDestroy() {
    // Because of delete this, views must be allocated with new.
    delete this;
}
