/*
 * Checks that the reported Windows version follows the version chosen in the host settings:
 * GetVersion's packed value, the IsWindows95, IsWindowsNT and IsWin32s predicates, and the fields
 * GetVersionEx fills. Each case changes Settings().version, which TearDown restores from the value
 * saved when the fixture was built.
 */
#include "platform/win/version.h"

#include <cstring>

#include <gtest/gtest.h>

#include "platform/backend/host_settings.h"
#include "platform/win/last_error.h"

namespace {

using lumen::platform::Settings;
using lumen::platform::WindowsVersion;

class VersionTest : public ::testing::Test {
protected:
    void TearDown() override { Settings().version = m_saved; }
    WindowsVersion m_saved = Settings().version;
};

TEST_F(VersionTest, EachVersionReportsAsThePlatformAndAnswersThePredicates) {
    struct Case {
        WindowsVersion version;
        DWORD packed;
        bool win95, nt, win32s;
        DWORD major, minor, build, platformId;
    };
    const Case cases[] = {
        {WindowsVersion::Win95, 0xC3B60004, true, false, false, 4, 0, 0x040003B6,
         VER_PLATFORM_WIN32_WINDOWS},
        {WindowsVersion::NT4, 0x05650004, false, true, false, 4, 0, 1381, VER_PLATFORM_WIN32_NT},
        {WindowsVersion::NT351, 0x04213303, false, true, false, 3, 51, 1057, VER_PLATFORM_WIN32_NT},
        {WindowsVersion::Win32s, 0x80000A03, false, false, true, 3, 10, 0, VER_PLATFORM_WIN32s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "version " << int(c.version));
        Settings().version = c.version;
        DWORD v = GetVersion();
        EXPECT_EQ(v, c.packed);
        // The low byte of the packed value is the major number and the next byte is the minor, the
        // same numbers GetVersionEx reports.
        EXPECT_EQ(DWORD(LOBYTE(v)), c.major);
        EXPECT_EQ(DWORD(HIBYTE(v)), c.minor);
        EXPECT_EQ(lumen::platform::IsWindows95(), c.win95);
        EXPECT_EQ(lumen::platform::IsWindowsNT(), c.nt);
        EXPECT_EQ(lumen::platform::IsWin32s(), c.win32s);

        OSVERSIONINFO info;
        // Filled with 0x5A so that a field GetVersionEx left unwritten, such as szCSDVersion,
        // would not read as expected. Only the size field is set beforehand.
        std::memset(&info, 0x5A, sizeof(info));
        info.dwOSVersionInfoSize = sizeof(info);
        ASSERT_TRUE(GetVersionEx(&info));
        EXPECT_EQ(info.dwMajorVersion, c.major);
        EXPECT_EQ(info.dwMinorVersion, c.minor);
        EXPECT_EQ(info.dwBuildNumber, c.build);
        EXPECT_EQ(info.dwPlatformId, c.platformId);
        EXPECT_STREQ(info.szCSDVersion, "");
    }
}

TEST_F(VersionTest, GetVersionExRefusesAWrongSizeOrNull) {
    OSVERSIONINFO info{};
    info.dwOSVersionInfoSize = sizeof(info) - 1;
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(GetVersionEx(&info));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    // The struct was value-initialised to zero, so a zero major number shows that the refused call
    // wrote nothing.
    EXPECT_EQ(info.dwMajorVersion, 0u);

    EXPECT_FALSE(GetVersionEx(nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

}  // namespace
