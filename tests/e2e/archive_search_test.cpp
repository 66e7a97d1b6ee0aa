// A program that finds no archive 0 anywhere, as a real process: it asks for the CD; Cancel ends
// it, and OK after the CD went in lets it go on (and keeps the CD drive as its resource path).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/win/config_home.h"
#include "platform/win/message_queue.h"
#include "platform/win/registry.h"
#include "platform/win/trace.h"
#include "platform/win/window.h"
#include "platform/win/windows_path.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_home.h"

namespace {

using lumen::test::ProgramFolder;
using lumen::test::ProgramRunner;
using lumen::test::TempFolder;
using lumen::test::TempHome;

namespace fs = std::filesystem;

// The insert-CD box as the trace shows it, without its answer.
const std::string kInsertCdBox =
    "msgbox \"Pippin and Tasker Nursery\" " +
    lumen::platform::TraceQuoted(
        "Unable to read from application CD. Please insert CD and press OK\n or press CANCEL to "
        "exit program.\n");

// The sample installation keeps archive 0 beside its programs: a copy of the program in a folder
// of its own has none there.
std::string CopyOfCritter(const TempFolder& folder) {
    const std::string copy = folder.File("Critter");
    fs::copy_file(ProgramFolder() + "/Critter", copy);
    return copy;
}

std::vector<std::string> Boxes(const std::vector<std::string>& events) {
    std::vector<std::string> boxes;
    for (const std::string& e : events)
        if (e.rfind("msgbox ", 0) == 0) boxes.push_back(e);
    return boxes;
}

TEST(ArchiveSearchRun, WithNoArchiveAnywhereCancelInTheInsertCdBoxEndsTheProgram) {
    // The box waits for the script's answer, however long the script takes to give it.
    for (const char* script : {"answer cancel\n", "wait 3000\nanswer cancel\n"}) {
        SCOPED_TRACE(script);
        TempHome home;
        TempFolder programs;
        home.Write("script", script);
        ProgramRunner runner(home.Path());
        const int id = runner.StartScripted(CopyOfCritter(programs), home.File("script"));
        EXPECT_EQ(runner.Wait(id), 0);
        const std::vector<std::string> events = runner.EventsOf("Critter");
        EXPECT_EQ(Boxes(events), (std::vector<std::string>{kInsertCdBox + " -> cancel"}));
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.back(), "exit 0");
    }
}

// Cancel in the resource-file box ends the program through the engine's exit exception; the
// display it switched when it came up is restored on the way out, as on any other end.
TEST(ArchiveSearchRun, CancelInTheResourceFileBoxEndsTheProgramWithTheDisplayRestored) {
    TempHome home;
    TempFolder programs;
    const std::string program = CopyOfCritter(programs);
    fs::copy_file(ProgramFolder() + "/Critter0.res", programs.File("Critter0.res"));
    home.Write("script", "answer cancel\n");
    ProgramRunner runner(home.Path());
    const int id = runner.StartScripted(program, home.File("script"));
    EXPECT_EQ(runner.Wait(id), 1);
    std::vector<std::string> seen;
    for (const std::string& e : runner.EventsOf("Critter"))
        if (e.rfind("display", 0) == 0 || e.rfind("msgbox", 0) == 0 || e.rfind("exit", 0) == 0)
            seen.push_back(e.rfind("msgbox", 0) == 0 ? e.substr(e.rfind(" -> ")) : e);
    EXPECT_EQ(seen, (std::vector<std::string>{"display 640x480", " -> cancel", "display restore",
                                              "exit 1"}));
    EXPECT_FALSE(fs::exists(lumen::platform::RuntimeFolderHostPath() + "/display"))
        << "the shared mode stays switched";
}

// A scene archive whose copy stopped in its last kilobytes, inside the directory at its end: the
// program says it cannot read it rather than playing a scene without its pictures and sounds.
TEST(ArchiveSearchRun, ASceneArchiveCutInsideItsDirectoryBringsTheResourceFileBox) {
    struct Case {
        const char* program;
        const char* archive;
    } cases[] = {{"Chime", "Chime3.res"}, {"Nibble", "Nibble8.res"}, {"Tally", "Tally5.res"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        TempHome home;
        TempFolder programs;
        const std::string archive0 = std::string(c.program) + "0.res";
        lumen::test::CopyFromProgramFolder(programs, {c.program, archive0.c_str(), "CRVNFNT1.FON"});
        // Cut halfway into a record in the middle of the directory.
        std::ifstream in(ProgramFolder() + "/" + c.archive, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_GT(bytes.size(), 8u);
        const size_t directory = uint8_t(bytes[2]) | uint8_t(bytes[3]) << 8 |
                                 uint8_t(bytes[4]) << 16 | size_t(uint8_t(bytes[5])) << 24;
        const size_t records = (bytes.size() - directory) / 16;
        ASSERT_GT(records, 2u);
        bytes.resize(directory + records / 2 * 16 + 8);
        programs.Write(c.archive, bytes);

        // Without the box, the answer waits for one that never comes and the program is closed.
        home.Write("script", "answer cancel\nwait 3000\nquit\n");
        ProgramRunner runner(home.Path());
        const int id = runner.StartScripted(programs.File(c.program), home.File("script"));
        EXPECT_EQ(runner.Wait(id), 1);
        const std::vector<std::string> events = runner.EventsOf(c.program);
        const std::string text = "Unable to open resource file " +
                                 lumen::platform::HostToWindowsPath(programs.File(c.archive)) +
                                 ".\nPress OK to try reading again. Press Cancel to Exit Program.";
        EXPECT_EQ(Boxes(events),
                  (std::vector<std::string>{"msgbox \"Pippin and Tasker Nursery\" " +
                                            lumen::platform::TraceQuoted(text) + " -> cancel"}));
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.back(), "exit 1");
    }
}

TEST(ArchiveSearchRun, OkAfterTheCdWentInFindsTheArchiveAndGoesOn) {
    TempHome home;
    TempFolder programs;
    // Drive E: is a CD-ROM drive without a disc until the test puts one in.
    const std::string disc = home.File("cd");
    home.Write("drives", "E: " + disc + " cdrom\n");
    ProgramRunner runner(home.Path());
    // Without a script every box gets its default, OK: the program asks again and again.
    const int id = runner.Start(CopyOfCritter(programs), {});

    const auto trace = [&] { return runner.TraceText(); };
    ASSERT_TRUE(lumen::test::WaitFor(
        "the insert-CD box", [&] { return !Boxes(runner.EventsOf("Critter")).empty(); }, trace));

    // The disc goes in whole: written aside, then put in place in one step.
    const std::string header("\x1A\x92\x08\0\0\0\0\0", 8);
    home.Write("staging/Critter0.res", header);
    home.Write("staging/Critter2.res", header);
    fs::rename(home.File("staging"), disc);

    // Start-up went on: the window was shown and, the program running alone, switched the display.
    ASSERT_TRUE(runner.WaitForEvent("Critter", "display 640x480"));
    const std::vector<std::string> boxes = Boxes(runner.EventsOf("Critter"));
    ASSERT_FALSE(boxes.empty());
    for (const std::string& box : boxes)
        EXPECT_EQ(box, kInsertCdBox + " -> ok");

    // Found on a CD-ROM drive: its root is kept as the resource path.
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Corvane\\Pippin and Tasker Nursery\\3.0",
                           0, KEY_READ, &key),
              ERROR_SUCCESS);
    char path[MAX_PATH] = {};
    DWORD size = sizeof path;
    EXPECT_EQ(RegQueryValueEx(key, "Resource Path", nullptr, nullptr, reinterpret_cast<BYTE*>(path),
                              &size),
              ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_STREQ(path, "E:\\");

    HWND window = FindWindow(nullptr, "Pippin and Tasker Nursery Critter Kit");
    ASSERT_NE(window, nullptr);
    PostMessage(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(runner.Wait(id), 0);
}

}  // namespace
