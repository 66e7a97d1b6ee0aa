/*
 * Each back end builds a CAppProfile for every call: the application's, one under a chosen root
 * key, or one over a named INI file.
 */
#include "lobby/runtime/settings_store.h"

#include "platform/afx/win_app.h"

namespace {

// The INI back end reads strings of up to 255 characters.
constexpr DWORD kIniFileBuffer = 256;

}  // namespace

CAppProfile AppProfileSettings::Profile() const {
    CWinApp* app = AfxGetApp();
    // Without an application, the profile names no application or file.
    return app ? app->Profile() : CAppProfile(HKEY_LOCAL_MACHINE, nullptr, nullptr);
}

CAppProfile RegistrySettings::Profile() const {
    CWinApp* app = AfxGetApp();
    return app ? app->Profile(m_rootKey) : CAppProfile(m_rootKey, nullptr, nullptr);
}

CAppProfile IniFileSettings::Profile() const {
    return CAppProfile(HKEY_LOCAL_MACHINE, nullptr, m_fileName.c_str(), kIniFileBuffer);
}
