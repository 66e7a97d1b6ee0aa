/*
 * Only CN_COMMAND reaches OnCommand; any other notification code comes back as unhandled.
 */
#include "platform/afx/cmd_target.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void*, AFX_CMDHANDLERINFO*) {
    return nCode == CN_COMMAND ? OnCommand(nID) : FALSE;
}

BOOL CCmdTarget::OnCommand(UINT) {
    return FALSE;
}
