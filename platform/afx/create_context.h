// CCreateContext: what a frame needs to make its view, passed as the frame's creation parameter.
#pragma once

struct CRuntimeClass;
class CDocument;
class CDocTemplate;
class CFrameWnd;
class CView;

struct CCreateContext {
    CRuntimeClass* m_pNewViewClass = nullptr;  // the view the frame creates, if any
    CDocument* m_pCurrentDoc = nullptr;        // the document the view is added to
    CDocTemplate* m_pNewDocTemplate = nullptr;
    CView* m_pLastView = nullptr;
    CFrameWnd* m_pCurrentFrame = nullptr;
};
