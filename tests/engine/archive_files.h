// Archives for the engine's tests, made with the archive writer, and a look at the message boxes
// a test's trace recorded.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/backend/trace.h"
#include "platform/win/windows_path.h"
#include "tests/support/bare_archive.h"
#include "tools/archive/archive_writer.h"

namespace lumen::test {

// n bytes that differ from item to item (seed) and from byte to byte.
inline std::vector<uint8_t> Bytes(size_t n, uint8_t seed = 1) {
    std::vector<uint8_t> bytes(n);
    for (size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<uint8_t>(seed * 31 + i * 7 + (i >> 8));
    return bytes;
}

// An archive that opens and holds nothing a scene asks for (tests/support/bare_archive.h).
inline std::string WriteBareArchive(const std::string& hostPath) {
    std::filesystem::create_directories(std::filesystem::path(hostPath).parent_path());
    std::ofstream(hostPath, std::ios::binary | std::ios::trunc) << BareArchiveBytes();
    return platform::HostToWindowsPath(hostPath);
}

// Writes the archive to the host file (making its folder) and answers its Windows path. An
// archive of no items cannot be read: a writer with none gives the bare archive instead, as the
// scene with nothing in it that the test means.
inline std::string WriteArchive(const std::string& hostPath, const tools::ArchiveWriter& writer) {
    if (writer.ItemCount() == 0) return WriteBareArchive(hostPath);
    std::filesystem::create_directories(std::filesystem::path(hostPath).parent_path());
    writer.WriteFile(hostPath);
    return platform::HostToWindowsPath(hostPath);
}

// The message boxes among trace events, without their caption: "\"text\" -> answer".
inline std::vector<std::string> BoxesOf(const std::vector<std::string>& events) {
    std::vector<std::string> boxes;
    for (const std::string& e : events) {
        if (e.rfind("msgbox \"", 0) != 0) continue;
        size_t i = 8;  // past the caption's opening quote
        while (i < e.size() && e[i] != '"')
            i += e[i] == '\\' ? 2 : 1;
        if (i + 2 <= e.size()) boxes.push_back(e.substr(i + 2));
    }
    return boxes;
}

// How a box with this text and answer appears in BoxesOf.
inline std::string Box(const std::string& text, const std::string& answer) {
    return backend::TraceQuoted(text) + " -> " + answer;
}

}  // namespace lumen::test
