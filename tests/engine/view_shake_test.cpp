// The view shake: the engine's view inside its frame moves down, up and home, one wait of the
// given ticks after each move, handling no message meanwhile.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/idle_list.h"
#include "engine/ext/view_shake.h"
#include "platform/afx/frame_wnd.h"
#include "platform/afx/view.h"
#include "platform/afx/win_app.h"
#include "platform/win/message_queue.h"
#include "tests/support/windowing.h"

namespace {

struct Move {
    uint32_t tick;
    int x, y;
    bool operator==(const Move&) const = default;
};

std::string Str(const std::vector<Move>& moves) {
    std::string text;
    for (const Move& m : moves)
        text += "(" + std::to_string(m.tick) + " " + std::to_string(m.x) + "," +
                std::to_string(m.y) + ")";
    return text;
}

class MovesView : public CView {
public:
    std::vector<Move> moves;

protected:
    void OnDraw(CDC*) override {}
    void OnWindowPosChanged(WINDOWPOS* pos) override {
        CView::OnWindowPosChanged(pos);
        moves.push_back({GetTicks(), pos->x, pos->y});
    }
};

// A main frame at (5, 7) of the screen with the view at (0, 12) of its client area. Both delete
// themselves when their windows go, as the framework's frames and views do.
struct Program {
    Program() {
        EXPECT_TRUE(frame->CreateEx(0, nullptr, "Frame", WS_POPUP | WS_VISIBLE, 5, 7, 640, 480,
                                    nullptr, nullptr));
        EXPECT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 12, 640, 468),
                                 frame, AFX_IDW_PANE_FIRST));
        frame->SetActiveView(view, FALSE);
        app.m_pMainWnd = frame;
        t.DispatchPending();
        view->moves.clear();
    }
    ~Program() {
        app.m_pMainWnd = nullptr;
        frame->SetActiveView(nullptr, FALSE);
        frame->DestroyWindow();
    }
    lumen::test::WindowingTest t;
    CWinApp app{"Shake Test"};
    CFrameWnd* frame = new CFrameWnd;
    MovesView* view = new MovesView;
};

TEST(ViewShake, TheViewMovesDownUpAndHomeWaitingTheTicksAfterEachMove) {
    struct Case {
        int16_t count, down, up, ticks;
        std::vector<Move> moves;  // ticks from the start
        uint32_t lasts;
    } cases[] = {
        // The letters program's jolt: 10 down for 6 ticks, then home for two waits.
        {1, 10, 0, 6, {{0, 0, 22}, {6, 0, 12}, {12, 0, 12}}, 18},
        {2, 4, 3, 2, {{0, 0, 16}, {2, 0, 9}, {4, 0, 12}, {6, 0, 16}, {8, 0, 9}, {10, 0, 12}}, 12},
        {0, 10, 0, 6, {}, 0},
        {-1, 10, 0, 6, {}, 0},
    };
    for (const Case& c : cases) {
        Program p;
        // A message waiting for the view stays there: the shake handles none.
        PostMessage(p.view->GetSafeHwnd(), WM_USER, 0, 0);
        const uint32_t start = GetTicks();
        ShakeView(c.count, c.down, c.up, c.ticks);
        EXPECT_EQ(GetTicks() - start, c.lasts) << c.count;
        for (Move& m : p.view->moves)
            m.tick -= start;
        EXPECT_EQ(Str(p.view->moves), Str(c.moves)) << c.count;
        MSG msg;
        EXPECT_TRUE(PeekMessage(&msg, p.view->GetSafeHwnd(), WM_USER, WM_USER, PM_NOREMOVE));
    }
}

TEST(ViewShake, WithoutAMainFrameAndViewNothingHappens) {
    lumen::test::WindowingTest t;
    const uint32_t start = GetTicks();
    ShakeView(1, 10, 0, 6);
    EXPECT_EQ(GetTicks(), start);
}

}  // namespace
