// CWinApp: the program's one application object. The program's main() calls AfxWinMain, which
// runs InitApplication and InitInstance and then the message loop (Run) until WM_QUIT; commands
// nobody else handled reach the application last. Also the framework's global accessors and its
// message box (captioned with the application's name).
#pragma once

#include <string>
#include <vector>

#include "platform/afx/cmd_target.h"
#include "platform/win/message_box.h"
#include "platform/win/messages.h"
#include "platform/win/print_dialog.h"
#include "platform/win/registry.h"
#include "platform/win/system_metrics.h"

class CAppProfile;
class CDialog;
class CDocTemplate;
class CDocument;
class CException;
class CWnd;

class CWinApp : public CCmdTarget {
    DECLARE_DYNAMIC(CWinApp)
public:
    // The application's name; without one it is string AFX_IDS_APP_TITLE (57344) of the string
    // table, else the program's file name without its extension (settled when AfxWinMain starts,
    // or when first asked for).
    explicit CWinApp(LPCSTR lpszAppName = nullptr);
    ~CWinApp() override;  // deletes the document templates

    LPCSTR m_pszAppName = nullptr;
    LPCSTR m_pszExeName = nullptr;
    HINSTANCE m_hInstance = nullptr;
    HINSTANCE m_hPrevInstance = nullptr;
    LPSTR m_lpCmdLine = nullptr;     // the arguments of the command line
    int m_nCmdShow = SW_SHOWNORMAL;  // how the main frame is first shown
    CWnd* m_pMainWnd = nullptr;
    MSG m_msgCur;  // the message the loop took last
    // Where the profile calls keep their settings: with a registry key name, below
    // HKEY_LOCAL_MACHINE\Software\<registry key>\<profile name> (the platform's registry has no
    // other root); without one (no program of the suite names one), in the INI file of the profile
    // name, by default the program's file name with ".INI".
    LPCSTR m_pszRegistryKey = nullptr;
    LPCSTR m_pszProfileName = nullptr;

    // The application's settings, with a registry key name below root.
    CAppProfile Profile(HKEY root = HKEY_LOCAL_MACHINE);
    // The same calls on Profile(): a null entry deletes the section.
    std::string GetProfileString(LPCSTR lpszSection, LPCSTR lpszEntry,
                                 LPCSTR lpszDefault = nullptr);
    BOOL WriteProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszValue);
    UINT GetProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault);
    BOOL WriteProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nValue);

    virtual BOOL InitApplication();
    virtual BOOL InitInstance();
    // The message loop: each message goes through PreTranslateMessage, then is translated and
    // dispatched; OnIdle runs when the queue is empty. Answers ExitInstance() at WM_QUIT. With no
    // main window the loop ends at once.
    virtual int Run();
    virtual int ExitInstance();  // the WM_QUIT code
    // lCount 0: TRUE (more idle time wanted); 1: deletes the temporary framework objects, FALSE.
    virtual BOOL OnIdle(LONG lCount);
    // Offers the message to each window with a permanent object from its target up to the main
    // window (frames translate their accelerators there, dialogs their keys).
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual BOOL PumpMessage();
    virtual BOOL IsIdleMessage(MSG* pMsg);
    // A CException that a window's handler let out: WM_CREATE fails (-1); WM_PAINT validates;
    // otherwise a memory exception reports itself and any other shows AFX_IDP_INTERNAL_FAILURE
    // (AFX_IDP_COMMAND_FAILURE for a command), and a command counts as handled. The caller
    // deletes the exception.
    virtual LRESULT ProcessWndProcException(CException* e, const MSG* pMsg);
    // AfxMessageBox's box: owned by the main window, captioned with the application's name, with
    // the exclamation icon for OK, OK/Cancel, Yes/No and Yes/No/Cancel boxes that name no icon.
    virtual int DoMessageBox(LPCSTR lpszPrompt, UINT nType, UINT nIDPrompt);
    // Called with FALSE as a modal dialog's nested loop begins and with TRUE once it has ended
    // and the dialog is gone; nothing by default. The loop dispatches every window's messages,
    // so a program may look here at what they did meanwhile: an exception thrown with TRUE comes
    // out of DoModal in place of its result.
    virtual void EnableModeless(BOOL bEnable);

    // The application owns the templates it is given.
    void AddDocTemplate(CDocTemplate* pTemplate);
    virtual CDocument* OpenDocumentFile(LPCSTR lpszFileName);
    void CloseAllDocuments(BOOL bEndSession);
    BOOL SaveAllModified();
    // Hides the main window (before its documents are closed).
    void HideApplication();

    // The face and text colours of the program's dialogs.
    void SetDialogBkColor(COLORREF clrCtlBk = RGB(192, 192, 192),
                          COLORREF clrCtlText = RGB(0, 0, 0));
    // The default printer's settings; there is no printer until the printing work: FALSE.
    BOOL GetPrinterDeviceDefaults(PRINTDLG* pPrintDlg);

    HCURSOR LoadCursor(UINT nIDResource) const;
    HCURSOR LoadStandardCursor(LPCSTR lpszCursorName) const;
    HICON LoadIcon(UINT nIDResource) const;
    HICON LoadStandardIcon(LPCSTR lpszIconName) const;

    // ID_APP_EXIT: OnAppExit.
    BOOL OnCommand(UINT nID) override;

protected:
    // The standard commands a program routes to from its own OnCommand.
    void OnFileNew();         // a new document from the first template
    void OnFileOpen();        // no file dialogs in the suite: nothing
    void OnFilePrintSetup();  // no printer until the printing work: nothing
    void OnAppExit();         // WM_CLOSE to the main window

private:
    void SettleNames();

    std::string m_appName;
    std::string m_exeName;
    std::string m_cmdLine;
    std::string m_profileName;
    std::vector<CDocTemplate*> m_templates;
    COLORREF m_dialogBkColor = RGB(192, 192, 192);
    COLORREF m_dialogTextColor = RGB(0, 0, 0);
    POINT m_lastMousePoint;
    UINT m_lastMouseMessage = 0;

    friend class CDialog;
    friend int AfxWinMain(int argc, char** argv);
    friend LPCSTR AfxGetAppName();
};

// The program's start: lumen::platform::InitProcess, then the application's InitApplication and
// InitInstance (-1 when InitApplication fails; when InitInstance fails, a main window made so far
// is destroyed and the result is ExitInstance(), 0 by default), then Run. Answers the exit code.
int AfxWinMain(int argc, char** argv);

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
HINSTANCE AfxGetInstanceHandle();
LPCSTR AfxGetAppName();

// A message box captioned with the application's name (CWinApp::DoMessageBox). The id form
// shows string nIDPrompt of the string table (or the framework's own text for its prompts).
int AfxMessageBox(LPCSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = static_cast<UINT>(-1));
