// The views: CLmfView, the base that centres itself in the space its frame offers, and
// CLumenView, the main view that hosts the engine and forwards paints, ticks, clicks, keys,
// creation and destruction to it through the engine's exception fences.
#pragma once

#include "platform/afx/view.h"

class CLmfView : public CView {
    DECLARE_DYNCREATE(CLmfView)
public:
    virtual void GetViewSize(int* width, int* height);

protected:
    void OnDraw(CDC*) override {}
    void OnWindowPosChanging(WINDOWPOS* pos) override;
    BOOL OnPreparePrinting(CPrintInfo* info) override { return DoPreparePrinting(info); }
    void OnBeginPrinting(CDC*, CPrintInfo*) override {}
    void OnEndPrinting(CDC*, CPrintInfo*) override {}
};

class CLumenView : public CLmfView {
    DECLARE_DYNCREATE(CLumenView)
public:
    ~CLumenView() override;
    void GetViewSize(int* width, int* height) override;
    void OnInitialUpdate() override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnDraw(CDC* dc) override;
    int OnCreate(LPCREATESTRUCT create) override;
    void OnDestroy() override;
    void OnTimer(UINT_PTR id) override;
    void OnKeyDown(UINT vk, UINT repeat, UINT flags) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnParentNotify(UINT message, LPARAM lParam) override;
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override;
    BOOL OnEraseBkgnd(CDC* dc) override;
};

// The view's engine timer: id 1, every 55 ms.
constexpr UINT_PTR kEngineTimerId = 1;
constexpr UINT kEngineTimerInterval = 55;
