// Start-up's search for archive 0 (program folder, resource path, its module-key folder, the
// CD-ROM drives, the insert-CD box), the write-back of the drive it was found on, and the copies
// of a network installation.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <new>

#include "engine/core/engine_texts.h"
#include "platform/win/process.h"
#include "platform/win/profile.h"
#include "platform/win/registry.h"
#include "platform/win/string_table.h"
#include "tests/engine/archive_files.h"
#include "tests/engine/engine_module.h"
#include "tests/support/windowing.h"

namespace {

using lumen::test::ArchiveTestModule;
using lumen::test::Box;
using lumen::test::BoxesOf;
using lumen::test::Bytes;
using lumen::test::WindowingTest;
using lumen::test::WriteArchive;
using lumen::test::WriteBareArchive;
using lumen::tools::ArchiveWriter;

// This is the key that Registry writes into the .reg file; RegistryResourcePath reads the same
// path beneath HKEY_LOCAL_MACHINE.
const char* kProductKey = "HKEY_LOCAL_MACHINE\\Software\\Corvane\\Pippin and Tasker Nursery\\3.0";

// A test's installation: the program in <home>/prog, each drive letter a folder <home>/drive_X.
class Installation {
public:
    explicit Installation(WindowingTest& t) : m_t(t) {
        lumen::platform::SetProcessForTest(t.Home().File("prog/Critter"), {});
        std::filesystem::create_directories(t.Home().File("prog"));
    }
    std::string ProgramFolder() const {
        // The path ends in a backslash, the way the cases expect the program folder to be spelt in
        // ResourcePath and in the INI file.
        return lumen::platform::HostToWindowsPath(m_t.Home().File("prog")) + "\\";
    }
    // "D fixed", "E cdrom" (a missing disc: "E cdrom-empty-drive" leaves the folder out).
    void Drives(const std::vector<std::string>& drives) {
        // Each entry becomes one line "X: <folder> kind" in the drives file. "E cdrom-no-disc" is
        // written with kind cdrom, but its folder is never made.
        std::string table;
        for (const std::string& d : drives) {
            const char letter = d[0];
            const std::string kind =
                d.substr(2, d.find('-') == std::string::npos ? std::string::npos : d.find('-') - 2);
            table += std::string(1, letter) + ": " + Folder(letter) + " " + kind + "\n";
            if (d.find("-no-disc") == std::string::npos)
                std::filesystem::create_directories(Folder(letter));
        }
        m_t.Home().Write("drives", table);
    }
    std::string Folder(char letter) const {
        return m_t.Home().File(std::string("drive_") + letter);
    }
    // A Windows folder with a trailing backslash, or "program", to the host.
    std::string HostFolder(const std::string& where) const {
        if (where == "program") return m_t.Home().File("prog");
        // This drops the drive letter and its ":\" and turns backslashes into slashes, so
        // "D:\Critter\" becomes drive_D/Critter/.
        std::string rest = where.substr(3);
        for (char& c : rest)
            if (c == '\\') c = '/';
        return Folder(where[0]) + "/" + rest;
    }
    void PutArchive(const std::string& where, int digit = 0,
                    const ArchiveWriter& writer = ArchiveWriter()) const {
        // An empty writer gives the bare archive, which opens but holds no items; that is enough
        // for the search to count archive 0 as found.
        WriteArchive(HostFolder(where) + "/Critter" + std::to_string(digit) + ".res", writer);
    }
    void Registry(const std::map<std::string, std::string>& values) {
        std::string text = "REGEDIT4\n\n[" + std::string(kProductKey) + "]\n";
        for (const auto& [name, value] : values) {
            std::string escaped;
            for (char c : value)
                escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
            text += "\"" + name + "\"=\"" + escaped + "\"\n";
        }
        m_t.Home().Write("registry.reg", text);
    }
    // The file is written as windows/CORVANE.INI in the home; IniResourcePath reads it by its bare
    // name.
    void Ini(const std::string& text) { m_t.Home().Write("windows/CORVANE.INI", text); }

private:
    WindowingTest& m_t;
};

// The registry's "Resource Path" of the product's key; "-" when there is none.
std::string RegistryResourcePath() {
    // Answers "-" when either the key or its value is missing.
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Corvane\\Pippin and Tasker Nursery\\3.0", 0,
                     KEY_READ, &key) != ERROR_SUCCESS)
        return "-";
    char value[MAX_PATH] = {};
    DWORD size = sizeof value;
    LONG r = RegQueryValueEx(key, "Resource Path", nullptr, nullptr, reinterpret_cast<BYTE*>(value),
                             &size);
    RegCloseKey(key);
    return r == ERROR_SUCCESS ? std::string(value) : "-";
}

std::string IniResourcePath() {
    char value[MAX_PATH];
    // The default "-" comes back when the section or key is missing, which matches
    // RegistryResourcePath's answer for none.
    GetPrivateProfileString("Pippin and Tasker Nursery", "Resource Path", "-", value, sizeof value,
                            "CORVANE.INI");
    return value;
}

TEST(ArchiveSearch, FindsArchiveZeroInSearchOrderAndWritesBackOnlyACdDrive) {
    struct Case {
        const char* name;
        std::string registryPath;  // "" for none
        std::string iniPath;       // "" for none; "program" for the program folder
        std::vector<std::string> drives;
        std::vector<std::string> archives;  // where archive 0 lies
        std::string resourcePath;           // after the search; "program" for the program folder
        std::string registryAfter;          // "-" for none
        std::string iniAfter;
        // Only a case with an INI path that differs from the program folder, and no registry path,
        // expects IniMode to be true.
        bool iniMode;
    };
    const Case cases[] = {
        {"the program folder first",
         "D:\\",
         "",
         {"D fixed"},
         {"program", "D:\\"},
         "D:\\",
         "D:\\",
         "-",
         false},
        {"then the resource path",
         "D:\\",
         "",
         {"D fixed", "E cdrom"},
         {"D:\\", "E:\\"},
         "D:\\",
         "D:\\",
         "-",
         false},
        {"then its module-key folder",
         "D:\\",
         "",
         {"D fixed"},
         {"D:\\Critter\\"},
         "D:\\Critter\\",
         "D:\\",
         "-",
         false},
        {"a drive and colon gets its backslash",
         "D:",
         "",
         {"D fixed"},
         {"D:\\Critter\\"},
         "D:\\Critter\\",
         "D:",
         "-",
         false},
        {"then the CD-ROM drives",
         "",
         "",
         {"D fixed", "E cdrom"},
         {"D:\\", "E:\\"},
         "E:\\",
         "E:\\",
         "-",
         false},
        {"a CD's module-key folder",
         "D:\\",
         "",
         {"E cdrom"},
         {"E:\\Critter\\"},
         "E:\\Critter\\",
         "E:\\",
         "-",
         false},
        {"the next CD-ROM drive",
         "",
         "",
         {"E cdrom", "F cdrom"},
         {"F:\\"},
         "F:\\",
         "F:\\",
         "-",
         false},
        {"a CD-ROM drive without a disc",
         "",
         "",
         {"E cdrom-no-disc", "G cdrom"},
         {"G:\\"},
         "G:\\",
         "G:\\",
         "-",
         false},
        {"INI mode writes to the INI file",
         "",
         "D:\\",
         {"D fixed", "E cdrom"},
         {"E:\\"},
         "E:\\",
         "-",
         "E:\\",
         true},
        {"an INI path equal to the program folder writes to the registry",
         "",
         "program",
         {"E cdrom"},
         {"E:\\"},
         "E:\\",
         "E:\\",
         "program",
         false},
        {"the registry wins over the INI file",
         "D:\\",
         "X:\\",
         {"D fixed"},
         {"D:\\"},
         "D:\\",
         "D:\\",
         "X:\\",
         false},
    };
    // Each case gets a fresh home, installation and module, so no registry, INI file or drive
    // folder carries over from the one before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowingTest t;
        Installation install(t);
        install.Drives(c.drives);
        // "program" stands for the program folder's Windows path, which is only known once the
        // home exists.
        auto program = [&](const std::string& s) {
            return s == "program" ? install.ProgramFolder() : s;
        };
        if (!c.registryPath.empty()) install.Registry({{"Resource Path", c.registryPath}});
        if (!c.iniPath.empty())
            install.Ini("[Pippin and Tasker Nursery]\nResource Path=" + program(c.iniPath) + "\n");
        for (const std::string& where : c.archives)
            install.PutArchive(where);

        ArchiveTestModule module;
        module.InitEngine();
        EXPECT_EQ(module.quits, 0);
        EXPECT_FALSE(module.RenderLocked());
        EXPECT_TRUE(module.GetResourceFile(0)->IsOpen());
        // g_archiveSearchDone is 1 once archive 0 has been found; the cancel test expects it to
        // stay 0.
        EXPECT_EQ(g_archiveSearchDone, 1);
        EXPECT_EQ(module.ResourcePath(), program(c.resourcePath));
        EXPECT_EQ(module.IniMode(), c.iniMode);
        EXPECT_EQ(RegistryResourcePath(), c.registryAfter);
        // "-" passes through unchanged, because IniResourcePath answers "-" when the value is
        // missing.
        EXPECT_EQ(IniResourcePath(), c.iniAfter == "-" ? "-" : program(c.iniAfter));
        EXPECT_TRUE(BoxesOf(t.TraceEvents()).empty());
    }
}

TEST(ArchiveSearch, NothingFoundAsksForTheCdUntilCancelEndsStartUp) {
    struct Case {
        const char* script;
        std::vector<std::string> answers;
    } cases[] = {
        {"answer cancel\n", {"cancel"}},
        {"answer ok\nanswer cancel\n", {"ok", "cancel"}},  // OK searches everywhere again
    };
    // Each answer in the script meets one insert-CD box. OK repeats the whole search, which finds
    // nothing again; only cancel ends start-up, with one quit.
    for (const Case& c : cases) {
        WindowingTest t(c.script);
        Installation install(t);
        install.Drives({"D fixed", "E cdrom"});
        install.PutArchive("D:\\");  // a fixed drive is not searched
        ArchiveTestModule module;
        module.InitEngine();
        // Cancel ends start-up: one quit, rendering locked, and archive 0 left closed.
        EXPECT_EQ(module.quits, 1);
        EXPECT_TRUE(module.RenderLocked());
        EXPECT_EQ(g_archiveSearchDone, 0);
        EXPECT_FALSE(module.GetResourceFile(0)->IsOpen());
        std::vector<std::string> boxes;
        // Unlike BoxesOf, this keeps the events whole, caption included, so the expected lines
        // carry the caption too.
        for (const std::string& e : t.TraceEvents())
            if (e.rfind("msgbox", 0) == 0) boxes.push_back(e);
        std::vector<std::string> expected;
        for (const std::string& answer : c.answers)
            expected.push_back(
                "msgbox \"Pippin and Tasker Nursery\" " +
                lumen::backend::TraceQuoted(lumen::platform::LoadStringText(IDS_INSERT_CD)) +
                " -> " + answer);
        EXPECT_EQ(boxes, expected);
        // Since nothing was found, no resource path is written back.
        EXPECT_EQ(RegistryResourcePath(), "-");
    }
}

// The allocation-failure handler that start-up installs goes when the engine never gets to run:
// start-up gave up, or the window closed before the first paint. Left behind, it would turn a
// failed allocation of whatever runs next into an engine error.
void SomeoneElsesHandler() {}
TEST(ArchiveSearch, AStartUpThatNeverRanPutsTheAllocationHandlerBack) {
    struct Case {
        const char* what;
        std::function<void(Installation&)> install;
        int quits;
    } cases[] = {
        {"cancel in the insert-CD box", [](Installation&) {}, 1},
        {"a network installation without its archive",
         [](Installation& i) {
             i.Registry({{"Network Installation", "TRUE"}});
             i.PutArchive("program");
         },
         1},
        {"closed before the first paint", [](Installation& i) { i.PutArchive("program"); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WindowingTest t("answer cancel\n");
        Installation install(t);
        c.install(install);
        // The test's own handler stands for whatever was installed before start-up.
        std::set_new_handler(SomeoneElsesHandler);
        {
            ArchiveTestModule module;
            module.InitEngine();
            EXPECT_EQ(module.quits, c.quits);
            module.Shutdown();  // the view's destruction
            // The handler is checked after Shutdown and again after the module is destroyed, so
            // neither step may leave the engine's handler in place.
            EXPECT_EQ(std::get_new_handler(), &SomeoneElsesHandler);
        }
        EXPECT_EQ(std::get_new_handler(), &SomeoneElsesHandler);
        // Resetting the handler means later tests start with none.
        std::set_new_handler(nullptr);
    }
}

TEST(ArchiveSearch, ResourceIdsMapToTheArchiveOfTheirThousands) {
    WindowingTest t;
    ArchiveTestModule module;
    struct Case {
        int16_t id;
        int digit;  // -1: none
    } cases[] = {{0, 0},    {999, 0},    {-999, 0},   {1000, 1},  {4123, 4},
                 {9999, 9}, {10000, -1}, {-1000, -1}, {32767, -1}};
    // Ids map to archive id / 1000, with C++ division truncating toward zero. So -999 gives 0 and
    // 4123 gives 4, while -1000, 10000 and 32767 give -1, 10 and 32, which fall outside 0 to 9 and
    // get null.
    for (const Case& c : cases) {
        CResMgr* expected = c.digit < 0 ? nullptr : module.GetResourceFile(int16_t(c.digit * 1000));
        EXPECT_EQ(module.GetResourceFile(c.id), expected) << c.id;
    }
    // Archives 0 and 1 are separate objects, so the mapping does not send every id to the same
    // file.
    EXPECT_NE(module.GetResourceFile(0), module.GetResourceFile(1000));
}

class NetworkInstallation : public ::testing::Test {
protected:
    // The source is N:\, and the archives sit in its Critter folder, which the search reaches as
    // the module-key folder. Each archive holds one SND item whose id is the digit times 1000;
    // scenes 1, 5 and above have no archive there.
    NetworkInstallation() : install(t) {
        install.Registry({{"Resource Path", "N:\\"}, {"Network Installation", "true"}});
        install.Drives({"N remote"});
        for (int digit : {0, 2, 3, 4}) {
            ArchiveWriter writer;
            writer.Add("SND", uint16_t(digit * 1000), Bytes(10, uint8_t(digit)));
            install.PutArchive("N:\\Critter\\", digit, writer);
        }
    }
    // True when a copy of that archive exists beside the program in prog.
    bool Local(int digit) {
        return std::filesystem::exists(
            t.Home().File("prog/Critter" + std::to_string(digit) + ".res"));
    }

    WindowingTest t;
    Installation install;
};

TEST_F(NetworkInstallation, ScenesAreCopiedIntoTheProgramFolderOneAtATimeAndDeletedAtShutdown) {
    ArchiveTestModule module;
    module.InitEngine();
    ASSERT_EQ(module.quits, 0);
    EXPECT_TRUE(module.NetworkInstallation());
    EXPECT_EQ(module.NetworkSourceFolder(), std::string("N:\\Critter\\"));
    EXPECT_TRUE(Local(0));  // copied beside the program
    EXPECT_TRUE(module.GetResourceFile(0)->IsOpen());
    // The search settles on the network folder, from which the scenes' archives are opened.
    EXPECT_EQ(module.ResourcePath(), std::string("N:\\Critter\\"));
    EXPECT_EQ(RegistryResourcePath(), "N:\\");

    // The first scene's archive stays for the run; its copy is made once and never announced.
    EXPECT_TRUE(module.DownloadResourceFile(2, true));
    EXPECT_TRUE(Local(2));
    // The second call for scene 2 finds its copy already there and makes no new one.
    EXPECT_TRUE(module.DownloadResourceFile(2, true));

    EXPECT_TRUE(module.DownloadResourceFile(3, false));
    EXPECT_TRUE(Local(3));
    EXPECT_TRUE(module.DownloadResourceFile(4, false));
    EXPECT_FALSE(Local(3));  // deleted before archive 4 was copied
    EXPECT_TRUE(Local(4));
    EXPECT_EQ(module.DownloadedScene(), 4);
    // Entering scene 4 again copies nothing: a changed source is not fetched.
    install.PutArchive("N:\\Critter\\", 4, ArchiveWriter());
    EXPECT_TRUE(module.DownloadResourceFile(4, true));
    EXPECT_GT(std::filesystem::file_size(t.Home().File("prog/Critter4.res")), 8u);
    EXPECT_TRUE(Local(2));
    EXPECT_TRUE(BoxesOf(t.TraceEvents()).empty());

    // Shutdown closes archive 0 and deletes every local copy, archive 0's included.
    module.StartEngine();
    module.Shutdown();
    EXPECT_FALSE(module.GetResourceFile(0)->IsOpen());
    for (int digit : {0, 2, 3, 4})
        EXPECT_FALSE(Local(digit)) << digit;
    EXPECT_TRUE(BoxesOf(t.TraceEvents()).empty());
}

TEST_F(NetworkInstallation, TheCopyAndItsFailuresAreReportedInMessages) {
    ArchiveTestModule module;
    module.InitEngine();
    ASSERT_EQ(module.quits, 0);

    // The boxes checked at the end come in call order: two for this copy of scene 3, one for the
    // missing scene 5, two for scene 6 (the failed deletion of scene 5's copy, then too little
    // space), and one for the deletion of scene 7's copy, which was never made.
    EXPECT_TRUE(module.DownloadResourceFile(3, true));
    EXPECT_FALSE(module.DownloadResourceFile(5, false));  // not on the network
    EXPECT_FALSE(Local(3));                               // deleted all the same
    // Too large for any free space the platform reports (at most 65535 clusters of 32 KB). The
    // copy of scene 5 that was never made is deleted first, which fails.
    const std::string huge = install.Folder('N') + "/Critter/Critter6.res";
    std::ofstream(huge).close();
    // 3,000,000,000 bytes is more than 65535 × 32768 = 2,147,450,880 bytes, the most free space
    // the platform can report.
    std::filesystem::resize_file(huge, 3'000'000'000);
    EXPECT_FALSE(module.DownloadResourceFile(6, false));
    // The refused copy leaves no file in prog.
    EXPECT_FALSE(Local(6));
    EXPECT_FALSE(module.DeleteLocalResourceFile(7));
    EXPECT_EQ(BoxesOf(t.TraceEvents()),
              (std::vector<std::string>{
                  Box("Resource file will now be downloaded.", "ok"),
                  Box("Resource file download completed successfully.\n\nDownload Time = 0 "
                      "seconds",
                      "ok"),
                  Box("Resource file does not exist.", "ok"),
                  Box("Deletion of resource file failed.", "ok"),
                  Box("Not enough memory to download resource file.", "ok"),
                  Box("Deletion of resource file failed.", "ok"),
              }));
}

TEST(ArchiveSearch, ANetworkInstallationWithoutItsArchiveEndsStartUp) {
    WindowingTest t;
    Installation install(t);
    install.Registry({{"Network Installation", "TRUE"}});
    install.PutArchive("program");  // a local copy does not count: archive 0 must be fetched
    ArchiveTestModule module;
    module.InitEngine();
    EXPECT_EQ(module.quits, 1);
    // Start-up stops as it does after a cancelled search, with one quit and rendering locked, and
    // shows only the missing-archive box.
    EXPECT_TRUE(module.RenderLocked());
    EXPECT_EQ(BoxesOf(t.TraceEvents()),
              (std::vector<std::string>{Box("Resource file does not exist.", "ok")}));
}

TEST(ArchiveSearch, ANetworkInstallationIsSaidByTheRegistryInAnyCaseOrByTheIniFileExactly) {
    struct Case {
        std::string registry;  // "" for none
        std::string ini;
        bool network;
    } cases[] = {
        {"TRUE", "", true},  {"true", "", true},  {"yes", "", false}, {"", "True", true},
        {"", "true", false}, {"", "TRUE", false}, {"", "", false},
    };
    // The registry value counts as TRUE in any case, and "yes" does not count. The INI value
    // counts only when it is exactly True, so "true" and "TRUE" there mean a local installation,
    // as does setting neither.
    for (const Case& c : cases) {
        WindowingTest t;
        Installation install(t);
        if (!c.registry.empty()) install.Registry({{"Network Installation", c.registry}});
        if (!c.ini.empty())
            install.Ini("[Pippin and Tasker Nursery]\nNetwork Installation=" + c.ini + "\n");
        // Archive 0 goes in the program folder in every case; the test checks only the flag, not
        // whether start-up went on.
        install.PutArchive("program");
        ArchiveTestModule module;
        module.InitEngine();
        EXPECT_EQ(module.NetworkInstallation(), c.network) << c.registry << "/" << c.ini;
    }
}

}  // namespace
