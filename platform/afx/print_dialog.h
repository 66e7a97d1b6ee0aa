// The framework's print dialog in its set-up form: the installed printers (the "devices" section
// of the Windows profile, each "Name=driver,port") in a list, the one the caller's DEVNAMES names
// chosen when it is installed, else the profile's default printer ("windows" section, "device").
// OK answers new DEVMODE and DEVNAMES blocks in m_pd (movable global memory, which the caller
// frees; blocks the caller passed in are freed and replaced). A DEVMODE the caller passed for the
// chosen printer is kept. Without any printer a message says so and the answer is IDCANCEL.
#pragma once

#include <string>
#include <vector>

#include "platform/afx/dialog.h"
#include "platform/win/display_settings.h"
#include "platform/win/print_dialog.h"

// The set-up template and its printer list.
constexpr UINT IDD_PRINT_SETUP = 1539;
constexpr int IDC_PRINTER_LIST = 1120;

class CPrintDialog : public CDialog {
public:
    // The DEVMODE blocks answered: the platform's 148-byte record (the record's fields first).
    static constexpr size_t kDevModeSize = 148;

    // The set-up form only; flags are added to PD_PRINTSETUP.
    explicit CPrintDialog(BOOL bPrintSetupOnly, DWORD dwFlags = 0, CWnd* pParentWnd = nullptr);

    int DoModal() override;

    // What m_pd's blocks say (empty when there is none).
    std::string GetDeviceName() const;
    std::string GetDriverName() const;
    std::string GetPortName() const;
    // The locked DEVMODE of m_pd, or null; the lock is released at once (movable blocks stay put).
    DEVMODE* GetDevMode() const;

    // Whether a printer of that name is listed in the profile.
    static bool IsPrinterInstalled(LPCSTR device);

    PRINTDLG m_pd;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    std::vector<std::string> m_printers;
    std::string m_chosen;
};
