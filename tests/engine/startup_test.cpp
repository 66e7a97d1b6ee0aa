// The engine's start-up and shutdown: the grown-ups' settings loaded and saved, the display lists,
// the engine's font, the current child (Playpen shell or network launcher), and the module
// object's ApplySettings and Quit.
#include <gtest/gtest.h>

#include <signal.h>
#include <utime.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "engine/core/adult_settings.h"
#include "engine/core/current_user.h"
#include "engine/graphics/dirty_rect_list.h"
#include "engine/graphics/picture_print.h"
#include "platform/win/end_requests.h"
#include "platform/win/fonts.h"
#include "platform/win/process.h"
#include "platform/win/timing.h"
#include "platform/win/windows_path.h"
#include "tests/engine/archive_files.h"
#include "tests/engine/engine_module.h"
#include "tests/engine/test_fonts.h"
#include "tests/support/windowing.h"

namespace {

using lumen::test::ArchiveTestModule;
using lumen::test::TempFolder;
using lumen::test::WindowingTest;
using lumen::test::WriteBareArchive;

constexpr size_t kFileSize = AdultSettings::kSize + 44;

// A Critter Kit program in <home>/prog with archive 0 and the font file beside it; with no
// registry key and no INI file, the program folder is the resource path and holds the
// preferences file.
class StartUp : public ::testing::Test {
protected:
    StartUp() {
        lumen::platform::SetProcessForTest(t.Home().File("prog/Critter"), {});
        WriteBareArchive(t.Home().File("prog/Critter0.res"));
        WriteBareArchive(t.Home().File("prog/Critter2.res"));
        lumen::test::WriteTestFontFile(t.Home().File("prog/CRVNFNT1.FON"));
    }
    // A start-up that never shut down leaves the font added: its faces must not outlive the test.
    ~StartUp() override {
        while (lumen::platform::FontResourceCount(Font()) > 0)
            RemoveFontResource(Font().c_str());
    }
    std::string Font() {
        return lumen::platform::HostToWindowsPath(t.Home().File("prog/CRVNFNT1.FON"));
    }
    std::string Prefs() { return t.Home().File("prog/Nursry.PRF"); }
    static std::string Read(const std::string& host) {
        std::ifstream in(host, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // A preferences file: the defaults with scan rate, printing and colour as given, and a block
    // whose byte 5 is marked.
    void WritePrefs(int16_t scanRate, int32_t printingOn = 1, int32_t colour = 0) {
        AdultSettings s;
        s.Reset();
        s.scanRate = scanRate;
        s.printingOn = printingOn;
        s.colourPrinting = colour;
        std::string bytes(kFileSize, '\0');
        s.Write(reinterpret_cast<uint8_t*>(bytes.data()));
        bytes[AdultSettings::kSize + 5] = 0x44;
        t.Home().Write("prog/Nursry.PRF", bytes);
    }

    WindowingTest t;
};

TEST_F(StartUp, SettingsAreLoadedAtStartUpAndSavedOnceAtShutdown) {
    WritePrefs(9);
    const std::string before = Read(Prefs());
    {
        ArchiveTestModule module;
        module.InitEngine();
        ASSERT_FALSE(module.RenderLocked());
        EXPECT_EQ(module.Settings().scanRate, 9);
        EXPECT_EQ(module.ModuleSettingsBlock()[5], 0x44);
        ASSERT_NE(module.IdleList(), nullptr);
        ASSERT_NE(module.DirtyList(), nullptr);
        EXPECT_TRUE(module.DirtyList()->IsEmpty());
        EXPECT_EQ(lumen::platform::FontResourceCount(Font()), 1);

        module.StartEngine();
        std::filesystem::remove(Prefs());
        module.Shutdown();
        EXPECT_EQ(Read(Prefs()), before);  // what was loaded goes back unchanged
        EXPECT_EQ(lumen::platform::FontResourceCount(Font()), 0);
        EXPECT_EQ(module.IdleList(), nullptr);
        EXPECT_EQ(module.DirtyList(), nullptr);

        // The view's WM_DESTROY came first; the second shutdown (here and in the destructor)
        // neither saves nor removes the font again.
        std::filesystem::remove(Prefs());
        ASSERT_EQ(AddFontResource(Font().c_str()), int(lumen::test::BlockFaces().size()));
        module.Shutdown();
        EXPECT_FALSE(std::filesystem::exists(Prefs()));
        EXPECT_EQ(lumen::platform::FontResourceCount(Font()), 1);
    }
    EXPECT_FALSE(std::filesystem::exists(Prefs()));
    EXPECT_EQ(lumen::platform::FontResourceCount(Font()), 1);
    EXPECT_TRUE(RemoveFontResource(Font().c_str()));
}

TEST_F(StartUp, AStartUpThatNeverRanSavesNothing) {
    ArchiveTestModule module;
    module.InitEngine();
    module.Shutdown();
    EXPECT_FALSE(std::filesystem::exists(Prefs()));
    EXPECT_EQ(lumen::platform::FontResourceCount(Font()), 1);
    // The program ends here without having painted: the destructor frees the lists, and the
    // font stays added, as nothing ran that would remove it.
    EXPECT_TRUE(RemoveFontResource(Font().c_str()));
}

// A program asked to end (a signal, its starter's end) ends with its static module object's
// destructors: the engine's own destructor must not reach the module's overrides, which are gone
// by then.
TEST_F(StartUp, AModuleObjectOfAProgramAskedToEndGoesQuietly) {
    EXPECT_EXIT(
        {
            lumen::platform::TakeEndRequests();
            ::raise(SIGTERM);
            while (!lumen::platform::EndRequested())
                std::this_thread::yield();
            { ArchiveTestModule module; }
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(StartUp, ApplySettingsCopiesTheLoadedSettingsAndSetsThePrintMode) {
    struct Case {
        int32_t printingOn, colour;
        int printMode;
    } cases[] = {{0, 0, 0}, {0, 1, 0}, {1, 1, 1}, {1, 0, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.printingOn << "/" << c.colour);
        WritePrefs(11, c.printingOn, c.colour);
        SetPrintMode(c.printMode == 1 ? 2 : 1);
        ArchiveTestModule module;
        module.InitEngine();
        EXPECT_NE(module.SettingsCopy().scanRate, 11);  // nothing is copied before the start
        module.StartEngine();
        EXPECT_EQ(module.SettingsCopy().scanRate, 11);
        EXPECT_EQ(module.SettingsCopy().printingOn, c.printingOn);
        EXPECT_EQ(module.SettingsCopy().colourPrinting, c.colour);
        EXPECT_EQ(module.ModuleSettingsBlock()[5], 0x44);
        // Every print from the start follows the grown-ups' choice.
        EXPECT_EQ(GetPrintMode(), c.printMode);
    }
    SetPrintMode(0);
}

TEST_F(StartUp, QuitSavesTheSettingsAndTheBlock) {
    ArchiveTestModule module;
    module.InitEngine();
    ASSERT_FALSE(std::filesystem::exists(Prefs()));
    module.Settings().scanRate = 7;
    EXPECT_EQ(module.Quit(), 0);
    const std::string file = Read(Prefs());
    ASSERT_EQ(file.size(), kFileSize);
    EXPECT_EQ(file[28], 7);
}

TEST_F(StartUp, AProgramThatQuitsBeforeItReadTheSettingsLeavesTheFileAlone) {
    WritePrefs(9);
    const std::string before = Read(Prefs());
    ArchiveTestModule module;  // start-up never ran, as when the user gives up at the CD box
    EXPECT_EQ(module.Quit(), 0);
    EXPECT_EQ(Read(Prefs()), before);
}

TEST_F(StartUp, WithoutAPreferencesFolderNothingIsWrittenAnywhere) {
    // A launcher user whose folder cannot be found: no preferences folder at all.
    struct LauncherModule : ArchiveTestModule {
        LauncherModule() { m_launcherUserValid = 1; }
    } module;
    char folder[MAX_PATH];
    EXPECT_EQ(GetPrefsDirectory(folder, sizeof folder), 0);
    AdultSettings s;
    s.Reset();
    EXPECT_EQ(s.Save(), 0);
    EXPECT_FALSE(std::filesystem::exists("Nursry.PRF"));  // not in whatever folder the test runs in
    EXPECT_FALSE(std::filesystem::exists(Prefs()));
}

TEST_F(StartUp, TheRandomNumbersAreSeededWithTheSignExtendedLowHalfOfTheClock) {
    struct Case {
        DWORD now;
        unsigned seed;
    } cases[] = {{0x32345, 0x2345}, {0x48000, 0xFFFF8000u}};
    for (const Case& c : cases) {
        ASSERT_LT(timeGetTime(), c.now);
        t.Advance(c.now - timeGetTime());
        ArchiveTestModule module;
        module.InitEngine();
        const int first = std::rand();
        std::srand(c.seed);
        EXPECT_EQ(first, std::rand()) << std::hex << c.now;
    }
}

// A state file of the Playpen shell: the shell's folder, an older shell without numbered
// grown-ups, child number 3.
std::string StateFile(const std::string& shellFolder) {
    std::string s(2281, '\0');
    shellFolder.copy(s.data(), shellFolder.size());
    s[2279] = 3;
    return s;
}

TEST_F(StartUp, AFreshPlaypenStateFileMakesTheShellsChildTheUser) {
    struct Case {
        long ageSeconds;
        bool playpen;
        const char* prefs;  // under the home
    } cases[] = {
        {0, true, "drive_D/Shell/ADULT/ST3/Nursry.PRF"},
        {31, false, "prog/Nursry.PRF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ageSeconds);
        t.Home().Write("drives", "D: " + t.Home().File("drive_D") + " fixed\n");
        t.Home().Write("drive_D/Shell/ADULT/readme", "");
        t.Home().Write("drive_D/PLAYPEN.SWP", StateFile("D:\\Shell"));
        // Fresh by the program's clock, which is virtual here.
        const std::time_t modified = crt::time(nullptr) - c.ageSeconds;
        utimbuf times{modified, modified};
        ::utime(t.Home().File("drive_D/PLAYPEN.SWP").c_str(), &times);
        {
            ArchiveTestModule module;
            module.InitEngine();
            EXPECT_EQ(module.IsPlaypenUser(), c.playpen);
            EXPECT_STREQ(module.ShellStateFile(), c.playpen ? "D:\\PLAYPEN.SWP" : "");
            module.StartEngine();
            module.Shutdown();
        }
        EXPECT_EQ(Read(t.Home().File(c.prefs)).size(), kFileSize);
        std::filesystem::remove_all(t.Home().File("drive_D"));
        std::filesystem::remove(Prefs());
    }
}

const char* kProductKey = "HKEY_LOCAL_MACHINE\\Software\\Corvane\\Pippin and Tasker Nursery\\3.0";
const char* kLauncherKey = "HKEY_LOCAL_MACHINE\\Software\\Corvane\\Network Launcher";

std::string RegistryFile(const std::map<std::string, std::map<std::string, std::string>>& keys) {
    std::string text = "REGEDIT4\n";
    for (const auto& [key, values] : keys) {
        text += "\n[" + key + "]\n";
        for (const auto& [name, value] : values) {
            std::string escaped;
            for (char ch : value)
                escaped += ch == '\\' ? std::string("\\\\") : std::string(1, ch);
            text += "\"" + name + "\"=\"" + escaped + "\"\n";
        }
    }
    return text;
}

TEST(StartUpLauncher, NetlaunchTakesTheLaunchersUserFromTheResourcePathsSource) {
    const std::map<std::string, std::string> network = {{"Resource Path", "N:\\"},
                                                        {"Network Installation", "TRUE"}};
    const std::map<std::string, std::string> local = {{"Resource Path", "N:\\"}};
    const std::map<std::string, std::string> launcher = {{"User Name", "Ann"},
                                                         {"Prefs Directory", "N:\\Users\\Ann"}};
    const std::map<std::string, std::string> noName = {{"User Name", ""},
                                                       {"Prefs Directory", "N:\\Users\\Ann"}};
    const std::string cvlaunch = "[General]\nUser Name=Ann\nPrefs Directory=N:\\Users\\Ann\n";
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::map<std::string, std::map<std::string, std::string>> registry;
        std::string cvlaunch;
        bool launcherUser;
    } cases[] = {
        {"network installation",
         {"/NETLAUNCH"},
         {{kProductKey, network}, {kLauncherKey, launcher}},
         "",
         true},
        {"without the switch",
         {"/LM"},
         {{kProductKey, network}, {kLauncherKey, launcher}},
         "",
         false},
        {"the switch among others",
         {"/LM", "/NETLAUNCH"},
         {{kProductKey, network}, {kLauncherKey, launcher}},
         "",
         true},
        {"an empty user name",
         {"/NETLAUNCH"},
         {{kProductKey, network}, {kLauncherKey, noName}},
         "",
         false},
        {"no launcher key", {"/NETLAUNCH"}, {{kProductKey, network}}, cvlaunch, false},
        {"the registry without a network installation",
         {"/NETLAUNCH"},
         {{kProductKey, local}, {kLauncherKey, launcher}},
         cvlaunch,
         false},
        {"the INI files", {"/NETLAUNCH"}, {{kLauncherKey, launcher}}, cvlaunch, true},
        {"the INI files without cvlaunch.ini",
         {"/NETLAUNCH"},
         {{kLauncherKey, launcher}},
         "",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowingTest t;
        lumen::platform::SetProcessForTest(t.Home().File("prog/Critter"), c.arguments);
        t.Home().Write("drives", "N: " + t.Home().File("drive_N") + " remote\n");
        WriteBareArchive(t.Home().File("drive_N/Critter/Critter0.res"));
        WriteBareArchive(t.Home().File("drive_N/Critter/Critter2.res"));
        WriteBareArchive(t.Home().File("prog/Critter0.res"));
        WriteBareArchive(t.Home().File("prog/Critter2.res"));
        t.Home().Write("registry.reg", RegistryFile(c.registry));
        if (!c.cvlaunch.empty()) t.Home().Write("windows/cvlaunch.ini", c.cvlaunch);
        {
            ArchiveTestModule module;
            module.InitEngine();
            ASSERT_EQ(module.quits, 0);
            EXPECT_EQ(module.IsLauncherUser(), c.launcherUser);
            module.StartEngine();
            module.Shutdown();
        }
        // The launcher's user keeps the preferences in the launcher's folder for that user.
        const std::string prefs =
            c.launcherUser ? "drive_N/Users/Ann/Nursry.PRF" : "prog/Nursry.PRF";
        EXPECT_TRUE(std::filesystem::exists(t.Home().File(prefs)));
    }
}

TEST(FontResources, AFileIsCountedPerPathUntilRemovedAsOftenAsAdded) {
    lumen::test::TempHome home;
    TempFolder folder;
    lumen::test::WriteTestFontFile(folder.File("A.FON"));
    const std::string font = lumen::platform::HostToWindowsPath(folder.File("A.FON"));
    std::string lower = font;
    for (char& ch : lower)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));

    EXPECT_EQ(AddFontResource(lumen::platform::HostToWindowsPath(folder.File("B.FON")).c_str()), 0);
    EXPECT_EQ(AddFontResource(lumen::platform::HostToWindowsPath(folder.Path()).c_str()), 0);
    EXPECT_EQ(AddFontResource(""), 0);
    EXPECT_EQ(AddFontResource(nullptr), 0);
    EXPECT_FALSE(RemoveFontResource(font.c_str()));

    // Each addition answers the file's number of faces.
    const int faces = int(lumen::test::BlockFaces().size());
    EXPECT_EQ(AddFontResource(font.c_str()), faces);
    EXPECT_EQ(AddFontResource(lower.c_str()), faces);  // the same file in another spelling
    EXPECT_EQ(lumen::platform::FontResourceCount(font), 2);
    EXPECT_TRUE(RemoveFontResource(font.c_str()));
    EXPECT_TRUE(RemoveFontResource(font.c_str()));
    EXPECT_FALSE(RemoveFontResource(font.c_str()));
    EXPECT_EQ(lumen::platform::FontResourceCount(font), 0);
}

}  // namespace
