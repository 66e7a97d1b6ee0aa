// The headless capture device reads the WAV file LUMEN_CAPTURE names, which anyone may write: any
// bytes must parse to 8-bit mono samples of a sane rate, within what the file holds, or be
// refused.
#include <cstddef>
#include <cstdint>

#include "platform/backend/headless/headless_capture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto source = lumen::backend::ParseWav(data, size);
    if (!source) return 0;
    if (source->rate == 0 || source->rate > 192000) __builtin_trap();
    // One sample per frame of at least one byte, after the 44 bytes of a minimal header.
    if (size < 44 && !source->samples.empty()) __builtin_trap();
    if (source->samples.size() > size) __builtin_trap();
    return 0;
}
