/*
 * Implements MulDiv and the string compares and case conversions with ASCII-only folding. Every
 * compare runs CompareFolded with a fold function; lstrcmp and lstrcmpi reduce its result to a
 * sign and put null first, while _stricmp and _strnicmp return it raw.
 */
#include "platform/win/text_functions.h"

#include <cstdint>
#include <cstring>

namespace {

unsigned char Lower(char c) {
    auto u = static_cast<unsigned char>(c);
    return (u >= 'A' && u <= 'Z') ? static_cast<unsigned char>(u + ('a' - 'A')) : u;
}

unsigned char Upper(char c) {
    auto u = static_cast<unsigned char>(c);
    return (u >= 'a' && u <= 'z') ? static_cast<unsigned char>(u - ('a' - 'A')) : u;
}

unsigned char Same(char c) {
    return static_cast<unsigned char>(c);
}

// The difference of the first differing characters within count, after fold.
int CompareFolded(LPCSTR a, LPCSTR b, size_t count, unsigned char (*fold)(char)) {
    for (size_t i = 0; i < count; ++i) {
        int ca = fold(a[i]);
        int cb = fold(b[i]);
        // Equal characters stop the loop only at a shared NUL, so strings are read no further than
        // the shorter terminator or count.
        if (ca != cb || ca == 0) return ca - cb;
    }
    return 0;
}

int Sign(int v) {
    return (v > 0) - (v < 0);
}

int CompareWithNulls(LPCSTR a, LPCSTR b, unsigned char (*fold)(char)) {
    // Both null gives 0; a lone null gives -1 or 1 and sorts first.
    if (!a || !b) return (a != nullptr) - (b != nullptr);
    // SIZE_MAX leaves the terminating zero as the only stop.
    return Sign(CompareFolded(a, b, SIZE_MAX, fold));
}

}  // namespace

int MulDiv(int a, int b, int c) {
    if (c == 0) return -1;
    int64_t product = int64_t(a) * int64_t(b);
    bool negative = (product < 0) != (c < 0);
    uint64_t magnitude = product < 0 ? uint64_t(0) - uint64_t(product) : uint64_t(product);
    uint64_t divisor = c < 0 ? uint64_t(0) - uint64_t(int64_t(c)) : uint64_t(c);
    // Adding half the divisor rounds the magnitude half up before the sign is restored; MulDiv(5,
    // 1, 2) and MulDiv(-5, 1, 2) give 3 and -3.
    uint64_t quotient = (magnitude + divisor / 2) / divisor;
    if (negative) {
        // The negative side allows one more than INT_MAX so INT_MIN is still representable.
        if (quotient > uint64_t(INT_MAX) + 1) return -1;
        return int(-int64_t(quotient));
    }
    if (quotient > uint64_t(INT_MAX)) return -1;
    return int(quotient);
}

int lstrcmp(LPCSTR a, LPCSTR b) {
    return CompareWithNulls(a, b, Same);
}

int lstrcmpi(LPCSTR a, LPCSTR b) {
    return CompareWithNulls(a, b, Lower);
}

int _stricmp(LPCSTR a, LPCSTR b) {
    if (!a || !b) return _NLSCMPERROR;
    return CompareFolded(a, b, SIZE_MAX, Lower);
}

int _strnicmp(LPCSTR a, LPCSTR b, size_t count) {
    if (!a || !b) return _NLSCMPERROR;
    return CompareFolded(a, b, count, Lower);
}

int lstrlen(LPCSTR text) {
    return text ? int(std::strlen(text)) : 0;
}

LPSTR lstrcpyn(LPSTR dst, LPCSTR src, int max) {
    if (!dst || !src) return nullptr;
    if (max <= 0) return dst;
    int i = 0;
    // Copies until max - 1 characters or src's NUL, then always terminates.
    for (; i < max - 1 && src[i]; ++i)
        dst[i] = src[i];
    dst[i] = '\0';
    return dst;
}

LPSTR _strupr(LPSTR text) {
    for (char* p = text; p && *p; ++p)
        *p = char(Upper(*p));
    return text;
}

LPSTR _strlwr(LPSTR text) {
    for (char* p = text; p && *p; ++p)
        *p = char(Lower(*p));
    return text;
}
