/*
 * Provides the views that host the engine. CLmfView holds the view at its own size, centred in the
 * space the frame offers. CLumenView passes window events to the engine through its Safe* calls:
 * ticks, keys, clicks, drawing and the cursor. It ties engine start-up to the initial update and
 * shutdown to OnDestroy. The timer created in OnCreate drives the ticks, and its quiet test lets
 * an idle engine sleep.
 */
#include "shell/lmf_view.h"

#include "engine/core/engine_core.h"
#include "engine/graphics/movie.h"
#include "platform/afx/dc.h"
#include "platform/win/device_context.h"
#include "platform/win/input.h"
#include "platform/win/message_queue.h"
#include "platform/win/system_metrics.h"

IMPLEMENT_DYNCREATE(CLmfView, CView)
IMPLEMENT_DYNCREATE(CLumenView, CLmfView)

void CLmfView::GetViewSize(int* width, int* height) {
    *width = 640;
    *height = 480;
}

void CLmfView::OnWindowPosChanging(WINDOWPOS* pos) {
    CView::OnWindowPosChanging(pos);
    int w = 640, h = 480;
    GetViewSize(&w, &h);
    // Moves without a size, and sizes given as -1, are left as offered.
    if ((pos->flags & SWP_NOSIZE) || pos->cx == -1 || pos->cy == -1) return;
    // Centred in the space offered, or left as offered when it does not fit.
    int dx = (pos->cx - w) / 2;
    int dy = (pos->cy - h) / 2;
    if (dx < 0 || dy < 0) return;
    bool clientEdge = (GetExStyle() & WS_EX_CLIENTEDGE) != 0;
    int e = GetSystemMetrics(clientEdge ? SM_CXEDGE : SM_CXBORDER);
    int f = GetSystemMetrics(clientEdge ? SM_CYEDGE : SM_CYBORDER);
    pos->x += dx;
    pos->y += dy;
    pos->cx = w + 2 * e;
    pos->cy = h + 2 * f;
}

CLumenView::~CLumenView() {
    // Guarded because the engine may already be gone when the view is destroyed.
    if (g_engine) g_engine->SoundManager().SetActive(0);
}

void CLumenView::GetViewSize(int* width, int* height) {
    g_engine->GetScreenSize(width, height);
}

LRESULT CLumenView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The movie sees every message before the normal dispatch.
    MovieNotify(this, message, wParam, lParam);
    return CLmfView::WindowProc(message, wParam, lParam);
}

void CLumenView::OnInitialUpdate() {
    // The engine is set up before the base class's initial update runs.
    g_engine->SafeInit();
    CLmfView::OnInitialUpdate();
}

void CLumenView::OnDraw(CDC* dc) {
    g_engine->SafeDraw(dc);
}

int CLumenView::OnCreate(LPCREATESTRUCT create) {
    if (CLmfView::OnCreate(create) == -1) return -1;
    SetTimer(kEngineTimerId, kEngineTimerInterval, nullptr);
    // An idle program sleeps instead of waking for ticks that would do nothing.
    lumen::platform::SetTimerQuietTest(m_hWnd, kEngineTimerId,
                                       [] { return g_engine && g_engine->TickHasNothingToDo(); });
    return 0;
}

void CLumenView::OnDestroy() {
    // The engine shuts down before the timer is killed and the base class tears down the window.
    g_engine->SafeShutdown();
    KillTimer(kEngineTimerId);
    CLmfView::OnDestroy();
}

void CLumenView::OnTimer(UINT_PTR id) {
    // Whatever the timer, it is an engine tick.
    g_engine->SafeTick();
    CLmfView::OnTimer(id);
}

void CLumenView::OnKeyDown(UINT vk, UINT, UINT) {
    g_engine->SafeKey(vk);
}

void CLumenView::OnLButtonDown(UINT, CPoint point) {
    g_engine->SafeClick(point);
}

// A double click is a second click.
void CLumenView::OnLButtonDblClk(UINT, CPoint point) {
    g_engine->SafeClick(point);
}

void CLumenView::OnParentNotify(UINT message, LPARAM lParam) {
    // A click on a child window of the view (a playing movie) is a click on the view.
    if (LOWORD(message) == WM_LBUTTONDOWN) {
        // For a button-down, the low and high words of lParam carry the cursor's x and y in the
        // view's client area.
        POINT point{static_cast<LONG>(LOWORD(static_cast<uintptr_t>(lParam))),
                    static_cast<LONG>(HIWORD(static_cast<uintptr_t>(lParam)))};
        g_engine->SafeClick(point);
    }
    CLmfView::OnParentNotify(message, lParam);
}

BOOL CLumenView::OnSetCursor(CWnd*, UINT, UINT) {
    // While the engine reports work in progress, its busy cursor is shown, or the system's wait
    // cursor when it has none.
    if (g_engine->BusyCount() != 0)
        ::SetCursor(g_engine->BusyCursor() ? g_engine->BusyCursor()
                                           : LoadCursor(nullptr, IDC_WAIT));
    else
        ::SetCursor(g_engine->NormalCursor() ? g_engine->NormalCursor()
                                             : LoadCursor(nullptr, IDC_ARROW));
    return TRUE;
}

// The client area is filled black, and TRUE tells the window the background is erased.
BOOL CLumenView::OnEraseBkgnd(CDC* dc) {
    RECT client;
    GetClientRect(&client);
    ::FillRect(dc->GetSafeHdc(), &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    return TRUE;
}
