#include "shell/debug_views.h"

#include "platform/afx/win_app.h"
#include "shell/main_frame.h"

IMPLEMENT_DYNCREATE(CLmF1View, CLmfView)
IMPLEMENT_DYNCREATE(CLmF2View, CLmfView)

namespace {

// The engine's view comes back in place of the debug view (which the switch destroys).
void SwitchBackToEngineView() {
    if (auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd())) frame->SwitchView(0);
}

}  // namespace

void CLmF1View::GetViewSize(int* width, int* height) {
    *width = 100;
    *height = 100;
}

void CLmF1View::OnLButtonUp(UINT flags, CPoint point) {
    CLmfView::OnLButtonUp(flags, point);
    SwitchBackToEngineView();
}

void CLmF2View::GetViewSize(int* width, int* height) {
    *width = 200;
    *height = 200;
}

void CLmF2View::OnLButtonUp(UINT flags, CPoint point) {
    CLmfView::OnLButtonUp(flags, point);
    SwitchBackToEngineView();
}
