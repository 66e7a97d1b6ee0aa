// CView: the child window of a frame that shows a document. It draws in OnDraw (with the paint
// DC, after OnPrepareDC), gets OnInitialUpdate when its frame is first shown (which invalidates
// it through OnUpdate), joins its document when it is created in a context that names one, and
// deletes itself when its window is gone. Commands it does not handle go to its document.
#pragma once

#include "platform/afx/print_info.h"
#include "platform/afx/wnd.h"

class CDocument;
class CFrameWnd;

class CView : public CWnd {
    DECLARE_DYNAMIC(CView)
public:
    CDocument* GetDocument() const { return m_pDocument; }

    // First update, when the frame is shown: OnUpdate(nullptr, 0, nullptr).
    virtual void OnInitialUpdate();
    virtual void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr);

    // A null class becomes the framework's frame-or-view class; a border becomes a client edge.
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    // The view's own commands, then its document's.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

protected:
    CView() = default;
    ~CView() override;  // leaves its document

    virtual void OnDraw(CDC* pDC) = 0;
    // The document changed: the whole view is invalidated.
    virtual void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint);
    // The view became (or stopped being) the frame's active view: an activated view takes the
    // focus when its top-level window is the active one.
    virtual void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView);
    virtual void OnActivateFrame(UINT nState, CFrameWnd* pFrameWnd);

    // Printing hooks. There is no printer until the printing work: DoPreparePrinting answers
    // FALSE, so a print command stops after OnPreparePrinting, and the other hooks do nothing.
    virtual BOOL OnPreparePrinting(CPrintInfo* pInfo);  // DoPreparePrinting(pInfo)
    BOOL DoPreparePrinting(CPrintInfo* pInfo);
    virtual void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnPrint(CDC* pDC, CPrintInfo* pInfo);  // OnDraw(pDC)
    virtual void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo);
    // The standard print commands (ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW) a view routes to.
    void OnFilePrint();
    void OnFilePrintPreview();

    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    void OnPaint() override;  // paint DC, OnPrepareDC, OnDraw
    // A click makes the view its frame's active view (or gives it the focus back).
    int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) override;
    void PostNcDestroy() override;  // deletes the view

    CDocument* m_pDocument = nullptr;

    friend class CDocument;
    friend class CFrameWnd;
};
