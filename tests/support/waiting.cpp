/*
 * Scales every wait limit by LUMEN_TEST_WAIT_SCALE and polls a condition every 10 ms until it
 * holds or the scaled limit passes. WaitLimitMs is where the scale is applied, so WaitFor and
 * callers that keep their own deadlines use the same limits.
 */
#include "tests/support/waiting.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace lumen::test {
namespace {

double Scale() {
    // The variable is read and checked once per process, on the first call, so a bad value warns
    // only once.
    static const double scale = [] {
        const char* text = std::getenv("LUMEN_TEST_WAIT_SCALE");
        if (!text || !*text) return 1.0;
        char* end = nullptr;
        const double value = std::strtod(text, &end);
        // Rejects trailing text such as "3x", zero, negatives, NaN (which fails value > 0) and
        // anything above 1000; "2.5" gives 2.5.
        if (*end != '\0' || !(value > 0) || value > 1000) {
            std::fprintf(stderr,
                         "LUMEN_TEST_WAIT_SCALE=\"%s\" is not a number from 0 to 1000; 1 is used\n",
                         text);
            return 1.0;
        }
        return value;
    }();
    return scale;
}

}  // namespace

int WaitLimitMs(int limitMs) {
    // For example, the default 120000 ms with a scale of 3 gives 360000 ms. The fraction is cut
    // off toward zero.
    return static_cast<int>(limitMs * Scale());
}

::testing::AssertionResult WaitFor(const std::string& what, const std::function<bool()>& done,
                                   const std::function<std::string()>& seen, int limitMs) {
    const int limit = WaitLimitMs(limitMs);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit);
    while (!done()) {
        // The deadline is checked only after a failed poll, so a condition that is already true
        // succeeds even with a zero limit.
        if (std::chrono::steady_clock::now() > deadline) {
            // One last look: the event may have come while the limit ran out.
            if (done()) break;
            ::testing::AssertionResult failure = ::testing::AssertionFailure();
            failure << "gave up after " << limit << " ms waiting for " << what;
            if (seen) failure << "; seen:\n" << seen();
            return failure;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return ::testing::AssertionSuccess();
}

}  // namespace lumen::test
