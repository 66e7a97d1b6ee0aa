/*
 * Tests for turning Windows-style paths into host paths, and back, through a drive table read from
 * the "drives" file of a temporary home. The fixture fills a folder that the table names as drive
 * D:. Resolution matches each component without regard to case and keeps components that do not
 * exist. It refuses paths that climb out of a drive or contain characters a name cannot hold,
 * setting the last error and leaving the output untouched. Relative forms start at the process's
 * current folder.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include "platform/win/last_error.h"
#include "platform/win/windows_path.h"
#include "tests/support/temp_home.h"

namespace {

using lumen::platform::CurrentWindowsFolder;
using lumen::platform::HostToWindowsPath;
using lumen::platform::ResolveWindowsPath;
using lumen::test::TempFolder;
using lumen::test::TempHome;

// A home whose drive D: is a folder holding "Critter/CRITTER0.RES" and "Data/".
class WindowsPathTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_cd.Write("Critter/CRITTER0.RES", "x");
        m_cd.Write("Data/readme.txt", "x");
        // Each table line gives a drive letter, its host folder and a kind. C: is not listed here,
        // yet the cases below show it standing for the host's root ("C:\\etc" gives "/etc").
        m_home.Write("drives", "D: " + m_cd.Path() + " cdrom\n");
    }
    TempHome m_home;
    TempFolder m_cd;
};

TEST_F(WindowsPathTest, ResolvesThroughTheDriveTable) {
    struct Case {
        const char* windows;
        std::string host;
    } cases[] = {
        {"D:\\Critter\\CRITTER0.RES", m_cd.File("Critter/CRITTER0.RES")},
        {"d:\\critter\\critter0.res", m_cd.File("Critter/CRITTER0.RES")},  // case matched
        {"D:/CRITTER/critter0.res", m_cd.File("Critter/CRITTER0.RES")},    // slashes
        {"D:\\Critter\\..\\Data\\.\\README.TXT", m_cd.File("Data/readme.txt")},
        {"D:\\critter\\new.prf", m_cd.File("Critter/new.prf")},  // missing last component kept
        {"D:\\nothing\\deeper\\X.RES", m_cd.File("nothing/deeper/X.RES")},
        {"D:\\", m_cd.Path()},
        {"D:\\\\Critter\\\\", m_cd.File("Critter")},
        {"C:\\etc", "/etc"},
    };
    // The cases show that ".." and "." are folded, doubled separators collapse, and a path naming
    // only the drive gives the drive's folder itself.
    for (const Case& c : cases) {
        std::string host;
        ASSERT_TRUE(ResolveWindowsPath(c.windows, host)) << c.windows;
        EXPECT_EQ(host, c.host) << c.windows;
    }
}

TEST_F(WindowsPathTest, RefusesWhatLeavesADriveOrCannotBeAPath) {
    struct Case {
        std::string windows;
        DWORD error;
    } cases[] = {
        {"D:\\..\\etc\\passwd", ERROR_BAD_PATHNAME},
        {"D:\\Critter\\..\\..\\x", ERROR_BAD_PATHNAME},
        {"D:..\\x", ERROR_BAD_PATHNAME},
        {"\\\\server\\share\\x", ERROR_BAD_PATHNAME},
        {"Q:\\x", ERROR_INVALID_DRIVE},
        {"1:\\x", ERROR_INVALID_NAME},
        {"D:\\a:b", ERROR_INVALID_NAME},
        {"D:\\a*b", ERROR_INVALID_NAME},
        {std::string("D:\\a\x01", 5), ERROR_INVALID_NAME},
        {"D:\\" + std::string(257, 'a'), ERROR_FILENAME_EXCED_RANGE},
        {"", ERROR_PATH_NOT_FOUND},
    };
    for (const Case& c : cases) {
        // Both the output and the last error start from known values, so each case shows that a
        // refusal sets its own code and leaves the output alone.
        std::string host = "unchanged";
        SetLastError(0);
        EXPECT_FALSE(ResolveWindowsPath(c.windows, host)) << c.windows;
        EXPECT_EQ(GetLastError(), c.error) << c.windows;
        EXPECT_EQ(host, "unchanged");
    }
    std::string host;
    // Three characters of drive and root plus 255 letters resolve, while 257 letters gave
    // ERROR_FILENAME_EXCED_RANGE above.
    EXPECT_TRUE(ResolveWindowsPath("D:\\" + std::string(255, 'a'), host));  // 259 characters
}

TEST_F(WindowsPathTest, SeveralCaseMatchesPickTheSmallestNameEveryTime) {
    m_cd.Write("Data/Same.txt", "1");
    m_cd.Write("Data/SAME.TXT", "2");
    // Only the case of the two names differs, and 'A' sorts before 'a', so "SAME.TXT" is the
    // smaller name.
    std::string host;
    ASSERT_TRUE(ResolveWindowsPath("D:\\Data\\same.txt", host));
    EXPECT_EQ(host, m_cd.File("Data/SAME.TXT"));
}

TEST_F(WindowsPathTest, RelativePathsStartAtTheCurrentFolder) {
    char old[4096];
    ASSERT_NE(::getcwd(old, sizeof old), nullptr);
    ASSERT_EQ(::chdir(m_cd.File("Critter").c_str()), 0);
    std::string folder = CurrentWindowsFolder();
    std::string relative, rooted, driveRelative;
    bool ok = ResolveWindowsPath("critter0.res", relative) &&
              ResolveWindowsPath("\\Data", rooted) &&
              ResolveWindowsPath("D:critter0.res", driveRelative);
    // The current folder is shared by the whole process, so it is restored before any ASSERT can
    // end the test early and leave later tests starting in the temporary folder.
    ASSERT_EQ(::chdir(old), 0);
    EXPECT_EQ(folder, "D:\\Critter");
    ASSERT_TRUE(ok);
    EXPECT_EQ(relative, m_cd.File("Critter/CRITTER0.RES"));
    EXPECT_EQ(rooted, m_cd.File("Data"));
    EXPECT_EQ(driveRelative, m_cd.File("Critter/CRITTER0.RES"));
}

TEST_F(WindowsPathTest, HostPathsTakeTheDriveThatHoldsThemMostClosely) {
    EXPECT_EQ(HostToWindowsPath(m_cd.File("Critter/CRITTER0.RES")), "D:\\Critter\\CRITTER0.RES");
    EXPECT_EQ(HostToWindowsPath(m_cd.Path()), "D:\\");
    EXPECT_EQ(HostToWindowsPath("/opt/nursery/Critter"), "C:\\opt\\nursery\\Critter");
    EXPECT_EQ(HostToWindowsPath("/"), "C:\\");
    // A sibling whose name starts like the drive's folder is not on the drive.
    EXPECT_EQ(
        HostToWindowsPath(m_cd.Path() + "x/y"), "C:" + [&] {
            // Because the sibling lies on no listed drive, its expected form is "C:" followed by
            // the host path with each '/' turned into '\\'.
            std::string s = m_cd.Path() + "x/y";
            for (char& ch : s)
                if (ch == '/') ch = '\\';
            return s;
        }());
}

TEST(WindowsPathNoC, AHostPathNoDriveHoldsHasNoWindowsForm) {
    TempHome home;
    TempFolder c;
    home.Write("drives", "C: " + c.Path() + " fixed\n");
    // Here C: is a temporary folder rather than the root, so "/usr/bin" lies under no drive and
    // gets the empty string.
    EXPECT_EQ(HostToWindowsPath("/usr/bin"), "");
    EXPECT_EQ(HostToWindowsPath(c.File("x")), "C:\\x");
}

}  // namespace
