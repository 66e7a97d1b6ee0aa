// The doorman's judgement of a program on its way out where the host shows nothing of what the
// program does (no /proc to read): the look at it is made to fail, the program is a real one.
#include <chrono>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "doorman/departures.h"
#include "tests/doorman/doorman_fixture.h"

namespace doorman_test {
namespace {

std::optional<lumen::platform::ProgramActivity> NothingShown(HANDLE) {
    return std::nullopt;
}

class Departures : public DoormanTest {
protected:
    ~Departures() override { doorman::SetProgramLookForTest(nullptr); }
};

// A program the host shows nothing of cannot be told busy from hung: it is given time up to the
// bound, no longer, and then ended, so the doorman's end is never kept waiting for ever.
TEST_F(Departures, TheBoundHoldsWhereTheHostShowsNothingOfAProgram) {
    doorman::SetProgramLookForTest(NothingShown);
    std::string line = Lobby();
    STARTUPINFO startup;
    PROCESS_INFORMATION program;
    ASSERT_TRUE(CreateProcess(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                              &startup, &program));
    const auto start = std::chrono::steady_clock::now();
    doorman::Depart(program, Lobby());
    std::future<void> out = std::async(std::launch::async, doorman::SeeDeparturesOut);
    const bool seenOut = lumen::test::WaitFor("the program on its way out to be seen out", [&] {
        return out.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    });
    // One that never ends the wait is ended here, so that the wait, and the test, end.
    if (!seenOut) TerminateProcess(program.hProcess, 1);
    out.get();
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    ASSERT_TRUE(seenOut);
    EXPECT_GE(took.count(), static_cast<long long>(doorman::kBusyDepartureBoundMs));
    EXPECT_EQ(Events({"terminate", "busy"}),
              std::vector<std::string>{"terminate " + lumen::backend::TraceQuoted(Lobby())});
    EXPECT_EQ(WaitForSingleObject(program.hProcess, 0), WAIT_OBJECT_0);
    CloseHandle(program.hThread);
    CloseHandle(program.hProcess);
}

}  // namespace
}  // namespace doorman_test
