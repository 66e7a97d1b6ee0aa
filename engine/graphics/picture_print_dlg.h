// The small "Printing..." box shown while a print job runs (dialog 24583: an icon and the text,
// no caption). It is modeless; at most one exists, reached through CPrintingDlg::Current().
#pragma once

#include "platform/afx/dialog.h"

constexpr UINT IDD_PRINTING = 24583;
constexpr UINT IDC_PRINTING_TEXT = 24584;
constexpr UINT IDI_PRINTING = 24585;

class CPrintingDlg : public CDialog {
public:
    CPrintingDlg();

    // Makes the box (over the main window) unless one is up already.
    static void Open();
    // Destroys the box when there is one; the main frame's active view gets the focus back.
    static void Close();
    static CPrintingDlg* Current();

    // Makes the window from the template without a modal loop; FALSE when it cannot be made.
    BOOL Create(CWnd* pParentWnd);
    // Centres the box and takes the focus.
    BOOL OnInitDialog() override;
};
