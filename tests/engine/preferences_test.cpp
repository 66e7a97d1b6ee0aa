// The grown-ups' settings record, the preferences file and where it lives, and the current user.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <cstring>

#include "engine/core/activity_module.h"
#include "engine/core/adult_settings.h"
#include "engine/core/current_user.h"
#include "platform/win/file_services.h"
#include "platform/win/process.h"
#include "platform/win/timing.h"
#include "platform/win/windows_path.h"
#include "tests/support/killed_write.h"
#include "tests/support/temp_home.h"

namespace {

using lumen::test::TempFolder;
using lumen::test::TempHome;

SceneTable g_scene;

// A Critter Kit module object whose current-user state a test can set.
class TestModule : public CActivityModule {
public:
    explicit TestModule(const std::string& programFolder)
        : CActivityModule("Critter", "Critter Kit", 2, &g_scene) {
        std::strncpy(m_programFolder, programFolder.c_str(), sizeof m_programFolder - 1);
    }
    void SetPlaypen(const std::string& stateFile) {
        m_playpenShell = 1;
        std::strncpy(m_shellStateFile, stateFile.c_str(), sizeof m_shellStateFile - 1);
    }
    uint8_t* Block() { return m_moduleSettings; }
};

// A home whose drive D: is a fresh folder holding the program (D:\Critter\).
class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_home.Write("drives", "D: " + m_d.Path() + " fixed\n");
        m_d.Write("Critter/readme", "");
        m_module = std::make_unique<TestModule>("D:\\Critter\\");
    }
    std::string PrefsFile() const { return m_d.File("Critter/Nursry.PRF"); }
    TempHome m_home;
    TempFolder m_d;
    std::unique_ptr<TestModule> m_module;
};

TEST_F(PreferencesTest, TheRecordIsLaidOutByteForByte) {
    AdultSettings s;
    s.customVolume = 1;
    s.volumeSlot = 75;
    s.printingOn = 1;
    s.switchInput = 1;
    s.scanRate = -2;
    s.colourPrinting = 1;
    s.reserved = {7, 8, 9};
    s.printerSettings[0] = 0xAB;
    s.printerSettings[147] = 0xCD;
    std::strcpy(s.printerDriver.data(), "winspool");
    std::strcpy(s.printerDevice.data(), "Ink");
    std::strcpy(s.printerPort.data(), "LPT1:");
    uint8_t bytes[AdultSettings::kSize];
    s.Write(bytes);
    struct Field {
        size_t offset;
        std::vector<uint8_t> expected;
    } fields[] = {
        {0, {1, 0, 0, 0}},      {4, {75, 0, 0, 0}}, {8, {1, 0, 0, 0}},  {24, {1, 0, 0, 0}},
        {28, {0xFE, 0xFF}},     {40, {1, 0, 0, 0}}, {44, {7, 0, 0, 0}}, {52, {9, 0, 0, 0}},
        {56, {0xAB}},           {203, {0xCD}},      {204, {'w', 'i'}},  {217, {'I', 'n', 'k', 0}},
        {249, {'L', 'P', 'T'}},
    };
    for (const Field& f : fields)
        for (size_t i = 0; i < f.expected.size(); ++i)
            EXPECT_EQ(bytes[f.offset + i], f.expected[i]) << "offset " << f.offset + i;
    AdultSettings back;
    back.Read(bytes);
    uint8_t again[AdultSettings::kSize];
    back.Write(again);
    EXPECT_EQ(std::memcmp(bytes, again, sizeof bytes), 0);
}

TEST_F(PreferencesTest, CopiesMoveTheVolumeAsSixteenBits) {
    AdultSettings a, b;
    a.volumeSlot = 0x1234FFFF;  // -1 in the low half
    b.CopyFrom(a);
    EXPECT_EQ(b.volumeSlot, -1);
    AdultSettings c;
    c.volumeSlot = 0x7F000000;
    b.volumeSlot = 0x0055;
    b.CopyTo(c);
    EXPECT_EQ(c.volumeSlot, 0x7F000055);
}

TEST_F(PreferencesTest, AFirstRunHasTheDefaultsAndTheFirstSaveMakesTheFile) {
    AdultSettings s;
    EXPECT_EQ(s.Load(), 1);
    EXPECT_EQ(s.scanRate, 4);
    EXPECT_EQ(s.printingOn, 1);
    EXPECT_EQ(s.exitAllowed, 1);
    EXPECT_EQ(s.customVolume, 0);
    m_module->Block()[10] = 2;  // the print mode in the module block
    EXPECT_EQ(s.Save(), 1);
    std::string file = m_d.Read("Critter/Nursry.PRF");
    ASSERT_EQ(file.size(), AdultSettings::kSize + 44);
    EXPECT_EQ(file[28], 4);
    EXPECT_EQ(file[AdultSettings::kSize + 10], 2);

    // Another program reads the block the first one left.
    std::memset(m_module->Block(), 0, 44);
    AdultSettings t;
    EXPECT_EQ(t.Load(), 1);
    EXPECT_EQ(m_module->Block()[10], 2);
}

TEST_F(PreferencesTest, AShortFileKeepsTheValuesInMemory) {
    m_d.Write("Critter/Nursry.PRF", std::string(100, '\x07'));
    AdultSettings s;
    s.scanRate = 9;
    EXPECT_EQ(s.LoadRecord(), 0);
    EXPECT_EQ(s.scanRate, 9);
    m_module->Block()[0] = 5;
    EXPECT_EQ(s.LoadModuleBlock(), 0);
    EXPECT_EQ(m_module->Block()[0], 5);
}

// A block saved where the file has no whole record (a fresh install: Critter Kit's recording
// dialog stores its block) goes with the default record, so that every later start plays sound
// at the device's volume and scans at a rate the slider can show, not muted at volume 0 with a
// rate beyond it.
TEST_F(PreferencesTest, SavingABlockWithoutARecordWritesTheDefaultRecord) {
    AdultSettings defaults;
    defaults.Reset();
    std::string expected(AdultSettings::kSize, '\0');
    defaults.Write(reinterpret_cast<uint8_t*>(expected.data()));
    for (bool fileThere : {false, true}) {
        SCOPED_TRACE(fileThere);
        ::unlink(PrefsFile().c_str());
        if (fileThere) m_d.Write("Critter/Nursry.PRF", std::string(100, '\x01'));
        m_module->Block()[3] = 0x33;
        AdultSettings s;
        EXPECT_EQ(s.SaveModuleBlock(), 1);
        std::string file = m_d.Read("Critter/Nursry.PRF");
        ASSERT_EQ(file.size(), AdultSettings::kSize + 44);
        EXPECT_EQ(file.substr(0, AdultSettings::kSize), expected);
        EXPECT_EQ(static_cast<uint8_t>(file[AdultSettings::kSize + 3]), 0x33);
        AdultSettings next;
        ASSERT_EQ(next.Load(), 1);
        EXPECT_EQ(next.customVolume, 0);
        EXPECT_GE(next.scanRate, 0);
        EXPECT_LE(next.scanRate, 28);
    }
}

// The record and the module block land together: a save killed at any point leaves the old file
// or the new one whole, and nothing beside it that the next save does not clear.
TEST_F(PreferencesTest, ASaveKilledAtAnyStepLeavesTheOldFileOrTheNewOneWhole) {
    auto contents = [&](int16_t scanRate, uint8_t mark) {
        AdultSettings s;
        s.Reset();
        s.scanRate = scanRate;
        m_module->Block()[3] = mark;
        std::string bytes(AdultSettings::kSize, '\0');
        s.Write(reinterpret_cast<uint8_t*>(bytes.data()));
        return bytes + std::string(reinterpret_cast<const char*>(m_module->Block()), 44);
    };
    const std::string oldFile = contents(5, 1), newFile = contents(7, 2);
    const std::vector<std::string> alone{"Nursry.PRF", "readme"};
    for (const lumen::test::KilledStep& c : lumen::test::kKilledSteps) {
        SCOPED_TRACE(int(c.step));
        m_d.Write("Critter/Nursry.PRF", oldFile);
        ASSERT_TRUE(lumen::test::RunKilledAt(c.step, [&] {
            AdultSettings s;
            s.Reset();
            s.scanRate = 7;
            m_module->Block()[3] = 2;
            s.Save();
        }));
        EXPECT_EQ(m_d.Read("Critter/Nursry.PRF"), c.replaced ? newFile : oldFile);
        std::vector<std::string> names = lumen::test::NamesIn(m_d.File("Critter"));
        if (c.staged) {
            EXPECT_EQ(names, (std::vector<std::string>{".Nursry.PRF.new", "Nursry.PRF", "readme"}));
            EXPECT_EQ(m_d.Read("Critter/.Nursry.PRF.new"), newFile);
            AdultSettings s;
            s.Reset();
            EXPECT_EQ(s.Save(), 1);
            names.erase(names.begin());
        }
        EXPECT_EQ(names, alone);
    }
}

TEST_F(PreferencesTest, AReadOnlyFileIsMadeWritableAndAFailedSaveLosesNothing) {
    AdultSettings s;
    s.Reset();
    ASSERT_EQ(s.Save(), 1);
    ::chmod(PrefsFile().c_str(), 0444);
    s.scanRate = 7;
    EXPECT_EQ(s.Save(), 1);
    EXPECT_EQ(m_d.Read("Critter/Nursry.PRF")[28], 7);

    // When the new file cannot be put in place (a folder has the name it needs), the old one
    // stays whole.
    std::string before = m_d.Read("Critter/Nursry.PRF");
    ::mkdir(m_d.File("Critter/.Nursry.PRF.new").c_str(), 0755);
    s.scanRate = 8;
    EXPECT_EQ(s.Save(), 0);
    EXPECT_EQ(m_d.Read("Critter/Nursry.PRF"), before);
}

// A save that fails says why, and the grown-up's choices stay in force for the rest of the run:
// entering the first scene again does not read the file back over them, whether it is missing
// or holds older ones. The first save that succeeds ends that.
TEST_F(PreferencesTest, AFailedSaveKeepsTheSettingsForTheRestOfTheRun) {
    std::string older(AdultSettings::kSize + 44, '\0');
    AdultSettings old;
    old.Reset();
    old.scanRate = 5;
    old.Write(reinterpret_cast<uint8_t*>(older.data()));
    older[AdultSettings::kSize + 10] = 1;
    for (bool fileThere : {false, true}) {
        SCOPED_TRACE(fileThere);
        ::unlink(PrefsFile().c_str());
        if (fileThere) m_d.Write("Critter/Nursry.PRF", older);
        // The name the new file needs is taken, so no save can succeed.
        ::mkdir(m_d.File("Critter/.Nursry.PRF.new").c_str(), 0755);
        AdultSettings s;
        s.Reset();
        s.scanRate = 9;
        m_module->Block()[10] = 2;
        testing::internal::CaptureStderr();
        EXPECT_EQ(s.Save(), 0);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("could not be saved"), std::string::npos) << said;
        EXPECT_NE(said.find(m_d.File("Critter/Nursry.PRF")), std::string::npos) << said;
        EXPECT_EQ(m_d.Read("Critter/Nursry.PRF"), fileThere ? older : "");

        EXPECT_EQ(s.LoadModuleBlock(), 0);
        EXPECT_EQ(s.scanRate, 9);
        EXPECT_EQ(m_module->Block()[10], 2);

        ::rmdir(m_d.File("Critter/.Nursry.PRF.new").c_str());
        EXPECT_EQ(s.Save(), 1);
        EXPECT_EQ(m_d.Read("Critter/Nursry.PRF")[28], 9);
        m_module->Block()[10] = 0;
        EXPECT_EQ(s.LoadModuleBlock(), 1);
        EXPECT_EQ(m_module->Block()[10], 2);
    }
}

// The preferences file and recordings stay beside the programs only in a folder of this user's
// own; any other goes to the user's own folder in the home, never a folder others may write.
TEST_F(PreferencesTest, OnlyAProgramFolderOfThisUsersOwnHoldsThePreferences) {
    const std::string own = lumen::platform::PrefsFolderWindowsPath();
    ASSERT_FALSE(own.empty());
    struct Case {
        const char* name;
        mode_t mode;
        bool otherOwner;
        bool besideThePrograms;
    } cases[] = {
        {"this user's folder", 0755, false, true},
        {"a folder everyone may write", 0777, false, false},
        {"another user's folder", 0755, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the superuser can hand a folder to another user.
        if (c.otherOwner && ::geteuid() != 0) continue;
        ASSERT_EQ(::chmod(m_d.File("Critter").c_str(), c.mode), 0);
        ASSERT_EQ(::chown(m_d.File("Critter").c_str(), c.otherOwner ? 65534 : ::geteuid(), -1), 0);
        char folder[MAX_PATH];
        ASSERT_EQ(GetPrefsDirectory(folder, sizeof folder), 1);
        EXPECT_EQ(std::string(folder), c.besideThePrograms ? "D:\\Critter\\" : own);
    }
}

// A system-wide installation: the folder's owner may write to it, this user may not. The
// superuser may write anywhere, so it looks from a child process that has become another user.
TEST_F(PreferencesTest, AProgramFolderThisUserCannotWriteSendsTheFileToTheUsersOwnFolder) {
    const std::string own = lumen::platform::PrefsFolderWindowsPath();
    ASSERT_FALSE(own.empty());
    const bool superuser = ::geteuid() == 0;
    if (!superuser) {
        // The root folder belongs to the superuser, who may write to it; this user may not.
        struct stat root {};
        if (::stat("/", &root) != 0 || root.st_uid == ::geteuid() || !(root.st_mode & S_IWUSR) ||
            ::access("/", W_OK) == 0)
            GTEST_SKIP() << "no folder here whose owner, but not this user, may write to it";
        m_module = std::make_unique<TestModule>("C:\\");
    }
    ::chmod(m_d.Path().c_str(), 0755);
    ::chmod(m_d.File("Critter").c_str(), 0755);
    char folder[MAX_PATH];
    ASSERT_EQ(GetPrefsDirectory(folder, sizeof folder), 1);  // the drive table is read here
    if (superuser) {
        ASSERT_STREQ(folder, "D:\\Critter\\");
    }
    const pid_t child = ::fork();
    if (child == 0) {
        if (superuser && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
        char seen[MAX_PATH] = {};
        ::_exit(GetPrefsDirectory(seen, sizeof seen) == 1 && own == seen ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the preferences did not go to " << own;
}

TEST_F(PreferencesTest, MakePathCreatesEachFolderInTurn) {
    EXPECT_EQ(MakePath("D:\\A\\B\\"), 1);
    struct stat st;
    EXPECT_EQ(::stat(m_d.File("A/B").c_str(), &st), 0);
    EXPECT_EQ(MakePath("nobackslash"), 0);
    EXPECT_TRUE(DirectoryExists("D:\\A\\"));
    EXPECT_FALSE(DirectoryExists("D:\\A\\C"));
}

// A state file of the shell: folder, numbered flag, grown-up number, names, child number.
std::string StateFile(const std::string& shellFolder, bool numbered, int16_t adult, int16_t child) {
    std::string s(2281, '\0');
    shellFolder.copy(s.data(), shellFolder.size());
    s[138] = numbered ? 1 : 0;
    s[170] = static_cast<char>(adult & 0xFF);
    std::string("Ada").copy(s.data() + 2247, 3);
    std::string("Lovelace").copy(s.data() + 2263, 8);
    s[2279] = static_cast<char>(child & 0xFF);
    return s;
}

TEST_F(PreferencesTest, TheShellsChildFolderDependsOnTheShellsKind) {
    struct Case {
        size_t exeSize;
        bool numbered;
        const char* folder;
    } cases[] = {
        {256001, false, "D:\\Shell\\AD1\\QJ3"},
        {1000, false, "D:\\Shell\\ADULT\\ST3"},
        {1000, true, "D:\\Shell\\AD1\\ST3"},
    };
    // The shell makes its grown-ups' folders; the child's folder is made here when missing.
    ::mkdir(m_d.File("Shell").c_str(), 0755);
    ::mkdir(m_d.File("Shell/AD1").c_str(), 0755);
    ::mkdir(m_d.File("Shell/ADULT").c_str(), 0755);
    for (const Case& c : cases) {
        m_d.Write("Shell/PLAYPEN.EXE", std::string(c.exeSize, 'x'));
        m_d.Write("PLAYPEN.SWP", StateFile("D:\\Shell", c.numbered, 0, 3));
        m_module->SetPlaypen("D:\\PLAYPEN.SWP");
        char name[64], folder[MAX_PATH];
        ASSERT_EQ(GetShellUser(name, sizeof name, folder, sizeof folder), 1);
        EXPECT_STREQ(name, "Ada Lovelace");
        EXPECT_STREQ(folder, c.folder);
        char prefs[MAX_PATH];
        ASSERT_EQ(GetPrefsDirectory(prefs, sizeof prefs), 1);
        EXPECT_EQ(std::string(prefs), std::string(c.folder) + "\\");
    }
}

TEST_F(PreferencesTest, OnlyAFreshStateFileCounts) {
    m_d.Write("PLAYPEN.SWP", StateFile("D:\\Shell", false, 1, 1));
    struct Case {
        long ageSeconds;
        int found;
    } cases[] = {{0, 1}, {30, 1}, {31, 0}, {-5, 0}};
    for (const Case& c : cases) {
        std::time_t now = crt::time(nullptr);
        utimbuf times{now - c.ageSeconds, now - c.ageSeconds};
        ::utime(m_d.File("PLAYPEN.SWP").c_str(), &times);
        char path[MAX_PATH];
        EXPECT_EQ(FindShellStateFile(path, sizeof path), c.found) << c.ageSeconds;
        if (c.found) {
            EXPECT_STREQ(path, "D:\\PLAYPEN.SWP");
        }
    }
}

}  // namespace
