// What a host process has used of the machine so far, read from /proc, so that tests can measure
// what a program costs while it waits: its processor time and how often its threads were woken.
// Both are counted over the threads that live at the time of reading.
#pragma once

#include <optional>

namespace lumen::test {

struct ProcessUsage {
    double cpuSeconds = 0;  // time on a processor, to the nanosecond where the host keeps it
    long long wakes = 0;    // the times its threads slept and were woken (voluntary switches)
};

// Nothing for a process that is not there (or cannot be read).
std::optional<ProcessUsage> UsageOf(int pid);

// What a program had used at a moment, in milliseconds of some clock (a traced event's time).
struct UsageMark {
    long long ms = 0;
    ProcessUsage usage;
};

// The share of one processor the program used from one mark to a later one.
double CoreShare(const UsageMark& from, const UsageMark& to);

}  // namespace lumen::test
