// The whole framework, for the programs' shell: application, frames, views, documents, document
// templates, dialogs, device contexts and drawing objects, menus, exceptions, run-time classes and
// the resources a program declares.
#pragma once

#include "platform/afx/cmd_target.h"
#include "platform/afx/create_context.h"
#include "platform/afx/dc.h"
#include "platform/afx/dialog.h"
#include "platform/afx/doc_template.h"
#include "platform/afx/document.h"
#include "platform/afx/exceptions.h"
#include "platform/afx/frame_wnd.h"
#include "platform/afx/framework_ids.h"
#include "platform/afx/gdi_objects.h"
#include "platform/afx/geometry.h"
#include "platform/afx/menu.h"
#include "platform/afx/object.h"
#include "platform/afx/print_info.h"
#include "platform/afx/resources.h"
#include "platform/afx/view.h"
#include "platform/afx/win_app.h"
#include "platform/afx/wnd.h"
