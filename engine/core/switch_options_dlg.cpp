/*
 * Builds the switch-options dialog template in code, registers it once, and runs it as a modal
 * dialog around a CSliderBar. OnInitDialog puts m_progression into the radio pair and m_scanRate
 * onto a 0..28 slider with a tick every 4 units. OnOK reads the slider back into m_scanRate before
 * the base class closes the dialog.
 */
#include "engine/core/switch_options_dlg.h"

namespace {

using lumen::platform::DialogTemplate;

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

void RegisterSwitchOptionsTemplate() {
    // The static local's initializer runs only once, however many of these dialogs are
    // constructed.
    static const bool registered = [] {
        DialogTemplate t;
        t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
        t.cx = 142;
        t.cy = 143;
        t.caption = "Single Switch Input Options";
        t.fontFace = "MS Sans Serif";
        t.pointSize = 8;
        t.items = {
            {"BUTTON", "Scan Rate", -1, 5, 5, 132, 50, kChild | BS_GROUPBOX | WS_GROUP},
            {"SCROLLBAR", "", IDC_SCAN_RATE, 10, 17, 122, 33,
             kChild | SBS_HORZ | WS_GROUP | WS_TABSTOP},
            {"BUTTON", "Scan Progression", -1, 5, 60, 132, 50, kChild | BS_GROUPBOX | WS_GROUP},
            {"BUTTON", "Automatic Progression", IDC_AUTOMATIC_PROGRESSION, 15, 75, 115, 10,
             kChild | BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
            {"BUTTON", "Switch Activated Progression", IDC_SWITCH_PROGRESSION, 15, 90, 115, 10,
             kChild | BS_AUTORADIOBUTTON},
            {"BUTTON", "OK", IDOK, 15, 120, 50, 14,
             kChild | BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP},
            {"BUTTON", "Cancel", IDCANCEL, 77, 120, 50, 14, kChild | WS_TABSTOP},
        };
        lumen::platform::RegisterDialogTemplate(IDD_SWITCH_OPTIONS, t);
        return true;
    }();
    (void)registered;
}

}  // namespace

CSwitchOptionsDlg::CSwitchOptionsDlg(CWnd* pParent) : CDialog(IDD_SWITCH_OPTIONS, pParent) {
    RegisterSwitchOptionsTemplate();
}

void CSwitchOptionsDlg::DoDataExchange(CDataExchange* pDX) {
    DDX_Radio(pDX, IDC_AUTOMATIC_PROGRESSION, m_progression);
}

BOOL CSwitchOptionsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // Picks the button from m_progression: 0 checks 223 and 1 checks 224.
    CheckRadioButton(IDC_AUTOMATIC_PROGRESSION, IDC_SWITCH_PROGRESSION,
                     IDC_AUTOMATIC_PROGRESSION + m_progression);
    // With notify off, the slider sends no position messages here. An m_scanRate outside 0..28
    // makes SetPos return -1, which leaves the slider at 0.
    m_scanRateSlider.Create(IDC_SCAN_RATE, this, 0, 28, 0, 4, FALSE);
    m_scanRateSlider.SetPos(m_scanRate, TRUE);
    // From here on Draw numbers the ticks 0 to 7. Create ran before this was set, so it placed the
    // track as for a slider without labels.
    m_scanRateSlider.m_labels = 1;
    m_scanRateSlider.EnableWindow(TRUE);
    return TRUE;
}

BOOL CSwitchOptionsDlg::OnCommand(UINT nID) {
    // Either radio button re-enables the slider, and the command stops here without reaching the
    // base class.
    if (nID == UINT(IDC_AUTOMATIC_PROGRESSION) || nID == UINT(IDC_SWITCH_PROGRESSION)) {
        m_scanRateSlider.EnableWindow(TRUE);
        return TRUE;
    }
    return CDialog::OnCommand(nID);
}

void CSwitchOptionsDlg::OnOK() {
    // Read before CDialog::OnOK, while the slider window still exists.
    m_scanRate = m_scanRateSlider.GetPos();
    CDialog::OnOK();
}

BOOL CSwitchOptionsDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    // The dialog stays where it is: a press on its caption does not start a move.
    if (message == WM_NCLBUTTONDOWN && wParam == WPARAM(HTCAPTION)) {
        *pResult = 0;
        return TRUE;
    }
    return CDialog::OnWndMsg(message, wParam, lParam, pResult);
}
