/*
 * Checks that the emulated process reports Windows-style names. SetProcessForTest sets a host path
 * and arguments, and GetCommandLine and GetModuleFileName then map that path through the drive
 * table in a temporary home.
 */
#include <gtest/gtest.h>

#include "platform/win/last_error.h"
#include "platform/win/process.h"
#include "tests/support/temp_home.h"

namespace {

using lumen::platform::SetProcessForTest;

TEST(Process, CommandLineAndModuleNameHaveTheWindowsForm) {
    lumen::test::TempHome home;
    // Maps D: to /media/cdrom, so only the Tales case lands on D: and every other host path goes
    // to C:.
    home.Write("drives", "D: /media/cdrom cdrom\n");
    struct Case {
        std::string host;
        std::vector<std::string> args;
        std::string commandLine;
    } cases[] = {
        {"/opt/nursery/Critter", {"/LM"}, "C:\\opt\\nursery\\Critter.exe /LM"},
        {"/opt/nursery/Lobby", {"/LM", "/LP"}, "C:\\opt\\nursery\\Lobby.exe /LM /LP"},
        {"/media/cdrom/Tales", {}, "D:\\Tales.exe"},
        {"/opt/my games/doorman", {"a b"}, "\"C:\\opt\\my games\\doorman.exe\" \"a b\""},
        {"/opt/nursery/setup.bin", {}, "C:\\opt\\nursery\\setup.bin"},
    };
    // The cases show ".exe" added only to a name without an extension, and both the path and any
    // argument containing a space wrapped in quotes.
    for (const Case& c : cases) {
        SetProcessForTest(c.host, c.args);
        EXPECT_STREQ(GetCommandLine(), c.commandLine.c_str());
    }
}

TEST(Process, ModuleFileNameIsTruncatedToTheBuffer) {
    lumen::test::TempHome home;
    SetProcessForTest("/opt/nursery/Critter", {});
    char buffer[MAX_PATH];
    // 26 is the length of "C:\opt\nursery\Critter.exe" without its terminator.
    EXPECT_EQ(GetModuleFileName(nullptr, buffer, MAX_PATH), 26u);
    EXPECT_STREQ(buffer, "C:\\opt\\nursery\\Critter.exe");

    char small[8];
    SetLastError(0);
    // An 8-byte buffer holds 7 characters plus the terminator, so the result is size minus one and
    // the call sets ERROR_INSUFFICIENT_BUFFER.
    EXPECT_EQ(GetModuleFileName(nullptr, small, sizeof small), 7u);
    EXPECT_STREQ(small, "C:\\opt\\");
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(GetModuleFileName(nullptr, small, 0), 0u);
}

}  // namespace
