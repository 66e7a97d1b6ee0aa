// Which window of the suite has the focus, kept in the runtime folder: the program that becomes
// active writes its window there, so GetForegroundWindow answers in every program.
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/win/config_home.h"
#include "platform/win/runtime_files.h"
#include "platform/win/window.h"
#include "platform/win/window_handle.h"
#include "platform/win/window_internal.h"

namespace lumen::platform {

std::string ForegroundText(HWND hwnd) {
    char text[32];
    std::snprintf(text, sizeof text, "%llu\n",
                  static_cast<unsigned long long>(WindowHandleValue(hwnd)));
    return text;
}

HWND ForegroundInText(std::string_view text) {
    // Up to a NUL, as a C string.
    const std::string line(text.substr(0, text.find('\0')));
    unsigned long long value = 0;
    if (std::sscanf(line.c_str(), "%llu", &value) != 1) return nullptr;
    return WindowHandleFromValue(value);
}

void NoteForeground(HWND hwnd) {
    if (!hwnd) return;
    WriteRuntimeFile(RuntimeFolderHostPath() + "/foreground", ForegroundText(hwnd));
}

HWND ReadForeground() {
    std::optional<std::string> text = ReadSmallFile(RuntimeFolderHostPath() + "/foreground");
    HWND hwnd = text ? ForegroundInText(*text) : nullptr;
    return hwnd && IsWindow(hwnd) ? hwnd : nullptr;
}

}  // namespace lumen::platform
