// The lobby's module object: the module list from the registry or the INI file, each module's
// descriptor from its scene-1 archive wherever the installation put it, the resource lookup that
// serves the modules' own ids, and the notices to the doorman.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/cd_prompt.h"
#include "engine/core/doorman_messages.h"
#include "engine/core/lum_exception.h"
#include "lobby/dyn_array.h"
#include "lobby/lobby_module.h"
#include "lobby/module_archive.h"
#include "platform/backend/host_settings.h"
#include "platform/win/process.h"
#include "platform/win/window.h"
#include "platform/win/windows_path.h"
#include "tests/engine/archive_files.h"
#include "tests/support/windowing.h"
#include "tools/archive/module_descriptor_item.h"

namespace {

namespace fs = std::filesystem;
using lumen::test::WindowingTest;
using lumen::test::WriteArchive;
using lumen::tools::ArchiveWriter;
using lumen::tools::MakeModuleDescriptorItem;
using lumen::tools::ModuleDescriptorFields;

// The resource path as start-up leaves it: archives open only while its drive is there.
class TestLobby : public CLobbyModule {
public:
    // Start-up leaves the resource path at C:\, so the lobby's own archives open on a drive the
    // tests always provide.
    TestLobby() { SetResourcePath("C:\\"); }
    void SetResourcePath(const std::string& path) {
        // snprintf cuts a path that is too long to the buffer's size and always ends it with a
        // NUL.
        std::snprintf(m_resourcePath, sizeof m_resourcePath, "%s", path.c_str());
    }
    // Sets the flag the grown-ups' quit choice sets. The end notice then carries 1 in lParam, as
    // the quit-after-choice case expects.
    void SetLeaveSuite() { m_leaveSuite = 1; }
};

// Every doorman message in range, with its wParam and lParam, in the order the window received it.
// MakeDoormanWindow clears it.
std::vector<std::pair<UINT, std::pair<WPARAM, LPARAM>>> g_doormanMessages;

LRESULT DoormanProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Only the doorman range is recorded. Creation and other window messages just go on to
    // DefWindowProc.
    if (message >= WM_DOORMAN_START_MODULE && message <= WM_DOORMAN_PROGRAM_ENDED)
        g_doormanMessages.push_back({message, {wParam, lParam}});
    return DefWindowProc(hwnd, message, wParam, lParam);
}

HWND MakeDoormanWindow() {
    WNDCLASS wc;
    wc.lpfnWndProc = DoormanProc;
    wc.lpszClassName = kDoormanClass;
    RegisterClass(&wc);
    g_doormanMessages.clear();
    // In these tests the window alone brings no messages: they arrive only when the program was
    // started with /LM.
    return CreateWindowEx(0, kDoormanClass, "Pippin and Tasker Nursery", WS_POPUP, 0, 0, 10, 10,
                          nullptr, nullptr, nullptr, nullptr);
}

// Builds a descriptor from a base, e.g. Descriptor(1110) gives images 1110 and 1111, positions
// 10,20 and 11,21, and sounds 1112 and 1113. A module with that base therefore names three ids
// above 1100.
ModuleDescriptor Descriptor(int16_t base) {
    return ModuleDescriptor{
        base, int16_t(base + 1), 10, 20, 11, 21, int16_t(base + 2), int16_t(base + 3)};
}

std::vector<uint8_t> DescriptorItem(const ModuleDescriptor& d) {
    // The fields go in the same order as the aggregate in Descriptor, so a descriptor read back
    // from the item compares equal to the one written.
    return MakeModuleDescriptorItem(ModuleDescriptorFields{
        d.image, d.pressedImage, d.x, d.y, d.pressedX, d.pressedY, d.sound1, d.sound2});
}

// A scene-1 archive at a host path holding the given 'ILH' 1200 bytes (none when empty).
void PutModuleArchive(const std::string& hostPath, const std::vector<uint8_t>& descriptor) {
    ArchiveWriter writer;
    // The sprite keeps the archive non-empty even when no descriptor is added.
    writer.Add("SPR", 1101, {1, 2, 3});
    if (!descriptor.empty()) writer.Add("ILH", ModuleDescriptor::kId, descriptor);
    WriteArchive(hostPath, writer);
}

class LobbyModuleTest : public ::testing::Test {
protected:
    // The script is the set of answers WindowingTest gives to any message box.
    explicit LobbyModuleTest(const std::string& script = std::string()) : t(script) {}
    void Program(const std::vector<std::string>& arguments) {
        fs::create_directories(t.Home().File("prog"));
        // The lobby's own program is prog/Lobby, the folder where most module programs and their
        // archives also lie.
        lumen::platform::SetProcessForTest(t.Home().File("prog/Lobby"), arguments);
    }
    std::string Windows(const std::string& homeFile) {
        // Registry and INI values must name Windows paths, not host paths.
        return lumen::platform::HostToWindowsPath(t.Home().File(homeFile));
    }
    void Registry(const std::string& values) {
        // Each call rewrites the whole file under the one fixed key. A loop that calls it again
        // replaces the earlier list rather than adding to it.
        t.Home().Write("registry.reg",
                       "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Corvane\\Pippin and Tasker "
                       "Nursery\\Modules]\n" +
                           values);
    }
    // The text with its NUL as the bytes of a REGEDIT4 hex list ("43,3a,...,00").
    static std::string HexBytes(const std::string& text) {
        std::string out;
        char byte[4];
        for (char c : text) {
            // Two lowercase hex digits and a comma per byte; byte[4] holds those three characters
            // and the NUL. For example "C:" becomes "43,3a,00".
            std::snprintf(byte, sizeof byte, "%02x,", unsigned(uint8_t(c)));
            out += byte;
        }
        return out + "00";
    }
    static std::string Escaped(const std::string& text) {
        std::string out;
        for (char c : text)
            out += c == '\\' ? std::string("\\\\") : c == '"' ? "\\\"" : std::string(1, c);
        return out;
    }
    std::vector<std::pair<int16_t, ModuleDescriptor>> ReadList(TestLobby& lobby) {
        std::vector<std::pair<int16_t, ModuleDescriptor>> got;
        // The callback runs once per accepted module. number is the module's index in the list,
        // not its place among the results.
        lobby.ReadModuleList([&](const ModuleDescriptor& d, int16_t number) {
            got.push_back({number, d});
        });
        return got;
    }

    WindowingTest t;
};

// Each module's archive lies where its installation put it; the list's gaps and rejects keep the
// numbers of the modules after them, and the CD search asks nothing.
TEST_F(LobbyModuleTest, ReadsTheRegistryListAndFindsEachArchiveInSearchOrder) {
    Program({});
    // D is a fixed drive, E and F are CD drives. Only F holds a module archive, under Data.
    t.Home().Write("drives", "D: " + t.Home().File("drive_D") +
                                 " fixed\nE: " + t.Home().File("drive_E") +
                                 " cdrom\nF: " + t.Home().File("drive_F") + " cdrom\n");
    // D:\Suite.v2 exists but has no Glyph1.res, so Glyph's archive is found on F:\Data instead.
    fs::create_directories(t.Home().File("drive_D/Suite.v2"));
    PutModuleArchive(t.Home().File("prog/Critter1.res"), DescriptorItem(Descriptor(1110)));
    PutModuleArchive(t.Home().File("drive_F/Data/Glyph1.res"), DescriptorItem(Descriptor(1120)));
    // Eight bytes are fewer than the sixteen a descriptor needs, so Module4 is rejected.
    PutModuleArchive(t.Home().File("prog/Tally1.res"), {1, 0, 2, 0, 3, 0, 4, 0});  // too short
    PutModuleArchive(t.Home().File("prog/Chime1.res"), {});                        // no descriptor
    std::vector<uint8_t> longer = DescriptorItem(Descriptor(1130));
    // Four extra bytes after a full descriptor are still accepted; only the first sixteen are
    // read.
    longer.insert(longer.end(), {9, 9, 9, 9});
    // Nibble's archive lies in the resource folder, not in C:\Elsewhere, which its registry value
    // names.
    PutModuleArchive(t.Home().File("res/Nibble1.res"), longer);
    PutModuleArchive(t.Home().File("prog/PalTile1.res"), DescriptorItem(Descriptor(1140)));
    // The count is 8. Module1 is absent and Module3 is a dword rather than a string; both are
    // skipped without renumbering the modules after them.
    Registry(
        "\"NumModules\"=dword:00000008\n"
        "\"Module0\"=\"" +
        Escaped(Windows("prog") + "\\Critter.exe") +
        "\"\n"
        "\"Module2\"=\"" +
        Escaped("\"D:\\Suite.v2\\Glyph.exe\" /x") +
        "\"\n"
        "\"Module3\"=dword:00000001\n"
        "\"Module4\"=\"" +
        Escaped(Windows("prog") + "\\Tally.exe") +
        "\"\n"
        "\"Module5\"=\"" +
        Escaped(Windows("prog") + "\\Chime.exe") +
        "\"\n"
        "\"Module6\"=\"C:\\\\Elsewhere\\\\Nibble.exe\"\n"
        // An expandable string, as installers often write paths.
        "\"Module7\"=hex(2):" +
        HexBytes(Windows("prog") + "\\PalTile.exe") + "\n");
    TestLobby lobby;
    lobby.SetResourcePath(Windows("res") + "\\");
    // Set before the read so the check afterwards shows the search left it as it found it.
    g_archiveSearchDone = 1;

    const auto got = ReadList(lobby);

    EXPECT_EQ(g_archiveSearchDone, 1);  // the insert-CD question speaks again
    // Four of the eight survive, at numbers 0, 2, 6 and 7: the missing, non-string, short and
    // descriptor-less entries are dropped.
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0], std::make_pair(int16_t(0), Descriptor(1110)));
    EXPECT_EQ(got[1], std::make_pair(int16_t(2), Descriptor(1120)));
    EXPECT_EQ(got[2], std::make_pair(int16_t(6), Descriptor(1130)));
    EXPECT_EQ(got[3], std::make_pair(int16_t(7), Descriptor(1140)));
    EXPECT_EQ(lobby.ModuleEntries().GetCount(), 4u);
    for (const std::string& line : t.TraceEvents())
        EXPECT_EQ(line.find("msgbox"), std::string::npos) << line;
    // Put back to 0 so other tests start from the default.
    g_archiveSearchDone = 0;
}

// A box that came would be cancelled, which ends the program.
class LobbyModuleCdTest : public LobbyModuleTest {
protected:
    // Any message box would be cancelled, and the cancel ends the program by throwing.
    LobbyModuleCdTest() : LobbyModuleTest("answer cancel\n") {}
};

// With the resource path on a CD that has been taken out, every archive operation after start-up
// asks for the CD; the search for the modules' archives asks nothing, and the question speaks
// again afterwards.
TEST_F(LobbyModuleCdTest, TheSearchForArchivesAsksForNoCd) {
    Program({});
    // G is a CD drive whose host folder does not exist, so it has no disc.
    t.Home().Write("drives", "G: " + t.Home().File("no_disc") + " cdrom\n");
    PutModuleArchive(t.Home().File("prog/Critter1.res"), DescriptorItem(Descriptor(1110)));
    Registry("\"NumModules\"=dword:00000001\n\"Module0\"=\"" +
             Escaped(Windows("prog") + "\\Critter.exe") + "\"\n");
    TestLobby lobby;
    lobby.SetResourcePath("G:\\");
    g_archiveSearchDone = 1;
    try {
        ReadList(lobby);
    } catch (CLumExceptionBase* e) {
        delete e;
        ADD_FAILURE() << "the insert-CD box came and was cancelled";
    }
    // Cleared whether or not a box came, so the cancel cannot leak into later tests.
    g_insertCdCancelled = 0;
    EXPECT_EQ(g_archiveSearchDone, 1);
    for (const std::string& line : t.TraceEvents())
        EXPECT_EQ(line.find("msgbox"), std::string::npos) << line;
    g_archiveSearchDone = 0;
}

TEST_F(LobbyModuleTest, UnderWin32sTheListComesFromTheIniFile) {
    Program({});
    PutModuleArchive(t.Home().File("prog/Critter1.res"), DescriptorItem(Descriptor(1110)));
    const std::string critter = Windows("prog") + "\\Critter.exe";
    Registry("\"NumModules\"=dword:00000001\n\"Module0\"=\"" + Escaped(critter) + "\"\n");
    // The registry names Module0 and the INI file names Module1. Under Win32s only the INI is
    // read, so the one result is number 1.
    t.Home().Write("windows/corvane.ini",
                   "[Pippin and Tasker Nursery]\nNumModules=2\nModule1=" + critter + "\n");
    auto& version = lumen::platform::Settings().version;
    const auto saved = version;
    // Restored right after the read, before any ASSERT can return early and leave Win32s set.
    version = lumen::platform::WindowsVersion::Win32s;
    TestLobby lobby;
    const auto got = ReadList(lobby);
    version = saved;
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].first, 1);
}

// The doorman knows no module beyond a count of 256, so neither does the lobby.
TEST_F(LobbyModuleTest, ACountTheDoormanWouldRefuseGivesNoModules) {
    Program({});
    PutModuleArchive(t.Home().File("prog/Critter1.res"), DescriptorItem(Descriptor(1110)));
    const std::string module0 =
        "\"Module0\"=\"" + Escaped(Windows("prog") + "\\Critter.exe") + "\"\n";
    // No count, zero, 257, 0xffffffff and a string-typed count all give no modules. Exactly 256
    // (0x100) still gives the one listed module.
    const std::pair<const char*, size_t> cases[] = {
        {"", 0},
        {"\"NumModules\"=dword:00000000\n", 0},
        {"\"NumModules\"=dword:00000100\n", 1},
        {"\"NumModules\"=dword:00000101\n", 0},
        {"\"NumModules\"=dword:ffffffff\n", 0},
        {"\"NumModules\"=\"1\"\n", 0},
    };
    for (const auto& [count, modules] : cases) {
        SCOPED_TRACE(count);
        // The case's count line is followed by the same Module0 line each time, and the file is
        // rewritten per case.
        Registry(count + module0);
        TestLobby lobby;
        EXPECT_EQ(ReadList(lobby).size(), modules);
    }
}

TEST(ModuleArchiveName, ReplacesOnlyTheProgramsOwnExtension) {
    // Only the program file's extension becomes "1.res". A dot in a folder name is kept, arguments
    // after the program and the surrounding quotes are dropped, and a name without an extension
    // just gains "1.res".
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\Suite\\Critter.exe", "C:\\Suite\\Critter1.res"},
        {"C:\\Suite.v2\\Glyph", "C:\\Suite.v2\\Glyph1.res"},
        {"C:\\Suite\\Tally.exe /LM", "C:\\Suite\\Tally1.res"},
        {"\"C:\\My Suite.1\\Chime.exe\" /x", "C:\\My Suite.1\\Chime1.res"},
        {"Nibble", "Nibble1.res"},
    };
    for (const auto& [line, archive] : cases)
        EXPECT_EQ(ModuleArchiveName(line), archive) << line;
}

// Ids above 1100 come from the module whose descriptor names them (the last one when two do);
// 1100 and below, and ids no descriptor names, from the lobby's own archives.
TEST_F(LobbyModuleTest, ModuleIdsAreServedFromTheModulesArchives) {
    Program({});
    ModuleDescriptor first = Descriptor(1110), second = Descriptor(1120);
    // Both descriptors now name 1120; Glyph is loaded second, so it serves 1120. pressedImage 1100
    // is not above 1100, so it stays with the lobby.
    first.image = 1120;
    first.pressedImage = 1100;
    PutModuleArchive(t.Home().File("prog/Critter1.res"), DescriptorItem(first));
    PutModuleArchive(t.Home().File("prog/Glyph1.res"), DescriptorItem(second));
    TestLobby lobby;
    // A successful load returns 1, and entries are kept in load order at 0 and 1.
    ASSERT_EQ(lobby.LoadModuleResources((Windows("prog") + "\\Critter.exe").c_str(), nullptr), 1);
    ASSERT_EQ(lobby.LoadModuleResources((Windows("prog") + "\\Glyph.exe").c_str(), nullptr), 1);
    CResMgr* critter = lobby.EntryAt(0)->archive;
    CResMgr* glyph = lobby.EntryAt(1)->archive;
    // The qualified call skips the lobby's override and gives the lobby's own archive.
    CResMgr* own = lobby.CEngineCore::GetResourceFile(1100);
    EXPECT_EQ(lobby.GetResourceFile(1120), glyph);
    // 1112 is Critter's first sound (1110 + 2), which no other descriptor names.
    EXPECT_EQ(lobby.GetResourceFile(1112), critter);
    EXPECT_EQ(lobby.GetResourceFile(1100), own);
    EXPECT_EQ(lobby.GetResourceFile(1199), own);
}

TEST_F(LobbyModuleTest, EndNoticesAndStartRequestsGoToTheDoormanOnce) {
    struct Case {
        const char* name;
        bool quit, leave;
        std::vector<std::pair<WPARAM, LPARAM>> ended;
    } cases[] = {
        {"quit", true, false, {{0, 0}}},
        {"quit after the grown-ups' quit choice", true, true, {{0, 1}}},
        {"closed another way", false, false, {{0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Program({"/LM"});
        HWND doorman = MakeDoormanWindow();
        {
            TestLobby lobby;
            // The start request is posted with the module number as wParam and answers 1.
            EXPECT_EQ(lobby.PostStartModule(2), 1);
            if (c.leave) lobby.SetLeaveSuite();
            if (c.quit) lobby.Quit();
            lobby.OnShutdown();
            // The second shutdown must not send a second notice.
            lobby.OnShutdown();
        }
        // Posted messages reach DoormanProc only here, after the lobby is gone, in the order they
        // were posted.
        t.DispatchPending();
        std::vector<std::pair<UINT, std::pair<WPARAM, LPARAM>>> expected{
            {WM_DOORMAN_START_MODULE, {2, 0}}};
        for (const auto& e : c.ended)
            expected.push_back({WM_DOORMAN_PROGRAM_ENDED, e});
        EXPECT_EQ(g_doormanMessages, expected);
        DestroyWindow(doorman);
    }
}

TEST_F(LobbyModuleTest, WithoutADoormanNothingIsSentAndTheStartAnswersNo) {
    Program({});
    MakeDoormanWindow();
    {
        TestLobby lobby;
        // Without /LM the start answers 0 and nothing is posted, even though the window exists.
        EXPECT_EQ(lobby.PostStartModule(0), 0);
        lobby.Quit();
        lobby.OnShutdown();
    }
    t.DispatchPending();
    EXPECT_TRUE(g_doormanMessages.empty());
}

TEST_F(LobbyModuleTest, SkipOpeningOnlyWithLP) {
    for (const auto& [arguments, opening] :
         {std::pair<std::vector<std::string>, int>{{"/LM"}, 1}, {{"/LM", "/LP"}, 0}}) {
        Program(arguments);
        // Reset before each case; ApplySettings clears it only when /LP is among the arguments.
        g_playOpening = 1;
        TestLobby lobby;
        lobby.ApplySettings();
        EXPECT_EQ(g_playOpening, opening);
    }
    g_playOpening = 1;
}

TEST_F(LobbyModuleTest, GrownUpsDialogFreesTheEntriesAndTheNextReadKeepsTheNumbers) {
    Program({});
    PutModuleArchive(t.Home().File("prog/Critter1.res"), DescriptorItem(Descriptor(1110)));
    // The count is 2 but only Module1 exists, so the one module keeps number 1.
    Registry("\"NumModules\"=dword:00000002\n\"Module1\"=\"" +
             Escaped(Windows("prog") + "\\Critter.exe") + "\"\n");
    TestLobby lobby;
    ASSERT_EQ(ReadList(lobby).size(), 1u);
    lobby.FreeModuleEntries();
    EXPECT_EQ(lobby.ModuleEntries().GetCount(), 0u);
    // Freeing empties the entries but keeps the allocated block.
    EXPECT_EQ(lobby.ModuleEntries().Capacity(), 1u);  // the block stays
    const auto again = ReadList(lobby);
    ASSERT_EQ(again.size(), 1u);
    // The second read gives the same number as the first.
    EXPECT_EQ(again[0].first, 1);
}

TEST(DynArray, GrowsByExactlyOneAndRemovesInPlace) {
    WindowingTest t;
    int values[5];
    CDynArray array;
    for (int i = 0; i < 3; ++i)
        array.Add(&values[i]);
    // Capacity grows by exactly one per Add, so three adds leave a capacity of 3.
    EXPECT_EQ(array.Capacity(), 3u);
    array.Add(&values[3]);
    EXPECT_EQ(array.Capacity(), 4u);
    // From position 1 there are only three entries to remove, not ten, so the count drops to 1.
    // The freed slot reads nullptr, and the capacity stays 4.
    array.RemoveAt(1, 10);  // cut to what is there
    EXPECT_EQ(array.GetCount(), 1u);
    EXPECT_EQ(array.Capacity(), 4u);
    EXPECT_EQ(array.GetAt(0), &values[0]);
    EXPECT_EQ(array.GetAt(1), nullptr);
    // Position 2 is past the count of 1: nothing changes and a trace line is written.
    array.RemoveAt(2, 1);
    EXPECT_EQ(array.GetCount(), 1u);
    const auto events = t.TraceEvents();
    ASSERT_FALSE(events.empty());
    EXPECT_NE(events.back().find("invalid CDynArray position"), std::string::npos);
    array.RemoveAll();
    // RemoveAll releases the block itself, unlike the removals above.
    EXPECT_EQ(array.Capacity(), 0u);
}

TEST(ModuleDescriptor, ReadsEightLittleEndianValues) {
    // Sixteen bytes, two per value, low byte first. The expected -1 and -32768 show the values are
    // read as signed.
    const uint8_t bytes[16] = {0x51, 0x04, 0x52, 0x04, 0x0A, 0x00, 0xFF, 0xFF,
                               0x00, 0x80, 0x02, 0x00, 0x53, 0x04, 0x54, 0x04};
    ModuleDescriptor d;
    ASSERT_TRUE(ParseModuleDescriptor(bytes, sizeof bytes, &d));
    EXPECT_EQ(d, (ModuleDescriptor{1105, 1106, 10, -1, -32768, 2, 1107, 1108}));
    // One byte short of sixteen is rejected.
    EXPECT_FALSE(ParseModuleDescriptor(bytes, 15, &d));
}

}  // namespace

namespace {

// The grown-ups' dialog frees the entries before it runs; its quit choice makes the end notice
// ask the doorman to end the suite, once.
TEST(LobbyGrownUps, TheDialogFreesTheEntriesAndItsQuitChoiceEndsTheSuiteOnce) {
    struct Case {
        const char* script;
        int16_t result;
        LPARAM leave;
    } cases[] = {{"answer cancel\n", 1, 0}, {"answer 1035\n", 2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        WindowingTest t(c.script);
        fs::create_directories(t.Home().File("prog"));
        lumen::platform::SetProcessForTest(t.Home().File("prog/Lobby"), {"/LM"});
        PutModuleArchive(t.Home().File("prog/Critter1.res"), DescriptorItem(Descriptor(1110)));
        HWND doorman = MakeDoormanWindow();
        {
            TestLobby lobby;
            ASSERT_EQ(
                lobby.LoadModuleResources(
                    (lumen::platform::HostToWindowsPath(t.Home().File("prog")) + "\\Critter.exe")
                        .c_str(),
                    nullptr),
                1);
            EXPECT_EQ(lobby.RunAdultOptions(), c.result);
            // The entries are freed before the dialog runs, so this holds for both answers.
            EXPECT_EQ(lobby.ModuleEntries().GetCount(), 0u);
            lobby.Quit();
            lobby.OnShutdown();
        }
        t.DispatchPending();
        // No start request was made, so the end notice is the only message.
        EXPECT_EQ(g_doormanMessages, (std::vector<std::pair<UINT, std::pair<WPARAM, LPARAM>>>{
                                         {WM_DOORMAN_PROGRAM_ENDED, {0, c.leave}}}));
        DestroyWindow(doorman);
    }
}

}  // namespace
