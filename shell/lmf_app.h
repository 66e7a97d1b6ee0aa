// The application object of every engine program.
#pragma once

#include "platform/afx/win_app.h"

class CLmfApp : public CWinApp {
public:
    CLmfApp();

    BOOL InitInstance() override;
    // The framework's loop inside the one handler of the engine's exceptions: a caught exception
    // reports itself, is deleted, and the program ends with its window destroyed.
    int Run() override;
    void CloseMainWindow();
    // A modal dialog's loop is one of the engine's nested loops: the window may close in it.
    void EnableModeless(BOOL bEnable) override;

protected:
    BOOL OnCommand(UINT id) override;
};
