/*
 * Reads and writes named string and integer settings through the INI-file profile API or under a
 * registry key, chosen by whether a registry key name was given. Each registry call opens Software
 * below the root and creates or opens the application's key (and section) through OpenKey. It then
 * does its queries or one change and closes every key through KeyCloser, so no handle lives
 * between calls.
 */
#include "platform/afx/app_profile.h"

#include <cstdio>
#include <vector>

#include "platform/win/profile.h"

namespace {

// Closes the key when it goes out of scope.
struct KeyCloser {
    HKEY key;
    ~KeyCloser() {
        if (key) RegCloseKey(key);
    }
};

}  // namespace

// Null names become empty strings, so Usable and UsesRegistry only test for emptiness.
CAppProfile::CAppProfile(HKEY root, LPCSTR registryKeyName, LPCSTR profileName, DWORD iniBuffer)
    : m_root(root),
      m_registryKeyName(registryKeyName ? registryKeyName : ""),
      m_profileName(profileName ? profileName : ""),
      m_iniBuffer(iniBuffer) {}

HKEY CAppProfile::OpenKey(LPCSTR section) const {
    HKEY software = nullptr;
    if (RegOpenKeyEx(m_root, "Software", 0, KEY_READ | KEY_WRITE, &software) != ERROR_SUCCESS)
        return nullptr;
    KeyCloser closer{software};
    // Key name A, profile name B and section S give the path A\B\S below Software. A null section
    // stops at A\B, the key from which WriteString deletes sections.
    std::string path = m_registryKeyName + "\\" + m_profileName;
    if (section) path += std::string("\\") + section;
    HKEY key = nullptr;
    return RegCreateKeyEx(software, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                          KEY_READ | KEY_WRITE, nullptr, &key, nullptr) == ERROR_SUCCESS
               ? key
               : nullptr;
}

std::string CAppProfile::GetString(LPCSTR section, LPCSTR entry, LPCSTR defaultValue) const {
    const std::string fallback = defaultValue ? defaultValue : "";
    if (!Usable() || !section || !entry) return fallback;
    if (!UsesRegistry()) {
        // The INI API copies at most m_iniBuffer characters including the NUL, so with 260 a
        // longer value comes back cut to 259 characters.
        std::vector<char> buffer(m_iniBuffer, '\0');
        GetPrivateProfileString(section, entry, fallback.c_str(), buffer.data(), m_iniBuffer,
                                m_profileName.c_str());
        // Forces a terminator in the last byte whatever the API left there.
        buffer.back() = '\0';
        return buffer.data();
    }
    HKEY key = OpenKey(section);
    if (!key) return fallback;
    KeyCloser closer{key};
    auto isText = [](DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ; };
    // The first query passes no buffer and only learns the type and the byte size.
    DWORD type = REG_NONE, size = 0;
    if (RegQueryValueEx(key, entry, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        !isText(type))
        return fallback;
    // One byte more for a value stored without its NUL; a value that grew meanwhile is not read.
    std::vector<BYTE> buffer(size_t(size) + 1, 0);
    if (RegQueryValueEx(key, entry, nullptr, &type, buffer.data(), &size) != ERROR_SUCCESS ||
        !isText(type))
        return fallback;
    // size now holds the bytes copied, at most the buffer less one, so this NUL ends a value
    // stored without one. A NUL stored inside the value ends the string earlier.
    buffer[size] = 0;
    return reinterpret_cast<const char*>(buffer.data());
}

BOOL CAppProfile::WriteString(LPCSTR section, LPCSTR entry, LPCSTR value) const {
    if (!Usable() || !section) return FALSE;
    if (!UsesRegistry())
        return WritePrivateProfileString(section, entry, value, m_profileName.c_str());
    if (!entry) {
        HKEY application = OpenKey(nullptr);
        if (!application) return FALSE;
        KeyCloser closer{application};
        // Removes the section's key with its values from under the application's key.
        return RegDeleteKey(application, section) == ERROR_SUCCESS;
    }
    HKEY key = OpenKey(section);
    if (!key) return FALSE;
    KeyCloser closer{key};
    if (!value) return RegDeleteValue(key, entry) == ERROR_SUCCESS;
    const std::string text = value;
    // The size counts the terminating NUL, so "abc" is written as 4 bytes.
    return RegSetValueEx(key, entry, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                         DWORD(text.size() + 1)) == ERROR_SUCCESS;
}

int CAppProfile::GetInt(LPCSTR section, LPCSTR entry, int defaultValue) const {
    if (!Usable() || !section || !entry) return defaultValue;
    if (!UsesRegistry())
        return int(GetPrivateProfileInt(section, entry, defaultValue, m_profileName.c_str()));
    HKEY key = OpenKey(section);
    if (!key) return defaultValue;
    KeyCloser closer{key};
    BYTE data[4] = {};
    DWORD type = REG_NONE, size = sizeof data;
    // Only a REG_DWORD of exactly four bytes is accepted; anything else, a string of digits too,
    // gives the default.
    if (RegQueryValueEx(key, entry, nullptr, &type, data, &size) != ERROR_SUCCESS ||
        type != REG_DWORD || size != 4)
        return defaultValue;
    // Assembles the bytes little-endian: stored bytes 01 02 00 00 give 513.
    return int(uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 |
               uint32_t(data[3]) << 24);
}

BOOL CAppProfile::WriteInt(LPCSTR section, LPCSTR entry, int value) const {
    if (!Usable() || !section || !entry) return FALSE;
    if (!UsesRegistry()) {
        char text[16];
        // Sixteen bytes hold the longest decimal int, -2147483648, with its NUL. The INI file
        // stores the number as text, which GetPrivateProfileInt reads back.
        std::snprintf(text, sizeof text, "%d", value);
        return WritePrivateProfileString(section, entry, text, m_profileName.c_str());
    }
    HKEY key = OpenKey(section);
    if (!key) return FALSE;
    KeyCloser closer{key};
    const auto bits = uint32_t(value);
    // Splits the value into little-endian bytes, the inverse of GetInt: -1 becomes FF FF FF FF.
    const BYTE data[4] = {BYTE(bits), BYTE(bits >> 8), BYTE(bits >> 16), BYTE(bits >> 24)};
    return RegSetValueEx(key, entry, 0, REG_DWORD, data, 4) == ERROR_SUCCESS;
}
