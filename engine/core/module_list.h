// The installation's module list: for each number i below the count, the command line of module
// i, the value "Module" + i (the prefix given) of the registry key on Windows 95 and NT, or of the
// section of "corvane.ini" under Win32s. The doorman, which runs without the engine, and the lobby
// read it with this one reader, so that a module's number names the same program in both. Header
// only, on the platform alone.
//
// The list is outside input: a count that is not a 4-byte number from 1 to kMostModules gives no
// list; a value that is missing, not text (plain or expandable), or too long for 260 bytes with
// its NUL gives an empty command line, which names no module.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win/profile.h"
#include "platform/win/registry.h"

namespace module_list {

// More modules than any menu could show means the count is damaged.
constexpr int32_t kMostModules = 256;
constexpr const char* kIniFile = "corvane.ini";
constexpr size_t kValueRoom = 260;

struct Names {
    std::string key;        // under HKEY_LOCAL_MACHINE
    std::string section;    // of the INI file
    std::string countName;  // "NumModules"
    std::string prefix;     // "Module"
};

inline std::string ValueName(const std::string& prefix, int i) {
    return prefix + std::to_string(i);
}

// A text value that fits kValueRoom bytes with its NUL; false when it is missing, not text, or
// longer. Installers often write paths as expandable strings; their text is taken as it stands.
inline bool QueryText(HKEY key, const std::string& name, std::string& text) {
    char buffer[kValueRoom];
    DWORD size = sizeof buffer;
    DWORD type = REG_NONE;
    if (RegQueryValueEx(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buffer),
                        &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return false;
    const void* end = std::memchr(buffer, '\0', size);
    if (!end && size == sizeof buffer) return false;
    text.assign(buffer, end ? static_cast<const char*>(end) - buffer : size);
    return true;
}

// An INI text that fits kValueRoom bytes with its NUL; empty when it is missing or longer.
inline std::string ProfileText(const std::string& section, const std::string& name) {
    char buffer[kValueRoom + 1];
    const DWORD length =
        GetPrivateProfileString(section.c_str(), name.c_str(), "", buffer, sizeof buffer, kIniFile);
    return length < kValueRoom ? std::string(buffer, length) : std::string();
}

// The command lines by module number; empty without a usable count.
inline std::vector<std::string> ReadCommandLines(const Names& names, bool fromIni) {
    std::vector<std::string> lines;
    if (fromIni) {
        const auto n = static_cast<int32_t>(
            GetPrivateProfileInt(names.section.c_str(), names.countName.c_str(), 0, kIniFile));
        if (n <= 0 || n > kMostModules) return lines;
        for (int32_t i = 0; i < n; ++i)
            lines.push_back(ProfileText(names.section, ValueName(names.prefix, i)));
        return lines;
    }
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, names.key.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return lines;
    uint8_t bytes[4] = {};
    DWORD size = sizeof bytes;
    DWORD type = REG_NONE;
    if (RegQueryValueEx(key, names.countName.c_str(), nullptr, &type, bytes, &size) ==
            ERROR_SUCCESS &&
        size == sizeof bytes) {
        const auto n = static_cast<int32_t>(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 |
                                            uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24);
        if (n > 0 && n <= kMostModules) {
            lines.assign(static_cast<size_t>(n), std::string());
            for (int32_t i = 0; i < n; ++i)
                QueryText(key, ValueName(names.prefix, i), lines[size_t(i)]);
        }
    }
    RegCloseKey(key);
    return lines;
}

}  // namespace module_list
