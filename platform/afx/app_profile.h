// An application's named settings as the framework keeps them: with a registry key name, in the
// registry below root\Software\<registry key name>\<profile name>\<section>; without one, in the
// INI file of the profile name. Reading never creates a key, a string read is whole and ended
// (one read into a bounded buffer), and a section goes only when DeleteSection asks for it: a
// null entry writes nothing.
#pragma once

#include <string>

#include "platform/win/registry.h"
#include "platform/win/types.h"

class CAppProfile {
public:
    // The longest string read, with its ending NUL: the INI files' own buffer, and the registry's.
    static constexpr DWORD kIniBuffer = 260;
    static constexpr DWORD kRegistryBuffer = 1024;

    CAppProfile(HKEY root, LPCSTR registryKeyName, LPCSTR profileName,
                DWORD iniBuffer = kIniBuffer);

    // The default ("" for null) when the section, the entry or the value is missing, or when a
    // registry value is not a string or does not fit the buffer.
    std::string GetString(LPCSTR section, LPCSTR entry, LPCSTR defaultValue) const;
    // A null value deletes the entry; a null section or entry writes nothing (FALSE).
    BOOL WriteString(LPCSTR section, LPCSTR entry, LPCSTR value) const;
    // The default when missing, or when a registry value is not a 4-byte number.
    int GetInt(LPCSTR section, LPCSTR entry, int defaultValue) const;
    BOOL WriteInt(LPCSTR section, LPCSTR entry, int value) const;
    // The section with everything in it.
    BOOL DeleteSection(LPCSTR section) const;

private:
    bool UsesRegistry() const { return !m_registryKeyName.empty(); }
    // Without a profile name there is nowhere to keep anything.
    bool Usable() const { return !m_profileName.empty(); }
    // The key of the profile name, or of the section below it; null when it cannot be had.
    HKEY OpenKey(LPCSTR section, bool create) const;

    HKEY m_root;
    std::string m_registryKeyName;
    std::string m_profileName;
    DWORD m_iniBuffer;
};
