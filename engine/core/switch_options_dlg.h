// The grown-ups' second dialog: the scanning pace of single-switch input (a slider of 0-28 with a
// labelled tick every 4 units; the scanner steps every rate * 150 ms) and how the scan goes on
// after the last target.
#pragma once

#include "engine/core/slider_bar.h"
#include "platform/afx/dialog.h"

constexpr UINT IDD_SWITCH_OPTIONS = 222;
constexpr int IDC_AUTOMATIC_PROGRESSION = 223;
constexpr int IDC_SWITCH_PROGRESSION = 224;
constexpr int IDC_SCAN_RATE = 225;

class CSwitchOptionsDlg : public CDialog {
public:
    explicit CSwitchOptionsDlg(CWnd* pParent = nullptr);

    // 0 automatic progression, 1 switch-activated progression.
    int m_progression = 0;
    int m_scanRate = 0;
    CSliderBar m_scanRateSlider;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(UINT nID) override;
    void OnOK() override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};
