#include "platform/afx/print_dialog.h"

#include <algorithm>
#include <cstring>

#include "platform/win/global_memory.h"
#include "platform/win/message_box.h"
#include "platform/win/profile.h"
#include "platform/win/text_functions.h"

namespace {

using lumen::platform::DialogTemplate;

void RegisterSetupTemplate() {
    static const bool registered = [] {
        constexpr DWORD child = WS_CHILD | WS_VISIBLE;
        DialogTemplate t;
        t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
        t.cx = 200;
        t.cy = 110;
        t.caption = "Print Setup";
        t.fontFace = "MS Sans Serif";
        t.pointSize = 8;
        t.items = {
            {"STATIC", "&Printer:", -1, 7, 7, 120, 8, child | SS_LEFT},
            {"LISTBOX", "", IDC_PRINTER_LIST, 7, 18, 130, 80,
             child | LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_GROUP | WS_TABSTOP},
            {"BUTTON", "OK", IDOK, 145, 18, 48, 14,
             child | BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP},
            {"BUTTON", "Cancel", IDCANCEL, 145, 36, 48, 14, child | WS_TABSTOP},
        };
        lumen::platform::RegisterDialogTemplate(IDD_PRINT_SETUP, t);
        return true;
    }();
    (void)registered;
}

// The installed printers, in the profile's order.
std::vector<std::string> InstalledPrinters() {
    std::vector<char> keys(8192);
    const DWORD n = GetProfileString("devices", nullptr, "", keys.data(), DWORD(keys.size()));
    std::vector<std::string> printers;
    for (size_t at = 0; at < n && keys[at];) {
        const std::string name(keys.data() + at);
        at += name.size() + 1;
        if (std::find(printers.begin(), printers.end(), name) == printers.end())
            printers.push_back(name);
    }
    return printers;
}

// Field number `field` (0-based) of a comma-separated profile value, blanks trimmed.
std::string Field(const std::string& value, int field) {
    size_t start = 0;
    for (int i = 0; i < field; ++i) {
        start = value.find(',', start);
        if (start == std::string::npos) return {};
        ++start;
    }
    size_t end = value.find(',', start);
    std::string part =
        value.substr(start, end == std::string::npos ? std::string::npos : end - start);
    part.erase(0, part.find_first_not_of(' '));
    part.erase(part.find_last_not_of(' ') + 1);
    return part;
}

std::string ProfileValue(LPCSTR section, LPCSTR key) {
    char value[512] = {};
    GetProfileString(section, key, "", value, sizeof value);
    return value;
}

// One string of a DEVNAMES block: empty when its offset or its end lies outside the block.
std::string DevNamesString(HGLOBAL block, int which) {
    if (!block) return {};
    const size_t size = GlobalSize(block);
    const auto* names = static_cast<const DEVNAMES*>(GlobalLock(block));
    if (!names || size < sizeof(DEVNAMES)) {
        if (names) GlobalUnlock(block);
        return {};
    }
    const WORD offset = which == 0   ? names->wDriverOffset
                        : which == 1 ? names->wDeviceOffset
                                     : names->wOutputOffset;
    std::string text;
    if (offset >= sizeof(DEVNAMES) && offset < size) {
        const char* start = reinterpret_cast<const char*>(names) + offset;
        text.assign(start, strnlen(start, size - offset));
    }
    GlobalUnlock(block);
    return text;
}

}  // namespace

CPrintDialog::CPrintDialog(BOOL, DWORD dwFlags, CWnd* pParentWnd)
    : CDialog(IDD_PRINT_SETUP, pParentWnd) {
    RegisterSetupTemplate();
    m_pd.Flags = PD_PRINTSETUP | dwFlags;
    m_pd.hwndOwner = pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr;
}

bool CPrintDialog::IsPrinterInstalled(LPCSTR device) {
    if (!device || !*device) return false;
    for (const std::string& printer : InstalledPrinters())
        if (::lstrcmpi(printer.c_str(), device) == 0) return true;
    return false;
}

int CPrintDialog::DoModal() {
    m_printers = InstalledPrinters();
    if (m_printers.empty()) {
        ::MessageBox(m_pd.hwndOwner,
                     "No printers are installed. To install a printer, add it to the "
                     "Windows profile.",
                     "Print Setup", MB_OK | MB_ICONEXCLAMATION);
        return IDCANCEL;
    }
    // The caller's printer when it is installed, else the default one, else the first.
    m_chosen.clear();
    const std::string wanted = DevNamesString(m_pd.hDevNames, 1);
    const std::string byDefault = Field(ProfileValue("windows", "device"), 0);
    for (const std::string& name : {wanted, byDefault})
        for (const std::string& printer : m_printers)
            if (m_chosen.empty() && !name.empty() && ::lstrcmpi(printer.c_str(), name.c_str()) == 0)
                m_chosen = printer;
    if (m_chosen.empty()) m_chosen = m_printers.front();
    return CDialog::DoModal();
}

BOOL CPrintDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    int index = 0;
    for (size_t i = 0; i < m_printers.size(); ++i) {
        SendDlgItemMessage(IDC_PRINTER_LIST, LB_ADDSTRING, 0,
                           reinterpret_cast<LPARAM>(m_printers[i].c_str()));
        if (m_printers[i] == m_chosen) index = int(i);
    }
    SendDlgItemMessage(IDC_PRINTER_LIST, LB_SETCURSEL, WPARAM(index), 0);
    return TRUE;
}

void CPrintDialog::OnOK() {
    const LRESULT index = SendDlgItemMessage(IDC_PRINTER_LIST, LB_GETCURSEL, 0, 0);
    if (index >= 0 && size_t(index) < m_printers.size()) m_chosen = m_printers[size_t(index)];
    const std::string entry = ProfileValue("devices", m_chosen.c_str());
    const std::string driver = Field(entry, 0), port = Field(entry, 1);

    // The names, packed after the header.
    const size_t namesSize =
        sizeof(DEVNAMES) + driver.size() + 1 + m_chosen.size() + 1 + port.size() + 1;
    HGLOBAL names = GlobalAlloc(GHND, namesSize);
    // The settings: the caller's when they are this printer's, else fresh ones.
    HGLOBAL mode = GlobalAlloc(GHND, kDevModeSize);
    if (!names || !mode) {
        if (names) GlobalFree(names);
        if (mode) GlobalFree(mode);
        EndDialog(IDCANCEL);
        return;
    }
    auto* n = static_cast<DEVNAMES*>(GlobalLock(names));
    char* text = reinterpret_cast<char*>(n);
    size_t at = sizeof(DEVNAMES);
    auto put = [&](const std::string& s) {
        std::memcpy(text + at, s.c_str(), s.size() + 1);
        const WORD offset = WORD(at);
        at += s.size() + 1;
        return offset;
    };
    n->wDriverOffset = put(driver);
    n->wDeviceOffset = put(m_chosen);
    n->wOutputOffset = put(port);
    n->wDefault =
        ::lstrcmpi(m_chosen.c_str(), Field(ProfileValue("windows", "device"), 0).c_str()) == 0 ? 1
                                                                                               : 0;
    GlobalUnlock(names);

    auto* out = static_cast<BYTE*>(GlobalLock(mode));
    bool kept = false;
    if (m_pd.hDevMode &&
        ::lstrcmpi(DevNamesString(m_pd.hDevNames, 1).c_str(), m_chosen.c_str()) == 0) {
        if (const auto* in = static_cast<const BYTE*>(GlobalLock(m_pd.hDevMode))) {
            std::memcpy(out, in, std::min(GlobalSize(m_pd.hDevMode), kDevModeSize));
            GlobalUnlock(m_pd.hDevMode);
            kept = true;
        }
    }
    if (!kept) {
        DEVMODE fresh;
        fresh.dmCopies = 1;
        fresh.dmColor = 2;  // colour
        std::memcpy(out, &fresh, sizeof fresh);
    }
    // The device name within its field, always terminated.
    auto* dm = reinterpret_cast<DEVMODE*>(out);
    std::memset(dm->dmDeviceName, 0, sizeof dm->dmDeviceName);
    std::memcpy(dm->dmDeviceName, m_chosen.c_str(),
                std::min(m_chosen.size(), sizeof dm->dmDeviceName - 1));
    GlobalUnlock(mode);

    if (m_pd.hDevMode) GlobalFree(m_pd.hDevMode);
    if (m_pd.hDevNames) GlobalFree(m_pd.hDevNames);
    m_pd.hDevMode = mode;
    m_pd.hDevNames = names;
    CDialog::OnOK();
}

std::string CPrintDialog::GetDeviceName() const {
    return DevNamesString(m_pd.hDevNames, 1);
}

std::string CPrintDialog::GetDriverName() const {
    return DevNamesString(m_pd.hDevNames, 0);
}

std::string CPrintDialog::GetPortName() const {
    return DevNamesString(m_pd.hDevNames, 2);
}

DEVMODE* CPrintDialog::GetDevMode() const {
    if (!m_pd.hDevMode || GlobalSize(m_pd.hDevMode) < sizeof(DEVMODE)) return nullptr;
    auto* mode = static_cast<DEVMODE*>(GlobalLock(m_pd.hDevMode));
    GlobalUnlock(m_pd.hDevMode);
    return mode;
}
