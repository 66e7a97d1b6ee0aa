// The shared display mode file is written by another program of the suite, and may be cut or
// damaged: any bytes must read as a switched display or not.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/win/display_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const bool switched = lumen::platform::SwitchedModeInText(text);
    // Nothing past a NUL counts.
    const size_t nul = text.find('\0');
    if (nul != std::string_view::npos &&
        lumen::platform::SwitchedModeInText(text.substr(0, nul)) != switched)
        __builtin_trap();
    return 0;
}
