#include "shell/lmf_app.h"

#include "engine/core/engine_core.h"
#include "engine/core/lum_exception.h"
#include "platform/afx/dc.h"
#include "platform/afx/doc_template.h"
#include "platform/afx/framework_ids.h"
#include "platform/win/device_context.h"
#include "platform/win/display_settings.h"
#include "platform/win/end_requests.h"
#include "platform/win/global_memory.h"
#include "platform/win/print_dialog.h"
#include "shell/about_dlg.h"
#include "shell/lmf_doc.h"
#include "shell/lmf_view.h"
#include "shell/main_frame.h"
#include "shell/mono_device.h"
#include "shell/shell_resources.h"

namespace {
// The shell's resources exist before the framework reads the application's name from them.
const char* RegisteredTitle() {
    const char* title = g_engine ? g_engine->GetProductTitle() : "Pippin and Tasker Nursery";
    RegisterShellResources(title);
    return nullptr;
}
}  // namespace

// The trace device opens with the application object, at static initialisation.
CLmfApp::CLmfApp() : CWinApp(RegisteredTitle()) {
    TheMonoDevice();
}

BOOL CLmfApp::InitInstance() {
    // A second copy brings the first to the top and ends.
    if (HWND running = FindWindow(nullptr, g_engine->GetWindowTitle())) {
        BringWindowToTop(running);
        return FALSE;
    }
    HDC screen = GetDC(nullptr);
    int bits = GetDeviceCaps(screen, BITSPIXEL);
    ReleaseDC(nullptr, screen);
    if (bits < 8) {
        MessageBox(nullptr,
                   "This program requires a video mode capable of displaying at least 256 "
                   "simultaneous colors",
                   g_engine->GetProductTitle(), MB_ICONINFORMATION);
        return FALSE;
    }
    SetDialogBkColor(g_engine->GetDialogColour(), RGB(0, 0, 0));
    m_nCmdShow = SW_SHOW;
    AddDocTemplate(new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CLmfDoc),
                                          RUNTIME_CLASS(CMainFrame), RUNTIME_CLASS(CLumenView)));
    OnFileNew();
    // A session that ends, "kill" or Ctrl+C closes the program as the system's End task does,
    // and so does the end of the doorman that started it (killed, crashed: it can neither restart
    // the menu nor restore the display). One asked for during the start is taken now.
    if (HWND main = m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr)
        lumen::platform::CloseOnEndSignals(main);
    PRINTDLG printer;
    if (GetPrinterDeviceDefaults(&printer)) {
        if (DEVMODE* mode = static_cast<DEVMODE*>(GlobalLock(printer.hDevMode))) {
            mode->dmOrientation = DMORIENT_LANDSCAPE;
            GlobalUnlock(printer.hDevMode);
        }
    }
    return TRUE;
}

int CLmfApp::Run() {
    int code = 0;
    try {
        return CWinApp::Run();
    } catch (CLumExceptionBase* e) {
        e->Report();
        code = e->ExitCode();
        delete e;
    }
    // The program ends here: its window goes as on any other end, so the engine shuts down (the
    // doorman is told) and the frame gives back the display mode it switched. An engine error
    // while it goes has been reported by its fence and changes nothing more.
    try {
        if (m_pMainWnd) m_pMainWnd->DestroyWindow();
    } catch (CLumExceptionBase* e) {
        delete e;
    }
    return code;
}

void CLmfApp::CloseMainWindow() {
    if (m_pMainWnd) m_pMainWnd->PostMessage(WM_CLOSE, 0, 0);
}

void CLmfApp::EnableModeless(BOOL bEnable) {
    if (!g_engine) return;
    if (bEnable)
        g_engine->EndNestedLoop();
    else
        g_engine->BeginNestedLoop();
}

BOOL CLmfApp::OnCommand(UINT id) {
    if (id == ID_APP_ABOUT) {
        CAboutDlg about;
        about.DoModal();
        return TRUE;
    }
    return CWinApp::OnCommand(id);
}
