// The doorman's string table, its icon, and the texts it uses directly.
#pragma once

#include "platform/win/types.h"

namespace doorman {

constexpr UINT IDS_CLASS_NAME = 1001;     // "CorvaneDoorman"
constexpr UINT IDS_SWITCH_KEY = 1002;     // "Software\Corvane": AUTORESIZE
constexpr UINT IDS_MODULES_KEY = 1003;    // "Software\Corvane\Pippin and Tasker Nursery\Modules"
constexpr UINT IDS_MODULE_COUNT = 1004;   // "NumModules"
constexpr UINT IDS_MODULE_PREFIX = 1005;  // "Module": "Module0", "Module1", ...
constexpr UINT IDS_MENU_VALUE = 1006;     // "Menu"
constexpr UINT IDS_INI_SECTION = 1007;    // "Pippin and Tasker Nursery"
constexpr UINT IDI_DOORMAN = 1001;

constexpr const char* kWindowTitle = "Pippin and Tasker Nursery";
// The title prefix of every program of the suite, and the doorman's message-box caption.
constexpr const char* kTitlePrefix = "Pippin and Tasker";
constexpr size_t kTitlePrefixLength = 17;
constexpr const char* kModuleIniFile = "corvane.ini";
constexpr const char* kSwitchIniFile = "CORVANE.INI";
constexpr const char* kNoMenuText = "Unable to read Menu information from registry.";
// Followed by each folder tried and why it could not be used.
constexpr const char* kNoRuntimeFolderText =
    "Pippin and Tasker Nursery cannot start: no folder could be made where its programs find "
    "one another.";

// Puts the table and the icon into the program's resources. Called at start; calling it again
// restores the texts.
void RegisterDoormanResources();

}  // namespace doorman
