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
#include "tests/engine/archive_files.h"
#include "tests/support/bare_archive.h"
#include "tests/support/program_runner.h"
#include "tests/support/run_checks.h"
#include "tests/support/temp_home.h"

namespace {

using lumen::test::Boxes;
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

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// An archive's directory as the damage below sees it: where it starts and how many records.
struct Directory {
    size_t at = 0, records = 0;
    explicit Directory(const std::string& bytes) {
        at = uint8_t(bytes.at(2)) | uint8_t(bytes.at(3)) << 8 | uint8_t(bytes.at(4)) << 16 |
             size_t(uint8_t(bytes.at(5))) << 24;
        records = (bytes.size() - at) / 16;
    }
    size_t Record(size_t n) const { return at + 16 * n; }
};

void PutLe32(std::string& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes.at(at + size_t(i)) = char(value >> (8 * i));
}

uint32_t Le32(const std::string& bytes, size_t at) {
    return uint8_t(bytes.at(at)) | uint32_t(uint8_t(bytes.at(at + 1))) << 8 |
           uint32_t(uint8_t(bytes.at(at + 2))) << 16 | uint32_t(uint8_t(bytes.at(at + 3))) << 24;
}

// The first record whose item has more than one byte.
size_t RecordWithBytes(const std::string& bytes, const Directory& d) {
    size_t n = 0;
    while (n + 1 < d.records && Le32(bytes, d.Record(n) + 10) < 2)
        ++n;
    return n;
}

// Damage that copies, disks and tools do to an archive, each leaving what no writer makes.
struct Damage {
    const char* what;
    void (*apply)(std::string& bytes);
    const char* reason;  // how stderr begins to say why the archive is refused
};
const Damage kCutInARecord = {"cut halfway into a record in the middle of the directory",
                              [](std::string& b) {
                                  const Directory d(b);
                                  b.resize(d.Record(d.records / 2) + 8);
                              },
                              "the directory ends in part of a record (the file was cut short)"};
const Damage kDamages[] = {
    kCutInARecord,
    {"cut where the directory starts", [](std::string& b) { b.resize(Directory(b).at); },
     "the directory holds no records"},
    {"a directory of zero bytes",
     [](std::string& b) { std::fill(b.begin() + long(Directory(b).at), b.end(), '\0'); },
     "a record without a type tag: \\x00\\x00\\x00 0"},
    {"every size zero",
     [](std::string& b) {
         const Directory d(b);
         for (size_t n = 0; n < d.records; ++n)
             PutLe32(b, d.Record(n) + 10, 0);
     },
     "no item has a byte"},
    {"a zero type tag", [](std::string& b) { PutLe32(b, Directory(b).Record(0), 0); },
     "a record without a type tag: "},
    {"an item in the header",
     [](std::string& b) {
         const Directory d(b);
         PutLe32(b, d.Record(RecordWithBytes(b, d)) + 6, 0);
     },
     "an item lies in the header or the directory: "},
    {"an item running into the directory",
     [](std::string& b) {
         const Directory d(b);
         PutLe32(b, d.Record(RecordWithBytes(b, d)) + 6, uint32_t(d.at - 1));
     },
     "an item lies in the header or the directory: "},
    {"the first two records swapped",
     [](std::string& b) {
         const Directory d(b);
         std::swap_ranges(b.begin() + long(d.Record(0)), b.begin() + long(d.Record(1)),
                          b.begin() + long(d.Record(1)));
     },
     "the records are out of order: "},
};

// A damaged archive is one that cannot be read: a scene's archive brings the resource-file box
// (Cancel ends the program), archive 0 is looked for elsewhere and, found nowhere, the CD asked
// for. Never a scene played without its pictures and sounds. Stderr names the archive and says
// why, once, though the search for archive 0 looks at the same file twice.
TEST(ArchiveSearchRun, ADamagedArchiveIsOneThatCannotBeRead) {
    struct Case {
        const char* program;
        const char* zero;
        const char* scene;
        const char* damaged;
        const Damage& damage;
    };
    std::vector<Case> cases = {
        {"Chime", "Chime0.res", "Chime3.res", "Chime3.res", kCutInARecord},
        {"Nibble", "Nibble0.res", "Nibble8.res", "Nibble8.res", kCutInARecord},
        {"Tally", "Tally0.res", "Tally5.res", "Tally5.res", kCutInARecord},
    };
    for (const Damage& damage : kDamages) {
        cases.push_back({"Critter", "Critter0.res", "Critter2.res", "Critter2.res", damage});
        cases.push_back({"Lobby", "Lobby0.res", "Lobby1.res", "Lobby1.res", damage});
    }
    for (size_t damage : {1, 2, 5}) {
        cases.push_back(
            {"Critter", "Critter0.res", "Critter2.res", "Critter0.res", kDamages[damage]});
        cases.push_back({"Lobby", "Lobby0.res", "Lobby1.res", "Lobby0.res", kDamages[damage]});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.damaged) + ": " + c.damage.what);
        TempHome home;
        TempFolder programs;
        lumen::test::CopyFromProgramFolder(programs, {c.program, c.zero, c.scene, "CRVNFNT1.FON"});
        std::string bytes = ReadBytes(programs.File(c.damaged));
        ASSERT_GT(Directory(bytes).records, 2u);
        c.damage.apply(bytes);
        programs.Write(c.damaged, bytes);

        // Without the box, the answer waits for one that never comes and the program is closed.
        home.Write("script", "answer cancel\nwait 3000\nquit\n");
        ProgramRunner runner(home.Path());
        runner.SendStandardErrorTo(home.File("stderr"));
        const int id = runner.StartScripted(programs.File(c.program), home.File("script"));
        const bool zero = std::string(c.damaged) == c.zero;
        EXPECT_EQ(runner.Wait(id), zero ? 0 : 1);
        const std::vector<std::string> events = runner.EventsOf(c.program);
        const std::string text = "Unable to open resource file " +
                                 lumen::platform::HostToWindowsPath(programs.File(c.damaged)) +
                                 ".\nPress OK to try reading again. Press Cancel to Exit Program.";
        // Each program's box has its own caption.
        const std::string box = zero ? kInsertCdBox.substr(kInsertCdBox.find("\" \"") + 2)
                                     : lumen::platform::TraceQuoted(text);
        EXPECT_EQ(lumen::test::BoxesOf(events), (std::vector<std::string>{box + " -> cancel"}));
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.back(), zero ? "exit 0" : "exit 1");
        const std::string said = ReadBytes(home.File("stderr"));
        const std::string line = "lumen: cannot read the archive " +
                                 lumen::platform::HostToWindowsPath(programs.File(c.damaged)) +
                                 ": " + c.damage.reason;
        EXPECT_EQ(said.rfind(line, 0), 0u) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    }
}

// What a program showed and played in its first scene, with its scene archive as given: the
// message boxes, the sounds' ids and the screen after 8 seconds.
struct ScenePlayed {
    std::vector<std::string> boxes;
    std::string sounds;
    std::string screen;
};

ScenePlayed PlayScene(const char* program, const char* zero, const char* scene,
                      const std::string& bytes) {
    TempHome home;
    TempFolder programs;
    lumen::test::CopyFromProgramFolder(programs, {program, zero, "CRVNFNT1.FON"});
    programs.Write(scene, bytes);
    home.Write("script", "wait 8000\nscreenshot " + home.File("shot.png") + "\nquit\n");
    ProgramRunner runner(home.Path());
    const int id = runner.StartScripted(programs.File(program), home.File("script"));
    EXPECT_EQ(runner.Wait(id), 0);
    const std::vector<std::string> events = runner.EventsOf(program);
    ScenePlayed played;
    played.boxes = Boxes(events);
    for (int sound : lumen::test::SoundIds(events))
        played.sounds += std::to_string(sound) + " ";
    played.screen = ReadBytes(home.File("shot.png"));
    EXPECT_FALSE(played.screen.empty());
    return played;
}

// Copies and tools may pad a file: a scene archive with padding after its directory (less than a
// record) plays as the whole one, the same pictures and the same sounds.
TEST(ArchiveSearchRun, APaddedArchivePlaysAsTheWholeOne) {
    struct Case {
        const char* program;
        const char* zero;
        const char* scene;
    } cases[] = {{"Critter", "Critter0.res", "Critter2.res"},
                 {"Lobby", "Lobby0.res", "Lobby1.res"}};
    const std::string paddings[] = {"", std::string(1, '\0'), std::string(15, '\0'), "\x1A"};
    for (const Case& c : cases) {
        std::vector<ScenePlayed> runs;
        for (const std::string& padding : paddings) {
            SCOPED_TRACE(std::string(c.scene) + " and " + std::to_string(padding.size()) +
                         " bytes of padding");
            runs.push_back(PlayScene(c.program, c.zero, c.scene,
                                     ReadBytes(ProgramFolder() + "/" + c.scene) + padding));
            EXPECT_TRUE(runs.back().boxes.empty()) << ::testing::PrintToString(runs.back().boxes);
        }
        for (size_t i = 1; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].sounds, runs[0].sounds) << c.scene << " padding " << i;
            EXPECT_TRUE(runs[i].screen == runs[0].screen) << c.scene << " padding " << i;
        }
        EXPECT_FALSE(runs[0].sounds.empty()) << c.scene;
    }
}

// An empty picture, palette or scene origin costs that item alone: the scene plays as it does
// with the item's record taken out of the directory, the same screen and the same sounds, and no
// box.
TEST(ArchiveSearchRun, AnEmptyItemPlaysAsAMissingOne) {
    const std::string whole = ReadBytes(ProgramFolder() + "/Critter2.res");
    const Directory d(whole);
    for (const char* tag : {"SPR", "PAL", "PNT"}) {
        SCOPED_TRACE(tag);
        // The type's first record: the scene's background, its palette, its origin.
        size_t n = 0;
        while (n < d.records && whole.compare(d.Record(n), 4, std::string(tag) + '\0') != 0)
            ++n;
        ASSERT_LT(n, d.records);
        std::string empty = whole, missing = whole;
        PutLe32(empty, d.Record(n) + 10, 0);
        missing.erase(d.Record(n), 16);
        const ScenePlayed played[] = {
            PlayScene("Critter", "Critter0.res", "Critter2.res", empty),
            PlayScene("Critter", "Critter0.res", "Critter2.res", missing)};
        for (const ScenePlayed& p : played)
            EXPECT_TRUE(p.boxes.empty()) << ::testing::PrintToString(p.boxes);
        EXPECT_EQ(played[0].sounds, played[1].sounds);
        EXPECT_FALSE(played[0].sounds.empty());
        EXPECT_TRUE(played[0].screen == played[1].screen);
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
    home.Write("staging/Critter0.res", lumen::test::BareArchiveBytes());
    home.Write("staging/Critter2.res", lumen::test::BareArchiveBytes());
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
