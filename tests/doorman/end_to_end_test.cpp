// The doorman as a real program with real programs around it, all on the headless backend and
// checked on the trace: stand-ins for the lobby and an activity that speak the doorman's
// protocol, and the real Critter Kit between two starts of the lobby's stand-in.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>

#include "activities/Tally/tally_places.h"
#include "platform/backend/png_writer.h"
#include "platform/backend/sdl/sdl_geometry.h"
#include "tools/sample/lobby_cards.h"

#include "tests/doorman/doorman_fixture.h"
#include "tests/doorman/standins/standin_program.h"
#include "tests/doorman/suite_run.h"
#include "tests/support/run_checks.h"

namespace doorman_test {
namespace {

int ExitsOf(const SuiteRun& run, const std::string& program) {
    std::vector<std::string> events = run.EventsOf(program);
    return static_cast<int>(std::count_if(events.begin(), events.end(), [](const std::string& e) {
        return e.rfind("exit ", 0) == 0;
    }));
}

const std::string kLobbyTitle = standin::kLobbyTitle;
const std::string kCloseLobby = "post 0x10 0 0 " + lumen::backend::TraceQuoted(kLobbyTitle);

TEST(DoormanEndToEnd, HandsTheSuiteFromTheLobbyToAnActivityAndBack) {
    const std::string lobby = StandIn("standin_lobby");
    const std::string activity = StandIn("standin_activity");
    const std::string start = DoormanStart();
    const std::string lobbyFront = Fronted(kLobbyTitle);
    const std::string activityFront = Fronted(standin::kActivityTitle);
    struct Case {
        const char* what;
        std::string menu;  // the lobby asks for module 1 when its command line says "1"
        std::vector<std::string> doormanEvents;
        int lobbyRuns;
    } cases[] = {
        {"the activity ends: back to the lobby, which the child leaves",
         lobby,
         {start, "display 640x480", Spawned(lobby + " /LM"), "display 640x480", lobbyFront,
          Spawned(activity + " /LM"), kCloseLobby, "display 640x480", activityFront,
          Spawned(lobby + " /LM /LP"), "display 640x480", lobbyFront, "display restore", "exit 1"},
         2},
        {"the child leaves the suite from the activity",
         lobby + " 1",
         {start, "display 640x480", Spawned(lobby + " 1 /LM"), "display 640x480", lobbyFront,
          Spawned(activity + " leave /LM"), kCloseLobby, "display 640x480", activityFront,
          "display restore", "exit 1"},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SuiteRun run(c.menu, {activity, activity + " leave"});
        int doorman = run.StartDoorman();
        ASSERT_NE(doorman, 0);
        EXPECT_EQ(run.Runner().Wait(doorman), std::optional<int>(1));
        // Every program of the suite ends by itself.
        EXPECT_TRUE(run.WaitUntilNoneLeft(doorman));

        EXPECT_EQ(Settled(run.EventsOf("doorman")), c.doormanEvents);
        std::vector<std::string> lobbyEnds;
        for (const std::string& event : run.EventsOf("standin_lobby"))
            if (event == "closed" || event.rfind("exit", 0) == 0) lobbyEnds.push_back(event);
        std::vector<std::string> expectedLobbyEnds = {"closed", "exit 0"};
        if (c.lobbyRuns == 2) expectedLobbyEnds.push_back("exit 0");
        EXPECT_EQ(lobbyEnds, expectedLobbyEnds);
        EXPECT_EQ(ExitsOf(run, "standin_activity"), 1);
        std::vector<std::string> activityEvents = run.EventsOf("standin_activity");
        EXPECT_FALSE(activityEvents.empty() || activityEvents.back() != "exit 0");
    }
}

std::vector<int> SoundsOf(const std::vector<std::string>& events) {
    std::vector<int> ids;
    for (const std::string& e : events)
        if (e.rfind("sound ", 0) == 0) ids.push_back(std::stoi(e.substr(6)));
    return ids;
}

bool Holds(const std::vector<int>& ids, int id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The orders of a suite's run from the real lobby to an activity (its module key and command
// line) and back that the system fixes: each program's own lines, and what a program's start or
// post makes another do. A started program may write its start before its starter writes the
// spawn, and the activity's own exit and the new lobby's start may come in either order.
void ExpectTheFixedOrdersToAnActivityAndBack(const SuiteRun& run, const std::string& lobby,
                                             const std::string& key, const std::string& program) {
    const std::string toDoorman = " " + lumen::backend::TraceQuoted("Pippin and Tasker Nursery");
    // The lobby asks for the activity by its place in the module list.
    const std::vector<std::string> modules = SampleModules();
    const auto module = std::find(modules.begin(), modules.end(), program) - modules.begin();
    using Line = std::pair<std::string, std::string>;
    const Line lobbyStarts{"Lobby", "start " + lumen::backend::TraceQuoted(lobby + " /LM")};
    const Line lobbyLeaves{"Lobby", "post 0x8103 0 0" + toDoorman};
    const Line activityLeaves{key, "post 0x8103 1 0" + toDoorman};
    const Line lobbyAgain{"doorman", Spawned(lobby + " /LM /LP")};
    const Line doormanEnds{"doorman", "exit 1"};
    // The first lobby asks for the activity and is closed for it.
    EXPECT_TRUE(run.InOrder({
        lobbyStarts,
        {"Lobby", "post 0x8100 " + std::to_string(module) + " 0" + toDoorman},
        {"doorman", Spawned(program + " /LM")},
        {"doorman", "post 0x10 0 0 " + lumen::backend::TraceQuoted(kRealLobbyTitle)},
        lobbyLeaves,
        {"Lobby", "exit 0"},
    }));
    EXPECT_TRUE(run.InOrder({
        lobbyStarts,
        {key, "start " + lumen::backend::TraceQuoted(program + " /LM")},
        activityLeaves,
        {"Lobby", "start " + lumen::backend::TraceQuoted(lobby + " /LM /LP")},
        lobbyLeaves,
        {"doorman", "display restore"},
        doormanEnds,
    }));
    EXPECT_TRUE(run.InOrder({activityLeaves, lobbyAgain, doormanEnds}));
    EXPECT_TRUE(run.InOrder({activityLeaves, {key, "exit 0"}}));
}

std::map<std::string, std::string> WithCritterScript(std::map<std::string, std::string> environment,
                                                     const std::string& script) {
    environment["LUMEN_SCRIPT_Critter"] = script;
    return environment;
}

// readBack: the screenshot is the frame the window presented (in the window's own pixels), not
// the 8-bit screen.
void RunTheRealLobbyAndCritterKit(const std::string& backend,
                                  const std::map<std::string, std::string>& environment,
                                  bool readBack) {
    const std::string lobby = SampleProgram("Lobby");
    const std::string critter = SampleProgram("Critter");
    const std::string critterTitle = "Pippin and Tasker Nursery Critter Kit";
    const std::string toDoorman = " " + lumen::backend::TraceQuoted("Pippin and Tasker Nursery");
    SuiteRun run(lobby, SampleModules());
    // The child presses Ctrl+X again and again until Critter Kit ends; back in the menu, the exit.
    std::string critterScript = "wait 2000\n";
    for (int press = 0; press < lumen::test::WaitLimitMs() / kAgainMs; ++press)
        critterScript += "key X +ctrl\nwait " + std::to_string(kAgainMs) + "\n";
    run.Home().Write("critter.script", critterScript);
    const std::string menuShot = run.Home().File("menu.png");
    const int doorman =
        StartSuiteAtActivity(run, "Critter", LobbyExitLater(), menuShot,
                             WithCritterScript(environment, run.Home().File("critter.script")));
    ASSERT_NE(doorman, 0);
    EXPECT_EQ(run.Runner().Wait(doorman), std::optional<int>(1));
    EXPECT_TRUE(run.WaitUntilNoneLeft(doorman));

    const std::vector<std::vector<std::string>> lobbyRuns = Runs(run.EventsOf("Lobby"));
    ASSERT_EQ(lobbyRuns.size(), 2u) << run.Runner().TraceText();
    EXPECT_EQ(Settled(run.EventsOf("doorman")), ToActivityAndBack(lobby, critter, critterTitle));

    // The first run: the opening began (the clicks cut it short), then the greeting, and the
    // card's two sounds before the start request; the second: no opening, the greeting again.
    const std::vector<int> first = SoundsOf(lobbyRuns[0]), second = SoundsOf(lobbyRuns[1]);
    EXPECT_TRUE(Holds(first, 1010) && Holds(first, 1989) && Holds(first, 1302))
        << ::testing::PrintToString(first);
    EXPECT_FALSE(Holds(second, 1010)) << ::testing::PrintToString(second);
    EXPECT_TRUE(Holds(second, 1989)) << ::testing::PrintToString(second);
    ExpectTheFixedOrdersToAnActivityAndBack(run, lobby, "Critter", critter);
    // How long the child waits for the menu after leaving Critter Kit: from its end notice to
    // the lobby's entry into its scene, whose first frame follows at once.
    long long ended = 0, entered = 0;
    for (const lumen::test::TraceLine& line : run.Runner().Trace()) {
        if (line.program == "Critter" && line.event == "post 0x8103 1 0" + toDoorman)
            ended = line.ms;
        if (ended && !entered && line.program == "Lobby" && line.event == "scene 1")
            entered = line.ms;
    }
    std::printf("%s: from Critter Kit's end notice to the lobby's scene: %lld ms\n",
                backend.c_str(), entered - ended);
    // Started by the doorman, neither program switched the display itself.
    for (const char* program : {"Lobby", "Critter"})
        for (const std::string& event : run.EventsOf(program))
            EXPECT_NE(event.rfind("display", 0), 0u) << program << ": " << event;

    // The menu before the card was clicked: the eight cards on the board, whose paper shows
    // only between them.
    lumen::backend::PngImage shot;
    std::string error;
    ASSERT_TRUE(lumen::backend::ReadPng(menuShot, &shot, &error)) << error;
    // The menu's 640 x 480 where the window shows it (all of a headless screenshot).
    const lumen::backend::PixelRect menu =
        lumen::backend::PictureRect({shot.width, shot.height}, {640, 480});
    ASSERT_GE(menu.width, 640);
    EXPECT_EQ(shot.indexed, !readBack);
    const auto pixel = [&shot, &menu](int x, int y) {
        x = menu.x + x * menu.width / 640;
        y = menu.y + y * menu.height / 480;
        const int stride = shot.indexed ? 1 : 3;
        const size_t i = (size_t(y) * size_t(shot.width) + size_t(x)) * size_t(stride);
        return shot.indexed
                   ? uint32_t(shot.pixels[i])
                   : uint32_t(shot.pixels[i] << 16 | shot.pixels[i + 1] << 8 | shot.pixels[i + 2]);
    };
    const uint32_t paper = pixel(300, 238);
    for (const auto& card : lumen::tools::sample::kMenuCards) {
        const int left = card.x, top = card.y;
        int bare = 0;
        for (int y = top + 4; y < top + 92; ++y)
            for (int x = left + 4; x < left + 72; ++x)
                bare += pixel(x, y) == paper;
        EXPECT_LT(bare, 68 * 88 / 10) << "card " << card.key;
    }
}

// The sample installation's suite with the real lobby: the menu opens and greets, a click on
// Critter Kit's card starts it and closes the lobby, its Ctrl+X brings the lobby back without the
// opening, and the exit button ends the suite. Its Exit reports Critter Kit's end twice, (1, 0)
// and then (1, 1) from its shutdown. On the SDL backend (its offscreen video and dummy sound
// drivers) the menu's screenshot is the frame the window presented, the screen scaled into it.
TEST(DoormanEndToEnd, RunsTheRealLobbyAndCritterKit) {
    struct Case {
        const char* what;
        std::map<std::string, std::string> environment;
        bool readBack;
    } cases[] = {
        {"headless", {}, false},
        {"sdl",
         {{"LUMEN_BACKEND", "sdl"}, {"SDL_VIDEODRIVER", "offscreen"}, {"SDL_AUDIODRIVER", "dummy"}},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunTheRealLobbyAndCritterKit(c.what, c.environment, c.readBack);
    }
}

// A card whose program is not there: the doorman cannot start it and tells the lobby, which takes
// the card back, so the next click on it is heard again.
TEST(DoormanEndToEnd, TheLobbyTakesBackACardWhoseProgramDoesNotStart) {
    lumen::test::TempFolder missing;  // the card's archive, without its program
    std::filesystem::copy_file(lumen::test::ProgramFolder() + "/Critter1.res",
                               missing.File("Ghost1.res"));
    std::vector<std::string> modules = SampleModules();
    modules[0] = lumen::platform::HostToWindowsPath(missing.File("Ghost")) + ".exe";
    SuiteRun run(SampleProgram("Lobby"), modules);
    const int doorman = StartSuiteAtActivity(run, "Critter", "");
    ASSERT_NE(doorman, 0);
    const std::string toLobby = " " + lumen::backend::TraceQuoted(kRealLobbyTitle);
    EXPECT_TRUE(run.WaitForEvent("doorman", "post 0x8104 0 0" + toLobby));
    // The card's sounds once more after the doorman's answer.
    EXPECT_TRUE(lumen::test::WaitFor(
        "the card to be heard again",
        [&] {
            bool answered = false;
            for (const std::string& e : run.EventsOf("Lobby")) {
                if (e.rfind("sound 1302 ", 0) == 0 && answered) return true;
                if (e ==
                    "post 0x8100 0 0 " + lumen::backend::TraceQuoted("Pippin and Tasker Nursery"))
                    answered = true;
            }
            return false;
        },
        [&] { return run.Runner().TraceText(); }));
    EXPECT_EQ(run.EventsOf("Critter").size(), 0u);
}

// A sound the child must hear: one id, or any of a range when the activity picks among them.
struct Heard {
    int first, last;
    Heard(int id) : first(id), last(id) {}  // NOLINT: a single id reads best in the table
    Heard(int from, int to) : first(from), last(to) {}
};

// Where the screen must change, and by how many pixels at least.
struct Change {
    int left, top, right, bottom, atLeast;
};

// One activity played from the lobby: after its intro (introMs of its own time) the child does the
// activity's main thing, which must sound as heard, in this order, and change the screen as said;
// then the child presses the leave button of the activity's first scene.
struct FromLobby {
    const char* key;
    const char* title;  // its window's
    int introMs;
    std::string act;  // script steps, ending with a wait long enough for the sounds and the picture
    std::vector<Heard> heard;
    Change changed;
    int leaveX, leaveY;
};

void PrintTo(const FromLobby& activity, std::ostream* out) {
    *out << activity.key;
}

// Whether the sounds hold the heard ones in this order; others may come between.
bool HeardInOrder(const std::vector<int>& sounds, const std::vector<Heard>& heard) {
    auto at = sounds.begin();
    for (const Heard& h : heard) {
        at = std::find_if(at, sounds.end(), [&h](int id) { return id >= h.first && id <= h.last; });
        if (at == sounds.end()) return false;
        ++at;
    }
    return true;
}

std::string Click(int x, int y) {
    return "click " + std::to_string(x) + " " + std::to_string(y) + "\n";
}

std::string TallyKey(int i) {
    const TallyKeyPlaces& p = kTallyKeyPlaces[i];
    return Click(p.label.x + 70 + 26, p.label.y + 40 + 20);  // the scene lies at (70, 40)
}

class ActivityFromLobby : public ::testing::TestWithParam<FromLobby> {};

// The suite of the sample installation: the lobby's card starts the activity and the lobby
// closes, the child plays, the activity's leave button brings the lobby back without its opening
// and with its greeting, and the lobby's exit button ends the suite with no program left.
TEST_P(ActivityFromLobby, PlaysAndLeavesBackToTheLobby) {
    const FromLobby& activity = GetParam();
    const std::string lobby = SampleProgram("Lobby");
    const std::string program = SampleProgram(activity.key);
    SuiteRun run(lobby, SampleModules());
    const std::string before = run.Home().File("before.png"), after = run.Home().File("after.png");
    // The leave button is pressed again and again until it is heard.
    std::string script = "wait " + std::to_string(activity.introMs) + "\nscreenshot " + before +
                         "\n" + activity.act + "screenshot " + after + "\n";
    for (int click = 0; click < lumen::test::WaitLimitMs() / kAgainMs; ++click)
        script +=
            Click(activity.leaveX, activity.leaveY) + "wait " + std::to_string(kAgainMs) + "\n";
    run.Home().Write("activity.script", script);
    const std::string scriptVariable = std::string("LUMEN_SCRIPT_") + activity.key;
    const int doorman =
        StartSuiteAtActivity(run, activity.key, LobbyExitLater(), "",
                             {{scriptVariable, run.Home().File("activity.script")}});
    ASSERT_NE(doorman, 0);
    ASSERT_TRUE(run.WaitForEvent(activity.key, "exit 0"));
    EXPECT_EQ(run.Runner().Wait(doorman), std::optional<int>(1));
    EXPECT_TRUE(run.WaitUntilNoneLeft(doorman));

    EXPECT_EQ(Settled(run.EventsOf("doorman")), ToActivityAndBack(lobby, program, activity.title));
    ExpectTheFixedOrdersToAnActivityAndBack(run, lobby, activity.key, program);

    const std::vector<std::vector<std::string>> lobbyRuns = Runs(run.EventsOf("Lobby"));
    ASSERT_EQ(lobbyRuns.size(), 2u) << run.Runner().TraceText();
    EXPECT_EQ(lobbyRuns[0].back(), "exit 0") << "the lobby closed for the activity";
    const std::vector<int> again = SoundsOf(lobbyRuns[1]);
    EXPECT_FALSE(Holds(again, 1010)) << "no opening: " << ::testing::PrintToString(again);
    EXPECT_TRUE(Holds(again, 1989)) << "the greeting: " << ::testing::PrintToString(again);

    const std::vector<int> sounds = SoundsOf(run.EventsOf(activity.key));
    EXPECT_TRUE(HeardInOrder(sounds, activity.heard)) << ::testing::PrintToString(sounds);

    lumen::backend::PngImage shotBefore, shotAfter;
    ASSERT_TRUE(lumen::test::ReadScreenshots(
        run.Home().Path(), {{"before.png", &shotBefore}, {"after.png", &shotAfter}}));
    const Change& c = activity.changed;
    EXPECT_GE(lumen::test::ChangedPixels(shotBefore, shotAfter, c.left, c.top, c.right, c.bottom),
              c.atLeast);
}

INSTANTIATE_TEST_SUITE_P(
    TheSampleInstallation, ActivityFromLobby,
    ::testing::Values(
        // After the first page's sentence, the mouse, its first choice: its name, then the
        // sentence with it.
        FromLobby{"Tales",
                  "Pippin and Tasker Nursery Tale Weaver",
                  8000,
                  "click 310 200\nwait 8000\n",
                  {2400, 2050, 2420},
                  {40, 320, 640, 420, 300},
                  33,
                  457},
        // After the first card's greeting, the card of the second kind, then its fifth design:
        // each greeting read word by word.
        FromLobby{"PalTile",
                  "Pippin and Tasker Nursery Pal Tiles",
                  9000,
                  "click 100 28\nwait 9000\nclick 52 164\nwait 9000\n",
                  {4022, 4030, 4038, 4039, 4031, 4032, 4030, 4036, 4037, 4031, 4032},
                  {205, 205, 637, 286, 300},
                  33,
                  457},
        // The circle dragged from the palette onto its silhouette: it snaps.
        FromLobby{"Nibble",
                  "Pippin and Tasker Nursery Nibble Nook",
                  9000,
                  "down 98 108\nwait 50\nmove 200 160\nwait 50\nmove 350 250\nwait 50\n"
                  "move 427 291\nwait 50\nup 427 291\nwait 1500\n",
                  {8810},
                  {405, 269, 449, 313, 1000},
                  33,
                  457},
        // The letter a's key: the key, its name, then its words, an apple drawn.
        FromLobby{"Glyph",
                  "Pippin and Tasker Nursery Glyph Mill",
                  5000,
                  "click 123 261\nwait 15000\n",
                  {5010, 5050, 5051, 5052, 5053},
                  {314, 6, 434, 126, 2000},
                  30,
                  456},
        // After the rhyme's line with its blank, the first picture: its word said, the line read
        // with it, the word's show.
        FromLobby{"Chime",
                  "Pippin and Tasker Nursery Chime Verse",
                  10000,
                  "click 130 80\nwait 7000\n",
                  {{3200, 3800}, {3040, 3067}, {3240, 3867}, {3070, 3097}},
                  {120, 310, 610, 400, 150},
                  49,
                  428},
        // Tween chosen (a greeting), then the middle cubby's item tried on.
        FromLobby{"WeeMid",
                  "Pippin and Tasker Nursery Wee Tween and Grand",
                  6000,
                  "click 233 319\nwait 5000\nclick 472 305\nwait 6000\n",
                  {{3101, 3104}, 3700},
                  {196, 331, 270, 409, 300},
                  31,
                  459},
        // The number three: the key, the machine, one, two, three counted and the total.
        FromLobby{"Tally",
                  "Pippin and Tasker Nursery Count Mill",
                  5000,
                  TallyKey(3) + "wait 5000\n",
                  {5601, 5600, 5521, 5522, 5523, 5183},
                  {220, 293, 330, 323, 300},
                  39,
                  428}),
    [](const ::testing::TestParamInfo<FromLobby>& info) { return std::string(info.param.key); });

}  // namespace
}  // namespace doorman_test
