// Waits of the tests on what runs beside them: programs started as processes, other threads. A
// wait watches for an event (a trace line, a window, a process's end) and gives up only after a
// limit of real time, generous enough for a program under the sanitizers on a loaded two-core
// machine. LUMEN_TEST_WAIT_SCALE multiplies every limit (for example 3 on a slower machine); the
// programs the tests start never see it. A wait that gives up says what it saw.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace lumen::test {

// The limit of a wait unless it asks for another, before scaling.
constexpr int kWaitMs = 120000;

// limitMs of real time scaled by LUMEN_TEST_WAIT_SCALE (a positive number; 1 when unset).
int WaitLimitMs(int limitMs = kWaitMs);

// Polls done until it answers true. When the scaled limit passes first, the failure names what
// was awaited and holds what seen answers then.
::testing::AssertionResult WaitFor(const std::string& what, const std::function<bool()>& done,
                                   const std::function<std::string()>& seen = nullptr,
                                   int limitMs = kWaitMs);

}  // namespace lumen::test
