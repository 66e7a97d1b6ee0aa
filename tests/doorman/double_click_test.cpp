// A child double-clicks a card whose program cannot run: one that cannot be started at all, or
// one that ends at once (damaged). The card is asked for once: the menu that comes back after it
// (the card let go, or a new menu) never acts on the clicks made before. On a real X server with
// and without a window manager, the real lobby under the SDL backend's x11 driver, the clicks
// made through the server as a person's are. And a lobby standing in that passes a double click
// on as two requests at once, headless and under SDL on a kiosk X server.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/win/windows_path.h"
#include "tools/sample/lobby_cards.h"

#include "tests/doorman/doorman_fixture.h"
#include "tests/doorman/suite_run.h"
#include "tests/support/x_server.h"

namespace doorman_test {
namespace {

using lumen::tools::sample::kMenuCardHeight;
using lumen::tools::sample::kMenuCards;
using lumen::tools::sample::kMenuCardWidth;
using Clock = std::chrono::steady_clock;

// The switched display fills the whole screen: screen points are the menu's own.
constexpr int kScreenWidth = 640, kScreenHeight = 480;
// The menu's exit button.
constexpr int kExitX = 54, kExitY = 445;
// Between the presses of a child's double click.
constexpr int kClickGapMs = 150;
// Between a child's double clicks while nothing happens: longer than a cue of the greeting.
constexpr int kPauseMs = 3000;

enum class Broken { CannotStart, EndsAtOnce };

struct Desktop {
    const char* name;
    bool windowManager;
};

void PrintTo(const Desktop& desktop, std::ostream* out) {
    *out << desktop.name;
}

class DoubleClick : public ::testing::TestWithParam<Desktop> {};

// How many of the program's events start with prefix.
size_t Count(const SuiteRun& run, const std::string& program, const std::string& prefix) {
    const std::vector<std::string> events = run.EventsOf(program);
    return size_t(std::count_if(events.begin(), events.end(),
                                [&](const std::string& e) { return e.rfind(prefix, 0) == 0; }));
}

// Does what click does every pauseMs, as a child who clicks again, until done() holds.
::testing::AssertionResult AgainUntil(const std::string& what, const std::function<void()>& click,
                                      const std::function<bool()>& done, SuiteRun& run,
                                      const lumen::test::XServer& x, int pauseMs = kAgainMs) {
    auto last = Clock::now() - std::chrono::seconds(2);
    return lumen::test::WaitFor(
        what,
        [&] {
            if (done()) return true;
            if (Clock::now() - last >= std::chrono::milliseconds(pauseMs)) {
                last = Clock::now();
                click();
            }
            return false;
        },
        [&] { return "\nwindows:\n" + x.Windows() + run.Runner().TraceText(); });
}

TEST_P(DoubleClick, ACardWhoseProgramCannotRunIsAskedForOnce) {
    struct Case {
        const char* what;
        Broken broken;
    } cases[] = {
        {"a program that cannot be started", Broken::CannotStart},
        {"a program that ends at once", Broken::EndsAtOnce},
    };
    const auto& card = kMenuCards[0];  // Critter's
    const int cardX = card.x + kMenuCardWidth / 2, cardY = card.y + kMenuCardHeight / 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lumen::test::XServer x(kScreenWidth, kScreenHeight);
        ASSERT_EQ(x.Error(), "");
        if (GetParam().windowManager) {
            ASSERT_TRUE(x.StartWindowManager()) << x.Error();
        }
        // The card's archive, which the menu shows it from, beside a program that cannot run.
        lumen::test::TempFolder programs;
        lumen::test::CopyFromProgramFolder(programs, {"Critter1.res"});
        const std::string program = programs.File(card.key);
        programs.Write(card.key,
                       c.broken == Broken::CannotStart ? "not a program\n" : "#!/bin/sh\nexit 1\n");
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);
        const std::string commandLine = lumen::platform::HostToWindowsPath(program) + ".exe";
        SuiteRun run(SampleProgram("Lobby"), {commandLine});
        // Not looked at: the sanitizers may find leaks in the host's libraries behind SDL's x11
        // driver.
        run.Runner().SendStandardErrorTo(run.Home().File("stderr"));
        const int doorman = run.StartDoorman({{"LUMEN_BACKEND", "sdl"},
                                              {"SDL_VIDEODRIVER", "x11"},
                                              {"SDL_AUDIODRIVER", "dummy"},
                                              {"DISPLAY", x.Name()}});
        ASSERT_NE(doorman, 0);

        // A double click on the card, again after a pause while the card has not gone down:
        // the greeting takes the clicks that come while it speaks. The double click's first
        // press presses the card, and its second comes while the card is down: the card comes
        // back only once its sound has played and the doorman has answered. Nothing is clicked
        // after the card went down.
        ASSERT_TRUE(AgainUntil(
            "the card to be pressed", [&] { x.Clicks(cardX, cardY, 2, kClickGapMs); },
            // Critter Kit's card sound.
            [&] { return Count(run, "Lobby", "sound 1302 ") > 0; }, run, x, kPauseMs));
        ASSERT_TRUE(lumen::test::WaitFor(
            "the card to be asked for", [&] { return Count(run, "Lobby", "post 0x8100 ") > 0; },
            [&] { return run.Runner().TraceText(); }));
        // The menu is back: the card let go, or a new menu once the program has ended.
        if (c.broken == Broken::CannotStart) {
            ASSERT_TRUE(run.WaitForEvent(
                "doorman", "post 0x8104 0 0 " + lumen::backend::TraceQuoted(kRealLobbyTitle)));
        } else {
            ASSERT_TRUE(lumen::test::WaitFor(
                "the menu to come back", [&] { return Count(run, "Lobby", "start ") > 1; },
                [&] { return run.Runner().TraceText(); }));
        }
        // The child leaves from the menu: its exit button is clicked until the suite ends. The
        // clicks made before come to the menu before these, if it ever takes them.
        ASSERT_TRUE(AgainUntil(
            "the suite to end from the menu", [&] { x.Click(kExitX, kExitY); },
            [&] { return run.Runner().ProcessesLeft(doorman).empty(); }, run, x));
        EXPECT_EQ(Count(run, "Lobby", "post 0x8100 "), 1u) << run.Runner().TraceText();
        EXPECT_EQ(Count(run, "doorman", Spawned(commandLine + " /LM")),
                  c.broken == Broken::EndsAtOnce ? 1u : 0u)
            << run.Runner().TraceText();
        EXPECT_EQ(run.Runner().Wait(doorman), std::optional<int>(1));
    }
}

// A lobby that asks for its card twice at once, as a double click passed on before the doorman
// could close it: the second request comes from the lobby closed for the card, while the card's
// program runs or after it has ended and the menu came back. The card's program starts once, and
// the menu that comes back (which here leaves the suite) is started once.
class DoubleRequest : public HeadlessOrKiosk {};

TEST_P(DoubleRequest, TheCardIsStartedOnceAndTheMenuComesBackOnce) {
    struct Case {
        const char* what;
        bool endsAtOnce;
    } cases[] = {
        {"a program that ends at once, without a word", true},
        {"a program that plays, then ends", false},
    };
    const std::string lobby = StandIn("standin_lobby") + " twice";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lumen::test::TempFolder programs;
        programs.Write("card", "#!/bin/sh\nexit 1\n");
        std::filesystem::permissions(programs.File("card"), std::filesystem::perms::owner_all);
        const std::string card = c.endsAtOnce
                                     ? lumen::platform::HostToWindowsPath(programs.File("card"))
                                     : StandIn("standin_activity");
        SuiteRun run(lobby, {card});
        const int doorman = run.StartDoorman(Env());
        ASSERT_NE(doorman, 0);
        EXPECT_EQ(run.Runner().Wait(doorman), std::optional<int>(1)) << run.Runner().TraceText();
        EXPECT_TRUE(run.WaitUntilNoneLeft(doorman));
        EXPECT_EQ(Count(run, "doorman", Spawned(card + " /LM")), 1u) << run.Runner().TraceText();
        EXPECT_EQ(Count(run, "doorman", Spawned(lobby + " /LM /LP")), 1u)
            << run.Runner().TraceText();
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, DoubleRequest, ::testing::Values(kHeadless, kKiosk),
                         SettingName);

INSTANTIATE_TEST_SUITE_P(OnARealXServer, DoubleClick,
                         ::testing::Values(Desktop{"openbox", true},
                                           Desktop{"no window manager", false}),
                         [](const ::testing::TestParamInfo<Desktop>& info) {
                             return info.param.windowManager ? std::string("UnderOpenbox")
                                                             : std::string("WithoutWindowManager");
                         });

}  // namespace
}  // namespace doorman_test
