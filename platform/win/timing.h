// The platform's time services over the backend's clock in force (virtual under the headless
// backend: see platform/backend/clock.h for how it moves).
#pragma once

#include <cstdint>
#include <ctime>

#include "platform/win/types.h"

// Milliseconds from the clock, wrapping at 2^32 as the platform's counters do.
DWORD timeGetTime();
DWORD GetTickCount();

// Real clock: sleeps ms milliseconds (0 gives up the rest of the time slice). Virtual clock:
// advances the clock by ms and returns at once.
void Sleep(DWORD ms);

namespace lumen::platform {

// Milliseconds on the host's monotonic clock, never virtual: for timing what other programs do.
uint64_t HostMonotonicMs();

}  // namespace lumen::platform

namespace crt {

// The C runtime's time(): seconds since 1970. Real clock: the host's time. Virtual clock: the
// clock's epoch plus the whole virtual seconds since it started. Also stored in *out when given.
time_t time(time_t* out);

}  // namespace crt
