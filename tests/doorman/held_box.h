// A message box of a suite's program held up for a test: headless, the program's script (after
// the steps that bring the box up, if any) takes a picture as the box comes and then keeps the
// box up for ten minutes before it answers; under SDL the box is shown, in a process of its own,
// and nobody answers it.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "tests/doorman/suite_run.h"
#include "tests/support/waiting.h"

namespace doorman_test {

class HeldBox {
public:
    // The program's script runs before first (the steps that bring the box up during play);
    // the box's files go to folder, the run's home unless given.
    HeldBox(const SuiteRun& run, const std::string& program, bool sdl,
            const std::string& before = std::string(), const std::string& folder = std::string())
        : m_shot((folder.empty() ? run.Home().Path() : folder) + "/box-up.png"), m_sdl(sdl) {
        const std::string script = (folder.empty() ? run.Home().Path() : folder) + "/box-script";
        const std::string text =
            sdl ? before : before + "screenshot " + m_shot + "\nwait 600000\nanswer ok\n";
        if (text.empty()) return;
        std::ofstream(script) << text;
        m_variable = {"LUMEN_SCRIPT_" + program, script};
    }
    std::map<std::string, std::string> With(std::map<std::string, std::string> environment) const {
        if (!m_variable.first.empty()) environment.insert(m_variable);
        environment["LUMEN_CLOCK"] = "real";
        return environment;
    }
    // Until the box of the program's process is up.
    ::testing::AssertionResult WaitUntilUp(const SuiteRun& run, const std::string& program,
                                           int pid) const {
        return lumen::test::WaitFor("the box to be up", [&] {
            if (!m_sdl) return std::filesystem::exists(m_shot);
            // A copy made before the program has started is not its box's.
            const std::vector<std::string> events = run.EventsOf(program);
            return std::any_of(events.begin(), events.end(),
                               [](const std::string& e) { return e.rfind("start ", 0) == 0; }) &&
                   BoxProcessOf(pid);
        });
    }
    // Under SDL, the process that shows the box of the program's process: a copy of the program.
    static std::optional<int> BoxProcessOf(int pid) {
        std::error_code error;
        const auto exe =
            std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", error);
        std::istringstream children(
            TextOf("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children"));
        for (int child; children >> child;)
            if (std::filesystem::read_symlink("/proc/" + std::to_string(child) + "/exe", error) ==
                exe)
                return child;
        return std::nullopt;
    }

private:
    std::string m_shot;
    bool m_sdl;
    std::pair<std::string, std::string> m_variable;
};

}  // namespace doorman_test
