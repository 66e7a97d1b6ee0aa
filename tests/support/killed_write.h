// Writes killed part way: work runs in a child process that is killed outright (as by
// SIGKILL from outside) when a file replacement reaches the given step.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/win/atomic_file.h"

namespace lumen::test {

// True when the child died at the step; false when it ran work to its end without reaching it.
bool RunKilledAt(platform::ReplacementStep step, const std::function<void()>& work);

// Each step at which a replacement of an existing file (on a file system with unnamed files) can
// be killed, with what the kill leaves: whether the new file is in place, and whether it is there
// whole under the stage name (".<name>.new") for the next write to clear.
struct KilledStep {
    platform::ReplacementStep step;
    bool replaced;
    bool staged;
};
inline constexpr KilledStep kKilledSteps[] = {
    {platform::ReplacementStep::Created, false, false},
    {platform::ReplacementStep::Written, false, false},
    {platform::ReplacementStep::Synced, false, false},
    {platform::ReplacementStep::Named, false, true},
    {platform::ReplacementStep::Replaced, true, false},
};

// The names in a host folder, sorted.
std::vector<std::string> NamesIn(const std::string& folder);

}  // namespace lumen::test
