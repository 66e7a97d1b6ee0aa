#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cstdlib>

#include "platform/win/config_home.h"
#include "tests/support/killed_write.h"
#include "tests/support/temp_home.h"

namespace {

using lumen::platform::ConfigHome;
using lumen::platform::ReloadConfiguration;
using lumen::test::TempFolder;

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

TEST(ConfigHome, IsCreatedWithItsFoldersAndAPrivateRuntimeFolder) {
    lumen::test::TempHome home;
    std::string nested = home.File("a/b/home");
    EnvironmentGuard guard({"LUMEN_HOME"});
    ::setenv("LUMEN_HOME", nested.c_str(), 1);
    ReloadConfiguration();
    ASSERT_EQ(ConfigHome(), nested);
    EXPECT_TRUE(S_ISDIR(ModeOf(nested + "/windows")));
    EXPECT_TRUE(S_ISDIR(ModeOf(nested + "/print")));
    EXPECT_EQ(ModeOf(nested + "/run") & 0777, 0700u);
    EXPECT_EQ(ModeOf(nested) & 0777, 0700u);
}

TEST(ConfigHome, AnExistingRuntimeFolderIsMadePrivate) {
    TempFolder root;
    ::mkdir(root.File("home").c_str(), 0755);
    ::mkdir(root.File("home/run").c_str(), 0777);
    EnvironmentGuard guard({"LUMEN_HOME"});
    ::setenv("LUMEN_HOME", root.File("home").c_str(), 1);
    ReloadConfiguration();
    ConfigHome();
    EXPECT_EQ(ModeOf(root.File("home/run")) & 0777, 0700u);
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
