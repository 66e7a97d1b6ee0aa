#include "tests/doorman/suite_run.h"

#include <algorithm>
#include <sstream>

#include "tests/doorman/doorman_fixture.h"

namespace doorman_test {

SuiteRun::SuiteRun(const std::string& menu, const std::vector<std::string>& modules)
    : m_runner(m_home.Path()) {
    SetRegistryText(kModulesKey, "Menu", menu);
    SetRegistryNumber(kModulesKey, "NumModules", static_cast<DWORD>(modules.size()));
    for (size_t i = 0; i < modules.size(); ++i)
        SetRegistryText(kModulesKey, "Module" + std::to_string(i), modules[i]);
}

int SuiteRun::StartDoorman(const std::map<std::string, std::string>& environment) {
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
            std::string left = "  processes left:";
            for (int pid : m_runner.ProcessesLeft(doorman))
                left += " " + std::to_string(pid);
            return left + "\n" + m_runner.TraceText();
        });
}

::testing::AssertionResult SuiteRun::InOrder(
    const std::vector<std::pair<std::string, std::string>>& steps) const {
    std::vector<lumen::test::TraceLine> trace = m_runner.Trace();
    size_t next = 0;
    for (const lumen::test::TraceLine& line : trace)
        if (next < steps.size() && line.program == steps[next].first &&
            line.event == steps[next].second)
            ++next;
    if (next == steps.size()) return ::testing::AssertionSuccess();
    std::ostringstream out;
    out << "step " << next << " (" << steps[next].first << " " << steps[next].second
        << ") not found in order; the trace:\n";
    for (const lumen::test::TraceLine& line : trace)
        out << "  " << line.program << " " << line.event << "\n";
    return ::testing::AssertionFailure() << out.str();
}

std::vector<std::string> Settled(const std::vector<std::string>& events) {
    std::vector<std::string> fronts;  // first without the repeated fronts
    for (const std::string& event : events) {
        auto last = std::find_if(fronts.rbegin(), fronts.rend(),
                                 [](const std::string& e) { return e != "display restore"; });
        bool again = event.rfind("front ", 0) == 0 && last != fronts.rend() && *last == event;
        if (!again) fronts.push_back(event);
    }
    std::vector<std::string> out;
    for (size_t i = 0; i < fronts.size(); ++i) {
        bool passing =
            fronts[i] == "display restore" && i + 1 < fronts.size() &&
            (fronts[i + 1] == "display restore" || fronts[i + 1].rfind("spawn ", 0) == 0);
        if (!passing) out.push_back(fronts[i]);
    }
    return out;
}

}  // namespace doorman_test
