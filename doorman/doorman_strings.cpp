/*
 * Puts the doorman's texts into the string table by id, where LoadString finds them, and registers
 * its icon.
 */
#include "doorman/doorman_strings.h"

#include "platform/win/icons.h"
#include "platform/win/string_table.h"

namespace doorman {

void RegisterDoormanResources() {
    // CreateDoormanWindow reads its class name from this table and AutoResizeOff its registry key,
    // so DoormanMain registers the table before it makes the window.
    lumen::platform::RegisterStringTable({
        {IDS_CLASS_NAME, "CorvaneDoorman"},
        {IDS_SWITCH_KEY, "Software\\Corvane"},
        {IDS_MODULES_KEY, "Software\\Corvane\\Pippin and Tasker Nursery\\Modules"},
        {IDS_MODULE_COUNT, "NumModules"},
        {IDS_MODULE_PREFIX, "Module"},
        {IDS_MENU_VALUE, "Menu"},
        {IDS_INI_SECTION, "Pippin and Tasker Nursery"},
    });
    lumen::platform::RegisterIcon(IDI_DOORMAN);
}

}  // namespace doorman
