// The file in which a program publishes its top-level windows for the other programs:
//
//   lumen-windows 1
//   process <pid> <identity>
//   window <hwnd, 16 hex digits> <thread id> <visible 0|1> "<class>" "<title>"
//
// Texts are quoted with C-style escapes (\\ \" \n \r \t \xHH for other control bytes), so a
// title of any bytes stays on its line. Files written by others are outside input.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/interprocess.h"

namespace lumen::platform {

struct WindowRecordFile {
    std::string identity;  // what tells the process apart from a later one with the same id
    std::vector<WindowRecord> windows;
};

std::string FormatWindowRecordFile(uint32_t pid, const std::string& identity,
                                   const std::vector<WindowRecord>& windows);

// Any fault (a bad line, a window of another process, a missing final newline) makes the whole
// file unusable: it was not written by a program of the suite.
std::optional<WindowRecordFile> ParseWindowRecordFile(std::string_view text, uint32_t pid);

}  // namespace lumen::platform
