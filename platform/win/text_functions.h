// MulDiv and the string compares and conversions of the platform and its C runtime.
//
// Case-insensitive compares and case conversions fold ASCII letters only; the platform's
// locale-aware ordering is not emulated (the suite's texts that are compared are ASCII).
// lstrcmp and lstrcmpi compare byte values and answer -1, 0 or 1 as the platform does; a null
// string sorts before every other string. _stricmp and _strnicmp answer the difference of the
// first differing (folded) characters, or _NLSCMPERROR for a null string.
#pragma once

#include <climits>
#include <cstddef>

#include "platform/win/types.h"

constexpr int _NLSCMPERROR = INT_MAX;

// a * b / c with a 64-bit intermediate, rounded half away from zero; -1 when c is 0 or the
// result does not fit an int.
int MulDiv(int a, int b, int c);

int lstrcmp(LPCSTR a, LPCSTR b);
int lstrcmpi(LPCSTR a, LPCSTR b);
int _stricmp(LPCSTR a, LPCSTR b);
int _strnicmp(LPCSTR a, LPCSTR b, size_t count);

// Characters before the NUL; 0 for null.
int lstrlen(LPCSTR text);

// Copies at most max - 1 characters of src and a NUL into dst; returns dst. Writes nothing when
// max <= 0; null when dst or src is null.
LPSTR lstrcpyn(LPSTR dst, LPCSTR src, int max);

// Fold the string in place and return it (null stays null).
LPSTR _strupr(LPSTR text);
LPSTR _strlwr(LPSTR text);
