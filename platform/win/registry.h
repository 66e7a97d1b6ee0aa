// The registry: HKEY_LOCAL_MACHINE only, kept in the configuration home's "registry.reg" text
// file. Every call reads the file afresh, because the suite's programs share it; every change is
// made under the file's lock and written atomically. A damaged file is never rewritten: every
// call then fails with ERROR_BADDB until a person repairs it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/win/last_error.h"
#include "platform/win/types.h"

using REGSAM = DWORD;
using PHKEY = HKEY*;

// The one predefined key, with the value Windows gives it.
inline const HKEY HKEY_LOCAL_MACHINE =
    reinterpret_cast<HKEY>(static_cast<intptr_t>(static_cast<int32_t>(0x80000002u)));

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;  // text that may name environment variables
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;

// Access rights are accepted and not enforced: every handle may read and write.
constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// subKey null or empty opens the key itself again. A leading backslash is ERROR_BAD_PATHNAME,
// as is an empty name inside the path; one trailing backslash is ignored.
LONG RegOpenKeyEx(HKEY key, LPCSTR subKey, DWORD options, REGSAM sam, PHKEY result);

// Opens the key, creating it and its missing parents first (and writing the file only then).
LONG RegCreateKeyEx(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR cls, DWORD options, REGSAM sam,
                    void* security, PHKEY result, LPDWORD disposition);

LONG RegQueryValueEx(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                     LPDWORD dataSize);

// REG_SZ, REG_DWORD and REG_BINARY as Windows takes them; any other type (REG_EXPAND_SZ too) is
// kept as the bytes given. A value over 1 MiB, or a name holding a line break, is
// ERROR_INVALID_PARAMETER. Writes through a handle whose key another program deleted fail with
// ERROR_BADKEY.
LONG RegSetValueEx(HKEY key, LPCSTR valueName, DWORD reserved, DWORD type, const BYTE* data,
                   DWORD size);

LONG RegDeleteValue(HKEY key, LPCSTR valueName);
// Deletes the subkey with everything below it, as Windows 95 does. subKey must name a key below
// key (null or empty is ERROR_BAD_PATHNAME); a missing one is ERROR_FILE_NOT_FOUND.
LONG RegDeleteKey(HKEY key, LPCSTR subKey);
LONG RegCloseKey(HKEY key);

namespace lumen::platform {

// The message about the damaged registry file ("<file>:<line>: <why>") when the last reading
// found it damaged; empty when it read well.
std::string RegistryError();

}  // namespace lumen::platform
