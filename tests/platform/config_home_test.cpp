#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "platform/win/config_home.h"
#include "platform/win/registry.h"
#include "tests/support/killed_write.h"
#include "tests/support/temp_home.h"

namespace {

using lumen::platform::ConfigHome;
using lumen::platform::ReloadConfiguration;
using lumen::platform::RuntimeFolderFailure;
using lumen::platform::RuntimeFolderFailures;
using lumen::platform::RuntimeFolderHostPath;
using lumen::test::TempFolder;
namespace fs = std::filesystem;

mode_t ModeOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return 0;
    return st.st_mode;
}

// Sets or clears environment variables for one test and puts them back afterwards.
class EnvironmentGuard {
public:
    explicit EnvironmentGuard(std::vector<std::string> names) : m_names(std::move(names)) {
        for (const auto& n : m_names) {
            const char* v = std::getenv(n.c_str());
            m_saved.emplace_back(v != nullptr, v ? v : "");
        }
    }
    ~EnvironmentGuard() {
        for (size_t i = 0; i < m_names.size(); ++i) {
            if (m_saved[i].first)
                ::setenv(m_names[i].c_str(), m_saved[i].second.c_str(), 1);
            else
                ::unsetenv(m_names[i].c_str());
        }
        ReloadConfiguration();
    }

private:
    std::vector<std::string> m_names;
    std::vector<std::pair<bool, std::string>> m_saved;
};

TEST(ConfigHome, ChoosesLumenHomeThenXdgThenHome) {
    EnvironmentGuard guard({"LUMEN_HOME", "XDG_CONFIG_HOME", "HOME"});
    TempFolder root;
    struct Case {
        const char* lumenHome;
        const char* xdg;
        std::string expected;
    } cases[] = {
        {"lumen", "xdg", root.File("lumen")},
        {nullptr, "xdg", root.File("xdg/pippin-tasker")},
        {nullptr, nullptr, root.File("user/.config/pippin-tasker")},
    };
    ::setenv("HOME", root.File("user").c_str(), 1);
    for (const Case& c : cases) {
        if (c.lumenHome)
            ::setenv("LUMEN_HOME", root.File(c.lumenHome).c_str(), 1);
        else
            ::unsetenv("LUMEN_HOME");
        if (c.xdg)
            ::setenv("XDG_CONFIG_HOME", root.File(c.xdg).c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
        ReloadConfiguration();
        EXPECT_EQ(ConfigHome(), c.expected);
    }
}

TEST(ConfigHome, IsCreatedPrivateWithItsFolders) {
    lumen::test::TempHome home;
    std::string nested = home.File("a/b/home");
    EnvironmentGuard guard({"LUMEN_HOME"});
    ::setenv("LUMEN_HOME", nested.c_str(), 1);
    ReloadConfiguration();
    ASSERT_EQ(ConfigHome(), nested);
    EXPECT_TRUE(S_ISDIR(ModeOf(nested + "/windows")));
    EXPECT_TRUE(S_ISDIR(ModeOf(nested + "/print")));
    EXPECT_EQ(ModeOf(nested) & 0777, 0700u);
    // The runtime folder is made only where and when it is used.
    EXPECT_FALSE(fs::exists(nested + "/run"));
}

// The name the runtime folder has under the user's runtime folder: one plain component.
bool IsHomeName(const std::string& name) {
    return name.size() == 16 && name.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// Runtime files go where Linux programs keep them, in the user's runtime folder, one folder per
// home; in the home's run/ when there is no such folder or it cannot be used. Either is private
// and holds nothing of its choosing (a probe that it can be written leaves nothing behind).
TEST(RuntimeFolder, IsTheUsersRuntimeFolderForTheHomeElseTheHomesRun) {
    struct Case {
        const char* what;
        // XDG_RUNTIME_DIR; one beginning with '/' lies in the test's folder
        std::optional<std::string> userRuntime;
        bool inUserRuntime;
    } cases[] = {
        {"the user has a runtime folder", "/user", true},
        {"no runtime folder of the user's", std::nullopt, false},
        {"a relative one, which is none", "relative", false},
        {"one that cannot be used", "/file/user", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder root;
        root.Write("file", "not a folder");
        ::mkdir(root.File("user").c_str(), 0700);
        EnvironmentGuard guard({"LUMEN_HOME", "XDG_RUNTIME_DIR"});
        ::setenv("LUMEN_HOME", root.File("home").c_str(), 1);
        if (!c.userRuntime)
            ::unsetenv("XDG_RUNTIME_DIR");
        else if ((*c.userRuntime)[0] == '/')
            ::setenv("XDG_RUNTIME_DIR", (root.Path() + *c.userRuntime).c_str(), 1);
        else
            ::setenv("XDG_RUNTIME_DIR", c.userRuntime->c_str(), 1);
        ReloadConfiguration();

        const std::string folder = RuntimeFolderHostPath();
        EXPECT_TRUE(RuntimeFolderFailures().empty());
        if (c.inUserRuntime) {
            const std::string suite = root.File("user/pippin-tasker");
            EXPECT_EQ(fs::path(folder).parent_path(), suite);
            EXPECT_TRUE(IsHomeName(fs::path(folder).filename())) << folder;
            EXPECT_EQ(ModeOf(suite) & 07777, 0700u);
            EXPECT_FALSE(fs::exists(root.File("home/run")));
        } else {
            EXPECT_EQ(folder, root.File("home/run"));
        }
        EXPECT_EQ(ModeOf(folder) & 07777, 0700u);
        EXPECT_EQ(lumen::test::NamesIn(folder), std::vector<std::string>{});
    }
}

// Suites with different homes, such as tests side by side, never share a runtime folder; one home
// reached through another path is the same home. Whatever a home's path holds, its runtime folder
// is a plain folder of the suite's.
TEST(RuntimeFolder, IsOnePerHome) {
    TempFolder root;
    ::mkdir(root.File("user").c_str(), 0700);
    ::mkdir(root.File("homes").c_str(), 0700);
    ::symlink(root.File("homes").c_str(), root.File("link").c_str());
    EnvironmentGuard guard({"LUMEN_HOME", "XDG_RUNTIME_DIR"});
    ::setenv("XDG_RUNTIME_DIR", root.File("user").c_str(), 1);
    const auto folderOf = [](const std::string& home) {
        ::setenv("LUMEN_HOME", home.c_str(), 1);
        ReloadConfiguration();
        return RuntimeFolderHostPath();
    };
    const std::string first = folderOf(root.File("homes/first"));
    EXPECT_NE(folderOf(root.File("homes/second")), first);
    EXPECT_EQ(folderOf(root.File("link/first")), first);
    EXPECT_EQ(folderOf(root.File("homes/../homes/first/")), first);
    for (const char* odd : {"homes/..", "homes/a\nb", "homes/../user", "homes/pippin-tasker"}) {
        const std::string folder = folderOf(root.File(odd));
        EXPECT_EQ(fs::path(folder).parent_path(), root.File("user/pippin-tasker")) << odd;
        EXPECT_TRUE(IsHomeName(fs::path(folder).filename())) << odd;
    }
}

// Messages between the programs travel through the runtime folder: a folder there that is not
// private to the user is made so, and one that cannot be (a link, not a folder, another user's)
// is not used.
TEST(RuntimeFolder, AFolderThatIsNotPrivateIsMadeSoOrRefused) {
    enum class Found { Open, Link, File, Strangers };
    enum class Goes { There, ToTheHome, Nowhere };
    struct Case {
        const char* what;
        bool userRuntime;  // XDG_RUNTIME_DIR is set
        Found found;       // the suite's folder there, else the home's run/
        Goes goes;
    } cases[] = {
        {"the home's run/, open to all", false, Found::Open, Goes::There},
        {"the suite's folder, open to all", true, Found::Open, Goes::There},
        {"a link to a folder", true, Found::Link, Goes::ToTheHome},
        {"a file", true, Found::File, Goes::ToTheHome},
        {"another user's folder", true, Found::Strangers, Goes::ToTheHome},
        {"the home's run/ as a link", false, Found::Link, Goes::Nowhere},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.found == Found::Strangers && ::geteuid() != 0) continue;  // only root can make one
        TempFolder root;
        ::mkdir(root.File("user").c_str(), 0700);
        ::mkdir(root.File("home").c_str(), 0700);
        ::mkdir(root.File("elsewhere").c_str(), 0755);
        const std::string name = c.userRuntime ? "user/pippin-tasker" : "home/run";
        const std::string found = root.File(name);
        switch (c.found) {
            case Found::Open:
                ::mkdir(found.c_str(), 0700);
                ::chmod(found.c_str(), 0777);
                break;
            case Found::Link:
                ::symlink(root.File("elsewhere").c_str(), found.c_str());
                break;
            case Found::File:
                root.Write(name, "not a folder");
                break;
            case Found::Strangers:
                ::mkdir(found.c_str(), 0700);
                ASSERT_EQ(::chown(found.c_str(), 65534, 65534), 0);
                break;
        }
        EnvironmentGuard guard({"LUMEN_HOME", "XDG_RUNTIME_DIR"});
        ::setenv("LUMEN_HOME", root.File("home").c_str(), 1);
        if (c.userRuntime)
            ::setenv("XDG_RUNTIME_DIR", root.File("user").c_str(), 1);
        else
            ::unsetenv("XDG_RUNTIME_DIR");
        ReloadConfiguration();

        const std::string folder = RuntimeFolderHostPath();
        EXPECT_EQ(RuntimeFolderFailures().empty(), c.goes != Goes::Nowhere);
        if (c.goes == Goes::There) {
            EXPECT_EQ(folder.rfind(found, 0), 0u) << folder;
            EXPECT_EQ(ModeOf(found) & 07777, 0700u);
        }
        if (c.goes == Goes::ToTheHome) {
            EXPECT_EQ(folder, root.File("home/run"));
        }
        // What was refused is left as it was.
        EXPECT_EQ(ModeOf(root.File("elsewhere")) & 07777, 0755u);
        EXPECT_EQ(lumen::test::NamesIn(root.File("elsewhere")), std::vector<std::string>{});
    }
}

// When no runtime folder can be made, every folder tried is named with the reason; a path under
// which nothing can be made is answered, so that nothing goes to a refused folder.
TEST(RuntimeFolder, WhenNoneCanBeMadeEachFolderTriedIsNamedWithItsReason) {
    TempFolder root;
    root.Write("file", "not a folder");
    EnvironmentGuard guard({"LUMEN_HOME", "XDG_RUNTIME_DIR"});
    ::setenv("LUMEN_HOME", root.File("file/home").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", root.File("file/user").c_str(), 1);
    ReloadConfiguration();
    const std::vector<RuntimeFolderFailure> failures = RuntimeFolderFailures();
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_EQ(failures[0].folder, root.File("file/user/pippin-tasker"));
    EXPECT_EQ(failures[0].reason, "Not a directory");
    EXPECT_EQ(failures[1].folder, root.File("file/home/run"));
    EXPECT_EQ(failures[1].reason, "Not a directory");
    EXPECT_EQ(RuntimeFolderHostPath(), lumen::platform::kNoRuntimeFolder);
    EXPECT_NE(::mkdir(RuntimeFolderHostPath().c_str(), 0700), 0);
}

// The home is held through a lock on its own folder, which another program's hold meets; and
// while it is held, the registry in it is still written (its writes keep turns of their own).
TEST(ConfigHome, IsHeldThroughItsOwnFolderAndItsRegistryIsStillWritten) {
    lumen::test::TempHome home;
    const int other = ::open(home.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(lumen::platform::HoldConfigHome(), lumen::platform::HomeHold::HeldElsewhere);
    ::close(other);
    EXPECT_EQ(lumen::platform::HoldConfigHome(), lumen::platform::HomeHold::Held);
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "Software\\Corvane", 0, nullptr,
                             REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueEx(key, "Name", 0, REG_SZ, reinterpret_cast<const BYTE*>("Pippin"), 7),
              ERROR_SUCCESS);
    RegCloseKey(key);
    lumen::platform::ReleaseConfigHome();
}

TEST(ConfigHome, TheUsersOwnFoldersArePrivate) {
    TempFolder root;
    ::mkdir(root.File("home").c_str(), 0755);
    ::mkdir(root.File("home/temp").c_str(), 0777);  // made by someone less careful
    EnvironmentGuard guard({"LUMEN_HOME"});
    ::setenv("LUMEN_HOME", root.File("home").c_str(), 1);
    ReloadConfiguration();
    EXPECT_EQ(lumen::platform::PrefsFolderHostPath(), root.File("home/prefs"));
    EXPECT_EQ(lumen::platform::TempFolderHostPath(), root.File("home/temp"));
    EXPECT_EQ(ModeOf(root.File("home/prefs")) & 0777, 0700u);
    EXPECT_EQ(ModeOf(root.File("home/temp")) & 0777, 0700u);
}

// Files that killed programs left (temporary files, print jobs cut off) go at the first use of
// their folder, unless another program of the suite is using it; nothing else there is touched.
TEST(ConfigHome, LeftFilesGoWhenNoOtherProgramUsesTheFolder) {
    struct Folder {
        const char* name;
        std::string (*use)();
        std::vector<std::string> left;  // what killed programs leave
        std::vector<std::string> kept;  // other files
        const char* folderWithLeftName;
    } folders[] = {
        {"temp",
         lumen::platform::TempFolderHostPath,
         {"sbkFF.TMP", "snd1A2B.TMP"},
         {"keep.txt", "snd.TMP.d"},
         "folder.TMP"},
        {"print",
         lumen::platform::PrintFolderHostPath,
         {".partial-4242-1.pdf", ".partial-7-12.pdf"},
         {".partial-7.pdf", ".partial-x-1.pdf", ".partial-7-1.pdf.txt", "Critter Kit Picture.pdf"},
         ".partial-8-1.pdf"},
    };
    for (const Folder& f : folders) {
        for (bool otherProgram : {false, true}) {
            SCOPED_TRACE(std::string(f.name) + (otherProgram ? " in use" : ""));
            lumen::test::TempHome home;
            const std::string folder = home.File(f.name);
            ::mkdir(folder.c_str(), 0700);
            for (const auto& names : {f.left, f.kept})
                for (const std::string& name : names)
                    home.Write(std::string(f.name) + "/" + name, "left");
            ::mkdir((folder + "/" + f.folderWithLeftName).c_str(), 0700);
            // Another program holds its lock on the folder (through a descriptor of its own).
            int other = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            ASSERT_GE(other, 0);
            if (otherProgram) {
                ASSERT_EQ(::flock(other, LOCK_SH), 0);
            }
            EXPECT_EQ(f.use(), folder);
            ::close(other);
            std::vector<std::string> after = f.kept;
            after.push_back(f.folderWithLeftName);
            if (otherProgram) after.insert(after.end(), f.left.begin(), f.left.end());
            std::sort(after.begin(), after.end());
            EXPECT_EQ(lumen::test::NamesIn(folder), after);
        }
    }
}

}  // namespace
