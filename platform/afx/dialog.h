// CDialog: a modal dialog made from a dialog template (platform/win/dialog_templates.h). DoModal
// disables the owner, centres the dialog over it (or the screen), shows it and runs a nested
// message loop in which every window's messages and timers go on being dispatched, until
// EndDialog; then answers EndDialog's result.
// IDOK (a button with id 1, Enter) calls OnOK, IDCANCEL (Escape, the close box) OnCancel.
//
// Until the dialog toolkit comes, controls of classes nobody registered are stand-ins drawn as
// plain rectangles in the dialog's face colour; a stand-in button reports clicks. Under the
// headless backend the loop takes scripted answers (Backend::NextDialogAction): "ok" presses
// IDOK, "cancel" IDCANCEL, yes/no/retry/abort/ignore their ids, digits that control id; with none
// pending the loop runs on. Every dialog's end is traced:
//   dialog <template id> "<caption>" -> ok | cancel | <result>
#pragma once

#include "platform/afx/wnd.h"
#include "platform/win/system_metrics.h"

namespace lumen::backend {
struct DialogAction;
}

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
public:
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);

    // The dialog's result: EndDialog's value, or -1 when the dialog could not be made (no such
    // template) or the program's loop was told to quit meanwhile (WM_QUIT is posted again).
    virtual int DoModal();
    void EndDialog(int nResult);
    // After the controls exist, before the dialog shows: TRUE gives the focus to the first
    // control with WS_TABSTOP.
    virtual BOOL OnInitDialog();

    // Keys for the dialog or its controls: Escape presses IDCANCEL, Enter the default button;
    // other keys are dispatched here, never reaching the frame's accelerators.
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // The dialog's own commands, then the application's.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    // IDOK: OnOK; IDCANCEL: OnCancel.
    BOOL OnCommand(UINT nID) override;

    // The application's dialog face colour (light grey without an application).
    static COLORREF FaceColor();

    UINT m_nIDHelp;
    LPCSTR m_lpszTemplateName;
    CWnd* m_pParentWnd;

protected:
    virtual void OnOK();      // EndDialog(IDOK)
    virtual void OnCancel();  // EndDialog(IDCANCEL)
    // Whether the dialog is centred over its owner after OnInitDialog (when OnInitDialog did not
    // move or show it): TRUE.
    virtual BOOL CheckAutoCenter();

    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;  // the dialog face colour (SetDialogBkColor)
    void OnClose() override;               // IDCANCEL

private:
    bool CreateFromTemplate(HWND owner);
    int RunModalLoop();
    void ApplyScriptedAction(const lumen::backend::DialogAction& action);
    void TraceEnd();

    int m_nModalResult = -1;
    bool m_continueModal = false;
    int m_defaultButton = 1;  // IDOK unless the template has a default push button
    HWND m_initialFocus = nullptr;
};
