/*
 * Checks the trace. TraceQuoted writes text as a C string literal. Trace appends one line per
 * event, as "stamp program event", to the file named by LUMEN_TRACE, and writes nothing when that
 * variable is unset. The fixture points LUMEN_TRACE at a temporary file, switches the clock
 * setting to the virtual clock and names the program "Critter", then puts everything back in
 * TearDown. Tests read the file back whole through Lines after tracing.
 */
#include "platform/backend/trace.h"

#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/backend/clock.h"
#include "platform/backend/host_settings.h"
#include "platform/backend/program_name.h"
#include "tests/support/temp_home.h"

namespace {

using lumen::backend::Trace;
using lumen::backend::TraceQuoted;

TEST(TraceQuotedTest, EscapesAsC) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", R"("")"},
        {"Hello, world", R"("Hello, world")"},
        {"line\nnext\r\n", R"("line\nnext\r\n")"},
        {"tab\there", R"("tab\there")"},
        {R"(say "hi")", R"("say \"hi\"")"},
        {R"(C:\CRITTER\)", R"("C:\\CRITTER\\")"},
        {std::string("nul\0end", 7), R"("nul\x00end")"},
        {"\x01\x1b\x1f\x7f", R"("\x01\x1b\x1f\x7f")"},
        {"\x1b"
         "a",
         R"("\x1ba")"},  // always two digits, so the letter stays a letter
        {"caf\xe9 \x80\xff", "\"caf\xe9 \x80\xff\""},  // bytes above 0x7f are text, kept as is
    };
    for (const auto& [text, quoted] : cases) {
        EXPECT_EQ(TraceQuoted(text), quoted);
    }
}

// A trace file named by LUMEN_TRACE for the test, on the virtual clock, as "Critter".
class TraceTest : public ::testing::Test {
protected:
    // The clock kind is changed before ForgetClockChoice runs, in SetUp and TearDown alike. Reset
    // puts the virtual clock back to its start, which the expected stamps of 100000 rely on.
    void SetUp() override {
        if (const char* old = std::getenv("LUMEN_TRACE")) m_old = old;
        ::setenv("LUMEN_TRACE", Path().c_str(), 1);
        lumen::platform::Settings().clock = lumen::platform::ClockKind::Virtual;
        lumen::backend::ForgetClockChoice();
        lumen::backend::VirtualClockForTest().Reset();
        lumen::backend::SetProgramNameForTest("Critter");
    }
    void TearDown() override {
        if (m_old)
            ::setenv("LUMEN_TRACE", m_old->c_str(), 1);
        else
            ::unsetenv("LUMEN_TRACE");
        lumen::platform::Settings().clock = m_savedClock;
        lumen::backend::ForgetClockChoice();
        lumen::backend::VirtualClockForTest().Reset();
        lumen::backend::SetProgramNameForTest("");
    }
    std::string Path() const { return m_folder.File("trace.txt"); }
    std::vector<std::string> Lines() const {
        std::ifstream in(Path());
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    lumen::test::TempFolder m_folder;
    std::optional<std::string> m_old;
    // Initialised when the fixture is constructed, before SetUp switches to the virtual clock, so
    // it holds the setting that TearDown restores.
    lumen::platform::ClockKind m_savedClock = lumen::platform::Settings().clock;
};

TEST_F(TraceTest, AppendsStampedLinesWithoutMovingTheClock) {
    auto& clock = lumen::backend::VirtualClockForTest();
    // More lines than a busy-wait's run of reads: tracing must not count as reading the clock.
    for (uint32_t i = 0; i < lumen::backend::VirtualClock::kReadsPerStep + 1; ++i)
        Trace("scene 3");
    EXPECT_EQ(clock.PeekMs(), lumen::backend::VirtualClock::kStartMs);
    clock.Advance(250);
    Trace("msgbox " + TraceQuoted("Oops") + " " + TraceQuoted("No CD\n") + " -> ok");

    // The stamp is the clock's millisecond count: 100000 before Advance and 100250 after
    // Advance(250). The quoted text keeps its newline as \n, so the event stays on one line.
    std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), lumen::backend::VirtualClock::kReadsPerStep + 2);
    EXPECT_EQ(lines.front(), "100000 Critter scene 3");
    EXPECT_EQ(lines.back(), R"(100250 Critter msgbox "Oops" "No CD\n" -> ok)");
}

TEST_F(TraceTest, NothingWithoutAFileAndTheHostNameByDefault) {
    ::unsetenv("LUMEN_TRACE");
    Trace("exit 0");
    EXPECT_TRUE(Lines().empty());

    ::setenv("LUMEN_TRACE", Path().c_str(), 1);
    // An empty test name falls back to the name of this program's file.
    lumen::backend::SetProgramNameForTest("");
    EXPECT_EQ(lumen::backend::ProgramName(), "platform_tests");  // this program's file
    Trace("exit 0");
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_EQ(Lines()[0], "100000 platform_tests exit 0");
}

TEST_F(TraceTest, LinesOfSeveralProcessesNeverInterleave) {
    constexpr int kProcesses = 4;
    constexpr int kLinesEach = 200;
    // Long lines, so that a line written in pieces would show.
    auto event = [](int process, int line) {
        return "scene " + std::to_string(process) + " " + std::to_string(line) + " " +
               std::string(3000, char('a' + process));
    };
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        // Children are forked after SetUp, so each inherits LUMEN_TRACE and the program name and
        // writes to the same file. _exit skips atexit handlers and static destructors in the
        // child.
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            for (int i = 0; i < kLinesEach; ++i)
                Trace(event(p, i));
            ::_exit(0);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), size_t(kProcesses * kLinesEach));
    std::vector<int> nextLine(kProcesses, 0);
    for (const std::string& line : lines) {
        std::istringstream fields(line);
        std::string ms, program, kind;
        int process = -1, number = -1;
        fields >> ms >> program >> kind >> process;
        // Checked before process indexes nextLine, so a line broken by another process's bytes
        // fails here instead of indexing out of range. Only its first 60 characters are printed.
        ASSERT_TRUE(process >= 0 && process < kProcesses) << line.substr(0, 60);
        fields >> number;
        // Each process's lines arrive whole and in its own order.
        EXPECT_EQ(line, "100000 Critter " + event(process, nextLine[size_t(process)]));
        EXPECT_EQ(number, nextLine[size_t(process)]++);
    }
}

}  // namespace
