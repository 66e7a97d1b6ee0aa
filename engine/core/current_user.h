// Who the current child is and where the suite keeps the preferences file: the Playpen shell's
// state file, the network launcher's user, the program folder or the user's own folder.
#pragma once

#include <cstddef>

// The folder of the preferences file, always ending in a backslash; 0 and an empty buffer when
// there is none. Also where recorded sounds are kept.
int GetPrefsDirectory(char* buffer, size_t size);
// The product key followed by ".PRF", truncated to the buffer.
void GetPrefsFileName(char* buffer, size_t size);

bool FileExists(const char* path);
bool DirectoryExists(const char* path);  // a trailing backslash is ignored
bool MakeDirectory(const char* path);    // one folder; a trailing backslash is ignored
// Tests or creates every folder of the path in turn (never the drive part); 1 when it exists after.
int MakePath(const char* path);

// The current child's name and folder, from the Playpen shell or the network launcher.
int GetCurrentUserInfo(char* name, size_t nameSize, char* folder, size_t folderSize);
int GetShellUser(char* name, size_t nameSize, char* folder, size_t folderSize);
int GetLauncherUser(char* name, size_t nameSize, char* folder, size_t folderSize);

// Looks for a fresh "\PLAYPEN.SWP" at the root of the drives, from the current drive on.
int FindShellStateFile(char* buffer, size_t size);
const char* GetShellStateFilePath();

// 1 removable, 2 fixed, 3 network, 4 CD-ROM, 6 RAM disk, 0 anything else (drive 0 = A).
int GetDriveKind(int drive);
