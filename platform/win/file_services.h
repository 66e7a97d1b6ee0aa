// File and folder services over Windows paths: copies, deletes, attributes, temporary files,
// free space, drive kinds and the Windows folder.
#pragma once

#include <string>

#include "platform/win/types.h"

constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x01;
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x02;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x20;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;

constexpr UINT DRIVE_UNKNOWN = 0;
constexpr UINT DRIVE_NO_ROOT_DIR = 1;
constexpr UINT DRIVE_REMOVABLE = 2;
constexpr UINT DRIVE_FIXED = 3;
constexpr UINT DRIVE_REMOTE = 4;
constexpr UINT DRIVE_CDROM = 5;
constexpr UINT DRIVE_RAMDISK = 6;

using HFILE = int;
constexpr HFILE HFILE_ERROR = -1;
constexpr UINT OF_READ = 0x0000;
constexpr UINT OF_EXIST = 0x4000;
constexpr size_t OFS_MAXPATHNAME = 128;
struct OFSTRUCT {
    BYTE cBytes;
    BYTE fFixedDisk;
    WORD nErrCode;
    WORD Reserved1;
    WORD Reserved2;
    char szPathName[OFS_MAXPATHNAME];
};

BOOL CopyFile(LPCSTR existingFile, LPCSTR newFile, BOOL failIfExists);
BOOL DeleteFile(LPCSTR fileName);
constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x1;
// Renames a file; with MOVEFILE_REPLACE_EXISTING an existing target is replaced in one step.
BOOL MoveFileEx(LPCSTR existingFile, LPCSTR newFile, DWORD flags);
BOOL CreateDirectory(LPCSTR pathName, void* securityAttributes);
BOOL RemoveDirectory(LPCSTR pathName);

// Read-only follows the owner's write permission, so a file on a read-only medium reads as such.
DWORD GetFileAttributes(LPCSTR fileName);
BOOL SetFileAttributes(LPCSTR fileName, DWORD attributes);

// The user's temporary folder of the suite (<home>/temp, private to the user, as the platform's
// own temporary folder is per user; never the host's shared /tmp) in Windows form with a
// trailing backslash.
// Answers the length written, or the size needed (with the NUL) when the buffer is too small.
DWORD GetTempPath(DWORD bufferLength, LPSTR buffer);

// pathName + "\" + up to three characters of prefix + the number in hex + ".TMP". With unique 0
// a number is chosen, the file is created empty (never over an existing one) and the number is
// returned; otherwise only the name is made. buffer holds MAX_PATH characters. 0 on failure.
UINT GetTempFileName(LPCSTR pathName, LPCSTR prefix, UINT unique, LPSTR tempFileName);

// Free and total space as the platform reported it before large disks: 512-byte sectors,
// 64-sector clusters and at most 65535 clusters, so clusters x sectors x bytes always fits a
// signed 32-bit number and a large disk never wraps to a small one.
BOOL GetDiskFreeSpace(LPCSTR rootPathName, LPDWORD sectorsPerCluster, LPDWORD bytesPerSector,
                      LPDWORD numberOfFreeClusters, LPDWORD totalNumberOfClusters);

// "D:\" or "D:" (null: the current drive). A drive the table lacks is DRIVE_NO_ROOT_DIR; a
// CD-ROM drive whose folder is missing (no disc) still answers DRIVE_CDROM.
UINT GetDriveType(LPCSTR rootPathName);

UINT GetWindowsDirectory(LPSTR buffer, UINT size);

// Only OF_EXIST is offered: whether the file exists, with its full Windows path in szPathName.
HFILE OpenFile(LPCSTR fileName, OFSTRUCT* reOpenBuff, UINT style);

constexpr DWORD GENERIC_READ = 0x80000000;
constexpr DWORD GENERIC_WRITE = 0x40000000;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD ERROR_CALL_NOT_IMPLEMENTED = 120;
// Only devices ("\\.\NAME") are offered, and Linux has none of the platform's devices: every
// one answers INVALID_HANDLE_VALUE with ERROR_FILE_NOT_FOUND. The programs read and write their
// files through other calls; any other name fails with ERROR_CALL_NOT_IMPLEMENTED.
HANDLE CreateFile(LPCSTR fileName, DWORD desiredAccess, DWORD shareMode, void* securityAttributes,
                  DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE templateFile);

namespace lumen::platform {

// Whether the folder (a Windows path) is this user's own to keep files in: the user's real access
// allows making files there (so not a read-only mount, nor another user's folder whose owner
// may write to it), the user owns it, and other users may not write to it.
bool IsOwnWritableFolder(const char* windowsPath);

// The user's own folder for the preferences file and recorded sounds (<home>/prefs, mode 0700,
// made when missing) in Windows form with a trailing backslash; empty when no drive reaches it.
std::string PrefsFolderWindowsPath();

}  // namespace lumen::platform
