// The suite on a real X server, with a window manager (openbox, as a desktop session has one) and
// without (a kiosk session): the doorman, the real lobby and the activities under the SDL
// backend's x11 driver. The child sees the running program in front: its window on top of the
// stacking, with the keyboard, and its picture on the screen read back from the server, never
// the doorman's black window. Cards are clicked and keys pressed through the server, so they
// reach only a window that is really in front.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iterator>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "tools/sample/lobby_cards.h"

#include "tests/doorman/doorman_fixture.h"
#include "tests/doorman/suite_run.h"
#include "tests/support/x_server.h"

namespace doorman_test {
namespace {

using lumen::backend::PngImage;
using lumen::tools::sample::kMenuCardHeight;
using lumen::tools::sample::kMenuCards;
using lumen::tools::sample::kMenuCardWidth;
using Clock = std::chrono::steady_clock;

// A monitor on which the switched 640 x 480 shows twice its size between bars above and below.
constexpr int kScreenWidth = 1280, kScreenHeight = 1024;
constexpr int kScale = 2, kLeft = 0, kTop = 32;
const std::string kDoormanTitle = "Pippin and Tasker Nursery";

struct Desktop {
    const char* name;
    bool windowManager;
    int returns;  // from an activity to the menu, half of them with the activity deactivated first
};

void PrintTo(const Desktop& desktop, std::ostream* out) {
    *out << desktop.name;
}

// Empty when the screen shows a picture in the switched display's place, not only black.
std::string WhatIsWrongWithThePicture(const PngImage& screen) {
    if (screen.width != kScreenWidth || screen.height != kScreenHeight)
        return "the screen is " + std::to_string(screen.width) + "x" +
               std::to_string(screen.height);
    long lit = 0;
    for (int y = kTop; y < kTop + kScale * 480; y += 4) {
        for (int x = kLeft; x < kLeft + kScale * 640; x += 4) {
            const uint8_t* p = &screen.pixels[(size_t(y) * size_t(screen.width) + size_t(x)) * 3];
            lit += (p[0] | p[1] | p[2]) != 0;
        }
    }
    // A picture lights up far more than this; the doorman's window none of it.
    if (lit < 160L * 120L / 20) return "the screen is black where the picture belongs";
    return {};
}

class InFront : public ::testing::TestWithParam<Desktop> {
protected:
    InFront() : m_x(kScreenWidth, kScreenHeight), m_run(SampleProgram("Lobby"), SampleModules()) {}

    // Empty when the program whose window has the title is what the child sees: its window on
    // top with the keyboard, the display switched, its picture on the screen. An empty title
    // stands for the activity running: any window but the doorman's and the lobby's.
    std::string WhatHides(const std::string& title) {
        const std::vector<std::string> stacking = m_x.Stacking();
        const std::string top = stacking.empty() ? std::string() : stacking.back();
        const bool wanted =
            title.empty() ? top != kDoormanTitle && top != kRealLobbyTitle : top == title;
        if (top.empty() || !wanted) return "the window on top is \"" + top + "\"";
        const std::string focus = m_x.FocusTitle();
        if (focus != top) return "the keyboard is with \"" + focus + "\"";
        std::string display;
        for (const std::string& event : m_run.EventsOf("doorman"))
            if (event.rfind("display ", 0) == 0) display = event;
        if (display != "display 640x480") return "the doorman's last change: " + display;
        return WhatIsWrongWithThePicture(m_x.Screen());
    }

    // Waits until the program is in front; answers how long that took in milliseconds.
    long WaitInFront(const std::string& what, const std::string& title) {
        const auto from = Clock::now();
        std::string wrong = "nothing looked at yet";
        auto lastLook = from - std::chrono::seconds(1);
        EXPECT_TRUE(lumen::test::WaitFor(
            what + " in front",
            [&] {
                // A look costs the server a little; the programs keep the processor.
                if (Clock::now() - lastLook < std::chrono::milliseconds(40)) return false;
                lastLook = Clock::now();
                wrong = WhatHides(title);
                return wrong.empty();
            },
            [&] { return wrong + Seen(); }));
        const long ms = long(
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - from).count());
        m_frontTimes.push_back(ms);
        return ms;
    }

    std::string Seen() {
        std::string stacking;
        for (const std::string& title : m_x.Stacking())
            stacking += " \"" + title + "\"";
        return "\nstacking from the bottom:" + stacking + "\nkeyboard: \"" + m_x.FocusTitle() +
               "\"\nwindows:\n" + m_x.Windows() + m_run.Runner().TraceText();
    }

    // How many times program has traced an event that starts with prefix.
    size_t Count(const std::string& program, const std::string& prefix) const {
        const std::vector<std::string> events = m_run.EventsOf(program);
        return size_t(std::count_if(events.begin(), events.end(),
                                    [&](const std::string& e) { return e.rfind(prefix, 0) == 0; }));
    }

    // Clicks the card through the server where the child sees it until the lobby asks for its
    // activity: the greeting takes the clicks that come while it speaks.
    void PressCard(const lumen::tools::sample::MenuCard& card) {
        const size_t before = Count("Lobby", "post 0x8100 ");
        const int x = kLeft + kScale * (card.x + kMenuCardWidth / 2);
        const int y = kTop + kScale * (card.y + kMenuCardHeight / 2);
        auto lastClick = Clock::now() - std::chrono::seconds(2);
        EXPECT_TRUE(lumen::test::WaitFor(
            std::string("a click to press the card of ") + card.key,
            [&] {
                if (Count("Lobby", "post 0x8100 ") > before) return true;
                if (Clock::now() - lastClick >= std::chrono::milliseconds(kAgainMs)) {
                    lastClick = Clock::now();
                    m_x.Click(x, y);
                }
                return false;
            },
            [&] { return Seen(); }));
    }

    // Ctrl+X through the server again and again until the activity posts its end notice: the
    // scene's start and its opening sound take the keys before.
    void EndWithControlX(const std::string& key) {
        const size_t before = Count(key, "post 0x8103 ");
        auto lastPress = Clock::now() - std::chrono::seconds(2);
        EXPECT_TRUE(lumen::test::WaitFor(
            "Ctrl+X to end " + key,
            [&] {
                if (Count(key, "post 0x8103 ") > before) return true;
                if (Clock::now() - lastPress >= std::chrono::milliseconds(kAgainMs)) {
                    lastPress = Clock::now();
                    m_x.Keys({"Control_L", "x"});
                }
                return false;
            },
            [&] { return Seen(); }));
    }

    // Alt+Escape as the child presses it; under a window manager the program's window goes to
    // the bottom and the keyboard to the next window, the doorman's.
    void AltEscape(const std::string& what, const std::string& title) {
        const size_t fronts = Count("doorman", "front ");
        ASSERT_TRUE(m_x.Keys({"Alt_L", "Escape"}));
        if (GetParam().windowManager) {
            // The doorman came to the front and brought the program back.
            EXPECT_TRUE(lumen::test::WaitFor(
                "the doorman to bring " + what + " back after Alt+Escape",
                [&] { return Count("doorman", "front ") > fronts; }, [&] { return Seen(); }));
        }
        const long ms = WaitInFront(what + " after Alt+Escape", title);
        std::printf("[ measured ] %s: %s in front %ld ms after Alt+Escape\n", GetParam().name,
                    what.c_str(), ms);
    }

    lumen::test::XServer m_x;
    SuiteRun m_run;
    std::vector<long> m_frontTimes;
};

TEST_P(InFront, ReturnsToTheMenuAndAltEscapeLeaveTheRunningProgramInFront) {
    ASSERT_EQ(m_x.Error(), "");
    if (GetParam().windowManager) {
        ASSERT_TRUE(m_x.StartWindowManager()) << m_x.Error();
    }
    std::map<std::string, std::string> environment = {{"LUMEN_BACKEND", "sdl"},
                                                      {"SDL_VIDEODRIVER", "x11"},
                                                      {"SDL_AUDIODRIVER", "dummy"},
                                                      {"DISPLAY", m_x.Name()}};
    for (const auto& card : kMenuCards) {
        const std::string script = std::string(card.key) + ".script";
        m_run.Home().Write(script, "");
        environment["LUMEN_SCRIPT_" + std::string(card.key)] = m_run.Home().File(script);
    }
    const int doorman = m_run.StartDoorman(environment);
    ASSERT_NE(doorman, 0);
    WaitInFront("the menu", kRealLobbyTitle);
    AltEscape("the menu", kRealLobbyTitle);

    std::vector<long> returnTimes;
    int deactivatedFirst = 0;
    for (int i = 0; i < GetParam().returns; ++i) {
        // Every other activity loses the activation before it ends (below): Tale Weaver and
        // Nibble Nook, whose exit button lies where the script clicks it; the others in turn.
        const bool deactivate = i % 2 == 1;
        const auto& card = deactivate ? kMenuCards[i % 4 == 1 ? 1 : 3]
                                      : kMenuCards[size_t(i) % std::size(kMenuCards)];
        SCOPED_TRACE(std::string("return ") + std::to_string(i + 1) + " from " + card.key);
        // An activity that loses the activation before it ends has its end notice come after its
        // deactivation. It is made active first, so that it has an activation
        // to lose, and its exit button is clicked (a click reaches a program that is not active)
        // every second until one lands: the scene's start and its opening sound take the clicks
        // before. Where the doorman restored the display on the deactivation, the 640 x 480 view
        // lies in the middle of the desktop's screen, so the button is clicked in both places
        // (a click on the other place meets nothing). A deactivation comes right before each
        // click, with no wait between: the server's own activation, when the doorman brings the
        // activity forward, may come at any moment of a loaded machine, after the first
        // deactivation too, and a deactivation of an inactive program changes nothing. The others
        // end with Ctrl+X through the server, which posts the end notice ahead of the
        // deactivation. The programs read their scripts when they start.
        std::string script;
        if (deactivate) {
            const std::string restoredExit = std::to_string(30 + (kScreenWidth - 640) / 2) + " " +
                                             std::to_string(456 + (kScreenHeight - 480) / 2);
            script = "activate\nwait 1500\n";
            for (int second = 0; second < lumen::test::WaitLimitMs() / 1000; ++second)
                script += "deactivate\nclick 30 456\nwait 500\ndeactivate\nclick " + restoredExit +
                          "\nwait 500\n";
        }
        m_run.Home().Write(std::string(card.key) + ".script", script);
        const size_t lobbyStarts = Count("Lobby", "start ");
        const size_t activityStarts = Count(card.key, "start ");
        PressCard(card);
        ASSERT_TRUE(lumen::test::WaitFor(std::string(card.key) + " to start", [&] {
            return Count(card.key, "start ") > activityStarts;
        }));
        if (!deactivate) {
            WaitInFront(card.key, "");
            if (i == 0) AltEscape(card.key, "");
            EndWithControlX(card.key);
        }
        ASSERT_TRUE(lumen::test::WaitFor(
            "the menu to start again", [&] { return Count("Lobby", "start ") > lobbyStarts; },
            [&] { return Seen(); }));
        returnTimes.push_back(
            WaitInFront("the menu after " + std::string(card.key), kRealLobbyTitle));
        if (deactivate) {
            // The order forced: the activity's last word before its end notice was its
            // deactivation.
            bool deactivatedLast = false;
            const std::vector<std::vector<std::string>> runs = Runs(m_run.EventsOf(card.key));
            for (const std::string& event : runs.back()) {
                if (event.rfind("post 0x8103 ", 0) == 0) break;
                if (event.rfind("send 0x8101 ", 0) == 0) deactivatedLast = false;
                if (event.rfind("send 0x8102 ", 0) == 0) deactivatedLast = true;
            }
            deactivatedFirst += deactivatedLast;
        }
    }
    std::string times;
    for (long ms : returnTimes)
        times += " " + std::to_string(ms);
    std::printf(
        "[ measured ] %s: %zu returns to the menu (%d with the deactivation first); "
        "menu in front after its start, ms:%s\n",
        GetParam().name, returnTimes.size(), deactivatedFirst, times.c_str());
    EXPECT_EQ(deactivatedFirst, GetParam().returns / 2)
        << "activities deactivated before their end notice" << Seen();
}

INSTANTIATE_TEST_SUITE_P(OnARealXServer, InFront,
                         ::testing::Values(Desktop{"openbox", true, 8},
                                           Desktop{"no window manager", false, 4}),
                         [](const ::testing::TestParamInfo<Desktop>& info) {
                             return info.param.windowManager ? std::string("UnderOpenbox")
                                                             : std::string("WithoutWindowManager");
                         });

}  // namespace
}  // namespace doorman_test
