// An application's named settings as the framework keeps them: with a registry key name, in the
// registry below root\Software\<registry key name>\<profile name>\<section>; without one, in the
// INI file of the profile name. On the registry every call, a read too, opens the application's
// key and the section's, making them where they are missing. A null entry deletes the whole
// section, a null value the entry.
#pragma once

#include <string>

#include "platform/win/registry.h"
#include "platform/win/types.h"

class CAppProfile {
public:
    // The longest string read from an INI file, with its ending NUL.
    static constexpr DWORD kIniBuffer = 260;

    CAppProfile(HKEY root, LPCSTR registryKeyName, LPCSTR profileName,
                DWORD iniBuffer = kIniBuffer);

    // The default ("" for null) when the section, the entry or the value is missing, or when a
    // registry value is not text (plain or expandable). A registry string is read whole, its size
    // first, and ends at its first NUL.
    std::string GetString(LPCSTR section, LPCSTR entry, LPCSTR defaultValue) const;
    // A null entry deletes the section with everything in it, a null value the entry; a null
    // section writes nothing (FALSE).
    BOOL WriteString(LPCSTR section, LPCSTR entry, LPCSTR value) const;
    // The default when missing, or when a registry value is not a 4-byte number.
    int GetInt(LPCSTR section, LPCSTR entry, int defaultValue) const;
    BOOL WriteInt(LPCSTR section, LPCSTR entry, int value) const;

private:
    bool UsesRegistry() const { return !m_registryKeyName.empty(); }
    // Without a profile name there is nowhere to keep anything.
    bool Usable() const { return !m_profileName.empty(); }
    // The key of the profile name, or of the section below it, made where missing; null when it
    // cannot be had.
    HKEY OpenKey(LPCSTR section) const;

    HKEY m_root;
    std::string m_registryKeyName;
    std::string m_profileName;
    DWORD m_iniBuffer;
};
