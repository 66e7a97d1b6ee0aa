// The grown-ups' dialogs of a program on a real X server under the SDL backend's x11 driver, with
// and without a window manager: the chord and the clicks go through the X server, the screen and
// the window's title are read back from it.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/win/dialog_templates.h"
#include "platform/win/gdi.h"
#include "platform/win/system_metrics.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_home.h"
#include "tests/support/waiting.h"
#include "tests/support/x_server.h"

namespace {

using lumen::backend::PngImage;

// A desktop the program runs on: its screen's size, with openbox or without a window manager.
struct Desktop {
    int width, height;
    bool manager;
};
void PrintTo(const Desktop& desktop, std::ostream* out) {
    *out << desktop.width << "x" << desktop.height
         << (desktop.manager ? " with openbox" : " without a window manager");
}

// Where the switched display's 640 x 480 picture lies on the screen: as large as the screen
// allows with its proportions kept, centred; pixel for pixel on a screen of its own size.
struct Picture {
    double left, top, scale;
    double FromScreenX(int x) const { return (x - left) / scale; }
    double FromScreenY(int y) const { return (y - top) / scale; }
    int ToScreenX(double x) const { return int(left + x * scale); }
    int ToScreenY(double y) const { return int(top + y * scale); }
};
Picture PictureOn(const Desktop& desktop) {
    const double scale = std::min(desktop.width / 640.0, desktop.height / 480.0);
    return Picture{(desktop.width - 640 * scale) / 2, (desktop.height - 480 * scale) / 2, scale};
}

uint32_t Rgb(const PngImage& image, int x, int y) {
    const size_t i = (size_t(y) * size_t(image.width) + size_t(x)) * 3;
    return uint32_t(image.pixels[i] << 16 | image.pixels[i + 1] << 8 | image.pixels[i + 2]);
}

uint32_t Rgb(COLORREF color) {
    return uint32_t(GetRValue(color)) << 16 | uint32_t(GetGValue(color)) << 8 | GetBValue(color);
}

// The dialog whose caption shows as active, as a person finds it: the widest run of the active
// caption's colour gives its left, right and top edges.
// In the picture's pixels.
struct Found {
    int left = 0, top = 0, right = 0;
};
std::optional<Found> ActiveDialog(const PngImage& screen, const Picture& picture) {
    const uint32_t caption = Rgb(GetSysColor(COLOR_ACTIVECAPTION));
    std::optional<Found> found;
    int widest = 40;  // shorter runs are something else of that colour
    for (int y = 0; y < screen.height; ++y) {
        for (int x = 0; x < screen.width;) {
            int end = x;
            while (end < screen.width && Rgb(screen, end, y) == caption)
                ++end;
            if (end - x > widest) {
                widest = end - x;
                // The caption lies inside three lines of the frame.
                found = Found{int(picture.FromScreenX(x) + 0.5) - 3,
                              int(picture.FromScreenY(y) + 0.5) - 3,
                              int(picture.FromScreenX(end) + 0.5) + 3};
            }
            x = end + 1;
        }
    }
    return found;
}

// The middle of a control on the screen, from its place in dialog units in a dialog found on
// the screen (the dialogs' font: "MS Sans Serif" at 8 points).
struct Point {
    int x, y;
};
Point ControlMiddle(const Picture& picture, const Found& dialog, bool withMenu, int x, int y,
                    int cx, int cy) {
    lumen::platform::DialogTemplate font;
    font.fontFace = "MS Sans Serif";
    font.pointSize = 8;
    const RECT r = lumen::platform::DialogUnitsToPixels(font, x, y, cx, cy);
    const int left = dialog.left + GetSystemMetrics(SM_CXDLGFRAME);
    const int top = dialog.top + GetSystemMetrics(SM_CYDLGFRAME) + GetSystemMetrics(SM_CYCAPTION) +
                    (withMenu ? GetSystemMetrics(SM_CYMENU) : 0);
    return Point{picture.ToScreenX(left + (r.left + r.right) / 2.0),
                 picture.ToScreenY(top + (r.top + r.bottom) / 2.0)};
}

int Differing(const PngImage& a, const PngImage& b) {
    if (a.width != b.width || a.height != b.height) return a.width * a.height;
    int count = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            count += Rgb(a, x, y) != Rgb(b, x, y);
    return count;
}

bool HasTitle(const lumen::test::XServer& x, const std::string& title) {
    for (const std::string& t : x.Titles())
        if (t == title) return true;
    return false;
}

// A program under the SDL backend on a private X server, with openbox or without a window
// manager, showing Adult Options, opened with the chord through the X server.
class AdultDialogsOnADesktop : public ::testing::TestWithParam<Desktop> {
protected:
    void SetUp() override {
        ASSERT_EQ(x.Error(), "");
        if (GetParam().manager) {
            ASSERT_TRUE(x.StartWindowManager()) << x.Error();
        }
        lumen::test::CopyFromProgramFolder(programs, {"Critter", "Critter0.res", "Critter2.res"});
        runner.Start(programs.File("Critter"), {},
                     {{"LUMEN_BACKEND", "sdl"},
                      {"SDL_VIDEODRIVER", "x11"},
                      {"SDL_AUDIODRIVER", "dummy"},
                      {"DISPLAY", x.Name()}});
        ASSERT_TRUE(runner.WaitForEvent("Critter", "scene 2"));
        ASSERT_TRUE(lumen::test::WaitFor("the program's window", [&] {
            for (const std::string& t : x.Titles())
                if (t.find("Critter Kit") != std::string::npos) own = t;
            return !own.empty();
        }));
        // The scene's greeting takes the keys that come while it speaks; the first chord after
        // it opens the dialog. A chord comes again every 600 ms until then.
        auto lastChord = std::chrono::steady_clock::now() - std::chrono::seconds(2);
        ASSERT_TRUE(lumen::test::WaitFor(
            "Adult Options",
            [&] {
                if (HasTitle(x, "Adult Options")) return true;
                if (std::chrono::steady_clock::now() - lastChord >=
                    std::chrono::milliseconds(600)) {
                    lastChord = std::chrono::steady_clock::now();
                    x.Keys({"Control_L", "Shift_L", "g"});
                }
                return false;
            },
            seen));
        ASSERT_TRUE(lookUntil("Adult Options on the screen", [&] {
            return (options = ActiveDialog(screen, picture)).has_value();
        }));
    }

    // Reads the screen until `done` holds, four times a second at most.
    bool lookUntil(const std::string& what, const std::function<bool()>& done,
                   int limitMs = lumen::test::kWaitMs) {
        auto last = std::chrono::steady_clock::now() - std::chrono::seconds(1);
        return lumen::test::WaitFor(
            what,
            [&] {
                if (std::chrono::steady_clock::now() - last < std::chrono::milliseconds(250))
                    return false;
                last = std::chrono::steady_clock::now();
                screen = x.Screen();
                return done();
            },
            seen, limitMs);
    }

    lumen::test::XServer x{GetParam().width, GetParam().height};
    const Picture picture = PictureOn(GetParam());
    lumen::test::TempHome home;
    lumen::test::TempFolder programs;
    lumen::test::ProgramRunner runner{home.Path()};
    std::function<std::string()> seen = [this] { return x.Windows() + runner.TraceText(); };
    std::string own;  // the program's window's title
    PngImage screen;
    std::optional<Found> options;  // Adult Options on the screen
};

// Adult Options, the switch "On", "Options...", then Cancel: what the switch options dialog
// covered shows Adult Options again and the window takes back the title of the dialog in front;
// after Adult Options the program's own.
TEST_P(AdultDialogsOnADesktop, AClosedDialogLeavesNoPictureOrTitleBehind) {
    const PngImage closed = screen;  // Options... is disabled while the switch is off
    const Point on = ControlMiddle(picture, *options, true, 195, 75, 24, 10);
    const Point optionsButton = ControlMiddle(picture, *options, true, 230, 80, 44, 14);
    ASSERT_TRUE(x.Click(on.x, on.y));
    PngImage before;
    ASSERT_TRUE(lookUntil("Options... enabled by the switch's On", [&] {
        before = screen;
        return Differing(screen, closed) > 0;
    }));

    ASSERT_TRUE(x.Click(optionsButton.x, optionsButton.y));
    ASSERT_TRUE(lumen::test::WaitFor(
        "Single Switch Input Options", [&] { return HasTitle(x, "Single Switch Input Options"); },
        seen));
    std::optional<Found> switchOptions;
    ASSERT_TRUE(lookUntil("the switch options on the screen", [&] {
        switchOptions = ActiveDialog(screen, picture);
        return switchOptions && switchOptions->top > options->top;
    }));
    const Point cancel = ControlMiddle(picture, *switchOptions, false, 77, 120, 50, 14);
    ASSERT_TRUE(x.Click(cancel.x, cancel.y));
    EXPECT_TRUE(
        runner.WaitForEvent("Critter", "dialog 222 \"Single Switch Input Options\" -> cancel"));

    // Only the focus marks of the radio button and of Options... may differ from before the
    // switch options opened; the switch options' own picture is many times that.
    constexpr int kFocusMarks = 600;
    int left = 0;
    EXPECT_TRUE(lookUntil(
        "Adult Options shown again where the switch options were",
        [&] { return (left = Differing(screen, before)) <= kFocusMarks; },
        lumen::test::WaitLimitMs(10000)))
        << left << " pixels differ";
    EXPECT_TRUE(lumen::test::WaitFor(
        "the title of Adult Options back", [&] { return HasTitle(x, "Adult Options"); }, seen,
        lumen::test::WaitLimitMs(10000)));

    const Point ok = ControlMiddle(picture, *options, true, 5, 125, 56, 16);
    ASSERT_TRUE(x.Click(ok.x, ok.y));
    EXPECT_TRUE(runner.WaitForEvent("Critter", "dialog 206 \"Adult Options\" -> ok"));
    EXPECT_TRUE(lumen::test::WaitFor(
        "the program's own title back", [&] { return HasTitle(x, own); }, seen,
        lumen::test::WaitLimitMs(10000)));
}

// The same at other screen sizes, where the program's display switch and its restore change the
// window's size and the picture's place.
class AdultDialogsOnAnyDesktop : public AdultDialogsOnADesktop {};

// A window manager that gives the focus on a click tells the window of the focus change right
// before the click itself: OK clicked so, after a radio button's click, still closes the dialog.
TEST_P(AdultDialogsOnAnyDesktop, AClickRightAfterTheFocusComesBackIsKept) {
    const PngImage closed = screen;
    const Point on = ControlMiddle(picture, *options, true, 195, 75, 24, 10);
    ASSERT_TRUE(x.Click(on.x, on.y));
    ASSERT_TRUE(lookUntil("the switch's On shown", [&] { return Differing(screen, closed) > 0; }));

    const Point ok = ControlMiddle(picture, *options, true, 5, 125, 56, 16);
    ASSERT_TRUE(x.ClickAfterRefocus("Adult Options", ok.x, ok.y));
    EXPECT_TRUE(runner.WaitForEvent("Critter", "dialog 206 \"Adult Options\" -> ok"));
}

std::string DesktopName(const ::testing::TestParamInfo<Desktop>& info) {
    return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) +
           (info.param.manager ? "WithOpenbox" : "WithoutAWindowManager");
}

// The switched display fills a monitor of its own size pixel for pixel.
INSTANTIATE_TEST_SUITE_P(Desktops, AdultDialogsOnADesktop,
                         ::testing::Values(Desktop{640, 480, false}, Desktop{640, 480, true}),
                         DesktopName);
INSTANTIATE_TEST_SUITE_P(Desktops, AdultDialogsOnAnyDesktop,
                         ::testing::Values(Desktop{640, 480, false}, Desktop{640, 480, true},
                                           Desktop{1366, 768, false}, Desktop{1366, 768, true}),
                         DesktopName);

}  // namespace
