#include "tests/support/process_usage.h"

#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

#include "tests/support/file_text.h"

namespace lumen::test {
namespace {

// User and system time from a stat file, in clock ticks: "<pid> (<name>) <state> ...", the name
// holding anything, so the fields are read after its last parenthesis (the 12th and 13th).
std::optional<unsigned long long> StatTicks(const std::string& file) {
    const std::string stat = FileText(file);
    if (stat.empty()) return std::nullopt;
    const size_t close = stat.rfind(')');
    unsigned long long user = 0, system = 0;
    if (close == std::string::npos ||
        std::sscanf(stat.c_str() + close + 1,
                    " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &user, &system) != 2)
        return std::nullopt;
    return user + system;
}

}  // namespace

std::optional<ProcessUsage> UsageOf(int pid) {
    const std::string folder = "/proc/" + std::to_string(pid);
    const std::optional<unsigned long long> ticks = StatTicks(folder + "/stat");
    if (!ticks) return std::nullopt;
    ProcessUsage usage;
    // The scheduler's nanoseconds where it keeps them (ticks are 10 ms apart, too coarse for a
    // program at rest); else the ticks.
    bool nanoseconds = true;
    unsigned long long total = 0;
    std::error_code error;
    for (const auto& thread : std::filesystem::directory_iterator(folder + "/task", error)) {
        unsigned long long onCpu = 0;
        if (std::sscanf(FileText(thread.path() / "schedstat").c_str(), "%llu", &onCpu) != 1)
            nanoseconds = false;
        total += onCpu;
        std::istringstream status(FileText(thread.path() / "status"));
        std::string line;
        while (std::getline(status, line))
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
                usage.wakes += std::stoll(line.substr(line.find(':') + 1));
    }
    usage.cpuSeconds =
        nanoseconds ? double(total) / 1e9 : double(*ticks) / double(::sysconf(_SC_CLK_TCK));
    return usage;
}

double CoreShare(const UsageMark& from, const UsageMark& to) {
    return (to.usage.cpuSeconds - from.usage.cpuSeconds) / (double(to.ms - from.ms) / 1000);
}

}  // namespace lumen::test
