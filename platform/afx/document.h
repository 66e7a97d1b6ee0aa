// CDocument: the data a program's views show, with the list of its views. A document made by a
// template deletes itself (m_bAutoDelete) when it is closed or its last view goes.
#pragma once

#include <vector>

#include "platform/afx/cmd_target.h"

class CDocTemplate;
class CFrameWnd;
class CView;

// A place in one of the framework's lists (views of a document, documents of a template); null
// past the end.
struct AfxListPosition;
using POSITION = AfxListPosition*;

class CDocument : public CCmdTarget {
    DECLARE_DYNAMIC(CDocument)
public:
    CDocument() = default;
    ~CDocument() override;  // leaves its template

    BOOL m_bAutoDelete = TRUE;

    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

    // The view joins (leaves) the document; OnChangedViewList follows.
    void AddView(CView* pView);
    void RemoveView(CView* pView);
    POSITION GetFirstViewPosition() const;
    CView* GetNextView(POSITION& rPosition) const;
    // Every view but pSender gets OnUpdate.
    void UpdateAllViews(CView* pSender, LPARAM lHint = 0, CObject* pHint = nullptr);

    // A new, empty document: DeleteContents; TRUE.
    virtual BOOL OnNewDocument();
    // The suite keeps no documents in files: FALSE.
    virtual BOOL OnOpenDocument(LPCSTR lpszPathName);
    // Destroys the frames of all its views, then DeleteContents, then deletes itself when
    // m_bAutoDelete.
    virtual void OnCloseDocument();
    virtual void DeleteContents();
    virtual BOOL SaveModified();  // nothing to save: TRUE
    virtual BOOL CanCloseFrame(CFrameWnd* pFrame);
    virtual void PreCloseFrame(CFrameWnd* pFrame);
    // Closes the document (OnCloseDocument) when its last view left and it deletes itself.
    virtual void OnChangedViewList();

    // The document's own commands, then its template's.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

protected:
    std::vector<CView*> m_viewList;
    CDocTemplate* m_pDocTemplate = nullptr;

    friend class CDocTemplate;
};
