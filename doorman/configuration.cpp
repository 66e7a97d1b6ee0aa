// Reading the lobby's command line and the module list: from the registry on Windows 95 and NT,
// from "corvane.ini" under Win32s. Both are outside input: a value too long for its 260 bytes,
// or a count that is not a sensible number, is refused rather than cut or trusted.
#include <cstdio>
#include <cstring>

#include "doorman/doorman.h"
#include "doorman/doorman_strings.h"
#include "engine/core/module_list.h"
#include "platform/win/message_box.h"
#include "platform/win/profile.h"
#include "platform/win/registry.h"
#include "platform/win/string_table.h"

namespace doorman {
namespace {

std::string LoadText(const DoormanState& state, UINT id) {
    char buffer[MAX_PATH];
    LoadString(state.instance, id, buffer, sizeof buffer);
    return buffer;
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
        bool read = module_list::QueryText(key, LoadText(*state, IDS_MENU_VALUE), text);
        RegCloseKey(key);
        if (!read) return false;
    } else {
        text = module_list::ProfileText(LoadText(*state, IDS_INI_SECTION),
                                        LoadText(*state, IDS_MENU_VALUE));
    }
    // An empty command line names no program: the suite could never start.
    if (text.empty()) return false;
    state->menuCommandLine = text;
    return true;
}

void ReadModuleList() {
    DoormanState* state = StateOf(doormanWindow);
    if (!state) return;
    state->moduleCommandLines = module_list::ReadCommandLines(
        {LoadText(*state, IDS_MODULES_KEY), LoadText(*state, IDS_INI_SECTION),
         LoadText(*state, IDS_MODULE_COUNT), LoadText(*state, IDS_MODULE_PREFIX)},
        !state->version.IsRegistryPlatform());
    state->moduleCount = static_cast<uint16_t>(state->moduleCommandLines.size());
}

}  // namespace doorman
