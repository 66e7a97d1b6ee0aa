// Which window of the suite has the focus, kept in the runtime folder: the program that becomes
// active writes its window there, so GetForegroundWindow answers in every program.
#include <cstdio>
#include <string>

#include "platform/win/atomic_file.h"
#include "platform/win/config_home.h"
#include "platform/win/window.h"
#include "platform/win/window_handle.h"
#include "platform/win/window_internal.h"

namespace lumen::platform {

void NoteForeground(HWND hwnd) {
    if (!hwnd) return;
    char text[32];
    std::snprintf(text, sizeof text, "%llu\n",
                  static_cast<unsigned long long>(WindowHandleValue(hwnd)));
    WriteFileAtomically(RuntimeFolderHostPath() + "/foreground", text);
}

HWND ReadForeground() {
    std::optional<std::string> text = ReadWholeFile(RuntimeFolderHostPath() + "/foreground");
    unsigned long long value = 0;
    if (!text || std::sscanf(text->c_str(), "%llu", &value) != 1) return nullptr;
    HWND hwnd = WindowHandleFromValue(value);
    return IsWindow(hwnd) ? hwnd : nullptr;
}

}  // namespace lumen::platform
