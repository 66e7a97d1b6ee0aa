// CDialog: a modal dialog made from a dialog template (platform/win/dialog_templates.h). DoModal
// disables the owner, centres the dialog over it (or the screen), shows it and runs a nested
// message loop in which every window's messages and timers go on being dispatched, until
// EndDialog; then answers EndDialog's result.
//
// The controls are the platform's (platform/win/dialog_controls.h) in the template's font; the
// dialog keyboard is the dialog manager's (Tab, arrows in groups, Enter the default button,
// Escape IDCANCEL). IDOK calls OnOK, which takes the controls' values (DoDataExchange) before
// it ends the dialog; IDCANCEL (and the close box) calls OnCancel. The dialog draws its own
// frame, caption, close box and menu bar with a Windows 95 look.
//
// The loop takes a script's steps (LUMEN_SCRIPT, through the backend) as they come:
// "answer" presses a button (ok, cancel, yes, no, retry, abort, ignore, or a control or command
// id in digits); "set ID VALUE" sets a control as a user would: a check box or radio button 1
// (clicked when it was not checked) or 0, a scroll bar's position (SBM_SETPOS, then the parent
// is told SB_THUMBPOSITION and SB_ENDSCROLL), a list box's selection by index or by item text
// (with LBN_SELCHANGE), any other control's text. Every dialog's end is traced:
//   dialog <template id> "<caption>" -> ok | cancel | <result>
#pragma once

#include "platform/afx/controls.h"
#include "platform/afx/wnd.h"
#include "platform/win/dialog_manager.h"
#include "platform/win/system_metrics.h"

namespace lumen::backend {
struct DialogAction;
}

// The direction and dialog of one data exchange (UpdateData).
class CDataExchange {
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
        : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}
    BOOL m_bSaveAndValidate;  // TRUE: controls to members; FALSE: members to controls
    CWnd* m_pDlgWnd;
    // The dialog's control; null (and a message on standard error) when there is none.
    HWND PrepareCtrl(int nIDC);
};

// A radio group that starts at control nIDC (up to the next WS_GROUP control): value is the
// index of the checked button, -1 for none.
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value);
// A check box: 0 unchecked, 1 checked, 2 indeterminate.
void DDX_Check(CDataExchange* pDX, int nIDC, int& value);

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
public:
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    // The dialog's result: EndDialog's value, or -1 when the dialog could not be made (no such
    // template) or the program's loop was told to quit meanwhile (WM_QUIT is posted again).
    // The application's EnableModeless hears of the loop's start and end.
    virtual int DoModal();
    void EndDialog(int nResult);
    // After the controls exist, before the dialog shows: puts the members into the controls
    // (UpdateData(FALSE)); TRUE gives the focus to the first control with WS_TABSTOP.
    virtual BOOL OnInitDialog();
    // Runs DoDataExchange: TRUE. A control it names that the dialog lacks is reported on
    // standard error and left out, so that a slip in a program never keeps its dialog open.
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

    // Keyboard messages for the dialog or its controls go through the dialog manager and never
    // reach the frame's accelerators.
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // The dialog's own commands, then the application's.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    // IDOK: OnOK; IDCANCEL: OnCancel.
    BOOL OnCommand(UINT nID) override;

    // The dialog's controls by id.
    void CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton);
    UINT IsDlgButtonChecked(int nIDButton) const;
    void CheckDlgButton(int nIDButton, UINT nCheck);
    void SetDlgItemText(int nID, LPCSTR lpszString);
    int GetDlgItemText(int nID, LPSTR lpStr, int nMaxCount) const;
    LRESULT SendDlgItemMessage(int nID, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    void GotoDlgCtrl(CWnd* pWndCtrl);
    DWORD GetDefID() const;  // MAKELONG(id, DC_HASDEFID)
    void SetDefID(UINT nID);

    // The application's dialog face colour (light grey without an application).
    static COLORREF FaceColor();
    // The platform's dialog window class ("#32770"), registered on first use.
    static LPCSTR WindowClassName();

    UINT m_nIDHelp;
    LPCSTR m_lpszTemplateName;
    CWnd* m_pParentWnd;

protected:
    // For a dialog that runs a loop of its own meanwhile (while it records, say): carries out the
    // script's next step for it, when the script has one now, as the modal loop does. TRUE when
    // there was one.
    BOOL ApplyScriptedStep();

    virtual void DoDataExchange(CDataExchange* pDX);
    virtual void OnOK();      // UpdateData(TRUE), then EndDialog(IDOK)
    virtual void OnCancel();  // EndDialog(IDCANCEL)
    // Whether the dialog is centred over its owner after OnInitDialog (when OnInitDialog did not
    // move or show it): TRUE.
    virtual BOOL CheckAutoCenter();
    // An owner-drawn control asks to be drawn (WM_DRAWITEM): nothing here.
    virtual void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    // A scroll bar control tells what the user did: nothing here.
    virtual void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    virtual void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);

    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    // Begins and ends a paint, so that the background is erased; the frame is drawn after.
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;  // the dialog face colour (SetDialogBkColor)
    void OnClose() override;               // IDCANCEL

private:
    int RunModal();  // DoModal's work, between the application's EnableModeless calls
    bool CreateFromTemplate(HWND owner);
    int RunModalLoop();
    void ApplyScriptedAction(const lumen::backend::DialogAction& action);
    void SetControl(int id, const std::string& value);
    void TraceEnd();
    void PaintFrame();
    RECT CloseBox() const;  // in window coordinates

    int m_nModalResult = -1;
    bool m_continueModal = false;
    int m_defaultButton = 1;  // IDOK unless the template has a default push button
    HWND m_initialFocus = nullptr;
    HFONT m_font = nullptr;  // the template's font, made for this dialog
    HWND m_focus = nullptr;  // the control that had the focus when the dialog was deactivated
};
