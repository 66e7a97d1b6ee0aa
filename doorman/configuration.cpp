// Reading the lobby's command line and the module list: from the registry on Windows 95 and NT,
// from "corvane.ini" under Win32s. Both are outside input: a value too long for its 260 bytes,
// or a count that is not a sensible number, is refused rather than cut or trusted.
#include <cstdio>
#include <cstring>

#include "doorman/doorman.h"
#include "doorman/doorman_strings.h"
#include "platform/win/message_box.h"
#include "platform/win/profile.h"
#include "platform/win/registry.h"
#include "platform/win/string_table.h"

namespace doorman {
namespace {

// More modules than any menu could show means the count is damaged; the list then stays empty.
constexpr int32_t kMostModules = 256;

std::string LoadText(const DoormanState& state, UINT id) {
    char buffer[MAX_PATH];
    LoadString(state.instance, id, buffer, sizeof buffer);
    return buffer;
}

// A text value that fits a 260-byte buffer with its NUL; false when it is missing or longer.
bool QueryText(HKEY key, const std::string& name, std::string& text) {
    char buffer[MAX_PATH];
    DWORD size = sizeof buffer;
    DWORD type = REG_NONE;
    if (RegQueryValueEx(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buffer),
                        &size) != ERROR_SUCCESS)
        return false;
    const void* end = std::memchr(buffer, '\0', size);
    if (!end && size == sizeof buffer) return false;
    text.assign(buffer, end ? static_cast<const char*>(end) - buffer : size);
    return true;
}

// An INI text that fits a 260-byte buffer with its NUL; empty when it is missing or longer.
std::string ProfileText(const std::string& section, const std::string& key) {
    char buffer[MAX_PATH + 1];
    DWORD length = GetPrivateProfileString(section.c_str(), key.c_str(), "", buffer, sizeof buffer,
                                           kModuleIniFile);
    return length < MAX_PATH ? std::string(buffer, length) : std::string();
}

std::string ModuleValueName(const std::string& prefix, int index) {
    char name[MAX_PATH + 16];
    std::snprintf(name, sizeof name, "%s%i", prefix.c_str(), index);
    return name;
}

}  // namespace

bool ReadMenuPath() {
    DoormanState* state = StateOf(doormanWindow);
    if (!state) return false;
    state->menuCommandLine.clear();
    std::string text;
    if (state->version.IsRegistryPlatform()) {
        HKEY key = nullptr;
        if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, LoadText(*state, IDS_MODULES_KEY).c_str(), 0, KEY_READ,
                         &key) != ERROR_SUCCESS) {
            MessageBox(nullptr, kNoMenuText, kTitlePrefix, MB_OK);
            return false;
        }
        bool read = QueryText(key, LoadText(*state, IDS_MENU_VALUE), text);
        RegCloseKey(key);
        if (!read) return false;
    } else {
        text = ProfileText(LoadText(*state, IDS_INI_SECTION), LoadText(*state, IDS_MENU_VALUE));
    }
    // An empty command line names no program: the suite could never start.
    if (text.empty()) return false;
    state->menuCommandLine = text;
    return true;
}

void ReadModuleList() {
    DoormanState* state = StateOf(doormanWindow);
    if (!state) return;
    state->moduleCount = 0;
    state->moduleCommandLines.clear();
    const std::string prefix = LoadText(*state, IDS_MODULE_PREFIX);
    const std::string countName = LoadText(*state, IDS_MODULE_COUNT);

    if (state->version.IsRegistryPlatform()) {
        HKEY key = nullptr;
        if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, LoadText(*state, IDS_MODULES_KEY).c_str(), 0, KEY_READ,
                         &key) != ERROR_SUCCESS)
            return;
        DWORD count = 0;
        DWORD size = sizeof count;
        DWORD type = REG_NONE;
        bool counted = RegQueryValueEx(key, countName.c_str(), nullptr, &type,
                                       reinterpret_cast<BYTE*>(&count), &size) == ERROR_SUCCESS &&
                       size == sizeof count;
        int32_t n = static_cast<int32_t>(count);
        if (counted && n > 0 && n <= kMostModules) {
            state->moduleCommandLines.assign(static_cast<size_t>(n), std::string());
            for (int32_t i = 0; i < n; ++i)
                QueryText(key, ModuleValueName(prefix, i), state->moduleCommandLines[size_t(i)]);
            state->moduleCount = static_cast<uint16_t>(n);
        }
        RegCloseKey(key);
        return;
    }

    const std::string section = LoadText(*state, IDS_INI_SECTION);
    auto n = static_cast<int32_t>(
        GetPrivateProfileInt(section.c_str(), countName.c_str(), 0, kModuleIniFile));
    if (n <= 0 || n > kMostModules) return;
    state->moduleCommandLines.assign(static_cast<size_t>(n), std::string());
    for (int32_t i = 0; i < n; ++i)
        state->moduleCommandLines[size_t(i)] = ProfileText(section, ModuleValueName(prefix, i));
    state->moduleCount = static_cast<uint16_t>(n);
}

}  // namespace doorman
