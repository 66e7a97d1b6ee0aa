// The grown-ups' options dialog, reached through the options key chord: sound volume (with a
// sample played at the chosen volume), printing, whether the child may leave, single-switch input
// (with its second dialog), print set-up, help, the picture About box, and leaving the program.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/core/picture_about_dlg.h"
#include "engine/core/slider_bar.h"
#include "platform/afx/dialog.h"

class AdultSettings;

constexpr UINT IDD_ADULT_OPTIONS = 206;
constexpr UINT IDR_ADULT_OPTIONS_MENU = 230;
constexpr int IDC_DEFAULT_VOLUME = 207;
constexpr int IDC_OWN_VOLUME = 208;
constexpr int IDC_VOLUME = 209;
constexpr int IDC_PRINT_COLOR = 211;
constexpr int IDC_PRINT_BLACK_WHITE = 212;
constexpr int IDC_PRINT_OFF = 213;
constexpr int IDC_SWITCH_ON = 214;
constexpr int IDC_SWITCH_OFF = 215;
constexpr int IDC_SWITCH_OPTIONS = 216;
constexpr int IDC_ALLOW_EXIT = 217;
constexpr int IDC_NO_EXIT = 218;
constexpr int IDC_OPTIONS_HELP = 220;
constexpr int IDC_OPTIONS_EXIT = 1035;
constexpr UINT ID_OPTIONS_PRINT_SETUP = 32776;
constexpr UINT ID_OPTIONS_RETURN = 32777;
constexpr UINT ID_OPTIONS_EXIT = 32778;
constexpr UINT ID_OPTIONS_HELP_CONTENTS = 32779;
constexpr UINT ID_OPTIONS_ABOUT = 32780;
// The sample played at the volume the slider chose.
constexpr int16_t kVolumeSampleSound = 575;

class CAdultOptionsDlg : public CDialog {
public:
    explicit CAdultOptionsDlg(CWnd* pParent = nullptr);

    // The dialog's choices from the settings; the result becomes 1.
    void LoadSettings(const AdultSettings& settings);
    // The choices into the settings and the module settings block (its print mode, an int16 at
    // offset 10; null: none). Scene sound is always switched on; the second button, recording
    // and the reserved fields stay as they were.
    void StoreSettings(AdultSettings& settings, uint8_t* moduleBlock) const;
    // The help file: the resource path with a backslash, the product key, then "3.HLP" under
    // Win32s or "4.HLP".
    static std::string HelpFilePath();

    CButton m_optionsButton;
    int m_exitChoice = 0;     // 0 allow exit, 1 no exit
    int m_printChoice = 0;    // 0 colour / grayscale, 1 black and white, 2 off
    int m_switchChoice = 0;   // 0 on, 1 off
    int m_volumeChoice = 0;   // 0 the default volume, 1 the slider's
    int m_volumePercent = 0;  // 0-100
    int m_scanRate = 0;       // passed to the second dialog
    int m_progression = 0;    // 0 automatic, 1 switch activated; passed to the second dialog
    int m_aboutPicture = kAboutPicture;  // image id of the About picture
    std::array<char, 13> m_printerDriver{};
    std::array<char, 32> m_printerDevice{};
    std::array<char, 32> m_printerPort{};
    std::array<uint8_t, 148> m_printerSettings{};
    int m_result = 1;  // 1 stay, 2 leave the program
    CSliderBar m_volumeSlider;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(UINT nID) override;
    void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    // The handlers of the buttons and menu items.
    void OnSwitchOptions();
    void OnHelp();
    void OnPrintSetup();
    void OnAbout();
};
