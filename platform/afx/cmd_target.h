// CCmdTarget: the base of everything that can handle commands (windows, documents, the
// application). Commands (menu items, accelerators, button clicks) travel along a route of
// command targets through OnCmdMsg; a class handles the command ids it knows in OnCommand.
#pragma once

#include "platform/afx/framework_ids.h"
#include "platform/afx/object.h"

struct AFX_CMDHANDLERINFO;

class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
public:
    // Offers the command to this target: for CN_COMMAND (menus, accelerators, button clicks),
    // OnCommand(nID). Classes that route further (frames, views, dialogs) override this and call
    // the base for themselves. TRUE when someone handled it.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

    // The class's own command handlers: TRUE when it handled nID. Overrides call their base class
    // for the ids they do not handle.
    virtual BOOL OnCommand(UINT nID);
};
