// The doorman is killed (SIGKILL, a crash), or its whole process group is, while a program it
// started cannot close: a lobby blocked opening an archive that never answers (a FIFO), or a
// card's program not of the suite (a script that ignores the request to end) with a program it
// started in turn. Nothing is left once the bound has passed: the lobby, told that its starter
// ended, ends at the bound; the card's program and what it started are ended by the doorman's
// keeper, which outlives the doorman by a moment.
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/win/end_requests.h"
#include "platform/win/windows_path.h"
#include "tests/doorman/doorman_fixture.h"
#include "tests/doorman/suite_run.h"

namespace doorman_test {
namespace {

// The fields after a process's name in its stat file (state, parent, group, ...), or "".
std::string StatFields(int pid) {
    const std::string stat = TextOf("/proc/" + std::to_string(pid) + "/stat");
    const size_t close = stat.rfind(')');
    return close == std::string::npos ? std::string() : stat.substr(close + 1);
}

// The child of parent that runs the named program (its name as the host shows it), or 0.
int ChildNamed(int parent, const std::string& name) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string process = entry.path().filename().string();
        if (process.find_first_not_of("0123456789") != std::string::npos) continue;
        std::istringstream fields(StatFields(std::stoi(process)));
        std::string state;
        int ppid = 0;
        if (fields >> state >> ppid && ppid == parent &&
            TextOf(entry.path().string() + "/comm") == name + "\n")
            return std::stoi(process);
    }
    return 0;
}

// Whether the process's main thread waits in the open of a FIFO that no program writes.
bool BlockedOpeningAFifo(int pid) {
    const std::string task = "/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid);
    const std::string wchan = TextOf(task + "/wchan");
    if (wchan == "wait_for_partner") return true;
    // Where the host hides its functions' names: the call it waits in.
    return wchan == "0" &&
           TextOf(task + "/syscall").rfind(std::to_string(SYS_openat) + " ", 0) == 0;
}

enum class Running { BlockedLobby, FrozenLobby, CardScript };
enum class Killed { Doorman, ItsGroup };

class KilledDoorman : public HeadlessOrKiosk {};

TEST_P(KilledDoorman, LeavesNothingOnceTheBoundHasPassed) {
    struct Case {
        const char* what;
        Running runs;
        Killed killed;
    } cases[] = {
        {"a blocked lobby, the doorman killed", Running::BlockedLobby, Killed::Doorman},
        {"a blocked lobby, the doorman's group killed", Running::BlockedLobby, Killed::ItsGroup},
        // Stopped by a signal, it never runs again to end itself: the keeper ends it.
        {"a frozen lobby, the doorman killed", Running::FrozenLobby, Killed::Doorman},
        {"a card's script and its program, the doorman killed", Running::CardScript,
         Killed::Doorman},
        {"a card's script and its program, the doorman's group killed", Running::CardScript,
         Killed::ItsGroup},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The lobby, from a folder of its own whose archives are FIFOs that nobody writes.
        lumen::test::TempFolder programs;
        lumen::test::CopyFromProgramFolder(programs, {"Lobby"});
        for (const char* archive : {"Lobby0.res", "Lobby1.res"})
            ASSERT_EQ(::mkfifo(programs.File(archive).c_str(), 0600), 0);
        const std::string blockedLobby =
            lumen::platform::HostToWindowsPath(programs.File("Lobby")) + ".exe";
        // The card: a script that traps the requests to end and starts a program of its own.
        lumen::test::TempFolder cards;
        const std::string script = cards.File("card.sh");
        const bool card = c.runs == Running::CardScript;
        const bool frozen = c.runs == Running::FrozenLobby;
        SuiteRun run(card     ? StandIn("standin_lobby")
                     : frozen ? SampleProgram("Lobby")
                              : blockedLobby,
                     {lumen::platform::HostToWindowsPath(script)});
        const std::string pids = run.Home().File("pids");
        cards.Write("card.sh", "#!/bin/sh\ntrap '' TERM INT HUP\nsleep 600 &\necho \"$$ $!\" > " +
                                   pids + ".new\nmv " + pids + ".new " + pids + "\nwait\n");
        ASSERT_EQ(::chmod(script.c_str(), 0700), 0);
        const int doorman = run.StartDoorman(Env());
        ASSERT_NE(doorman, 0);
        const int doormanPid = run.Runner().ProcessId(doorman);

        std::optional<Adopting> adopting;
        std::vector<int> left;  // what must go, besides the doorman's group
        // The doorman's keeper, which ends what its programs cannot, goes too.
        const auto keeper = [&] {
            const int pid = ChildNamed(doormanPid, "keeper");
            EXPECT_NE(pid, 0);
            if (pid) left.push_back(pid);
        };
        if (card) {
            ASSERT_TRUE(lumen::test::WaitFor("the card's script to start its program",
                                             [&] { return std::filesystem::exists(pids); }));
            int script = 0, started = 0;
            ASSERT_EQ(std::sscanf(TextOf(pids).c_str(), "%d %d", &script, &started), 2);
            left = {script, started};
            keeper();
        } else if (frozen) {
            // The lobby's end is the test's to collect: the doorman's end then leaves no group
            // whose stopped member the host would wake.
            adopting.emplace();
            ASSERT_TRUE(run.WaitForEvent("doorman", Fronted(kRealLobbyTitle)));
            const std::optional<int> lobby = run.ProcessOf(doorman, "Lobby");
            ASSERT_TRUE(lobby);
            ASSERT_EQ(::kill(*lobby, SIGSTOP), 0);
            left = {*lobby};
            keeper();
        } else {
            std::optional<int> lobby;
            ASSERT_TRUE(lumen::test::WaitFor("the lobby to block opening its archive", [&] {
                lobby = run.ProcessOf(doorman, "Lobby");
                return lobby && BlockedOpeningAFifo(*lobby);
            }));
            left = {*lobby};
        }

        const long long killedAt = HostMs();
        if (c.killed == Killed::Doorman) {
            ASSERT_TRUE(run.Runner().Signal(doorman, SIGKILL));
        } else {
            ASSERT_EQ(::kill(-::getpgid(doormanPid), SIGKILL), 0);
        }
        EXPECT_EQ(run.Runner().Wait(doorman), std::optional<int>(128 + SIGKILL));
        // Whatever the load, well within the bound's own margin: the host's timer ends a program
        // a second after the bound if nothing else has.
        const int limitMs = int(lumen::platform::kStarterEndedBoundMs) + 5000;
        const ::testing::AssertionResult noneLeft = lumen::test::WaitFor(
            "nothing of the suite to be left",
            [&] {
                if (!run.Runner().ProcessesLeft(doorman).empty()) return false;
                for (int pid : left)
                    if (!Gone(pid)) return false;
                return true;
            },
            [&] {
                std::string seen = "  left:";
                for (int pid : run.Runner().ProcessesLeft(doorman))
                    seen += " " + std::to_string(pid);
                for (int pid : left)
                    if (!Gone(pid)) seen += " " + std::to_string(pid);
                return seen + "\n" + run.Runner().TraceText();
            },
            limitMs);
        EXPECT_TRUE(noneLeft);
        if (!noneLeft) continue;
        std::printf("%s, %s: nothing left after %lld ms\n", Sdl() ? "sdl" : "headless", c.what,
                    HostMs() - killedAt);
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, KilledDoorman, ::testing::Values(kHeadless, kKiosk),
                         SettingName);

}  // namespace
}  // namespace doorman_test
