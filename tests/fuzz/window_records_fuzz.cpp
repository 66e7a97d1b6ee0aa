// Window record files come from other programs: any bytes must parse or be refused, and what
// parses must be written back to the same text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/win/window_record_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    uint32_t pid = uint32_t(data[0]) | (uint32_t(data[1]) << 8);
    std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);
    auto file = lumen::platform::ParseWindowRecordFile(text, pid);
    if (!file) return 0;
    std::string again = lumen::platform::FormatWindowRecordFile(pid, file->identity, file->windows);
    auto reparsed = lumen::platform::ParseWindowRecordFile(again, pid);
    if (!reparsed || reparsed->windows.size() != file->windows.size()) __builtin_trap();
    for (size_t i = 0; i < file->windows.size(); ++i)
        if (reparsed->windows[i].title != file->windows[i].title ||
            reparsed->windows[i].className != file->windows[i].className)
            __builtin_trap();
    return 0;
}
