#include "tests/support/killed_write.h"

#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

namespace lumen::test {
namespace {

platform::ReplacementStep g_killAt;

void KillHere(platform::ReplacementStep step) {
    if (step == g_killAt) ::raise(SIGKILL);
}

}  // namespace

bool RunKilledAt(platform::ReplacementStep step, const std::function<void()>& work) {
    g_killAt = step;
    const pid_t pid = ::fork();
    if (pid == 0) {
        platform::SetReplacementHookForTest(KillHere);
        work();
        ::_exit(0);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return false;
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

}  // namespace lumen::test
