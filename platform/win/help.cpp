/*
 * Answers HELP_QUIT with TRUE; every other request is traced with its quoted file name and
 * answered FALSE.
 */
#include "platform/win/help.h"

#include <string>

#include "platform/backend/trace.h"

BOOL WinHelp(HWND, LPCSTR helpFile, UINT command, ULONG_PTR) {
    // Closing the viewer needs no viewer.
    if (command == HELP_QUIT) return TRUE;
    lumen::backend::Trace("help " + lumen::backend::TraceQuoted(helpFile ? helpFile : ""));
    return FALSE;
}
