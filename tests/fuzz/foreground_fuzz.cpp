// The foreground file is written by another program of the suite, and may be cut or damaged: any
// bytes must name a window or none, and a window named must read back from the text this program
// writes for it.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/win/window.h"
#include "platform/win/window_internal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using lumen::platform::ForegroundInText;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    HWND hwnd = ForegroundInText(text);
    if (!hwnd) return 0;
    if (ForegroundInText(lumen::platform::ForegroundText(hwnd)) != hwnd) __builtin_trap();
    // Whether it exists is looked up among the windows the suite's programs published.
    (void)IsWindow(hwnd);
    return 0;
}
