// Writes killed part way: work runs in a child process that is killed outright (as by
// SIGKILL from outside) when a file replacement reaches the given step.
#pragma once

#include <functional>

#include "platform/win/atomic_file.h"

namespace lumen::test {

// True when the child died at the step; false when it ran work to its end without reaching it.
bool RunKilledAt(platform::ReplacementStep step, const std::function<void()>& work);

}  // namespace lumen::test
