/*
 * Keeps a document's list of views and closes the document by destroying the frames that hold
 * them. Views join and leave through AddView and RemoveView, which also set each view's document
 * pointer and call OnChangedViewList; with m_bAutoDelete set, losing the last view closes and
 * deletes the document. Views are enumerated with POSITION values that hold a list index plus one.
 */
#include "platform/afx/document.h"

#include <algorithm>

#include "platform/afx/doc_template.h"
#include "platform/afx/frame_wnd.h"
#include "platform/afx/view.h"

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

namespace {
// Positions are indexes from one, so that the first is not null.
POSITION PositionOf(size_t index) {
    return reinterpret_cast<POSITION>(static_cast<uintptr_t>(index + 1));
}
size_t IndexOf(POSITION pos) {
    return static_cast<size_t>(reinterpret_cast<uintptr_t>(pos)) - 1;
}
}  // namespace

CDocument::~CDocument() {
    // Detaching here keeps the template, such as CSingleDocTemplate with its m_pOnlyDoc, from
    // holding a deleted document.
    if (m_pDocTemplate) m_pDocTemplate->RemoveDocument(this);
}

void CDocument::AddView(CView* pView) {
    // Null and repeated views are ignored, so OnChangedViewList runs only for real changes.
    if (!pView || std::find(m_viewList.begin(), m_viewList.end(), pView) != m_viewList.end())
        return;
    m_viewList.push_back(pView);
    pView->m_pDocument = this;
    OnChangedViewList();
}

void CDocument::RemoveView(CView* pView) {
    auto it = std::find(m_viewList.begin(), m_viewList.end(), pView);
    if (it == m_viewList.end()) return;
    m_viewList.erase(it);
    pView->m_pDocument = nullptr;
    OnChangedViewList();
}

POSITION CDocument::GetFirstViewPosition() const {
    return m_viewList.empty() ? nullptr : PositionOf(0);
}

CView* CDocument::GetNextView(POSITION& rPosition) const {
    size_t index = IndexOf(rPosition);
    // A null position converts to the largest index, so both checks end the walk. With two views,
    // position 1 gives view 0 and position 2, which gives view 1 and null.
    if (!rPosition || index >= m_viewList.size()) {
        rPosition = nullptr;
        return nullptr;
    }
    rPosition = index + 1 < m_viewList.size() ? PositionOf(index + 1) : nullptr;
    return m_viewList[index];
}

void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint) {
    // The walk runs over a copy, so an OnUpdate that adds or removes views does not disturb it.
    for (CView* view : std::vector<CView*>(m_viewList))
        if (view != pSender) view->OnUpdate(pSender, lHint, pHint);
}

BOOL CDocument::OnNewDocument() {
    DeleteContents();
    return TRUE;
}

BOOL CDocument::OnOpenDocument(LPCSTR) {
    return FALSE;
}

void CDocument::OnCloseDocument() {
    // Not deleted while its frames go, whatever their views' leaving would say.
    BOOL autoDelete = m_bAutoDelete;
    m_bAutoDelete = FALSE;
    while (!m_viewList.empty()) {
        CView* view = m_viewList.front();
        if (CFrameWnd* frame = view->GetParentFrame()) {
            PreCloseFrame(frame);
            frame->DestroyWindow();  // the view goes with it
        }
        // A view outside any frame, or one that outlived its frame's destruction, goes by
        // itself; failing that it is let go, so that the loop always ends.
        if (!m_viewList.empty() && m_viewList.front() == view && view->m_hWnd)
            view->DestroyWindow();
        if (!m_viewList.empty() && m_viewList.front() == view) RemoveView(view);
    }
    m_bAutoDelete = autoDelete;
    DeleteContents();
    // Once m_bAutoDelete is restored, a document that deletes itself here must not be touched by
    // the caller afterwards.
    if (m_bAutoDelete) delete this;
}

void CDocument::DeleteContents() {}
BOOL CDocument::SaveModified() {
    return TRUE;
}
BOOL CDocument::CanCloseFrame(CFrameWnd*) {
    return SaveModified();
}
void CDocument::PreCloseFrame(CFrameWnd*) {}

void CDocument::OnChangedViewList() {
    if (m_viewList.empty() && m_bAutoDelete) OnCloseDocument();
}

BOOL CDocument::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    return m_pDocTemplate && m_pDocTemplate->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}
