/*
 * The grown-ups' options dialog: its template, icons and menu are registered once, on first
 * construction. LoadSettings turns a copy of the adult settings into radio indices, a volume
 * percent, a scan rate and printer records. The user edits them through the radio groups, the
 * volume slider, the switch-options dialog and Print Setup. StoreSettings writes them back after
 * the caller has seen IDOK. m_result tells the caller how the dialog ended: 1 by default, 2 after
 * Exit.
 */
#include "engine/core/adult_options_dlg.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/core/adult_options_icons.h"
#include "engine/core/adult_settings.h"
#include "engine/core/engine_core.h"
#include "engine/core/picture_about_dlg.h"
#include "engine/core/scanner.h"
#include "engine/core/switch_options_dlg.h"
#include "engine/sound/sound_api.h"
#include "platform/afx/print_dialog.h"
#include "platform/afx/win_app.h"
#include "platform/win/global_memory.h"
#include "platform/win/help.h"
#include "platform/win/menus.h"
#include "platform/win/text_functions.h"
#include "platform/win/version.h"

namespace {

using lumen::platform::DialogTemplate;
using lumen::platform::MenuTemplateItem;

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

// The DEVNAMES block Print Setup starts from: the header, then the three names at fixed places.
constexpr WORD kDriverOffset = 8, kDeviceOffset = 21, kPortOffset = 53;
constexpr size_t kDevNamesSize = 85;

// The function-local static makes the registration run only once, however many dialogs are
// constructed.
void RegisterAdultOptionsResources() {
    static const bool registered = [] {
        DialogTemplate t;
        t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
        t.cx = 292;
        t.cy = 151;
        t.caption = "Adult Options";
        t.menu = IDR_ADULT_OPTIONS_MENU;
        t.fontFace = "MS Sans Serif";
        t.pointSize = 8;
        const DWORD radio = kChild | BS_AUTORADIOBUTTON;
        const DWORD firstRadio = radio | WS_GROUP | WS_TABSTOP;
        const DWORD group = kChild | BS_GROUPBOX | WS_GROUP;
        const DWORD icon = kChild | SS_ICON | WS_GROUP;
        // Each group's first radio carries WS_GROUP, so DDX_Radio and the arrow keys count from
        // that button. The radio IDs inside a group must be consecutive, because OnInitDialog
        // checks a button as the first ID plus the choice index.
        t.items = {
            {"BUTTON", "&OK", IDOK, 5, 125, 56, 16,
             kChild | BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP},
            {"BUTTON", "&Cancel", IDCANCEL, 70, 125, 56, 16, kChild | WS_TABSTOP},
            {"BUTTON", "H&elp", IDC_OPTIONS_HELP, 135, 125, 56, 16, kChild | WS_TABSTOP},
            {"BUTTON", "E&xit", IDC_OPTIONS_EXIT, 240, 125, 44, 16, kChild | WS_TABSTOP},
            {"BUTTON", "Sound Volume", -1, 5, 5, 135, 50, group},
            {"STATIC", "205", 1000, 15, 20, 0, 0, icon},
            {"BUTTON", "Use Default Volume", IDC_DEFAULT_VOLUME, 45, 20, 80, 10, firstRadio},
            {"BUTTON", "", IDC_OWN_VOLUME, 45, 35, 8, 10, radio},
            {"SCROLLBAR", "", IDC_VOLUME, 55, 35, 76, 16,
             kChild | SBS_HORZ | WS_GROUP | WS_TABSTOP},
            {"BUTTON", "Printing", -1, 150, 5, 135, 50, group},
            {"STATIC", "202", -1, 160, 20, 0, 0, icon},
            {"BUTTON", "Color / Grayscale", IDC_PRINT_COLOR, 195, 20, 70, 8, firstRadio},
            {"BUTTON", "B/W \"Coloring Book\"", IDC_PRINT_BLACK_WHITE, 195, 30, 85, 8, radio},
            {"BUTTON", "Off", IDC_PRINT_OFF, 195, 40, 30, 8, radio},
            {"BUTTON", "Exit Option", -1, 5, 60, 135, 50, group},
            {"STATIC", "204", -1, 15, 75, 0, 0, icon},
            {"BUTTON", "Allow Exit", IDC_ALLOW_EXIT, 45, 75, 44, 10, firstRadio},
            {"BUTTON", "No Exit", IDC_NO_EXIT, 45, 90, 36, 10, radio},
            {"BUTTON", "Single Switch Input", -1, 150, 60, 135, 50, group},
            {"STATIC", "201", -1, 160, 75, 0, 0, icon},
            {"BUTTON", "On", IDC_SWITCH_ON, 195, 75, 24, 10, firstRadio},
            {"BUTTON", "Off", IDC_SWITCH_OFF, 195, 90, 24, 10, radio},
            {"BUTTON", "Options...", IDC_SWITCH_OPTIONS, 230, 80, 44, 14,
             kChild | WS_GROUP | WS_TABSTOP},
        };
        lumen::platform::RegisterDialogTemplate(IDD_ADULT_OPTIONS, t);
        RegisterAdultOptionsIcons();
        lumen::platform::RegisterMenu(
            IDR_ADULT_OPTIONS_MENU, {MenuTemplateItem("&File", 0, MF_POPUP,
                                                      {{"&Print Setup...", ID_OPTIONS_PRINT_SETUP},
                                                       {"&Return to Module", ID_OPTIONS_RETURN},
                                                       {"&Exit", ID_OPTIONS_EXIT}}),
                                     MenuTemplateItem("&Help", 0, MF_POPUP,
                                                      {{"&Contents", ID_OPTIONS_HELP_CONTENTS},
                                                       {"&About...", ID_OPTIONS_ABOUT}})});
        return true;
    }();
    (void)registered;
}

// Copies a name into a field, cut to the field and always terminated. The source may itself be
// a field of a record read from a file: it is read no further than its own size.
template <size_t N>
void CopyName(std::array<char, N>& field, const char* source, size_t sourceSize) {
    // Zero-filling first and copying at most N-1 bytes leaves a terminator in every case. For
    // example, with N = 4 and the source "LPT1:", the field holds "LPT" and a zero.
    field.fill(0);
    const size_t length = source ? strnlen(source, sourceSize) : 0;
    std::memcpy(field.data(), source, std::min(length, N - 1));
}

// Writes the value low byte first; 2 becomes 02 00. RunAdultOptions reads it back as block[10] |
// block[11] << 8.
void WriteInt16(uint8_t* at, int value) {
    at[0] = uint8_t(value & 0xFF);
    at[1] = uint8_t((value >> 8) & 0xFF);
}

}  // namespace

CAdultOptionsDlg::CAdultOptionsDlg(CWnd* pParent) : CDialog(IDD_ADULT_OPTIONS, pParent) {
    RegisterAdultOptionsResources();
}

void CAdultOptionsDlg::LoadSettings(const AdultSettings& s) {
    // The indices follow the radio order colour, black-and-white, off. Printing off gives 2
    // whatever the colour flag says.
    m_printChoice = !s.printingOn ? 2 : s.colourPrinting ? 0 : 1;
    m_switchChoice = s.switchInput ? 0 : 1;
    m_progression = s.automaticProgression ? 0 : 1;
    m_scanRate = s.scanRate;
    m_volumeChoice = s.customVolume ? 1 : 0;
    m_volumePercent = s.VolumePercent();
    m_exitChoice = s.exitAllowed ? 0 : 1;
    m_printerSettings = s.printerSettings;
    CopyName(m_printerDriver, s.printerDriver.data(), s.printerDriver.size());
    CopyName(m_printerDevice, s.printerDevice.data(), s.printerDevice.size());
    CopyName(m_printerPort, s.printerPort.data(), s.printerPort.size());
    // With 1, RunAdultOptions refocuses and redraws the main view after the dialog closes.
    m_result = 1;
}

void CAdultOptionsDlg::StoreSettings(AdultSettings& s, uint8_t* moduleBlock) const {
    // The module block gets 1 only for colour, and 2 for both black-and-white and off. The off
    // case is carried by printingOn alone.
    const int printMode = m_printChoice == 0 ? 1 : 2;
    s.printingOn = m_printChoice == 2 ? 0 : 1;
    s.colourPrinting = m_printChoice == 0 ? 1 : 0;
    if (moduleBlock) WriteInt16(moduleBlock + 10, printMode);
    // Scene sound is set on at every store; the dialog has no control for it.
    s.sceneSoundOn = 1;
    s.switchInput = m_switchChoice == 0 ? 1 : 0;
    s.automaticProgression = m_progression == 0 ? 1 : 0;
    s.scanRate = int16_t(m_scanRate);
    s.customVolume = m_volumeChoice == 1 ? 1 : 0;
    // Only the low half of the volume slot is the volume.
    s.volumeSlot = int32_t((uint32_t(s.volumeSlot) & 0xFFFF0000u) | uint16_t(m_volumePercent));
    s.exitAllowed = m_exitChoice == 0 ? 1 : 0;
    s.printerSettings = m_printerSettings;
    CopyName(s.printerDriver, m_printerDriver.data(), m_printerDriver.size());
    CopyName(s.printerDevice, m_printerDevice.data(), m_printerDevice.size());
    CopyName(s.printerPort, m_printerPort.data(), m_printerPort.size());
}

std::string CAdultOptionsDlg::HelpFilePath() {
    // A trailing backslash is added when missing. A path of C:\Suite with key Nursry outside
    // Win32s gives C:\Suite\Nursry4.HLP, and an empty path gives \Nursry4.HLP.
    std::string path = g_engine ? g_engine->ResourcePath() : "";
    if (path.empty() || path.back() != '\\') path += '\\';
    const char* key = g_engine ? g_engine->GetProductKey() : nullptr;
    path += key ? key : "";
    path += lumen::platform::IsWin32s() ? "3.HLP" : "4.HLP";
    return path;
}

void CAdultOptionsDlg::DoDataExchange(CDataExchange* pDX) {
    // Each call moves the checked button's index within a group, counted from its first button, to
    // or from the choice field.
    DDX_Radio(pDX, IDC_ALLOW_EXIT, m_exitChoice);
    DDX_Radio(pDX, IDC_PRINT_COLOR, m_printChoice);
    DDX_Radio(pDX, IDC_SWITCH_ON, m_switchChoice);
    DDX_Radio(pDX, IDC_DEFAULT_VOLUME, m_volumeChoice);
}

BOOL CAdultOptionsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_optionsButton.SubclassDlgItem(IDC_SWITCH_OPTIONS, this);
    // IDs are first plus choice, so the choices from LoadSettings pick the buttons directly.
    CheckRadioButton(IDC_DEFAULT_VOLUME, IDC_OWN_VOLUME, IDC_DEFAULT_VOLUME + m_volumeChoice);
    CheckRadioButton(IDC_PRINT_COLOR, IDC_PRINT_OFF, IDC_PRINT_COLOR + m_printChoice);
    CheckRadioButton(IDC_ALLOW_EXIT, IDC_NO_EXIT, IDC_ALLOW_EXIT + m_exitChoice);
    if (m_switchChoice == 1) {
        CheckRadioButton(IDC_SWITCH_ON, IDC_SWITCH_OFF, IDC_SWITCH_OFF);
        m_optionsButton.EnableWindow(FALSE);
    } else {
        CheckRadioButton(IDC_SWITCH_ON, IDC_SWITCH_OFF, IDC_SWITCH_ON);
        m_optionsButton.EnableWindow(TRUE);
    }
    // The slider runs from 0 to 7. MulDiv rounds 60 percent to position 4 (60 × 7 / 100 = 4.2).
    m_volumeSlider.Create(IDC_VOLUME, this, 0, 7, MulDiv(m_volumePercent, 7, 100), 1, TRUE);
    // The slider is usable only while the own-volume radio is chosen.
    m_volumeSlider.EnableWindow(m_volumeChoice == 1);
    // The scene is gone while the grown-ups choose: no scanning, no sound.
    if (g_engine && g_engine->Scanner()) g_engine->Scanner()->SetActive(false);
    // Sound stops here so that only the volume sample plays while the dialog is open.
    StopAllSounds();
    return TRUE;
}

void CAdultOptionsDlg::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) {
    CDialog::OnActivate(nState, pWndOther, bMinimized);
    // The dialog is centred again on every activation.
    if (nState != WA_INACTIVE) CenterWindow();
}

BOOL CAdultOptionsDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    // The dialog stays where it is: a press on its caption does not start a move.
    if (message == WM_NCLBUTTONDOWN && wParam == WPARAM(HTCAPTION)) {
        *pResult = 0;
        return TRUE;
    }
    if (message == WM_SLIDER_POSCHANGED) {
        // Positions map back to percents with rounding, so 4 gives 57. A volume of 60 that the
        // user moves away from and back returns as 57.
        m_volumePercent = MulDiv(int(wParam), 100, 7);
        // The sample plays at the new volume before the next message is taken.
        PlaySoundAndWait(kVolumeSampleSound, int16_t(m_volumePercent));
        *pResult = 0;
        return TRUE;
    }
    return CDialog::OnWndMsg(message, wParam, lParam, pResult);
}

BOOL CAdultOptionsDlg::OnCommand(UINT nID) {
    switch (nID) {
        case IDC_DEFAULT_VOLUME:
            // The radio clicks only enable or disable the dependent control; the choices
            // themselves are read by DoDataExchange on OK.
            m_volumeSlider.EnableWindow(FALSE);
            return TRUE;
        case IDC_OWN_VOLUME:
            m_volumeSlider.EnableWindow(TRUE);
            return TRUE;
        case IDC_SWITCH_ON:
            m_optionsButton.EnableWindow(TRUE);
            return TRUE;
        case IDC_SWITCH_OFF:
            m_optionsButton.EnableWindow(FALSE);
            return TRUE;
        case IDC_SWITCH_OPTIONS:
            OnSwitchOptions();
            return TRUE;
        case IDC_OPTIONS_HELP:
        case ID_OPTIONS_HELP_CONTENTS:
            OnHelp();
            return TRUE;
        case IDC_OPTIONS_EXIT:
        case ID_OPTIONS_EXIT:
            // Exit closes through OnOK, so DoModal returns IDOK and the caller stores the settings
            // before it sees result 2 and leaves the suite.
            m_result = 2;
            OnOK();
            return TRUE;
        case ID_OPTIONS_PRINT_SETUP:
            OnPrintSetup();
            return TRUE;
        case ID_OPTIONS_ABOUT:
            OnAbout();
            return TRUE;
        case ID_OPTIONS_RETURN:
            return TRUE;  // the menu item does nothing
        default:
            return CDialog::OnCommand(nID);
    }
}

// Only the scan rate and progression pass through this dialog; a cancel leaves both unchanged.
void CAdultOptionsDlg::OnSwitchOptions() {
    CSwitchOptionsDlg dialog(this);
    dialog.m_scanRate = m_scanRate;
    dialog.m_progression = m_progression;
    if (dialog.DoModal() == IDOK) {
        m_scanRate = dialog.m_scanRate;
        m_progression = dialog.m_progression;
    }
}

void CAdultOptionsDlg::OnHelp() {
    CWnd* main = AfxGetMainWnd();
    // The help window is owned by the main window when there is one.
    WinHelp(main ? main->GetSafeHwnd() : nullptr, HelpFilePath().c_str(), HELP_CONTENTS, 0);
}

void CAdultOptionsDlg::OnPrintSetup() {
    CPrintDialog dialog(TRUE, PD_HIDEPRINTTOFILE, this);
    // The stored records are offered only when the stored device is still installed; otherwise
    // Print Setup starts with no handles of its own.
    if (CPrintDialog::IsPrinterInstalled(m_printerDevice.data())) {
        // Start on the stored printer with its stored settings.
        HGLOBAL mode = GlobalAlloc(GHND, m_printerSettings.size());
        HGLOBAL names = GlobalAlloc(GHND, kDevNamesSize);
        if (mode && names) {
            std::memcpy(GlobalLock(mode), m_printerSettings.data(), m_printerSettings.size());
            GlobalUnlock(mode);
            auto* n = static_cast<DEVNAMES*>(GlobalLock(names));
            n->wDriverOffset = kDriverOffset;
            n->wDeviceOffset = kDeviceOffset;
            n->wOutputOffset = kPortOffset;
            char* text = reinterpret_cast<char*>(n);
            // Size-1 bytes are copied because the last byte of each field is its terminator.
            std::memcpy(text + kDriverOffset, m_printerDriver.data(), m_printerDriver.size() - 1);
            std::memcpy(text + kDeviceOffset, m_printerDevice.data(), m_printerDevice.size() - 1);
            std::memcpy(text + kPortOffset, m_printerPort.data(), m_printerPort.size() - 1);
            GlobalUnlock(names);
            dialog.m_pd.hDevMode = mode;
            dialog.m_pd.hDevNames = names;
        } else {
            if (mode) GlobalFree(mode);
            if (names) GlobalFree(names);
        }
    }
    if (dialog.DoModal() == IDOK) {
        if (dialog.m_pd.hDevMode) {
            // The record is cleared and then filled with at most its own size, so a larger DEVMODE
            // from the driver is cut to fit.
            m_printerSettings.fill(0);
            const size_t size =
                std::min(GlobalSize(dialog.m_pd.hDevMode), m_printerSettings.size());
            if (const void* mode = GlobalLock(dialog.m_pd.hDevMode)) {
                std::memcpy(m_printerSettings.data(), mode, size);
                GlobalUnlock(dialog.m_pd.hDevMode);
            }
        }
        const std::string driver = dialog.GetDriverName(), device = dialog.GetDeviceName(),
                          port = dialog.GetPortName();
        // The names are cut to the fields by CopyName.
        CopyName(m_printerDriver, driver.c_str(), driver.size());
        CopyName(m_printerDevice, device.c_str(), device.size());
        CopyName(m_printerPort, port.c_str(), port.size());
    }
    // The handles are freed here in every case, whether this code or the dialog created them. They
    // are then nulled so that nothing frees them again.
    if (dialog.m_pd.hDevMode) GlobalFree(dialog.m_pd.hDevMode);
    if (dialog.m_pd.hDevNames) GlobalFree(dialog.m_pd.hDevNames);
    dialog.m_pd.hDevMode = dialog.m_pd.hDevNames = nullptr;
}

void CAdultOptionsDlg::OnAbout() {
    CPictureAboutDlg dialog(this);
    dialog.m_pictureId = m_aboutPicture;
    dialog.DoModal();
}
