/*
 * Runs a program's life through one application object. AfxWinMain fills in the object's instance
 * handle, command-line arguments and names, then calls InitApplication, InitInstance and Run. Run
 * alternates idle work, while the queue is empty, with PumpMessage, which offers each message to
 * PreTranslateMessage before it is translated and dispatched. The current object is kept in g_app,
 * and the global accessors and AfxMessageBox fall back to module-level answers when there is none.
 * SettleNames fills in the names lazily, and its pointers point into the object's own strings.
 */
#include "platform/afx/win_app.h"

#include <cstdio>

#include "platform/afx/app_profile.h"
#include "platform/afx/doc_template.h"
#include "platform/afx/exceptions.h"
#include "platform/afx/framework_strings.h"
#include "platform/afx/temporary_objects.h"
#include "platform/afx/wnd.h"
#include "platform/win/dynamic_library.h"
#include "platform/win/icons.h"
#include "platform/win/input.h"
#include "platform/win/process.h"
#include "platform/win/string_table.h"

IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

namespace lumen::platform {
namespace {

// The newest constructed CWinApp; only that object's destructor clears it.
CWinApp* g_app = nullptr;

// The program's file name without folder and extension: "C:\opt\nursery\Critter.exe" is
// "Critter".
std::string ExeName() {
    std::string path = ModuleFileName();
    // Only a backslash separates folders, and only the last dot is cut: "a.b.exe" gives "a.b", and
    // "Critter" stays "Critter".
    size_t slash = path.find_last_of('\\');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// The arguments part of the command line: after the program's path (quoted or not) and the
// blanks that follow it.
std::string CommandLineArguments() {
    std::string line = GetCommandLine();
    size_t i = 0;
    // A quoted path may hold blanks: "\"C:\My Progs\x.exe\"  -a" gives "-a". An unclosed quote
    // makes the whole line the path, so there are no arguments.
    if (!line.empty() && line[0] == '"') {
        size_t close = line.find('"', 1);
        i = close == std::string::npos ? line.size() : close + 1;
    } else {
        i = line.find(' ');
        if (i == std::string::npos) i = line.size();
    }
    // Only spaces are skipped, not tabs.
    while (i < line.size() && line[i] == ' ')
        ++i;
    return line.substr(i);
}

}  // namespace

void DeleteTemporaryObjects() {
    DeleteTemporaryWindows();
    DeleteTemporaryMenus();
    DeleteTemporaryGdiObjects();
}

}  // namespace lumen::platform

using lumen::platform::g_app;

CWinApp::CWinApp(LPCSTR lpszAppName) {
    if (lpszAppName) {
        m_appName = lpszAppName;
        m_pszAppName = m_appName.c_str();
    }
    m_hInstance = ::GetModuleHandle(nullptr);
    // Points at an empty string until AfxWinMain stores the real arguments.
    m_lpCmdLine = m_cmdLine.data();
    // One per program; the newest is the one in force.
    g_app = this;
}

CWinApp::~CWinApp() {
    for (CDocTemplate* pTemplate : m_templates)
        delete pTemplate;
    m_templates.clear();
    // Destroying a replaced application object leaves the newer one in force.
    if (g_app == this) g_app = nullptr;
}

// Each name is filled only while its pointer is null, so names the program set stand. The exe name
// comes first because the other two fall back on it: for Critter.exe with no title string, the app
// name is "Critter" and the profile is "Critter.INI".
void CWinApp::SettleNames() {
    if (!m_pszExeName) {
        m_exeName = lumen::platform::ExeName();
        m_pszExeName = m_exeName.c_str();
    }
    if (!m_pszAppName) {
        m_appName = lumen::platform::LoadStringText(AFX_IDS_APP_TITLE);
        if (m_appName.empty()) m_appName = m_exeName;
        m_pszAppName = m_appName.c_str();
    }
    if (!m_pszProfileName) {
        m_profileName = std::string(m_pszExeName) + ".INI";
        m_pszProfileName = m_profileName.c_str();
    }
}

CAppProfile CWinApp::Profile(HKEY root) {
    // Settled here as well, so profile calls made before AfxWinMain still get the default profile
    // name.
    SettleNames();
    return CAppProfile(root, m_pszRegistryKey, m_pszProfileName);
}

std::string CWinApp::GetProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszDefault) {
    return Profile().GetString(lpszSection, lpszEntry, lpszDefault);
}

BOOL CWinApp::WriteProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszValue) {
    return Profile().WriteString(lpszSection, lpszEntry, lpszValue);
}

UINT CWinApp::GetProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault) {
    return UINT(Profile().GetInt(lpszSection, lpszEntry, nDefault));
}

BOOL CWinApp::WriteProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nValue) {
    return Profile().WriteInt(lpszSection, lpszEntry, nValue);
}

BOOL CWinApp::InitApplication() {
    return TRUE;
}
BOOL CWinApp::InitInstance() {
    return TRUE;
}
int CWinApp::ExitInstance() {
    return static_cast<int>(m_msgCur.wParam);
}

int CWinApp::Run() {
    // With no main window, a quit is queued at once; the first PumpMessage takes it and Run
    // answers ExitInstance(), which is 0.
    if (!m_pMainWnd) ::PostQuitMessage(0);
    bool idle = true;
    LONG idleCount = 0;
    for (;;) {
        // With the default OnIdle there are two calls per idle spell (count 0, then 1), after
        // which PumpMessage blocks in GetMessage.
        while (idle && !::PeekMessage(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE))
            if (!OnIdle(idleCount++)) idle = false;
        do {
            if (!PumpMessage()) return ExitInstance();
            // Only a message that counts as news re-arms idle work and restarts the count at 0.
            if (IsIdleMessage(&m_msgCur)) {
                idle = true;
                idleCount = 0;
            }
        } while (::PeekMessage(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE));
    }
}

BOOL CWinApp::PumpMessage() {
    // GetMessage answers zero for WM_QUIT, which ends the loop.
    if (!::GetMessage(&m_msgCur, nullptr, 0, 0)) return FALSE;
    if (!PreTranslateMessage(&m_msgCur)) {
        ::TranslateMessage(&m_msgCur);
        ::DispatchMessage(&m_msgCur);
    }
    return TRUE;
}

BOOL CWinApp::IsIdleMessage(MSG* pMsg) {
    // A mouse that did not move, and painting, are not news that idle work should follow.
    if (pMsg->message == WM_MOUSEMOVE || pMsg->message == WM_NCMOUSEMOVE) {
        // Two WM_MOUSEMOVE messages at (10,20) in a row: the second is not news. A WM_NCMOUSEMOVE
        // at the same point after a WM_MOUSEMOVE is news, because its type differs.
        bool same = m_lastMouseMessage == pMsg->message && m_lastMousePoint.x == pMsg->pt.x &&
                    m_lastMousePoint.y == pMsg->pt.y;
        m_lastMousePoint = pMsg->pt;
        m_lastMouseMessage = pMsg->message;
        return same ? FALSE : TRUE;
    }
    return pMsg->message != WM_PAINT;
}

BOOL CWinApp::OnIdle(LONG lCount) {
    if (lCount >= 1) lumen::platform::DeleteTemporaryObjects();
    return lCount < 1;
}

BOOL CWinApp::PreTranslateMessage(MSG* pMsg) {
    if (!pMsg->hwnd) return FALSE;
    HWND stop = m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr;
    // Windows without a permanent object are skipped but the climb continues. It stops after the
    // main window, so that window's parents are never offered the message.
    for (HWND h = pMsg->hwnd; h; h = ::GetParent(h)) {
        if (CWnd* wnd = CWnd::FromHandlePermanent(h))
            if (wnd->PreTranslateMessage(pMsg)) return TRUE;
        if (h == stop) break;
    }
    // A window outside the main window's family still gets the main window's accelerators.
    if (m_pMainWnd) {
        // FromHandle may make a temporary object here, which is deleted at the next idle time.
        CWnd* target = CWnd::FromHandle(pMsg->hwnd);
        if (target && target->GetTopLevelParent() != m_pMainWnd)
            return m_pMainWnd->PreTranslateMessage(pMsg);
    }
    return FALSE;
}

LRESULT CWinApp::ProcessWndProcException(CException* e, const MSG* pMsg) {
    // Answering -1 to WM_CREATE makes the window's creation fail.
    if (pMsg->message == WM_CREATE) return -1;
    if (pMsg->message == WM_PAINT) {
        // Or the window would be asked to paint again at once.
        ::ValidateRect(pMsg->hwnd, nullptr);
        return 0;
    }
    UINT prompt = AFX_IDP_INTERNAL_FAILURE;
    LRESULT result = 0;
    if (pMsg->message == WM_COMMAND) {
        // An lParam of 0 marks a command from a menu or an accelerator rather than from a control.
        // Answering TRUE tells the sender the command was handled.
        if (pMsg->lParam == 0) prompt = AFX_IDP_COMMAND_FAILURE;
        result = TRUE;
    }
    if (e->IsKindOf(RUNTIME_CLASS(CMemoryException)))
        e->ReportError(MB_ICONEXCLAMATION | MB_SYSTEMMODAL, prompt);
    else
        AfxMessageBox(prompt, MB_ICONSTOP);
    return result;
}

int CWinApp::DoMessageBox(LPCSTR lpszPrompt, UINT nType, UINT) {
    SettleNames();
    // Boxes that name an icon, and button sets such as Abort/Retry/Ignore, are shown as asked.
    if ((nType & MB_ICONMASK) == 0) {
        switch (nType & MB_TYPEMASK) {
            case MB_OK:
            case MB_OKCANCEL:
            case MB_YESNO:
            case MB_YESNOCANCEL:
                nType |= MB_ICONEXCLAMATION;
                break;
            default:
                break;
        }
    }
    HWND owner = m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr;
    return ::MessageBox(owner, lpszPrompt, m_pszAppName, nType);
}

void CWinApp::EnableModeless(BOOL) {}

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate) {
    // A null template is ignored; the application deletes the others in its destructor.
    if (pTemplate) m_templates.push_back(pTemplate);
}

CDocument* CWinApp::OpenDocumentFile(LPCSTR lpszFileName) {
    // Only the first template opens files; null when there is none.
    return m_templates.empty() ? nullptr : m_templates.front()->OpenDocumentFile(lpszFileName);
}

void CWinApp::CloseAllDocuments(BOOL bEndSession) {
    for (CDocTemplate* pTemplate : m_templates)
        pTemplate->CloseAllDocuments(bEndSession);
}

BOOL CWinApp::SaveAllModified() {
    // Stops at the first template that refuses, so later templates are not asked.
    for (CDocTemplate* pTemplate : m_templates)
        if (!pTemplate->SaveAllModified()) return FALSE;
    return TRUE;
}

void CWinApp::HideApplication() {
    if (!m_pMainWnd) return;
    m_pMainWnd->ShowWindow(SW_HIDE);
    // At the bottom, so that it is not activated again while the documents close.
    m_pMainWnd->SetWindowPos(&CWnd::wndBottom, 0, 0, 0, 0,
                             SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void CWinApp::SetDialogBkColor(COLORREF clrCtlBk, COLORREF clrCtlText) {
    m_dialogBkColor = clrCtlBk;
    m_dialogTextColor = clrCtlText;
}

BOOL CWinApp::GetPrinterDeviceDefaults(PRINTDLG*) {
    return FALSE;
}

HCURSOR CWinApp::LoadCursor(UINT nIDResource) const {
    return ::LoadCursor(m_hInstance, MAKEINTRESOURCE(nIDResource));
}
HCURSOR CWinApp::LoadStandardCursor(LPCSTR lpszCursorName) const {
    return ::LoadCursor(nullptr, lpszCursorName);
}
HICON CWinApp::LoadIcon(UINT nIDResource) const {
    return ::LoadIcon(m_hInstance, MAKEINTRESOURCE(nIDResource));
}
HICON CWinApp::LoadStandardIcon(LPCSTR lpszIconName) const {
    return ::LoadIcon(nullptr, lpszIconName);
}

BOOL CWinApp::OnCommand(UINT nID) {
    if (nID == ID_APP_EXIT) {
        OnAppExit();
        return TRUE;
    }
    return CCmdTarget::OnCommand(nID);
}

void CWinApp::OnFileNew() {
    if (!m_templates.empty()) m_templates.front()->OpenDocumentFile(nullptr);
}

void CWinApp::OnFileOpen() {}
void CWinApp::OnFilePrintSetup() {}

void CWinApp::OnAppExit() {
    // Sent, not posted, so the main window's own close handling decides whether the program ends.
    if (m_pMainWnd) m_pMainWnd->SendMessage(WM_CLOSE);
}

int AfxWinMain(int argc, char** argv) {
    // The program's whole life, then its exit code in the trace.
    auto run = [&]() -> int {
        lumen::platform::InitProcess(argc, argv);
        CWinApp* app = AfxGetApp();
        if (!app) {
            std::fprintf(stderr, "AfxWinMain: the program has no application object\n");
            return -1;
        }
        app->m_hInstance = ::GetModuleHandle(nullptr);
        app->m_cmdLine = lumen::platform::CommandLineArguments();
        // Re-pointed after the assignment, because storing new contents in m_cmdLine may move its
        // buffer.
        app->m_lpCmdLine = app->m_cmdLine.data();
        app->SettleNames();
        if (!app->InitApplication()) return -1;
        if (!app->InitInstance()) {
            // Destroys any main window InitInstance made before it failed.
            if (app->m_pMainWnd) app->m_pMainWnd->DestroyWindow();
            return app->ExitInstance();
        }
        return app->Run();
    };
    int code = run();
    lumen::platform::TraceExit(code);
    return code;
}

CWinApp* AfxGetApp() {
    return g_app;
}
CWnd* AfxGetMainWnd() {
    return g_app ? g_app->m_pMainWnd : nullptr;
}

HINSTANCE AfxGetInstanceHandle() {
    // Without an application object, this is the process's own module handle.
    return g_app ? g_app->m_hInstance : ::GetModuleHandle(nullptr);
}

LPCSTR AfxGetAppName() {
    if (g_app) {
        g_app->SettleNames();
        return g_app->m_pszAppName;
    }
    // No application object: named as one without a name would be.
    static std::string name;
    name = lumen::platform::LoadStringText(AFX_IDS_APP_TITLE);
    if (name.empty()) name = lumen::platform::ExeName();
    return name.c_str();
}

int AfxMessageBox(LPCSTR lpszText, UINT nType, UINT nIDHelp) {
    if (g_app) return g_app->DoMessageBox(lpszText, nType, nIDHelp);
    // Without an application object, the box has no owner and gets no default icon.
    return ::MessageBox(nullptr, lpszText, AfxGetAppName(), nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp) {
    std::string text = lumen::platform::FrameworkString(nIDPrompt);
    // The default help id of -1 stands for the prompt's own id.
    if (nIDHelp == static_cast<UINT>(-1)) nIDHelp = nIDPrompt;
    return AfxMessageBox(text.c_str(), nType, nIDHelp);
}
