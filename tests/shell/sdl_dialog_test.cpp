// The SDL backend draws the grown-ups' dialog: on SDL's offscreen driver the presented frame is
// read back while the dialog runs, and its caption bar and OK button are found where the
// dialog's window and template put them, in the platform's colours.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <vector>

#include "engine/core/activity_module.h"
#include "engine/core/adult_options_dlg.h"
#include "platform/backend/clock.h"
#include "platform/backend/host_settings.h"
#include "platform/backend/screen.h"
#include "platform/backend/sdl/sdl_backend.h"
#include "platform/win/system_metrics.h"
#include "platform/win/window.h"
#include "tests/support/windowing.h"

namespace {

SceneTable g_scene;

class DialogModule : public CActivityModule {
public:
    DialogModule() : CActivityModule("Critter", "Critter Kit", 2, &g_scene) {}
};

// The Adult Options dialog that, once shown, has the frame presented and read back, then ends.
class ReadBackDialog : public CAdultOptionsDlg {
public:
    explicit ReadBackDialog(lumen::backend::SdlBackend* backend) : m_backend(backend) {}
    std::vector<uint32_t> frame;
    RECT window{}, ok{};

protected:
    BOOL OnInitDialog() override {
        const BOOL result = CAdultOptionsDlg::OnInitDialog();
        SetTimer(77, 50, nullptr);
        return result;
    }
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
        if (message == WM_TIMER && wParam == 77) {
            KillTimer(77);
            ::UpdateWindow(GetSafeHwnd());
            m_backend->Present(lumen::backend::TheScreen());
            frame.assign(640 * 480, 0);
            SDL_RenderReadPixels(m_backend->Renderer(), nullptr, SDL_PIXELFORMAT_ARGB8888,
                                 frame.data(), 640 * 4);
            ::GetWindowRect(GetSafeHwnd(), &window);
            ::GetWindowRect(::GetDlgItem(GetSafeHwnd(), IDOK), &ok);
            EndDialog(IDCANCEL);
            return TRUE;
        }
        return CAdultOptionsDlg::OnWndMsg(message, wParam, lParam, pResult);
    }

private:
    lumen::backend::SdlBackend* m_backend;
};

uint32_t Rgb(COLORREF c) {
    return uint32_t(GetRValue(c)) << 16 | uint32_t(GetGValue(c)) << 8 | GetBValue(c);
}

TEST(DialogOnSdl, TheOptionsDialogShowsItsCaptionAndButtons) {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ::setenv("SDL_RENDER_DRIVER", "software", 1);
    ::setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
    lumen::test::WindowingTest t;
    auto& settings = lumen::platform::Settings();
    settings.screenWidth = 640;
    settings.screenHeight = 480;
    // The dialog's loop waits for its timer on SDL's own time.
    settings.clock = lumen::platform::ClockKind::Real;
    lumen::backend::ForgetClockChoice();
    lumen::backend::TheScreen().Reset(640, 480, 8);
    std::unique_ptr<lumen::backend::SdlBackend> sdl = lumen::backend::SdlBackend::Open();
    if (!sdl) GTEST_SKIP() << "no SDL video driver here";
    lumen::backend::SdlBackend* backend = sdl.get();
    lumen::backend::SetBackendForTest(std::move(sdl));
    DialogModule module;
    ReadBackDialog dialog(backend);
    dialog.LoadSettings(module.Settings());
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    ASSERT_EQ(dialog.frame.size(), 640u * 480u);
    auto at = [&](int x, int y) { return dialog.frame[size_t(y) * 640 + size_t(x)] & 0xFFFFFF; };
    // The caption bar, right of its text: in the caption colour (the inactive one when the
    // offscreen window has no activation).
    const uint32_t caption = at(dialog.window.right - 60, dialog.window.top + 12);
    EXPECT_TRUE(caption == Rgb(GetSysColor(COLOR_ACTIVECAPTION)) ||
                caption == Rgb(GetSysColor(COLOR_INACTIVECAPTION)))
        << std::hex << caption;
    // The OK button's face, inside its 3-D edges; the dialog face beside the button.
    const int bx = dialog.ok.left + 4, by = dialog.ok.bottom - 4;
    EXPECT_EQ(at(bx, by), Rgb(GetSysColor(COLOR_BTNFACE)));
    // The button's dark outer edge along its bottom.
    EXPECT_NE(at((dialog.ok.left + dialog.ok.right) / 2, dialog.ok.bottom - 1),
              Rgb(GetSysColor(COLOR_BTNFACE)));
    settings.clock = lumen::platform::ClockKind::Virtual;
    lumen::backend::ForgetClockChoice();
}

}  // namespace
