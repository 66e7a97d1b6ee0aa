/*
 * Runs work in a forked child whose replacement hook kills it at one chosen step, and lists a
 * folder's names so tests can see what the kill left.
 */
#include "tests/support/killed_write.h"

#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <csignal>
#include <filesystem>

namespace lumen::test {
namespace {

// Set before fork, so the child's copy holds the step to die at.
platform::ReplacementStep g_killAt;

void KillHere(platform::ReplacementStep step) {
    // SIGKILL cannot be caught, so the child dies at once without any cleanup.
    if (step == g_killAt) ::raise(SIGKILL);
}

}  // namespace

bool RunKilledAt(platform::ReplacementStep step, const std::function<void()>& work) {
    g_killAt = step;
    const pid_t pid = ::fork();
    // Only the child installs the hook, so replacements in the test process are never killed;
    // _exit skips the child's exit handlers.
    if (pid == 0) {
        platform::SetReplacementHookForTest(KillHere);
        work();
        ::_exit(0);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return false;
    // A failed fork or wait counts as not killed, as does a child that reached its end.
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

std::vector<std::string> NamesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace lumen::test
