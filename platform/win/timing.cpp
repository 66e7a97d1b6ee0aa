/*
 * Forwards the platform's time calls to the backend clock in force; only HostMonotonicMs bypasses
 * it for the host's monotonic clock.
 */
#include "platform/win/timing.h"

#include "platform/backend/clock.h"

DWORD timeGetTime() {
    // The cast keeps the low 32 bits, so the count wraps past 2^32.
    return static_cast<DWORD>(lumen::backend::CurrentClock().NowMs());
}

DWORD GetTickCount() {
    return static_cast<DWORD>(lumen::backend::CurrentClock().NowMs());
}

void Sleep(DWORD ms) {
    lumen::backend::CurrentClock().Wait(ms);
}

namespace lumen::platform {

uint64_t HostMonotonicMs() {
    return lumen::backend::HostMonotonicMs();
}

}  // namespace lumen::platform

namespace crt {

time_t time(time_t* out) {
    time_t now = static_cast<time_t>(lumen::backend::CurrentClock().WallSeconds());
    if (out) *out = now;
    return now;
}

}  // namespace crt
