// The frame's background on a screen wider than 640 pixels: the program's 32 x 32 tile, laid from
// the frame's top-left corner, around the view.
#include <gtest/gtest.h>

#include "tests/support/bare_archive.h"
#include "tests/support/gdi_helpers.h"

#include <string>
#include <vector>

#include "engine/core/activity_module.h"
#include "platform/afx/frame_wnd.h"
#include "platform/afx/view.h"
#include "platform/backend/screen.h"
#include "platform/win/gdi.h"
#include "platform/win/process.h"
#include "platform/win/window.h"
#include "shell/lmf_app.h"
#include "tests/support/windowing.h"

namespace {

using lumen::test::ScreenIndex;

using lumen::test::WindowingTest;

SceneTable g_tileScene;

class TileModule : public CActivityModule {
public:
    TileModule() : CActivityModule("Critter", "Critter Kit", 2, &g_tileScene) {}
};

void Pump() {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessage(&msg);
}

// The tile's pixel (x, y) as system palette indexes: silver (7) along its top and left edges,
// teal (6) in its top-left and bottom-right quarters, navy (4) in the other two.
uint8_t Tile(int x, int y) {
    if (x == 0 || y == 0) return 7;
    return (x < 16) == (y < 16) ? 6 : 4;
}

int Mod32(int v) {
    return v % 32;
}

TEST(FrameTile, AWideScreenShowsTheTileAroundTheViewAlignedToTheFrame) {
    WindowingTest t;
    // Beside an archive 0 with nothing to show, and with "/R" so the display stays 1024 x 768.
    for (const char* name : {"nursery/Critter0.res", "nursery/Critter2.res"})
        t.Home().Write(name, lumen::test::BareArchiveBytes());
    lumen::platform::SetProcessForTest(t.Home().File("nursery/Critter"), {"/R"});
    TileModule module;
    CLmfApp app;
    char arguments[] = "/R";
    app.m_lpCmdLine = arguments;
    ASSERT_TRUE(app.InitInstance());
    Pump();
    ASSERT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
    HWND frame = app.m_pMainWnd->GetSafeHwnd();
    CView* view = static_cast<CFrameWnd*>(app.m_pMainWnd)->GetActiveView();
    ASSERT_NE(view, nullptr);
    RECT covered;
    ::GetWindowRect(view->GetSafeHwnd(), &covered);
    POINT origin{0, 0};
    ::ClientToScreen(frame, &origin);
    ASSERT_EQ(origin.x, 0);  // the frame fills the screen from its corner
    ASSERT_EQ(origin.y, 0);

    // Golden pixels: a few by hand, then every pixel the view leaves to the frame.
    struct Spot {
        int x, y;
        uint8_t index;
    } spots[] = {{0, 0, 7},   {31, 0, 7}, {1, 1, 6},   {17, 1, 4},     {1, 17, 4},
                 {17, 17, 6}, {32, 5, 7}, {33, 33, 6}, {1023, 767, 6}, {1000, 56, 4}};
    for (const Spot& s : spots)
        EXPECT_EQ(ScreenIndex(s.x, s.y), s.index) << s.x << "," << s.y;
    for (int y = 0; y < 768; ++y)
        for (int x = 0; x < 1024; ++x) {
            POINT p{x, y};
            if (PtInRect(&covered, p)) continue;
            ASSERT_EQ(ScreenIndex(x, y), Tile(Mod32(x), Mod32(y))) << x << "," << y;
        }

    // A repaint of a rectangle that starts between tiles puts the same pattern there, and only
    // there.
    HDC dc = GetDC(frame);
    RECT all{0, 0, 1024, 768};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    ReleaseDC(frame, dc);
    RECT dirty{45, 37, 70, 50};
    InvalidateRect(frame, &dirty, FALSE);
    UpdateWindow(frame);
    for (int y = 30; y < 60; ++y)
        for (int x = 40; x < 80; ++x) {
            POINT p{x, y};
            bool inside = PtInRect(&dirty, p);
            ASSERT_EQ(ScreenIndex(x, y), inside ? Tile(Mod32(x), Mod32(y)) : 0) << x << "," << y;
        }
    app.m_pMainWnd->DestroyWindow();
}

}  // namespace
