// The doorman's configuration: the lobby's command line and the module list from the registry or,
// under Win32s, from corvane.ini; and what a missing or damaged configuration does.
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>

#include "platform/win/profile.h"
#include "tests/doorman/doorman_fixture.h"
#include "tests/doorman/suite_run.h"

namespace doorman_test {
namespace {

// Joins the folder named by LUMEN_HOME with a file name; the damaged-registry case below uses it
// to overwrite registry.reg directly, bypassing the registry helpers.
std::string HomeFile(const std::string& name) {
    return std::string(std::getenv("LUMEN_HOME")) + "/" + name;
}

// In every case the lobby's command line cannot be had, so DoormanMain must return 1, start
// nothing and leave no doorman window behind. Only some causes also show a message box.
TEST(DoormanConfiguration, WithoutTheLobbysCommandLineTheProgramEnds) {
    // The trace line a shown-and-answered "no menu" box leaves. It is compared whole, so its
    // caption and text must match exactly.
    const std::string kNoMenuBox =
        "msgbox \"Pippin and Tasker\" \"Unable to read Menu information from registry.\" -> ok";
    struct Case {
        const char* what;
        lumen::platform::WindowsVersion version;
        // A plain function pointer, so every case's setup must be a lambda that captures nothing.
        // The next test needs captures and uses std::function instead.
        void (*setUp)();
        // True only when the Modules key itself is absent or the registry file cannot be parsed.
        // With the key present but Menu missing, empty or too long, the program ends without a
        // box.
        bool box;
    } cases[] = {
        {"no Modules key", lumen::platform::WindowsVersion::Win95, [] {}, true},
        {"no Menu value", lumen::platform::WindowsVersion::NT4,
         [] { SetRegistryNumber(kModulesKey, "NumModules", 1); }, false},
        {"an empty Menu", lumen::platform::WindowsVersion::Win95,
         [] { SetRegistryText(kModulesKey, "Menu", ""); }, false},
        {"a Menu longer than its buffer", lumen::platform::WindowsVersion::Win95,
         [] { SetRegistryText(kModulesKey, "Menu", "C:\\" + std::string(257, 'x')); }, false},
        {"a damaged registry file", lumen::platform::WindowsVersion::Win95,
         [] { std::ofstream(HomeFile("registry.reg")) << "REGEDIT4\n[HKEY_LOCAL_MACHINE\\x\n"; },
         true},
        {"no corvane.ini", lumen::platform::WindowsVersion::Win32s,
         [] { SetRegistryText(kModulesKey, "Menu", StandIn("standin_quiet")); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case builds its own rig before setting the version and the registry, and
        // DoormanMain reads them only when called.
        DoormanRig rig;
        lumen::platform::Settings().version = c.version;
        c.setUp();
        EXPECT_EQ(doorman::DoormanMain(nullptr), 1);
        EXPECT_TRUE(rig.Spawns().empty());
        std::vector<std::string> boxes;
        if (c.box) boxes.push_back(kNoMenuBox);
        // Filtering to msgbox lines and comparing with an empty list proves that no box appeared
        // when the case expects none.
        EXPECT_EQ(rig.Events({"msgbox"}), boxes);
        EXPECT_FALSE(IsWindow(doorman::doormanWindow));
    }
}

// Plain or expandable, as installers often write paths.
TEST(DoormanConfiguration, TheLobbysCommandLineFillsAtMost259Characters) {
    // Both string types must obey the same limit. A REG_EXPAND_SZ Menu is kept as written, not
    // refused.
    for (DWORD type : {REG_SZ, REG_EXPAND_SZ}) {
        for (size_t length : {259u, 260u}) {
            SCOPED_TRACE(::testing::Message() << "type " << type << ", " << length);
            DoormanRig rig;
            // "C:\" plus length - 3 letters gives exactly length characters. For example, 260
            // gives "C:\" and 257 x's, which must yield an empty command line rather than a cut
            // one.
            std::string menu = "C:\\" + std::string(length - 3, 'x');
            SetRegistryText(kModulesKey, "Menu", menu, type);
            rig.MakeDoorman();
            EXPECT_EQ(doorman::StateOf(doorman::doormanWindow)->menuCommandLine,
                      length < 260 ? menu : std::string());
        }
    }
}

// The module list keeps each entry at its module's number; what cannot be an entry stays empty,
// and a count that is no sensible number gives no list.
TEST(DoormanConfiguration, TheModuleListKeepsItsPlacesAndRefusesWhatDoesNotFit) {
    using Entries = std::vector<std::string>;
    // 303 characters, too long for a module entry. 539 holds 259, the most the previous test
    // allows.
    const std::string tooLong = "C:\\" + std::string(300, 'x');
    const std::string longest = "C:\\" + std::string(256, 'y');
    struct Case {
        const char* what;
        lumen::platform::WindowsVersion version;
        std::function<void()> setUp;
        Entries entries;
    } cases[] = {
        {"Module1 missing",
         lumen::platform::WindowsVersion::Win95,
         [] {
             // A count of 3 with Module1 absent still gives three places. The missing one stays an
             // empty string, so later entries keep their numbers.
             SetRegistryNumber(kModulesKey, "NumModules", 3);
             SetRegistryText(kModulesKey, "Module0", "a.exe");
             SetRegistryText(kModulesKey, "Module2", "c.exe /x");
         },
         {"a.exe", "", "c.exe /x"}},
        {"values longer than their buffer",
         lumen::platform::WindowsVersion::NT4,
         [&] {
             // The too-long entry becomes empty rather than cut, while the 259-character one is
             // kept whole.
             SetRegistryNumber(kModulesKey, "NumModules", 2);
             SetRegistryText(kModulesKey, "Module0", tooLong);
             SetRegistryText(kModulesKey, "Module1", longest);
         },
         {"", longest}},
        {"modules written as expandable strings",
         lumen::platform::WindowsVersion::Win95,
         [] {
             // Expandable entries are stored as written: "%b%.exe" must come back unexpanded.
             SetRegistryNumber(kModulesKey, "NumModules", 2);
             SetRegistryText(kModulesKey, "Module0", "a.exe", REG_EXPAND_SZ);
             SetRegistryText(kModulesKey, "Module1", "%b%.exe", REG_EXPAND_SZ);
         },
         {"a.exe", "%b%.exe"}},
        {"a module written as a number: the lobby reads the same list and offers none",
         lumen::platform::WindowsVersion::Win95,
         [] {
             SetRegistryNumber(kModulesKey, "NumModules", 2);
             // A number-typed value where text is expected gives an empty entry, while its
             // neighbour is still read.
             SetRegistryNumber(kModulesKey, "Module0", 0x2E612E);
             SetRegistryText(kModulesKey, "Module1", "b.exe");
         },
         {"", "b.exe"}},
        {"no count",
         lumen::platform::WindowsVersion::Win95,
         [] { SetRegistryText(kModulesKey, "Module0", "a.exe"); },
         {}},
        {"a negative count",
         lumen::platform::WindowsVersion::Win95,
         [] { SetRegistryNumber(kModulesKey, "NumModules", 0xFFFFFFFD); },
         {}},
        {"a huge count",
         lumen::platform::WindowsVersion::Win95,
         [] { SetRegistryNumber(kModulesKey, "NumModules", 0x7FFFFFFF); },
         {}},
        {"more modules than a menu could show",
         lumen::platform::WindowsVersion::Win95,
         [] { SetRegistryNumber(kModulesKey, "NumModules", 257); },
         {}},
        {"a count written as text",
         lumen::platform::WindowsVersion::Win95,
         [] {
             // The count is only taken from a number value. Text "1" gives no list even though
             // Module0 exists.
             SetRegistryText(kModulesKey, "NumModules", "1");
             SetRegistryText(kModulesKey, "Module0", "a.exe");
         },
         {}},
        {"corvane.ini",
         lumen::platform::WindowsVersion::Win32s,
         [&] {
             // Under Win32s the same rules apply to corvane.ini: the over-long Module1 becomes an
             // empty middle place.
             WritePrivateProfileString(kIniSection, "NumModules", "3", "corvane.ini");
             WritePrivateProfileString(kIniSection, "Module0", "a.exe", "corvane.ini");
             WritePrivateProfileString(kIniSection, "Module1", tooLong.c_str(), "corvane.ini");
             WritePrivateProfileString(kIniSection, "Module2", "c.exe", "corvane.ini");
         },
         {"a.exe", "", "c.exe"}},
        {"a negative count in corvane.ini",
         lumen::platform::WindowsVersion::Win32s,
         [] {
             // A negative count written as text is refused, like the registry's 0xFFFFFFFD, which
             // reads as -3.
             WritePrivateProfileString(kIniSection, "NumModules", "-3", "corvane.ini");
             WritePrivateProfileString(kIniSection, "Module0", "a.exe", "corvane.ini");
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DoormanRig rig;
        lumen::platform::Settings().version = c.version;
        // Both places get a Menu so the doorman gets past the command-line check whichever place
        // its version reads. Without it, the doorman would end before building any module list, as
        // the first test shows.
        SetRegistryText(kModulesKey, "Menu", StandIn("standin_quiet"));
        WritePrivateProfileString(kIniSection, "Menu", "lobby.exe", "corvane.ini");
        c.setUp();
        rig.MakeDoorman();
        const doorman::DoormanState* state = doorman::StateOf(doorman::doormanWindow);
        ASSERT_NE(state, nullptr);
        EXPECT_EQ(state->moduleCommandLines, c.entries);
        // The count follows the accepted list, so every refused count yields 0, not the number
        // written.
        EXPECT_EQ(state->moduleCount, c.entries.size());
    }
}

// Win32s reads corvane.ini and NT 3.51 the registry; neither can change the display mode.
TEST(DoormanConfiguration, EachPlatformReadsItsOwnPlaceAndSwitchesOnlyWhereItCan) {
    // Programs that run on, as a lobby and an activity do.
    const std::string fromRegistry = StandIn("standin_quiet") + " linger registry";
    // The trailing word tells which place was read, since both sources are filled alike and only
    // the spawns reveal the choice.
    const std::string fromIni = StandIn("standin_quiet") + " linger ini";
    struct Case {
        lumen::platform::WindowsVersion version;
        std::string source;
        bool switches;
    } cases[] = {
        {lumen::platform::WindowsVersion::Win95, fromRegistry, true},
        {lumen::platform::WindowsVersion::NT4, fromRegistry, true},
        {lumen::platform::WindowsVersion::NT351, fromRegistry, false},
        {lumen::platform::WindowsVersion::Win32s, fromIni, false},
    };
    for (const Case& c : cases) {
        DoormanRig rig;
        lumen::platform::Settings().version = c.version;
        SetRegistryText(kModulesKey, "Menu", fromRegistry);
        SetRegistryNumber(kModulesKey, "NumModules", 1);
        SetRegistryText(kModulesKey, "Module0", fromRegistry + " module");
        WritePrivateProfileString(kIniSection, "Menu", fromIni.c_str(), "corvane.ini");
        WritePrivateProfileString(kIniSection, "NumModules", "1", "corvane.ini");
        WritePrivateProfileString(kIniSection, "Module0", (fromIni + " module").c_str(),
                                  "corvane.ini");
        rig.MakeDoorman();
        // This sequence drives the doorman to start the lobby and then module 0. The expected
        // spawns are the chosen Menu and Module0 lines, each with " /LM" appended.
        rig.Send(WM_ACTIVATEAPP, TRUE);
        rig.Send(WM_DOORMAN_START_MODULE, 0);
        rig.Send(WM_DOORMAN_APP_ACTIVATED, 1);
        rig.Send(WM_DOORMAN_PROGRAM_ENDED, 1, 1);
        EXPECT_EQ(rig.Spawns(), (std::vector<std::string>{Spawned(c.source + " /LM"),
                                                          Spawned(c.source + " module /LM")}))
            << c.source;
        std::vector<std::string> displays;
        // Only Win95 and NT4 switch: twice to 640x480, then a restore. On NT 3.51 and Win32s no
        // display line may appear at all.
        if (c.switches) displays = {"display 640x480", "display 640x480", "display restore"};
        EXPECT_EQ(rig.Displays(), displays) << c.source;
    }
}

}  // namespace
}  // namespace doorman_test

namespace doorman_test {
namespace {

// A registry file saved by an editor that begins it with the UTF-8 byte-order mark: the doorman
// finds the lobby's command line, and the lobby its module list, as without the mark, and nobody
// complains of the file.
TEST(DoormanConfiguration, ARegistryFileWithAByteOrderMarkReadsAsWithout) {
    SuiteRun run(SampleProgram("Lobby"), SampleModules());
    const std::string file = run.Home().File("registry.reg");
    // The file is read whole first because opening the ofstream truncates it before the mark and
    // the old text are written back.
    const std::string text = TextOf(file);
    std::ofstream(file) << "\xEF\xBB\xBF" << text;
    run.Runner().SendStandardErrorTo(run.Home().File("stderr"));
    const int doorman = run.StartDoorman();
    ASSERT_NE(doorman, 0);
    // The doorman fronting the real lobby, and the lobby reaching scene 1, show that the marked
    // file still yielded the command line.
    ASSERT_TRUE(run.WaitForEvent("doorman", Fronted(kRealLobbyTitle)));
    ASSERT_TRUE(run.WaitForEvent("Lobby", "scene 1"));
    ASSERT_TRUE(run.Runner().Signal(doorman, SIGTERM));
    // Ended by SIGTERM, the doorman reports 1, and the follow-up wait checks that no program it
    // started is left running.
    EXPECT_EQ(run.Runner().Wait(doorman), std::optional<int>(1));
    EXPECT_TRUE(run.WaitUntilNoneLeft(doorman));
    // An empty stderr shows that no part of the program complained about the marked file.
    EXPECT_EQ(TextOf(run.Home().File("stderr")), "");
}

}  // namespace
}  // namespace doorman_test
