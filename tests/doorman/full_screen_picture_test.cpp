// The suite on a real X server, as a person starts it on a laptop or a wide monitor, with a window
// manager (openbox, as a desktop session has one) and without one (a kiosk session that starts
// straight into the suite): the doorman and the real lobby under the SDL backend's x11 driver,
// the screen read back from the X server itself and the mouse sent through it.
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/sample/lobby_cards.h"

#include "platform/backend/trace.h"
#include "tests/doorman/suite_run.h"
#include "tests/support/program_runner.h"
#include "tests/support/x_server.h"

namespace doorman_test {
namespace {

using lumen::backend::PngImage;
using lumen::tools::sample::kMenuCardHeight;
using lumen::tools::sample::kMenuCards;
using lumen::tools::sample::kMenuCardWidth;

constexpr int kWidth = 640, kHeight = 480;  // the switched display

// Where the switched display's picture lies on the monitor.
struct Place {
    int left, top, width, height;
};

uint32_t Rgb(const PngImage& image, int x, int y) {
    const size_t i = (size_t(y) * size_t(image.width) + size_t(x)) * 3;
    return uint32_t(image.pixels[i] << 16 | image.pixels[i + 1] << 8 | image.pixels[i + 2]);
}

// The monitor's pixel at the middle of the menu's pixel (x, y), and of its left and top edges.
int MonitorX(const Place& at, int x) {
    return at.left + (2 * x + 1) * at.width / (2 * kWidth);
}
int MonitorY(const Place& at, int y) {
    return at.top + (2 * y + 1) * at.height / (2 * kHeight);
}
uint32_t MenuPixel(const PngImage& screen, const Place& at, int x, int y) {
    return Rgb(screen, MonitorX(at, x), MonitorY(at, y));
}

// Empty when the screen shows the whole menu in its place: black bars around it, every row and
// column of its place holding a picture, and each card where the board has it; else what is
// wrong.
std::string WhatIsWrongWithTheMenu(const PngImage& screen, int width, int height, const Place& at) {
    if (screen.width != width || screen.height != height)
        return "the screen is " + std::to_string(screen.width) + "x" +
               std::to_string(screen.height);
    const int right = at.left + at.width, bottom = at.top + at.height;
    std::vector<bool> rowShown(static_cast<size_t>(height)),
        columnShown(static_cast<size_t>(width));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (Rgb(screen, x, y) == 0) continue;
            if (x < at.left || x >= right || y < at.top || y >= bottom)
                return "a bar is not black at " + std::to_string(x) + "," + std::to_string(y);
            rowShown[size_t(y)] = columnShown[size_t(x)] = true;
        }
    }
    for (int y = at.top; y < bottom; ++y)
        if (!rowShown[size_t(y)]) return "row " + std::to_string(y) + " shows nothing";
    for (int x = at.left; x < right; ++x)
        if (!columnShown[size_t(x)]) return "column " + std::to_string(x) + " shows nothing";
    // The board's paper shows only between the cards.
    const uint32_t paper = MenuPixel(screen, at, 300, 238);
    for (const auto& card : kMenuCards) {
        int bare = 0;
        for (int y = card.y + 4; y < card.y + kMenuCardHeight - 4; ++y)
            for (int x = card.x + 4; x < card.x + kMenuCardWidth - 4; ++x)
                bare += MenuPixel(screen, at, x, y) == paper;
        if (bare > (kMenuCardWidth - 8) * (kMenuCardHeight - 8) / 10)
            return std::string("the card of ") + card.key + " is not where the board has it";
    }
    return {};
}

struct Monitor {
    const char* what;
    int width, height;
    bool windowManager;
    Place picture;  // the largest 4:3 picture, centred
    // A click cuts the opening short, as a child on a desktop does; else it ends by itself.
    bool openingSkipped;
};

// Whether the program has traced an event that starts with prefix.
bool Traced(SuiteRun& run, const std::string& program, const std::string& prefix) {
    for (const std::string& event : run.EventsOf(program))
        if (event.rfind(prefix, 0) == 0) return true;
    return false;
}

class FullScreenPicture : public ::testing::TestWithParam<Monitor> {};

TEST_P(FullScreenPicture, TheMenuFillsTheScreenAndAClickOnACardStartsItsActivity) {
    const Monitor& monitor = GetParam();
    lumen::test::XServer x(monitor.width, monitor.height);
    ASSERT_EQ(x.Error(), "");
    if (monitor.windowManager) {
        ASSERT_TRUE(x.StartWindowManager()) << x.Error();
    }
    SuiteRun run(SampleProgram("Lobby"), SampleModules());
    const int doorman = run.StartDoorman({{"LUMEN_BACKEND", "sdl"},
                                          {"SDL_VIDEODRIVER", "x11"},
                                          {"SDL_AUDIODRIVER", "dummy"},
                                          {"DISPLAY", x.Name()}});
    ASSERT_NE(doorman, 0);
    ASSERT_TRUE(run.WaitForEvent("Lobby", "scene 1"));

    // The opening, cut short or ended by itself; then the menu, drawn before its greeting sounds.
    // A click that cuts the opening short lands on the board's paper, where the menu takes none.
    const int paperX = MonitorX(monitor.picture, 300), paperY = MonitorY(monitor.picture, 238);
    auto lastClick = std::chrono::steady_clock::now() - std::chrono::seconds(2);
    ASSERT_TRUE(lumen::test::WaitFor(
        "the opening to end and the greeting to begin",
        [&] {
            if (Traced(run, "Lobby", "sound 1989 ")) return true;
            if (monitor.openingSkipped && Traced(run, "Lobby", "sound 1010 ") &&
                std::chrono::steady_clock::now() - lastClick >=
                    std::chrono::milliseconds(kAgainMs)) {
                lastClick = std::chrono::steady_clock::now();
                x.Click(paperX, paperY);
            }
            return false;
        },
        [&] { return run.Runner().TraceText(); }));
    if (!monitor.openingSkipped) {
        EXPECT_TRUE(Traced(run, "Lobby", "sound 1040 ")) << "the opening's last cue";
    }

    // The screen is read at most four times a second, so that the programs keep the processor.
    PngImage screen;
    std::string wrong = "nothing read yet";
    auto lastLook = std::chrono::steady_clock::now() - std::chrono::seconds(1);
    EXPECT_TRUE(lumen::test::WaitFor(
        "the whole menu, as large as the screen allows and centred, on the X server's screen",
        [&] {
            if (std::chrono::steady_clock::now() - lastLook < std::chrono::milliseconds(250))
                return false;
            lastLook = std::chrono::steady_clock::now();
            screen = x.Screen();
            wrong = WhatIsWrongWithTheMenu(screen, monitor.width, monitor.height, monitor.picture);
            return wrong.empty();
        },
        [&] { return wrong + "; the windows:\n" + x.Windows() + run.Runner().TraceText(); }));
    if (!wrong.empty()) {
        // What the child would have seen, for the one who looks into the failure.
        std::string error;
        const std::string shot = std::string("full_screen_picture_") + monitor.what + ".actual.png";
        EXPECT_TRUE(lumen::backend::WritePng(screen, shot, &error)) << error;
        ADD_FAILURE() << "the X server's screen is in " << shot;
        return;
    }

    // A click on Critter Kit's card where the child sees it. The greeting and its cues take the
    // clicks that come while they speak; the first one after them presses the card.
    const auto& critter = kMenuCards[0];
    const int cardX = MonitorX(monitor.picture, critter.x + kMenuCardWidth / 2);
    const int cardY = MonitorY(monitor.picture, critter.y + kMenuCardHeight / 2);
    const std::string spawn =
        "spawn " + lumen::backend::TraceQuoted(SampleProgram("Critter") + " /LM");
    bool spawned = false;
    lastClick = std::chrono::steady_clock::now() - std::chrono::seconds(2);
    EXPECT_TRUE(lumen::test::WaitFor(
        "a click to press a card",
        [&] {
            for (const std::string& event : run.EventsOf("doorman"))
                spawned = spawned || event == spawn;
            if (spawned) return true;
            if (std::chrono::steady_clock::now() - lastClick >=
                std::chrono::milliseconds(kAgainMs)) {
                lastClick = std::chrono::steady_clock::now();
                x.Click(cardX, cardY);
            }
            return false;
        },
        [&] { return run.Runner().TraceText(); }));
    EXPECT_TRUE(run.InOrder(
        {{"Lobby", "post 0x8100 0 0 " + lumen::backend::TraceQuoted("Pippin and Tasker Nursery")},
         {"doorman", spawn}}));
}

INSTANTIATE_TEST_SUITE_P(
    Monitors, FullScreenPicture,
    ::testing::Values(Monitor{"laptop", 1366, 768, false, {171, 0, 1024, 768}, false},
                      Monitor{"laptop_with_openbox", 1366, 768, true, {171, 0, 1024, 768}, true},
                      Monitor{"wide", 1920, 1080, false, {240, 0, 1440, 1080}, false},
                      Monitor{"wide_with_openbox", 1920, 1080, true, {240, 0, 1440, 1080}, true}),
    [](const ::testing::TestParamInfo<Monitor>& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace doorman_test
