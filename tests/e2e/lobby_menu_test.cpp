// The lobby's menu as a real program on the headless backend, on the sample installation's
// archives with a module list naming all eight activities: the opening and the greeting, the
// cards on the board, the ways in without the opening, the grown-ups' dialog, the exit button,
// a card clicked without a doorman to start anything, and what the menu costs the processor while
// it waits for a card's goodbye and while it rests.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/png_writer.h"
#include "platform/win/windows_path.h"
#include "tests/support/process_usage.h"
#include "tests/support/program_runner.h"
#include "tests/support/run_checks.h"
#include "tests/support/scanning_preferences.h"
#include "tests/support/temp_home.h"
#include "tools/sample/lobby_cards.h"

namespace {

namespace fs = std::filesystem;
using lumen::test::ProgramFolder;
using lumen::test::ProgramRunner;
using lumen::test::TempFolder;
using lumen::test::TempHome;

using lumen::tools::sample::kMenuCards;

// The lobby with its archives and the activities' card archives in a folder of the test's own,
// so that the grown-ups' settings it saves beside itself stay the test's.
class Installation {
public:
    // With scanning, the grown-ups allow switch input: a step every 6 s, moving on by itself.
    explicit Installation(bool scanning = false) {
        if (scanning) m_folder.Write("Nursry.PRF", lumen::test::ScanningPreferences(40));
        // The SDL backend's module too: a program outside the build folder opens only the
        // modules beside it.
        std::vector<std::string> files = {"Lobby", "Lobby0.res", "Lobby1.res", "CRVNFNT1.FON",
                                          "liblumen_sdl.so"};
        for (const auto& card : kMenuCards)
            files.push_back(std::string(card.key) + "1.res");
        for (const std::string& name : files)
            fs::copy_file(ProgramFolder() + "/" + name, m_folder.File(name));
    }
    std::string Program(const std::string& name) const { return m_folder.File(name); }

private:
    TempFolder m_folder;
};

// The installation's module list, as an installer writes it.
void WriteModuleList(const TempHome& home, const Installation& installation) {
    auto escaped = [](std::string text) {
        std::string out;
        for (char c : text)
            out += c == '\\' ? std::string("\\\\") : std::string(1, c);
        return out;
    };
    std::string registry =
        "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Corvane\\Pippin and Tasker "
        "Nursery\\Modules]\n";
    int i = 0;
    for (const auto& card : kMenuCards)
        registry +=
            "\"Module" + std::to_string(i++) + "\"=\"" +
            escaped(lumen::platform::HostToWindowsPath(installation.Program(card.key)) + ".exe") +
            "\"\n";
    registry += "\"NumModules\"=dword:00000008\n";
    home.Write("registry.reg", registry);
}

struct LobbyRun {
    std::vector<std::string> events;
    std::optional<int> exit;
};

LobbyRun RunLobby(const TempHome& home, const std::string& script,
                  const std::vector<std::string>& arguments = {}, bool scanning = false,
                  const std::map<std::string, std::string>& environment = {}) {
    const Installation installation(scanning);
    WriteModuleList(home, installation);
    home.Write("script", script);
    ProgramRunner runner(home.Path());
    std::map<std::string, std::string> env = environment;
    env["LUMEN_SCRIPT"] = home.File("script");
    const int id = runner.Start(installation.Program("Lobby"), arguments, env);
    LobbyRun run;
    run.exit = runner.Wait(id);
    run.events = runner.EventsOf("Lobby");
    return run;
}

uint32_t PixelAt(const lumen::backend::PngImage& shot, int x, int y) {
    const int stride = shot.indexed ? 1 : 3;
    const size_t i = (size_t(y) * size_t(shot.width) + size_t(x)) * size_t(stride);
    return shot.indexed
               ? uint32_t(shot.pixels[i])
               : uint32_t(shot.pixels[i] << 16 | shot.pixels[i + 1] << 8 | shot.pixels[i + 2]);
}

lumen::backend::PngImage Screenshot(const std::string& path) {
    lumen::backend::PngImage shot;
    std::string error;
    EXPECT_TRUE(lumen::backend::ReadPng(path, &shot, &error)) << error;
    return shot;
}

const std::string kClickCritter = "click 336 178\n";

// Each card covers its part of the board, whose paper shows between the rows. The 640 x 480 menu
// is shown centred in the shot, enlarged by `scale`; points are taken at the menu's own pixels.
void ExpectEveryCard(const lumen::backend::PngImage& shot, double scale = 1.0) {
    const double dx = (shot.width - 640 * scale) / 2, dy = (shot.height - 480 * scale) / 2;
    auto at = [&](int x, int y) {
        return PixelAt(shot, int(dx + (x + 0.5) * scale), int(dy + (y + 0.5) * scale));
    };
    const uint32_t paper = at(300, 238);
    for (const auto& card : kMenuCards) {
        int bare = 0;
        for (int y = card.y + 4; y < card.y + 92; ++y)
            for (int x = card.x + 4; x < card.x + 72; ++x)
                bare += at(x, y) == paper;
        EXPECT_LT(bare, 68 * 88 / 10) << "the card at " << card.x << ", " << card.y;
    }
}
const std::string kClickExit = "click 54 445\n";

const std::vector<int> kOpening = {1010, 1015, 1020, 1030, 1040};
const std::vector<int> kGreeting = {1989, 1050, 1060};

std::vector<int> Joined(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(LobbyMenu, TheFirstStartPlaysTheOpeningThenGreetsWithEveryActivityOnTheBoard) {
    TempHome home;
    const LobbyRun run =
        RunLobby(home, "wait 30000\nscreenshot " + home.File("menu.png") + "\nquit\n");
    EXPECT_EQ(run.exit, std::optional<int>(0));
    EXPECT_EQ(lumen::test::SoundIds(run.events), Joined(kOpening, kGreeting));

    const lumen::backend::PngImage shot = Screenshot(home.File("menu.png"));
    ASSERT_EQ(shot.width, 640);
    ExpectEveryCard(shot);
}

// The same menu in an SDL window (SDL's offscreen driver), its presented frame read back, on a
// desktop the lobby started alone leaves as it is: the menu's 640 x 480 in the middle of it.
TEST(LobbyMenu, OnTheSdlBackendTheMenuShowsEveryCard) {
    TempHome home;
    const LobbyRun run = RunLobby(
        home, "wait 9000\nscreenshot " + home.File("menu.png") + "\nquit\n", {"/LP"}, false,
        {{"LUMEN_BACKEND", "sdl"}, {"SDL_VIDEODRIVER", "offscreen"}, {"SDL_AUDIODRIVER", "dummy"}});
    EXPECT_EQ(run.exit, std::optional<int>(0));
    const lumen::backend::PngImage shot = Screenshot(home.File("menu.png"));
    ASSERT_GE(shot.width, 640);
    ASSERT_GE(shot.height, 480);
    // The switched display fills the window as far as its proportions allow.
    ExpectEveryCard(shot, std::min(shot.width / 640.0, shot.height / 480.0));
}

TEST(LobbyMenu, WithoutTheOpeningTheGreetingStillPlays) {
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        std::string script;
        std::vector<int> sounds;
    } cases[] = {
        {"started with /LP", {"/LP"}, "wait 12000\nquit\n", kGreeting},
        {"a click during the first cue skips the rest of the opening",
         {},
         "wait 1200\nclick 320 240\nwait 12000\nquit\n",
         Joined({1010}, kGreeting)},
        {"the grown-ups' dialog left with stay enters the menu again, without the opening",
         {"/LP"},
         "wait 9000\nkey G +ctrl +shift\nwait 500\nanswer ok\nwait 12000\nquit\n",
         Joined(kGreeting, kGreeting)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempHome home;
        const LobbyRun run = RunLobby(home, c.script, c.arguments);
        EXPECT_EQ(run.exit, std::optional<int>(0));
        EXPECT_EQ(lumen::test::SoundIds(run.events), c.sounds)
            << ::testing::PrintToString(run.events);
    }
}

TEST(LobbyMenu, TheExitButtonsFormFollowsThePlaypenShellAndTheGrownUpsChoice) {
    // A point on the button's face, left of its door or house.
    auto face = [](const std::string& shot) { return PixelAt(Screenshot(shot), 30, 430); };
    TempHome home;
    RunLobby(home,
             "wait 9000\nscreenshot " + home.File("plain.png") +
                 "\nkey G +ctrl +shift\nwait 500\nset 218 1\nanswer ok\nwait 9000\nscreenshot " +
                 home.File("none.png") + "\nquit\n",
             {"/LP"});
    const uint32_t plain = face(home.File("plain.png")), meadow = face(home.File("none.png"));
    EXPECT_NE(plain, meadow) << "not allowed to leave: no button after the dialog";

    TempHome playpenHome;
    TempFolder drive;  // the shell's state file, fresh, at a drive's root
    std::ofstream(drive.File("PLAYPEN.SWP")) << "shell";
    playpenHome.Write("drives", "E: " + drive.Path() + " fixed\n");
    RunLobby(playpenHome, "wait 9000\nscreenshot " + playpenHome.File("playpen.png") + "\nquit\n",
             {"/LP"});
    const uint32_t playpen = face(playpenHome.File("playpen.png"));
    EXPECT_NE(playpen, meadow);
    EXPECT_NE(playpen, plain) << "the Playpen shell's own pictures";
}

TEST(LobbyMenu, ACardClickedWithoutADoormanPlaysItsSoundsAndComesBack) {
    TempHome home;
    const LobbyRun run =
        RunLobby(home,
                 "wait 9000\n" + kClickCritter + "wait 8000\nscreenshot " + home.File("after.png") +
                     "\n" + kClickCritter + "wait 8000\n" + kClickExit + "wait 3000\n",
                 {"/LP"});
    EXPECT_EQ(run.exit, std::optional<int>(0)) << "the exit button ended the lobby";
    EXPECT_EQ(lumen::test::SoundIds(run.events), Joined(kGreeting, {1302, 1303, 1302, 1303}))
        << "both clicks played the card's sounds: the first left the lobby taking clicks";
}

// Started by a doorman that can no longer be reached (it has ended): the start request the card
// posts cannot be delivered, and the card comes back as after a start that failed, so the
// second click is heard again. (The doorman would have switched the display to the menu's size.)
TEST(LobbyMenu, ACardWhoseStartRequestCannotBeDeliveredComesBack) {
    TempHome home;
    ProgramRunner doorman(home.Path());
    const int id = doorman.Start(ProgramFolder() + "/fake_doorman", {"deaf"});
    ASSERT_TRUE(doorman.WaitForEvent("fake_doorman", "ready"));
    const LobbyRun run = RunLobby(home,
                                  "wait 9000\n" + kClickCritter + "wait 8000\n" + kClickCritter +
                                      "wait 8000\n" + kClickExit + "wait 3000\n",
                                  {"/LM", "/LP"}, false, {{"LUMEN_SCREEN", "640x480x8"}});
    EXPECT_EQ(run.exit, std::optional<int>(0)) << "the exit button ended the lobby";
    EXPECT_EQ(lumen::test::SoundIds(run.events), Joined(kGreeting, {1302, 1303, 1302, 1303}))
        << "both clicks played the card's sounds: the first left the lobby taking clicks";
    doorman.Kill(id);
}

TEST(LobbyMenu, SwitchScanningWalksTheCardsThenTheTalkersThenTheExitButton) {
    // The greeting first; then the chord turns scanning off and on again, and the walk starts at
    // the first card (target 0), waits 3 s and takes a step every 6 s. The switch is pressed 3 s
    // after the target was reached.
    struct Case {
        const char* what;
        int target;
        std::vector<int> sounds;  // after the greeting
        bool ends;                // by itself: the script does not quit it
    } cases[] = {
        {"the third card: Pal Tiles' sounds", 2, {1322, 1323}, false},
        {"the last card, row by row: Count Mill's", 7, {1372, 1373}, false},
        {"after the cards Pippin's talker", 8, {1060}, false},
        {"then Tasker's", 9, {1050}, false},
        {"last the exit button, which ends the lobby", 10, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempHome home;
        const std::string script =
            "wait 10000\nkey S +ctrl +shift\nwait 500\nkey S +ctrl +shift\n"
            "wait " +
            std::to_string(6000 + 6000 * c.target) + "\nkey SPACE\nwait 8000\n" +
            (c.ends ? "" : "quit\n");
        const LobbyRun run = RunLobby(home, script, {"/LP"}, true);
        EXPECT_EQ(run.exit, std::optional<int>(0));
        EXPECT_EQ(lumen::test::SoundIds(run.events), Joined(kGreeting, c.sounds))
            << ::testing::PrintToString(run.events);
    }
}

// The backends on which the menu's cost is measured, on the real clock: headless, and SDL's
// offscreen video with its dummy sound driver (whose audio thread runs as a sound card's does).
struct MeasuredBackend {
    const char* name;
    std::map<std::string, std::string> environment;
};
const MeasuredBackend kMeasuredBackends[] = {
    {"headless", {{"LUMEN_CLOCK", "real"}}},
    {"sdl",
     {{"LUMEN_BACKEND", "sdl"}, {"SDL_VIDEODRIVER", "offscreen"}, {"SDL_AUDIODRIVER", "dummy"}}},
};

// The lobby with /LP, its installation and script, started on the backend; with a doorman, a
// stand-in that notes the start requests, started first, and the lobby started as by it (/LM).
struct MeasuredLobby {
    MeasuredLobby(const MeasuredBackend& backend, const std::string& script,
                  bool withDoorman = false)
        : runner(home.Path()) {
        WriteModuleList(home, installation);
        home.Write("script", script);
        std::map<std::string, std::string> environment = backend.environment;
        environment["LUMEN_SCRIPT"] = home.File("script");
        std::vector<std::string> arguments = {"/LP"};
        if (withDoorman) {
            doorman = runner.Start(ProgramFolder() + "/fake_doorman", {});
            EXPECT_TRUE(runner.WaitForEvent("fake_doorman", "ready"));
            arguments.insert(arguments.begin(), "/LM");
            // The display as the doorman switches it: the menu fills the screen.
            environment["LUMEN_SCREEN"] = "640x480x8";
        }
        id = runner.Start(installation.Program("Lobby"), arguments, environment);
    }
    ~MeasuredLobby() {
        if (doorman) runner.Kill(doorman);
    }
    lumen::test::ProcessUsage Usage() const {
        return lumen::test::UsageOf(runner.ProcessId(id)).value_or(lumen::test::ProcessUsage{});
    }

    TempHome home;
    const Installation installation;
    ProgramRunner runner;
    int id = 0;
    int doorman = 0;
};

// A card clicked makes the menu wait for the card's goodbye (about 5.6 s of sound) one engine tick
// at a time; between its ticks it sleeps until the next tick or sound event, so the wait leaves
// the processor to others. The wait ends when the goodbye has been heard: the card then asks its
// doorman to start the activity. The share of a core is measured in the program's processor time
// from the click's first sound to that request, on the program's clock. The click comes once the
// greeting is over (the greeting takes the clicks that come while it speaks).
TEST(LobbyMenu, WaitingForACardsGoodbyeLeavesTheProcessorToOthers) {
    for (const MeasuredBackend& backend : kMeasuredBackends) {
        SCOPED_TRACE(backend.name);
        MeasuredLobby lobby(backend, "wait 9000\n" + kClickCritter, true);
        lumen::test::UsageMark clicked, goodbyeHeard;
        // The click's first sound (Critter Kit's 1302), and the start request after its last.
        ASSERT_TRUE(lobby.runner.WaitForUsageAt(lobby.id, "Lobby", "sound 1302 ", 1, &clicked));
        ASSERT_TRUE(
            lobby.runner.WaitForUsageAt(lobby.id, "Lobby", "post 0x8100 ", 1, &goodbyeHeard));
        EXPECT_EQ(lumen::test::SoundIds(lobby.runner.EventsOf("Lobby")),
                  Joined(kGreeting, {1302, 1303}));
        const double share = lumen::test::CoreShare(clicked, goodbyeHeard);
        std::printf("[ measured ] %s: %.1f %% of a core over the %.1f s of a card's goodbye\n",
                    backend.name, share * 100, double(goodbyeHeard.ms - clicked.ms) / 1000);
        EXPECT_LE(share, 0.15);
        // Closed as the system closes a program, while it waits for its doorman.
        ASSERT_TRUE(lobby.runner.Signal(lobby.id, SIGTERM));
        EXPECT_EQ(lobby.runner.Wait(lobby.id), std::optional<int>(0));
    }
}

// The menu at rest after its greeting: nothing moves and nothing plays, so nothing wakes the
// program (its engine timer sleeps through the ticks, the sound device rests) and it costs next
// to nothing. Counted between screenshots: one, another 3 s later and a third 20 s after that;
// each stretch ends with a screenshot's work, so the rest's part is the difference of the two
// stretches over the 17 s between their lengths. The wakes are what is checked: a program that
// is not woken uses no processor, and they do not depend on the machine's speed or load (the
// processor time, which a screenshot's varying work blurs at this scale, is shown).
TEST(LobbyMenu, AtRestTheMenuSleeps) {
    for (const MeasuredBackend& backend : kMeasuredBackends) {
        SCOPED_TRACE(backend.name);
        TempFolder shots;
        MeasuredLobby lobby(backend, "wait 10000\nscreenshot " + shots.File("a.png") +
                                         "\nwait 3000\nscreenshot " + shots.File("b.png") +
                                         "\nwait 20000\nscreenshot " + shots.File("c.png") +
                                         "\nquit\n");
        // The screenshot written whole, and what the program had used then.
        auto shot = [&](const std::string& file) {
            lumen::test::UsageMark mark;
            EXPECT_TRUE(lumen::test::WaitFor(file, [&] {
                lumen::backend::PngImage image;
                std::string error;
                if (!lumen::backend::ReadPng(shots.File(file), &image, &error)) return false;
                mark.usage = lobby.Usage();
                mark.ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::steady_clock::now().time_since_epoch())
                              .count();
                return true;
            }));
            return mark;
        };
        const lumen::test::UsageMark a = shot("a.png"), b = shot("b.png"), c = shot("c.png");
        // From b to c less from a to b: 17 s at rest, without a screenshot's work.
        auto less = [](const lumen::test::UsageMark& from, const lumen::test::UsageMark& to) {
            return std::make_pair(to.usage.cpuSeconds - from.usage.cpuSeconds,
                                  to.usage.wakes - from.usage.wakes);
        };
        const auto [cpuAB, wakesAB] = less(a, b);
        const auto [cpuBC, wakesBC] = less(b, c);
        const double rest = double((c.ms - b.ms) - (b.ms - a.ms)) / 1000;
        const double perMille = (cpuBC - cpuAB) / rest * 1000;
        const double wakesPerSecond = double(wakesBC - wakesAB) / rest;
        std::printf("[ measured ] %s at rest: %.1f per mille of a core, %.1f wakes a second\n",
                    backend.name, perMille, wakesPerSecond);
        EXPECT_LE(wakesPerSecond, 2.0);
        EXPECT_EQ(lobby.runner.Wait(lobby.id), std::optional<int>(0));
    }
}

}  // namespace
