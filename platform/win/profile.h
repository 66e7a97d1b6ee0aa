// Private profile (INI) files and WIN.INI. Every call reads the file afresh, since the suite's
// programs share these files; every change is made under a file lock and written atomically.
//
// A file name without a folder lives in the Windows folder; any other name is a Windows path
// through the drive table. Names of files, sections and keys are compared without regard to case.
#pragma once

#include "platform/win/types.h"

// section null: every section name, each ended by NUL, the list ended by a second NUL.
// key null: every key of the section likewise. A list too long for the buffer is cut and the
// result is size - 2; a value too long is cut to size - 1 characters. A missing key, section or
// file gives the default (null counts as "") without its trailing blanks.
DWORD GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer,
                              DWORD size, LPCSTR fileName);

// The decimal number (optional sign, digits) at the start of the value, 0 when it starts with
// none; the default when the key is missing.
UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName);

// Sets a value, creating file and section as needed. key null deletes the section, value null
// the key. All three null only asks to flush, which there is nothing to do for.
BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName);

// The same on WIN.INI.
DWORD GetProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size);
UINT GetProfileInt(LPCSTR section, LPCSTR key, INT defaultValue);
BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value);
