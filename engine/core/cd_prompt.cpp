/*
 * Checks that the application CD is present and asks for it when it is not. WaitForAppCD polls the
 * root of the resource path's drive and calls AskInsertCD after each failed look. AskInsertCD
 * shows the OK/Cancel box with rendering locked. A cancel is recorded in g_insertCdCancelled
 * before the exit exception is thrown, so later calls give up without asking.
 */
#include "engine/core/cd_prompt.h"

#include "engine/core/engine_core.h"
#include "engine/core/engine_texts.h"
#include "engine/core/lum_exception.h"
#include "platform/afx/win_app.h"
#include "platform/win/file_services.h"
#include "platform/win/input.h"
#include "platform/win/version.h"

int g_archiveSearchDone = 0;
int g_insertCdCancelled = 0;

bool WaitForAppCD() {
    if (!lumen::platform::IsWindows95() || !g_engine) return true;
    const char root[4] = {g_engine->ResourcePath()[0], ':', '\\', '\0'};
    while (GetFileAttributes(root) == INVALID_FILE_ATTRIBUTES) {
        if (AskInsertCD()) return false;
    }
    return true;
}

bool AskInsertCD() {
    if (!g_archiveSearchDone || g_insertCdCancelled || !g_engine) return true;
    // Nothing is drawn behind the box; the screen is redrawn whole once it is gone.
    int savedLock = g_engine->SetRenderLock(1);
    ShowCursor(TRUE);
    int answer = AfxMessageBox(IDS_INSERT_CD, MB_OKCANCEL | MB_ICONHAND);
    ShowCursor(FALSE);
    if (answer != IDCANCEL) {
        // The earlier render lock is put back only on OK; on Cancel it stays set while the
        // exception unwinds.
        g_engine->SetRenderLock(savedLock);
        g_engine->AddDirtyRect(nullptr);
        return false;
    }
    g_insertCdCancelled = 1;
    throw new CLumExceptionExit;
}
