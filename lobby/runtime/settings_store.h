// The lobby's interchangeable back ends for named settings, each reading and writing integers and
// strings by section and entry: the application's own profile, the registry below a root key of
// the caller's choice (in the INI file of the application's profile name while the application
// names no registry key), and a private INI file. On the registry a read makes the section's key
// where it is missing, as every call does (CAppProfile).
#pragma once

#include <string>

#include "platform/afx/app_profile.h"
#include "platform/win/registry.h"

class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    std::string GetString(LPCSTR section, LPCSTR entry, LPCSTR defaultValue) const {
        return Profile().GetString(section, entry, defaultValue);
    }
    // A null entry deletes the section with everything in it, a null value the entry.
    BOOL WriteString(LPCSTR section, LPCSTR entry, LPCSTR value) const {
        return Profile().WriteString(section, entry, value);
    }
    int GetInt(LPCSTR section, LPCSTR entry, int defaultValue) const {
        return Profile().GetInt(section, entry, defaultValue);
    }
    BOOL WriteInt(LPCSTR section, LPCSTR entry, int value) const {
        return Profile().WriteInt(section, entry, value);
    }

protected:
    // Where this back end keeps its settings.
    virtual CAppProfile Profile() const = 0;
};

// The running application's profile calls.
class AppProfileSettings : public SettingsStore {
protected:
    CAppProfile Profile() const override;
};

class RegistrySettings : public SettingsStore {
public:
    explicit RegistrySettings(HKEY rootKey) : m_rootKey(rootKey) {}

protected:
    CAppProfile Profile() const override;

private:
    HKEY m_rootKey;
};

class IniFileSettings : public SettingsStore {
public:
    // A name without a folder lies in the Windows folder.
    explicit IniFileSettings(std::string fileName) : m_fileName(std::move(fileName)) {}

protected:
    CAppProfile Profile() const override;

private:
    std::string m_fileName;
};
