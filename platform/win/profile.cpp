/*
 * Implements the Windows profile (INI) calls over host files. A file name is resolved to a host
 * path, with bare names placed in the Windows folder. Reads load the whole file and parse it into
 * an IniDocument. Writes take a file lock, resolve and read again, apply the change to the parsed
 * document, and write the text back atomically only when it changed. The WIN.INI calls forward to
 * the private ones with kWinIni.
 */
#include "platform/win/profile.h"

#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/atomic_file.h"
#include "platform/win/config_home.h"
#include "platform/win/ini_document.h"
#include "platform/win/last_error.h"
#include "platform/win/windows_path.h"

namespace lumen::platform {
namespace {

// The Windows folder is where this bare name resolves, as for any name without a folder or drive.
constexpr const char* kWinIni = "WIN.INI";

// A bare file name lives in the Windows folder; anything with a folder or drive is a path.
bool ResolveProfilePath(LPCSTR fileName, std::string& hostPath) {
    // A null or empty name fails with ERROR_INVALID_PARAMETER, which every reader and writer
    // passes on.
    if (!fileName || !*fileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    std::string_view name(fileName);
    // For example, "corvane.ini" has no backslash, slash or colon, so it becomes the Windows
    // folder's path plus "\corvane.ini" before being resolved back to a host path.
    if (name.find_first_of("\\/:") == name.npos) {
        std::string windowsPath = HostToWindowsPath(WindowsFolderHostPath());
        windowsPath += '\\';
        windowsPath += name;
        return ResolveWindowsPath(windowsPath, hostPath);
    }
    return ResolveWindowsPath(name, hostPath);
}

IniDocument ReadProfile(LPCSTR fileName) {
    std::string hostPath;
    if (!ResolveProfilePath(fileName, hostPath)) return {};
    // A missing or unreadable file reads as empty, so every lookup gives its default.
    std::optional<std::string> text = ReadWholeFile(hostPath);
    return IniDocument::Parse(text ? *text : std::string());
}

// For example, "/a/b.ini" gives "/a", "/b.ini" gives "/", and "b.ini" gives ".".
std::string Folder(const std::string& hostPath) {
    size_t slash = hostPath.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : hostPath.substr(0, slash);
}

// Two spellings of one name ("corvane.ini", "CORVANE.INI") must take the same lock even while
// the file does not exist yet, so the lock is named after the lower-case file name.
std::string LockPath(const std::string& hostPath) {
    // Only ASCII letters after the last slash are lowered, so "/Home/CORVANE.INI" gives
    // "/Home/corvane.ini" and the folder keeps its case.
    size_t slash = hostPath.rfind('/');
    std::string lock = hostPath;
    for (size_t i = slash == std::string::npos ? 0 : slash + 1; i < lock.size(); ++i) {
        if (lock[i] >= 'A' && lock[i] <= 'Z') lock[i] = static_cast<char>(lock[i] - 'A' + 'a');
    }
    return lock;
}

// The folder decides the error: missing or not a directory gives ERROR_PATH_NOT_FOUND, and not
// writable gives ERROR_ACCESS_DENIED. Otherwise the failure is blamed on the write itself.
void SetWriteError(const std::string& hostPath) {
    std::string folder = Folder(hostPath);
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        SetLastError(ERROR_PATH_NOT_FOUND);
    } else if (::access(folder.c_str(), W_OK) != 0) {
        SetLastError(ERROR_ACCESS_DENIED);
    } else {
        SetLastError(ERROR_WRITE_FAULT);
    }
}

template <typename Change>
BOOL ChangeProfile(LPCSTR fileName, Change change) {
    std::string hostPath;
    if (!ResolveProfilePath(fileName, hostPath)) return FALSE;
    FileLock lock(LockPath(hostPath));
    if (!lock.Locked()) {
        SetWriteError(hostPath);
        return FALSE;
    }
    // Another program may have created the file under another spelling before the lock was ours.
    if (!ResolveProfilePath(fileName, hostPath)) return FALSE;
    std::string readError;
    std::optional<std::string> old = ReadWholeFile(hostPath, &readError);
    // No text with an empty error means the file does not exist, and it is then treated as empty.
    if (!old && !readError.empty()) {
        // Writing over a file that could not be read would lose what it holds.
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    std::string before = old ? *old : std::string();
    IniDocument doc = IniDocument::Parse(before);
    if (!change(doc)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string after = doc.Text();
    // An unchanged file is not rewritten.
    if (old && after == before) return TRUE;
    if (!old && after.empty()) return TRUE;  // deleting from a missing file creates none
    if (!WriteFileAtomically(hostPath, after)) {
        SetWriteError(hostPath);
        return FALSE;
    }
    return TRUE;
}

// The value is cut at an embedded NUL and truncated to size - 1, so "abcdef" with size 4 gives
// "abc" and returns 3. size must be at least 1, which the caller checks.
DWORD CopyValue(std::string_view value, LPSTR buffer, DWORD size) {
    value = value.substr(0, value.find('\0'));
    size_t n = std::min<size_t>(value.size(), size - 1);
    std::memcpy(buffer, value.data(), n);
    buffer[n] = '\0';
    return static_cast<DWORD>(n);
}

// Each name ends with a NUL, and the list ends with one more. For example, names "a" and "bc" need
// 6 bytes. With size 5 the list is truncated: 3 bytes "a\0b" are copied, then two NULs, and 3 is
// returned.
DWORD CopyList(const std::vector<std::string>& names, LPSTR buffer, DWORD size) {
    std::string list;
    for (const std::string& name : names) {
        list += name;
        list += '\0';
    }
    if (list.size() + 1 <= size) {
        std::memcpy(buffer, list.data(), list.size());
        buffer[list.size()] = '\0';
        // An empty list still reads as ended by two NULs when there is room.
        if (list.empty() && size >= 2) buffer[1] = '\0';
        return static_cast<DWORD>(list.size());
    }
    // With only one byte there is room for just an empty string.
    if (size < 2) {
        buffer[0] = '\0';
        return 0;
    }
    std::memcpy(buffer, list.data(), size - 2);
    buffer[size - 2] = '\0';
    buffer[size - 1] = '\0';
    return size - 2;
}

}  // namespace
}  // namespace lumen::platform

using lumen::platform::IniDocument;

// A null section lists the section names, and a null key lists the keys of the section.
DWORD GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer,
                              DWORD size, LPCSTR fileName) {
    // With size 0, neither the buffer nor the file is touched.
    if (size == 0) return 0;
    if (!buffer) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    IniDocument doc = lumen::platform::ReadProfile(fileName);
    if (!section) return lumen::platform::CopyList(doc.SectionNames(), buffer, size);
    if (!key) return lumen::platform::CopyList(doc.KeyNames(section), buffer, size);
    if (std::optional<std::string> value = doc.Get(section, key)) {
        return lumen::platform::CopyValue(*value, buffer, size);
    }
    std::string_view fallback = defaultValue ? defaultValue : "";
    // Trailing blanks and tabs of the default are dropped: "abc \t" gives "abc".
    while (!fallback.empty() && (fallback.back() == ' ' || fallback.back() == '\t')) {
        fallback.remove_suffix(1);
    }
    return lumen::platform::CopyValue(fallback, buffer, size);
}

UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName) {
    // After an optional sign, digits are read until the first non-digit. "42abc" gives 42, and
    // "-5" gives 4294967291. A value with no digits, such as "x", gives 0, not the default.
    if (!section || !key) return static_cast<UINT>(defaultValue);
    std::optional<std::string> value = lumen::platform::ReadProfile(fileName).Get(section, key);
    if (!value) return static_cast<UINT>(defaultValue);
    std::string_view s = *value;
    bool negative = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    // Arithmetic is modulo 2^32, as a 32-bit UINT result wraps.
    UINT number = 0;
    for (char c : s) {
        if (c < '0' || c > '9') break;
        number = number * 10u + static_cast<UINT>(c - '0');
    }
    return negative ? 0u - number : number;
}

BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName) {
    if (!section && !key && !value)
        return TRUE;  // the platform's "flush the cache": nothing cached
    if (!section) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // A null key deletes the section, and a null value deletes the key. If Set refuses,
    // ChangeProfile reports ERROR_INVALID_PARAMETER.
    return lumen::platform::ChangeProfile(fileName, [&](IniDocument& doc) {
        if (!key) {
            doc.DeleteSection(section);
            return true;
        }
        if (!value) {
            doc.DeleteKey(section, key);
            return true;
        }
        return doc.Set(section, key, value);
    });
}

DWORD GetProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size) {
    return GetPrivateProfileString(section, key, defaultValue, buffer, size,
                                   lumen::platform::kWinIni);
}

UINT GetProfileInt(LPCSTR section, LPCSTR key, INT defaultValue) {
    return GetPrivateProfileInt(section, key, defaultValue, lumen::platform::kWinIni);
}

BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value) {
    return WritePrivateProfileString(section, key, value, lumen::platform::kWinIni);
}
