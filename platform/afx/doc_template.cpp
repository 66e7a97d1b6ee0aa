/*
 * Makes documents and frames from the template's runtime classes and ties each document to the
 * template that made it. A document comes from CreateNewDocument, then a frame whose creation
 * context names that document and the view class, then the frame's initial update. AddDocument and
 * RemoveDocument keep the document's back pointer, which CDocument also uses to pass unhandled
 * commands to the template. CSingleDocTemplate holds at most one document, enumerates it in a
 * single step and, in OpenDocumentFile, reuses the existing document and main frame when there is
 * one.
 */
#include "platform/afx/doc_template.h"

#include <vector>

#include "platform/afx/frame_wnd.h"
#include "platform/afx/framework_ids.h"
#include "platform/afx/win_app.h"

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)

CDocTemplate::CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                           CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource),
      m_pDocClass(pDocClass),
      m_pFrameClass(pFrameClass),
      m_pViewClass(pViewClass) {}

CDocTemplate::~CDocTemplate() = default;

CDocument* CDocTemplate::CreateNewDocument() {
    if (!m_pDocClass) return nullptr;
    CObject* object = m_pDocClass->CreateObject();
    // CreateObject may yield an object of another class or null; anything that is not a CDocument
    // is freed and null is returned.
    auto* pDoc = dynamic_cast<CDocument*>(object);
    if (!pDoc) {
        delete object;
        return nullptr;
    }
    AddDocument(pDoc);
    return pDoc;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther) {
    if (!m_pFrameClass) return nullptr;
    CCreateContext context;
    context.m_pCurrentFrame = pOther;
    context.m_pCurrentDoc = pDoc;
    context.m_pNewViewClass = m_pViewClass;
    // The context reaches the frame's OnCreate through LoadFrame and Create, and OnCreateClient
    // hands it to CreateView to make the view class.
    context.m_pNewDocTemplate = this;
    CObject* object = m_pFrameClass->CreateObject();
    auto* pFrame = dynamic_cast<CFrameWnd*>(object);
    if (!pFrame) {
        delete object;
        return nullptr;
    }
    // A frame that fails deletes itself.
    if (!pFrame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context))
        return nullptr;
    return pFrame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible) {
    pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

void CDocTemplate::AddDocument(CDocument* pDoc) {
    pDoc->m_pDocTemplate = this;
}

void CDocTemplate::RemoveDocument(CDocument* pDoc) {
    if (pDoc->m_pDocTemplate == this) pDoc->m_pDocTemplate = nullptr;
}

void CDocTemplate::CloseAllDocuments(BOOL) {
    // Closing removes documents from the list: take the list first.
    std::vector<CDocument*> documents;
    for (POSITION pos = GetFirstDocPosition(); pos;)
        documents.push_back(GetNextDoc(pos));
    for (CDocument* pDoc : documents)
        pDoc->OnCloseDocument();
}

BOOL CDocTemplate::SaveAllModified() {
    POSITION pos = GetFirstDocPosition();
    while (pos)
        if (!GetNextDoc(pos)->SaveModified()) return FALSE;
    return TRUE;
}

CSingleDocTemplate::CSingleDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass,
                                       CRuntimeClass* pFrameClass, CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass) {}

CSingleDocTemplate::~CSingleDocTemplate() {
    // The document can outlive the template: it only loses its back pointer, so its destructor
    // will not call into this destroyed template.
    if (m_pOnlyDoc) CDocTemplate::RemoveDocument(m_pOnlyDoc);
    m_pOnlyDoc = nullptr;
}

void CSingleDocTemplate::AddDocument(CDocument* pDoc) {
    m_pOnlyDoc = pDoc;
    CDocTemplate::AddDocument(pDoc);
}

void CSingleDocTemplate::RemoveDocument(CDocument* pDoc) {
    if (m_pOnlyDoc == pDoc) m_pOnlyDoc = nullptr;
    CDocTemplate::RemoveDocument(pDoc);
}

POSITION CSingleDocTemplate::GetFirstDocPosition() const {
    // Any non-null value can stand for the one position, because null means past the end;
    // GetNextDoc clears it, so one call yields the document and later calls yield null.
    return m_pOnlyDoc ? reinterpret_cast<POSITION>(uintptr_t(1)) : nullptr;
}

CDocument* CSingleDocTemplate::GetNextDoc(POSITION& rPos) const {
    CDocument* pDoc = rPos ? m_pOnlyDoc : nullptr;
    rPos = nullptr;
    return pDoc;
}

CDocument* CSingleDocTemplate::OpenDocumentFile(LPCSTR lpszPathName, BOOL bMakeVisible) {
    CDocument* pDocument = nullptr;
    CFrameWnd* pFrame = nullptr;
    bool created = false;
    if (m_pOnlyDoc) {
        pDocument = m_pOnlyDoc;
        if (!pDocument->SaveModified()) return nullptr;
        // A reused document lives in the application's main window; when that is not a CFrameWnd,
        // a new frame is made below.
        pFrame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    } else {
        pDocument = CreateNewDocument();
        created = true;
    }
    if (!pDocument) {
        AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
        return nullptr;
    }
    if (!pFrame) {
        // The document must survive a frame that fails halfway.
        BOOL autoDelete = pDocument->m_bAutoDelete;
        // While this is off, a view that joins and then leaves during a failed creation cannot
        // make OnChangedViewList close and delete the document.
        pDocument->m_bAutoDelete = FALSE;
        pFrame = CreateNewFrame(pDocument, nullptr);
        pDocument->m_bAutoDelete = autoDelete;
        if (!pFrame) {
            AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
            // Only a document made by this call is freed; its destructor removes it from the
            // template, which clears m_pOnlyDoc.
            if (created) delete pDocument;
            return nullptr;
        }
    }
    BOOL ok = lpszPathName ? pDocument->OnOpenDocument(lpszPathName) : pDocument->OnNewDocument();
    if (!ok) {
        // Destroying the new frame closes the new document with it.
        if (created) pFrame->DestroyWindow();
        return nullptr;
    }
    CWinApp* app = AfxGetApp();
    // The first frame made becomes the main window, so InitialUpdateFrame shows it with the
    // application's m_nCmdShow.
    if (created && app && !app->m_pMainWnd) app->m_pMainWnd = pFrame;
    InitialUpdateFrame(pFrame, pDocument, bMakeVisible);
    return pDocument;
}
