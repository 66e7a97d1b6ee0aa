// The Win32 scalar types, handles and common constants that the suite's code is written against.
#pragma once

#include <cstddef>
#include <cstdint>

using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using LONG = int32_t;
using ULONG = uint32_t;
using SHORT = int16_t;
using USHORT = uint16_t;
using INT = int;
using UINT = unsigned int;
using BOOL = int;
using CHAR = char;
using UCHAR = unsigned char;
using LPSTR = char*;
using LPCSTR = const char*;
using LPVOID = void*;
using LPCVOID = const void*;
using LPBYTE = BYTE*;
using LPDWORD = DWORD*;
using LPLONG = LONG*;
using LPINT = int*;
using PLONG = LONG*;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using UINT_PTR = uintptr_t;
using LONG_PTR = intptr_t;
using DWORD_PTR = uintptr_t;
using ULONG_PTR = uintptr_t;

// Handles are opaque pointers to incomplete types, so that one kind cannot be passed as another.
#define LUMEN_DECLARE_HANDLE(name) \
    struct name##__;               \
    using name = name##__*
LUMEN_DECLARE_HANDLE(HWND);
LUMEN_DECLARE_HANDLE(HINSTANCE);
LUMEN_DECLARE_HANDLE(HKEY);
LUMEN_DECLARE_HANDLE(HGLOBAL);
LUMEN_DECLARE_HANDLE(HMENU);
LUMEN_DECLARE_HANDLE(HICON);
LUMEN_DECLARE_HANDLE(HCURSOR);
LUMEN_DECLARE_HANDLE(HACCEL);
LUMEN_DECLARE_HANDLE(HDC);
LUMEN_DECLARE_HANDLE(HBRUSH);
LUMEN_DECLARE_HANDLE(HPEN);
LUMEN_DECLARE_HANDLE(HFONT);
LUMEN_DECLARE_HANDLE(HBITMAP);
LUMEN_DECLARE_HANDLE(HPALETTE);
LUMEN_DECLARE_HANDLE(HRGN);
LUMEN_DECLARE_HANDLE(HRSRC);
using HGDIOBJ = void*;
using HANDLE = void*;
using HMODULE = HINSTANCE;
using HLOCAL = HGLOBAL;

constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;

constexpr size_t MAX_PATH = 260;
inline const HANDLE INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(intptr_t(-1));

// Waits: a time limit of INFINITE waits without one; the results.
constexpr DWORD INFINITE = 0xFFFFFFFF;
constexpr DWORD WAIT_OBJECT_0 = 0x00000000;
constexpr DWORD WAIT_TIMEOUT = 0x00000102;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;

constexpr WORD LOWORD(uintptr_t v) {
    return static_cast<WORD>(v & 0xFFFF);
}
constexpr WORD HIWORD(uintptr_t v) {
    return static_cast<WORD>((v >> 16) & 0xFFFF);
}
constexpr BYTE LOBYTE(uintptr_t v) {
    return static_cast<BYTE>(v & 0xFF);
}
constexpr BYTE HIBYTE(uintptr_t v) {
    return static_cast<BYTE>((v >> 8) & 0xFF);
}
constexpr DWORD MAKELONG(WORD lo, WORD hi) {
    return DWORD(lo) | (DWORD(hi) << 16);
}

// Results of the multimedia services (waveOut*, time*): 0 or an error code, not GetLastError's.
using MMRESULT = UINT;
constexpr MMRESULT MMSYSERR_NOERROR = 0;
constexpr MMRESULT MMSYSERR_ERROR = 1;
constexpr MMRESULT MMSYSERR_BADDEVICEID = 2;
constexpr MMRESULT MMSYSERR_NOTENABLED = 3;
constexpr MMRESULT MMSYSERR_ALLOCATED = 4;  // the device is in use
constexpr MMRESULT MMSYSERR_INVALHANDLE = 5;
constexpr MMRESULT MMSYSERR_NODRIVER = 6;
constexpr MMRESULT MMSYSERR_NOMEM = 7;
constexpr MMRESULT MMSYSERR_NOTSUPPORTED = 8;
constexpr MMRESULT MMSYSERR_INVALFLAG = 10;
constexpr MMRESULT MMSYSERR_INVALPARAM = 11;
