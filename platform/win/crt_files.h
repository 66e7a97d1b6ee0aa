// The C runtime's file calls, taking Windows paths. Streams are ordinary FILE* streams; "t" and
// "b" in a mode are accepted and mean the same (files are read and written as bytes).
#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>

namespace crt {

constexpr int _S_IFDIR = 0x4000;
constexpr int _S_IFREG = 0x8000;
constexpr int _S_IREAD = 0x0100;
constexpr int _S_IWRITE = 0x0080;

struct Stat {
    unsigned mode = 0;  // _S_IFDIR or _S_IFREG, with _S_IREAD and _S_IWRITE
    int64_t size = 0;
    std::time_t mtime = 0;  // seconds since 1970
};

std::FILE* fopen(const char* windowsPath, const char* mode);
int access(const char* windowsPath, int mode);  // 0 exists, 2 writable, 4 readable, 6 both; 0 or -1
int stat(const char* windowsPath, Stat* result);     // 0 or -1
int chmod(const char* windowsPath, int permission);  // _S_IREAD and/or _S_IWRITE; 0 or -1
int remove(const char* windowsPath);                 // 0 or -1
int rename(const char* oldWindowsPath, const char* newWindowsPath);  // 0 or -1
int mkdir(const char* windowsPath);                                  // 0 or -1

}  // namespace crt
