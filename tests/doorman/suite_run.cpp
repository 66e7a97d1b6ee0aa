/*
 * Sets up and drives one run of the suite for the doorman tests. A SuiteRun writes the menu and
 * module list into its home's registry, starts the doorman with a real clock unless told
 * otherwise, and answers questions about the processes and trace its runner records. Free helpers
 * build the environments, lobby scripts and expected event lists that tests compare with what the
 * doorman traced. Adopting makes the test process collect the descendants that are orphaned while
 * it exists.
 */
#include "tests/doorman/suite_run.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>

#include <cerrno>

#include <algorithm>
#include <iterator>
#include <sstream>

#include "tests/doorman/doorman_fixture.h"
#include "tests/support/file_text.h"
#include "tools/sample/lobby_cards.h"

namespace doorman_test {

// m_runner is built from m_home.Path(), so m_home must be initialized before m_runner.
SuiteRun::SuiteRun(const std::string& menu, const std::vector<std::string>& modules,
                   const std::string& traceFile)
    : m_runner(m_home.Path(), traceFile) {
    // The registry gets Menu, NumModules and one key per module: two modules give NumModules 2,
    // Module0 and Module1.
    SetRegistryText(kModulesKey, "Menu", menu);
    SetRegistryNumber(kModulesKey, "NumModules", static_cast<DWORD>(modules.size()));
    for (size_t i = 0; i < modules.size(); ++i)
        SetRegistryText(kModulesKey, "Module" + std::to_string(i), modules[i]);
}

int SuiteRun::StartDoorman(const std::map<std::string, std::string>& environment) {
    // The real clock is only the default: the caller's environment is copied over it afterwards,
    // so a case that sets LUMEN_CLOCK wins.
    std::map<std::string, std::string> env = {{"LUMEN_CLOCK", "real"}};
    for (const auto& [name, value] : environment)
        env[name] = value;
    return m_runner.Start(lumen::test::ProgramFolder() + "/doorman", {}, env);
}

::testing::AssertionResult SuiteRun::WaitUntilNoneLeft(int doorman) const {
    return lumen::test::WaitFor(
        "the doorman and every program it started to end",
        [&] { return m_runner.ProcessesLeft(doorman).empty(); },
        [&] {
            // This text is built only for the failure message: the pids still left and the whole
            // trace.
            std::string left = "  processes left:";
            for (int pid : m_runner.ProcessesLeft(doorman))
                left += " " + std::to_string(pid);
            return left + "\n" + m_runner.TraceText();
        });
}

// A program whose name is longer than 15 characters is matched by its first 15, followed by the
// newline that comm ends with. The first matching pid is answered; with none, nullopt.
std::optional<int> SuiteRun::ProcessOf(int id, const std::string& program) const {
    // The host keeps the first 15 characters of a program's name.
    for (int pid : m_runner.ProcessesLeft(id))
        if (TextOf("/proc/" + std::to_string(pid) + "/comm") == program.substr(0, 15) + "\n")
            return pid;
    return std::nullopt;
}

::testing::AssertionResult SuiteRun::InOrder(
    const std::vector<std::pair<std::string, std::string>>& steps) const {
    // The steps must appear as a subsequence: other lines may come between them, and each line
    // advances at most one step. An empty list always succeeds.
    std::vector<lumen::test::TraceLine> trace = m_runner.Trace();
    size_t next = 0;
    for (const lumen::test::TraceLine& line : trace)
        if (next < steps.size() && line.program == steps[next].first &&
            line.event == steps[next].second)
            ++next;
    if (next == steps.size()) return ::testing::AssertionSuccess();
    std::ostringstream out;
    // next is the index of the first step that was never matched, so the message names the step
    // where the order broke.
    out << "step " << next << " (" << steps[next].first << " " << steps[next].second
        << ") not found in order; the trace:\n";
    for (const lumen::test::TraceLine& line : trace)
        out << "  " << line.program << " " << line.event << "\n";
    return ::testing::AssertionFailure() << out.str();
}

namespace {

using lumen::tools::sample::kMenuCards;

}  // namespace

std::map<std::string, std::string> HeldAtLoad(std::map<std::string, std::string> environment,
                                              const lumen::test::Gate& gate,
                                              const std::string& program) {
    // insert leaves a gate variable the caller already set as it is, while LD_PRELOAD and
    // STANDIN_GATE_PROGRAM are always overwritten.
    environment.insert(gate.Variable());
    environment["LD_PRELOAD"] = std::string(DOORMAN_STANDIN_FOLDER) + "/libgate_at_load.so";
    environment["STANDIN_GATE_PROGRAM"] = program;
    std::string& options = environment["ASAN_OPTIONS"];
    // The option is appended after a colon, so ASAN options the caller gave are kept.
    options = options.empty() ? "verify_asan_link_order=0" : options + ":verify_asan_link_order=0";
    return environment;
}

std::string TextOf(const std::string& file) {
    return lumen::test::FileText(file);
}

void HeadlessOrKiosk::SetUp() {
    // The environment is rebuilt for each test. A clock is set only when the parameter names one,
    // and an SDL case also gets its own 800x600 kiosk X server.
    m_environment.clear();
    if (GetParam().clock) m_environment["LUMEN_CLOCK"] = GetParam().clock;
    if (!GetParam().sdl) return;
    m_x = std::make_unique<lumen::test::XServer>(800, 600, lumen::test::XServer::Kind::Kiosk);
    ASSERT_EQ(m_x->Error(), "");
    m_environment.insert(
        {{"LUMEN_BACKEND", "sdl"}, {"SDL_AUDIODRIVER", "dummy"}, {"DISPLAY", m_x->Name()}});
}

std::string SettingName(const ::testing::TestParamInfo<Setting>& info) {
    return info.param.name;
}

// As a subreaper, the test process adopts descendants whose parent has ended, so waitpid can
// collect them.
Adopting::Adopting() {
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
}

// The subreaper role is dropped first, and then every child that has already ended is reaped
// without blocking.
Adopting::~Adopting() {
    ::prctl(PR_SET_CHILD_SUBREAPER, 0);
    // What else came to the test and has ended (a compositor's helpers) is collected too.
    while (::waitpid(-1, nullptr, WNOHANG) > 0) {
    }
}

std::string Adopting::EndOf(int pid) {
    std::string end;
    EXPECT_TRUE(lumen::test::WaitFor("process " + std::to_string(pid) + " to end", [&] {
        int status = 0;
        const pid_t got = ::waitpid(pid, &status, WNOHANG);
        // ECHILD means that pid is not, or no longer, a child of this process. The wait counts as
        // over, and an empty string is answered.
        if (got < 0 && errno == ECHILD) return true;
        if (got != pid) return false;
        end = WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status)) +
                                        (WCOREDUMP(status) ? " (core dumped)" : "")
                                  : "status " + std::to_string(WEXITSTATUS(status));
        return true;
    }));
    return end;
}

bool Gone(int pid) {
    // A kill that fails for any reason other than ESRCH, such as EPERM, means the process still
    // exists.
    if (::kill(pid, 0) != 0) return errno == ESRCH;
    const std::string stat = TextOf("/proc/" + std::to_string(pid) + "/stat");
    // The state is read after the last ')' because the command name inside the parentheses may
    // itself hold one. A zombie, state 'Z', counts as gone.
    const size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z';
}

int Occurrences(const std::string& text, const std::string& part) {
    int count = 0;
    // The search resumes one past each match, so overlapping matches count: "aa" occurs twice in
    // "aaa".
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

std::string SampleProgram(const std::string& key) {
    return lumen::platform::HostToWindowsPath(lumen::test::ProgramFolder() + "/" + key) + ".exe";
}

std::vector<std::string> SampleModules() {
    std::vector<std::string> modules;
    for (const auto& card : kMenuCards)
        modules.push_back(SampleProgram(card.key));
    return modules;
}

int StartSuiteAtActivity(SuiteRun& run, const std::string& key, const std::string& lobbyLater,
                         const std::string& menuShot,
                         const std::map<std::string, std::string>& environment) {
    const auto card = std::find_if(std::begin(kMenuCards), std::end(kMenuCards),
                                   [&key](const auto& c) { return key == c.key; });
    // 0 is answered for a key that no menu card has, as it is when the doorman fails to start.
    if (card == std::end(kMenuCards)) return 0;
    // The middle of the card.
    const int x = card->x + lumen::tools::sample::kMenuCardWidth / 2,
              y = card->y + lumen::tools::sample::kMenuCardHeight / 2;
    std::string script = "wait 2000\n";
    // The script clicks the card once every kAgainMs, for as long as the wait limit allows, with a
    // screenshot before each click when menuShot is given.
    for (int click = 0; click < lumen::test::WaitLimitMs() / kAgainMs; ++click) {
        if (!menuShot.empty()) script += "screenshot " + menuShot + "\n";
        script += "click " + std::to_string(x) + " " + std::to_string(y) + "\nwait " +
                  std::to_string(kAgainMs) + "\n";
    }
    const std::string scriptFile = run.Home().File("lobby.script");
    run.Home().Write("lobby.script", script);
    std::map<std::string, std::string> env = environment;
    env["LUMEN_SCRIPT_Lobby"] = scriptFile;
    // An earlier suite in the same home may have entered the menu before.
    const auto entries = [&run] {
        const std::vector<std::string> events = run.EventsOf("Lobby");
        return std::count(events.begin(), events.end(), "scene 1");
    };
    // Entries counted before the start make scenes left by an earlier suite in the same home not
    // count.
    const auto before = entries();
    const int doorman = run.StartDoorman(env);
    if (doorman == 0) return 0;
    // The first run has read its script once it has entered its scene: the later ones read this.
    if (!lumen::test::WaitFor(
            "the lobby to enter its scene", [&] { return entries() > before; },
            [&] { return run.Runner().TraceText(); }))
        return doorman;
    // The doorman is answered even when the lobby never entered its scene; the script is then left
    // as it was.
    run.Home().Write("lobby.script", lobbyLater);
    return doorman;
}

std::string DoormanStart() {
    return "start " + lumen::backend::TraceQuoted(lumen::platform::HostToWindowsPath(
                                                      lumen::test::ProgramFolder() + "/doorman") +
                                                  ".exe");
}

std::vector<std::vector<std::string>> Runs(const std::vector<std::string>& events) {
    std::vector<std::vector<std::string>> runs;
    for (const std::string& e : events) {
        // Events before the first "start " belong to no run and are dropped.
        if (e.rfind("start ", 0) == 0) runs.emplace_back();
        if (!runs.empty()) runs.back().push_back(e);
    }
    return runs;
}

std::vector<std::string> ToActivityAndBack(const std::string& lobby, const std::string& activity,
                                           const std::string& title) {
    const std::string lobbyFront = Fronted(kRealLobbyTitle);
    return {DoormanStart(),
            "display 640x480",
            Spawned(lobby + " /LM"),
            "display 640x480",
            lobbyFront,
            Spawned(activity + " /LM"),
            "post 0x10 0 0 " + lumen::backend::TraceQuoted(kRealLobbyTitle),
            "display 640x480",
            Fronted(title),
            Spawned(lobby + " /LM /LP"),
            "display 640x480",
            lobbyFront,
            "display restore",
            "exit 1"};
}

// The exit point is clicked again every kAgainMs, after a one-second wait, until the wait limit.
std::string LobbyExitLater() {
    std::string script = "wait 1000\n";
    for (int click = 0; click < lumen::test::WaitLimitMs() / kAgainMs; ++click)
        script += "click 54 445\nwait " + std::to_string(kAgainMs) + "\n";
    return script;
}

std::vector<std::string> Settled(const std::vector<std::string>& events) {
    std::vector<std::string> fronts;  // first without the repeated fronts
    for (const std::string& event : events) {
        // More time given to a program still at work as it leaves depends on the machine's pace.
        if (event.rfind("busy ", 0) == 0) continue;
        // The "front " comparison skips back over "display restore" entries, so front A, display
        // restore, front A keeps only the first front A.
        auto last = std::find_if(fronts.rbegin(), fronts.rend(),
                                 [](const std::string& e) { return e != "display restore"; });
        bool again = event.rfind("front ", 0) == 0 && last != fronts.rend() && *last == event;
        if (!again) fronts.push_back(event);
    }
    std::vector<std::string> out;
    for (size_t i = 0; i < fronts.size(); ++i) {
        // A "display restore" right before another restore or a "spawn " event is dropped in the
        // second pass.
        bool passing =
            fronts[i] == "display restore" && i + 1 < fronts.size() &&
            (fronts[i + 1] == "display restore" || fronts[i + 1].rfind("spawn ", 0) == 0);
        if (!passing) out.push_back(fronts[i]);
    }
    return out;
}

}  // namespace doorman_test
