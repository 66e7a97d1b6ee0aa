// The suite on a real X server with no window manager, as a kiosk session or a nursery computer
// that starts straight into it has: the doorman and the real lobby under the SDL backend's x11
// driver, the screen read back from the X server itself and the mouse sent through it.
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tools/sample/lobby_cards.h"

#include "tests/doorman/doorman_fixture.h"
#include "tests/doorman/suite_run.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_home.h"
#include "tests/support/x_server.h"

namespace doorman_test {
namespace {

using lumen::backend::PngImage;
using lumen::tools::sample::kMenuCardHeight;
using lumen::tools::sample::kMenuCards;
using lumen::tools::sample::kMenuCardWidth;

// A wide screen: the switched 640 x 480 shows twice its size, with bars on every side.
constexpr int kScreenWidth = 1920, kScreenHeight = 1080;
constexpr int kScale = 2, kLeft = 320, kTop = 60;

uint32_t Rgb(const PngImage& image, int x, int y) {
    const size_t i = (size_t(y) * size_t(image.width) + size_t(x)) * 3;
    return uint32_t(image.pixels[i] << 16 | image.pixels[i + 1] << 8 | image.pixels[i + 2]);
}

// The menu's pixel (x, y) where the child sees it.
uint32_t MenuPixel(const PngImage& screen, int x, int y) {
    return Rgb(screen, kLeft + kScale * x, kTop + kScale * y);
}

// Empty when the screen shows the whole menu scaled and centred: black bars around it, every row
// and column of its place holding a picture, and each card where the board has it; else what is
// wrong.
std::string WhatIsWrongWithTheMenu(const PngImage& screen) {
    if (screen.width != kScreenWidth || screen.height != kScreenHeight)
        return "the screen is " + std::to_string(screen.width) + "x" +
               std::to_string(screen.height);
    const int right = kLeft + kScale * 640, bottom = kTop + kScale * 480;
    std::vector<bool> rowShown(kScreenHeight), columnShown(kScreenWidth);
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            if (Rgb(screen, x, y) == 0) continue;
            if (x < kLeft || x >= right || y < kTop || y >= bottom)
                return "a bar is not black at " + std::to_string(x) + "," + std::to_string(y);
            rowShown[size_t(y)] = columnShown[size_t(x)] = true;
        }
    }
    for (int y = kTop; y < bottom; ++y)
        if (!rowShown[size_t(y)]) return "row " + std::to_string(y) + " shows nothing";
    for (int x = kLeft; x < right; ++x)
        if (!columnShown[size_t(x)]) return "column " + std::to_string(x) + " shows nothing";
    // The board's paper shows only between the cards.
    const uint32_t paper = MenuPixel(screen, 300, 238);
    for (const auto& card : kMenuCards) {
        int bare = 0;
        for (int y = card.y + 4; y < card.y + kMenuCardHeight - 4; ++y)
            for (int x = card.x + 4; x < card.x + kMenuCardWidth - 4; ++x)
                bare += MenuPixel(screen, x, y) == paper;
        if (bare > (kMenuCardWidth - 8) * (kMenuCardHeight - 8) / 10)
            return std::string("the card of ") + card.key + " is not where the board has it";
    }
    return {};
}

TEST(NoWindowManager, TheMenuFillsTheScreenAndAClickReachesTheCardUnderIt) {
    lumen::test::XServer x(kScreenWidth, kScreenHeight);
    ASSERT_EQ(x.Error(), "");
    SuiteRun run(SampleProgram("Lobby"), SampleModules());
    const int doorman = run.StartDoorman({{"LUMEN_BACKEND", "sdl"},
                                          {"SDL_VIDEODRIVER", "x11"},
                                          {"SDL_AUDIODRIVER", "dummy"},
                                          {"DISPLAY", x.Name()}});
    ASSERT_NE(doorman, 0);
    ASSERT_TRUE(run.WaitForEvent("Lobby", "scene 1"));

    // The opening ends by itself; then the menu. The screen is read at most four times a second,
    // so that the programs keep the processor.
    PngImage screen;
    std::string wrong = "nothing read yet";
    auto lastLook = std::chrono::steady_clock::now() - std::chrono::seconds(1);
    EXPECT_TRUE(lumen::test::WaitFor(
        "the whole menu, scaled and centred, on the X server's screen",
        [&] {
            if (std::chrono::steady_clock::now() - lastLook < std::chrono::milliseconds(250))
                return false;
            lastLook = std::chrono::steady_clock::now();
            screen = x.Screen();
            wrong = WhatIsWrongWithTheMenu(screen);
            return wrong.empty();
        },
        [&] { return wrong + "; the windows:\n" + x.Windows() + run.Runner().TraceText(); }));
    if (!wrong.empty()) {
        // What the child would have seen, for the one who looks into the failure.
        std::string error;
        const std::string shot = "no_window_manager.actual.png";
        EXPECT_TRUE(lumen::backend::WritePng(screen, shot, &error)) << error;
        ADD_FAILURE() << "the X server's screen is in " << shot;
        return;
    }

    // A click on Critter Kit's card where the child sees it. The greeting and its cues take the
    // clicks that come while they speak; the first one after them presses the card.
    const auto& critter = kMenuCards[0];
    const int cardX = kLeft + kScale * (critter.x + kMenuCardWidth / 2);
    const int cardY = kTop + kScale * (critter.y + kMenuCardHeight / 2);
    std::string pressed;
    auto lastClick = std::chrono::steady_clock::now() - std::chrono::seconds(2);
    EXPECT_TRUE(lumen::test::WaitFor(
        "a click to press a card",
        [&] {
            for (const std::string& event : run.EventsOf("Lobby"))
                if (event.rfind("post 0x8100 ", 0) == 0) pressed = event;
            if (!pressed.empty()) return true;
            if (std::chrono::steady_clock::now() - lastClick >= std::chrono::milliseconds(1500)) {
                lastClick = std::chrono::steady_clock::now();
                x.Click(cardX, cardY);
            }
            return false;
        },
        [&] { return run.Runner().TraceText(); }));
    EXPECT_EQ(pressed,
              "post 0x8100 0 0 " + lumen::backend::TraceQuoted("Pippin and Tasker Nursery"));
    EXPECT_TRUE(run.WaitForEvent(
        "Critter", "start " + lumen::backend::TraceQuoted(SampleProgram("Critter") + " /LM")));
}

// A program run alone takes the real desktop's size for the emulated one under sdl, whether its
// display is never switched ("/R") or switched and restored again; LUMEN_SCREEN still chooses
// another, and headless keeps its own. A restored window that fits on the display shows the whole
// emulated desktop, so its screenshot has that size.
TEST(NoWindowManager, AProgramAloneTakesTheRealDesktopsSize) {
    constexpr int kRealWidth = 1280, kRealHeight = 1024;
    lumen::test::XServer x(kRealWidth, kRealHeight);
    ASSERT_EQ(x.Error(), "");
    lumen::test::TempFolder programs;
    lumen::test::CopyFromProgramFolder(programs, {"Critter", "Critter0.res", "Critter2.res"});
    struct Case {
        const char* what;
        std::map<std::string, std::string> environment;
        std::vector<std::string> arguments;
        const char* steps;  // before the screenshot
        int width, height;
        const char* displays;  // the display's changes
    } cases[] = {
        {"never switched", {}, {"/R"}, "wait 1500\n", kRealWidth, kRealHeight, "restore, restore"},
        {"switched, then restored",
         {},
         {},
         "wait 1500\ndeactivate\nwait 500\n",
         kRealWidth,
         kRealHeight,
         "640x480, restore"},
        {"LUMEN_SCREEN",
         {{"LUMEN_SCREEN", "800x600x8"}},
         {"/R"},
         "wait 1500\n",
         800,
         600,
         "restore, restore"},
        {"headless",
         {{"LUMEN_BACKEND", "headless"}},
         {"/R"},
         "wait 1500\n",
         1024,
         768,
         "restore, restore"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lumen::test::TempHome home;
        const std::string shot = home.File("shot.png");
        home.Write("script", std::string(c.steps) + "screenshot " + shot + "\nquit\n");
        std::map<std::string, std::string> environment = {{"LUMEN_BACKEND", "sdl"},
                                                          {"SDL_VIDEODRIVER", "x11"},
                                                          {"SDL_AUDIODRIVER", "dummy"},
                                                          {"DISPLAY", x.Name()},
                                                          {"LUMEN_SCRIPT", home.File("script")}};
        for (const auto& [name, value] : c.environment)
            environment[name] = value;
        lumen::test::ProgramRunner runner(home.Path());
        const int id = runner.Start(programs.File("Critter"), c.arguments, environment);
        // Its exit code is not looked at: the sanitizers may find leaks in the host's own
        // libraries behind SDL's x11 driver.
        ASSERT_TRUE(runner.Wait(id).has_value());
        ASSERT_TRUE(runner.WaitForEvent("Critter", "exit 0"));
        PngImage image;
        std::string error;
        ASSERT_TRUE(lumen::backend::ReadPng(shot, &image, &error)) << error;
        EXPECT_EQ(std::to_string(image.width) + "x" + std::to_string(image.height),
                  std::to_string(c.width) + "x" + std::to_string(c.height));
        std::string displays;
        for (const std::string& event : runner.EventsOf("Critter"))
            if (event.rfind("display ", 0) == 0)
                displays += (displays.empty() ? "" : ", ") + event.substr(8);
        EXPECT_EQ(displays, c.displays);
    }
}

}  // namespace
}  // namespace doorman_test
