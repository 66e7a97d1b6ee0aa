// The programs' About box shown with the platform's controls: its texts and its OK button are
// drawn in the dialog font, and Enter closes it through the default button.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/win/gdi.h"
#include "shell/about_dlg.h"
#include "shell/shell_resources.h"
#include "tests/support/gdi_helpers.h"
#include "tests/support/windowing.h"

namespace {

using lumen::test::ScreenIndex;
using lumen::test::WindowingTest;

// Looks at the screen at the first timer tick after the box has painted.
class LookedAtAbout : public CAboutDlg {
public:
    // Black pixels inside each child (3 pixels in from its edges, past a button's frame), in
    // tab order.
    std::vector<int> inkPerControl;

protected:
    BOOL OnInitDialog() override {
        SetTimer(1, 10, nullptr);
        return CAboutDlg::OnInitDialog();
    }
    void OnTimer(UINT_PTR) override {
        KillTimer(1);
        for (HWND control : lumen::platform::DialogControls(m_hWnd)) {
            RECT r;
            ::GetWindowRect(control, &r);
            ::InflateRect(&r, -3, -3);
            int ink = 0;
            for (LONG y = r.top; y < r.bottom; ++y)
                for (LONG x = r.left; x < r.right; ++x)
                    ink += ScreenIndex(int(x), int(y)) == 0;
            inkPerControl.push_back(ink);
        }
    }
};

TEST(AboutBox, ShowsItsTextsAndClosesWithEnter) {
    RegisterShellResources("Lmf");
    WindowingTest t("wait 100\nkey enter\n");
    LookedAtAbout about;
    EXPECT_EQ(about.DoModal(), IDOK);
    // The icon has no picture here; both texts and the button's label show.
    ASSERT_EQ(about.inkPerControl.size(), 4u);
    EXPECT_EQ(about.inkPerControl[0], 0);
    EXPECT_GT(about.inkPerControl[1], 20);
    EXPECT_GT(about.inkPerControl[2], 20);
    EXPECT_GT(about.inkPerControl[3], 10);
    std::vector<std::string> events = t.TraceEvents();
    EXPECT_NE(std::find(events.begin(), events.end(), "dialog 24576 \"About Lmf\" -> ok"),
              events.end());
}

}  // namespace
