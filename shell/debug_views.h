// The two placeholder views the frame can show in place of the engine's view (View menu F1 and
// F2): empty views of 100 x 100 and 200 x 200 that give the engine's view back on a click.
#pragma once

#include "shell/lmf_view.h"

class CLmF1View : public CLmfView {
    DECLARE_DYNCREATE(CLmF1View)
public:
    void GetViewSize(int* width, int* height) override;

protected:
    void OnLButtonUp(UINT flags, CPoint point) override;
};

class CLmF2View : public CLmfView {
    DECLARE_DYNCREATE(CLmF2View)
public:
    void GetViewSize(int* width, int* height) override;

protected:
    void OnLButtonUp(UINT flags, CPoint point) override;
};
