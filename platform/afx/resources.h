// Everything a program declares as its resources, in one place: string tables, accelerator
// tables, menus, icons and dialog templates (each kept by the platform beside the function that
// loads it). Programs register theirs at static initialisation, for example:
//
//   const bool registered = [] {
//       lumen::platform::RegisterStringTable({{AFX_IDS_APP_TITLE, "Pippin and Tasker Nursery"}});
//       lumen::platform::RegisterAcceleratorTable(130, {{FVIRTKEY | FCONTROL, 'X', ID_APP_EXIT}});
//       lumen::platform::RegisterMenu(130, {{"&File", 0, MF_POPUP, {{"E&xit", ID_APP_EXIT}}}});
//       lumen::platform::RegisterIcon(130);
//       lumen::platform::RegisterDialogTemplate(24576, {...});
//       return true;
//   }();
#pragma once

#include "platform/afx/framework_ids.h"
#include "platform/win/accelerators.h"
#include "platform/win/dialog_templates.h"
#include "platform/win/icons.h"
#include "platform/win/menus.h"
#include "platform/win/string_table.h"
