// The engine programs' shell as real processes on the headless backend: titles, a second start,
// the colour-depth check, the display switch with and without the doorman, and Exit.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/win/message_queue.h"
#include "platform/win/window.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_home.h"

namespace {

using lumen::test::ProgramFolder;
using lumen::test::ProgramRunner;
using lumen::test::TempHome;

// Critter's window title; the second-start test finds the first copy's window by this title alone.
const char* kTitle = "Pippin and Tasker Nursery Critter Kit";

// Full path of a built program in the shared program folder, such as ProgramFolder() + "/Critter".
std::string Program(const std::string& name) {
    return ProgramFolder() + "/" + name;
}

// Waits for a window of any running program of the test's home.
HWND WaitForWindow(const ProgramRunner& runner, const char* className, const char* title) {
    // hwnd is set inside the predicate on each poll, so the handle returned is the one found on
    // the last poll; if WaitFor gives up, hwnd is still nullptr and an expectation failure has
    // been recorded.
    HWND hwnd = nullptr;
    EXPECT_TRUE(lumen::test::WaitFor(
        std::string("a window titled \"") + (title ? title : "") + "\"",
        [&] { return (hwnd = FindWindow(className, title)) != nullptr; },
        [&] { return runner.TraceText(); }));
    return hwnd;
}

// Keeps, in trace order, the events that start with the prefix; an empty prefix keeps every event.
std::vector<std::string> Matching(const std::vector<std::string>& events,
                                  const std::string& prefix) {
    std::vector<std::string> out;
    // rfind(prefix, 0) can only match at position 0, so this tests for a prefix without searching
    // the rest of the string.
    for (const auto& e : events)
        if (e.rfind(prefix, 0) == 0) out.push_back(e);
    return out;
}

// Writes the script into the home and returns its full path, ready to hand to the runner.
std::string WriteScript(const TempHome& home, const std::string& name, const std::string& text) {
    home.Write(name, text);
    return home.File(name);
}

TEST(ProgramShell, EveryProgramTitlesItsWindowWithTheProductAndActivity) {
    struct Case {
        const char* program;
        const char* title;
    } cases[] = {
        {"Critter", "Pippin and Tasker Nursery Critter Kit"},
        {"Tales", "Pippin and Tasker Nursery Tale Weaver"},
        {"PalTile", "Pippin and Tasker Nursery Pal Tiles"},
        {"Nibble", "Pippin and Tasker Nursery Nibble Nook"},
        {"Glyph", "Pippin and Tasker Nursery Glyph Mill"},
        {"Chime", "Pippin and Tasker Nursery Chime Verse"},
        {"WeeMid", "Pippin and Tasker Nursery Wee Tween and Grand"},
        {"Tally", "Pippin and Tasker Nursery Count Mill"},
        {"Lobby", "Pippin and Tasker nursery Main Menu"},
    };
    // One home and runner serve every case: each program is closed with WM_CLOSE and waited for
    // before the next starts, so the title search meets only one window at a time.
    TempHome home;
    ProgramRunner runner(home.Path());
    for (const Case& c : cases) {
        int id = runner.Start(Program(c.program), {});
        // A null class name makes FindWindow match on the title alone.
        HWND hwnd = WaitForWindow(runner, nullptr, c.title);
        ASSERT_NE(hwnd, nullptr) << c.program;
        EXPECT_TRUE(PostMessage(hwnd, WM_CLOSE, 0, 0));
        EXPECT_EQ(runner.Wait(id), 0) << c.program;
    }
}

// The first copy has stepped back (its display restored); the second brings it to the front,
// where it switches the display again, and ends without a window of its own.
TEST(ProgramShell, ASecondStartBringsTheFirstToTheTopAndEnds) {
    TempHome home;
    ProgramRunner runner(home.Path());
    // After 100 ms the script deactivates the first copy, which switches the display and then
    // restores it.
    const std::string script = WriteScript(home, "script", "wait 100\ndeactivate\n");
    int first = runner.StartScripted(Program("Critter"), script);
    // Waiting for the restore makes sure the first copy has stepped back before the second copy
    // starts.
    ASSERT_TRUE(runner.WaitForEvent("Critter", "display restore"));
    HWND hwnd = FindWindow(nullptr, kTitle);
    ASSERT_NE(hwnd, nullptr);
    // The second copy gets no script; it must end with code 0 by itself after handing over to the
    // first.
    int second = runner.Start(Program("Critter"), {});
    EXPECT_EQ(runner.Wait(second), 0);
    // A third "display" event after "640x480" and "restore" shows that the first copy came to the
    // front and switched the display again.
    EXPECT_TRUE(lumen::test::WaitFor(
        "the first copy at the front again",
        [&] { return Matching(runner.EventsOf("Critter"), "display").size() == 3; },
        [&] { return runner.TraceText(); }));
    // The first copy is still running; closing it produces the fourth event, the final "display
    // restore".
    EXPECT_TRUE(runner.Running(first));
    PostMessage(hwnd, WM_CLOSE, 0, 0);
    EXPECT_EQ(runner.Wait(first), 0);
    const std::vector<std::string> events = runner.EventsOf("Critter");
    EXPECT_EQ(Matching(events, "display"),
              (std::vector<std::string>{"display 640x480", "display restore", "display 640x480",
                                        "display restore"}));
    // Both copies trace under the name "Critter", so each start and each exit is counted twice.
    EXPECT_EQ(Matching(events, "start ").size(), 2u);
    EXPECT_EQ(Matching(events, "exit ").size(), 2u);
}

TEST(ProgramShell, ADisplayOfSixteenColoursIsRefused) {
    TempHome home;
    ProgramRunner runner(home.Path());
    // The screen is given four bits per pixel, which is sixteen colours, below the 256 the program
    // asks for.
    int id = runner.Start(Program("Critter"), {}, {{"LUMEN_SCREEN", "640x480x4"}});
    EXPECT_EQ(runner.Wait(id), 0);
    std::vector<std::string> events = runner.EventsOf("Critter");
    // The message box, answered ok, must be the second of exactly three events, and "exit 0" the
    // last.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[1],
              "msgbox \"Pippin and Tasker Nursery\" \"This program requires a video mode capable "
              "of displaying at least 256 simultaneous colors\" -> ok");
    EXPECT_EQ(events[2], "exit 0");
}

TEST(ProgramShell, AloneItSwitchesTheDisplayWhenActiveAndRestoresItWhenNot) {
    TempHome home;
    ProgramRunner runner(home.Path());
    // Deactivating and then activating gives one switch-and-restore pair each; the second restore
    // comes when the script quits.
    std::string script =
        WriteScript(home, "script", "wait 100\ndeactivate\nwait 100\nactivate\nwait 100\nquit\n");
    int id = runner.StartScripted(Program("Critter"), script);
    EXPECT_EQ(runner.Wait(id), 0);
    EXPECT_EQ(Matching(runner.EventsOf("Critter"), "display"),
              (std::vector<std::string>{"display 640x480", "display restore", "display 640x480",
                                        "display restore"}));
}

TEST(ProgramShell, TheResizeSwitchesKeepTheDisplayAlone) {
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::string registry;
        std::string ini;
    } cases[] = {
        {"/r", {"/r"}, "", ""},
        {"/R inside a word", {"x/Ry"}, "", ""},
        {"registry",
         {},
         "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Corvane]\n\"AUTORESIZE\"=\"off\"\n",
         ""},
        {"ini", {}, "", "[COMMON]\nAUTORESIZE=OFF\n"},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh home, so a registry or ini file from one case cannot turn the
        // resize off in the next.
        TempHome home;
        if (!c.registry.empty()) home.Write("registry.reg", c.registry);
        if (!c.ini.empty()) home.Write("windows/corvane.ini", c.ini);
        ProgramRunner runner(home.Path());
        std::string script = WriteScript(home, "script", "wait 100\ndeactivate\nwait 100\nquit\n");
        // The script is passed through LUMEN_SCRIPT so that the case's arguments can be passed
        // along with it.
        int id = runner.Start(Program("Critter"), c.arguments, {{"LUMEN_SCRIPT", script}});
        EXPECT_EQ(runner.Wait(id), 0) << c.name;
        // Although the script deactivates the window, no switch to 640x480 may be traced at all.
        EXPECT_TRUE(Matching(runner.EventsOf("Critter"), "display 640x480").empty()) << c.name;
    }
}

TEST(ProgramShell, StartedByTheDoormanItReportsActivationAndExitInsteadOfSwitching) {
    TempHome home;
    ProgramRunner runner(home.Path());
    // The doorman must report "ready" before Critter starts, so that its window is there to
    // receive Critter's messages.
    int doorman = runner.Start(Program("fake_doorman"), {"launcher"});
    ASSERT_TRUE(runner.WaitForEvent("fake_doorman", "ready"));
    std::string script = WriteScript(
        home, "script", "wait 100\ndeactivate\nwait 100\nactivate\nwait 1500\nkey X +ctrl\n");
    int critter = runner.Start(Program("Critter"), {"/LM"}, {{"LUMEN_SCRIPT", script}});
    EXPECT_EQ(runner.Wait(critter), 0);
    EXPECT_EQ(runner.Wait(doorman), 0);  // it ends on the report that the suite ends

    std::vector<std::string> events = runner.EventsOf("Critter");
    EXPECT_TRUE(Matching(events, "display").empty());
    const std::string to = " \"Pippin and Tasker Nursery\"";
    // In order: activated at start, deactivated, activated again, then Ctrl+X posts the exit
    // report and WM_COMMAND 666 to the launcher window, the window's loss is sent, and the
    // shutdown report follows.
    std::vector<std::string> expected = {
        "send 0x8101 1 0" + to,  // activated at start
        "send 0x8102 1 0" + to,
        "send 0x8101 1 0" + to,
        "post 0x8103 1 0" + to,  // Exit
        "post 0x111 666 0 \"LMFLauncher\"",
        "send 0x8102 1 0" + to,  // its window goes
        "post 0x8103 1 1" + to,  // shutdown, once
    };
    // Sends and posts are gathered into one list because their relative order is part of what is
    // checked.
    std::vector<std::string> both;
    for (const auto& e : events)
        if (e.rfind("send ", 0) == 0 || e.rfind("post ", 0) == 0) both.push_back(e);
    EXPECT_EQ(both, expected);
    std::vector<std::string> received = Matching(runner.EventsOf("fake_doorman"), "received");
    // The doorman must have received the command 666 and exactly one shutdown report of (1, 1).
    EXPECT_NE(std::find(received.begin(), received.end(), "received command 666"), received.end());
    EXPECT_EQ(std::count(received.begin(), received.end(), "received 0x8103 1 1"), 1);
}

// Quitting tells the doorman once whether the suite goes on: Ctrl+Q goes back to the lobby
// (1, 0), leaving from the grown-ups' options ends the suite (1, 1); the shutdown that follows
// sends nothing more.
TEST(ProgramShell, QuitAndLeavingTheSuiteTellTheDoormanOnce) {
    struct Case {
        const char* keys;
        const char* report;
    } cases[] = {
        {"key Q +ctrl\n", "post 0x8103 1 0"},
        {"key G +ctrl +shift\nanswer 1035\n", "post 0x8103 1 1"},
    };
    const std::string to = " \"Pippin and Tasker Nursery\"";
    // Each case runs its own home, runner and doorman, so one case's reports cannot show up in the
    // next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        TempHome home;
        ProgramRunner runner(home.Path());
        int doorman = runner.Start(Program("fake_doorman"), {});
        ASSERT_TRUE(runner.WaitForEvent("fake_doorman", "ready"));
        // The keys come after the scene's entry, which drops keys pressed while it runs.
        std::string script = WriteScript(home, "script", std::string("wait 2000\n") + c.keys);
        int critter = runner.Start(Program("Critter"), {"/LM"}, {{"LUMEN_SCRIPT", script}});
        EXPECT_EQ(runner.Wait(critter), 0);
        // Exactly one 0x8103 post may appear, carrying this case's values.
        EXPECT_EQ(Matching(runner.EventsOf("Critter"), "post 0x8103"),
                  std::vector<std::string>{c.report + to});
        // The doorman is killed rather than waited for, so each case ends it whichever report it
        // received.
        runner.Kill(doorman);
    }
}

TEST(ProgramShell, WithoutTheDoormansSwitchItKeepsNoDoormanWindow) {
    TempHome home;
    ProgramRunner runner(home.Path());
    // A doorman is running, but Critter is started without /LM, so it must ignore the doorman.
    int doorman = runner.Start(Program("fake_doorman"), {});
    ASSERT_TRUE(runner.WaitForEvent("fake_doorman", "ready"));
    // The key comes after the scene's entry, which drops keys pressed while it runs.
    std::string script = WriteScript(home, "script", "wait 2000\nkey X +ctrl\n");
    int critter = runner.StartScripted(Program("Critter"), script);
    EXPECT_EQ(runner.Wait(critter), 0);
    std::vector<std::string> events = runner.EventsOf("Critter");
    // Neither sends nor posts appear: without the switch, Critter talks to no doorman window.
    EXPECT_TRUE(Matching(events, "send ").empty());
    EXPECT_TRUE(Matching(events, "post ").empty());
    // Exactly one switch to 640x480: the script never deactivates the window, so the display is
    // never switched a second time.
    EXPECT_EQ(Matching(events, "display 640x480").size(), 1u);
    runner.Kill(doorman);
}

}  // namespace
