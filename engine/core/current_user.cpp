/*
 * Finds the current child's identity and the folder for the preferences file. Under the Playpen
 * shell or the network launcher, GetPrefsDirectory asks GetCurrentUserInfo for the child's folder
 * and creates it with MakePath. Otherwise it uses the program folder when this user owns and can
 * write it, or else the user's own folder. The shell's user is read from fixed offsets of its
 * state file, whose path the engine holds. FindShellStateFile searches the drives for that file
 * and accepts it only when it was recently modified. The launcher's user comes from cvlaunch.ini
 * on Win32s and from the registry elsewhere.
 */
#include "engine/core/current_user.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/engine_core.h"
#include "platform/win/crt_files.h"
#include "platform/win/file_services.h"
#include "platform/win/profile.h"
#include "platform/win/registry.h"
#include "platform/win/timing.h"
#include "platform/win/windows_path.h"

namespace {

// Copies text into a caller's buffer, at most size - 1 characters, always terminated.
void CopyOut(char* buffer, size_t size, const std::string& text) {
    if (!buffer || size == 0) return;
    // With size 4, "abc" (3 < 4) copies 3 characters and "abcdef" also copies 3, so the terminator
    // always fits at buffer[n].
    size_t n = text.size() < size ? text.size() : size - 1;
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

std::string WithoutTrailingBackslash(std::string path) {
    if (!path.empty() && path.back() == '\\') path.pop_back();
    return path;
}

// A NUL-terminated text of at most size bytes from a record read from a file.
std::string TextAt(const std::string& record, size_t offset, size_t size) {
    // substr stops at the record's end, so a field cut short by a short file gives a shorter text
    // rather than failing.
    if (offset >= record.size()) return std::string();
    std::string field = record.substr(offset, size);
    size_t end = field.find('\0');
    return end == std::string::npos ? field : field.substr(0, end);
}

int16_t Int16At(const std::string& record, size_t offset) {
    // The two bytes are read low byte first; a field past the bytes read counts as 0.
    if (offset + 2 > record.size()) return 0;
    return static_cast<int16_t>(uint8_t(record[offset]) | (uint8_t(record[offset + 1]) << 8));
}

}  // namespace

int GetPrefsDirectory(char* buffer, size_t size) {
    if (!buffer || size == 0) return 0;
    // Cleared first, so every early return of 0 below leaves an empty buffer.
    buffer[0] = '\0';
    std::string folder;
    if (g_engine && (g_engine->IsPlaypenUser() || g_engine->IsLauncherUser())) {
        char path[MAX_PATH] = {};
        // The result is not checked: when no user folder is found, path stays empty, and MakePath
        // refuses it because it has no backslash.
        GetCurrentUserInfo(nullptr, 0, path, sizeof path);
        if (!MakePath(path)) return 0;
        folder = path;
    } else {
        std::string program = WithoutTrailingBackslash(g_engine ? g_engine->ProgramFolder() : "");
        if (!program.empty() && lumen::platform::IsOwnWritableFolder(program.c_str())) {
            folder = program;
        } else {
            // A program folder this user cannot write (a CD-ROM, a system-wide installation), or
            // one that other users may write too, sends the child's files to the user's own
            // folder: never to a folder that other users share.
            folder = lumen::platform::PrefsFolderWindowsPath();
            if (folder.empty()) return 0;
        }
    }
    CopyOut(buffer, size, folder);
    size_t length = std::strlen(buffer);
    // The backslash is appended only when it and the terminator both fit: with size 10, a folder
    // of 8 characters gains one, but one of 9 is left as it is.
    if ((length == 0 || buffer[length - 1] != '\\') && length + 1 < size) {
        buffer[length] = '\\';
        buffer[length + 1] = '\0';
    }
    return 1;
}

void GetPrefsFileName(char* buffer, size_t size) {
    // Without an engine or a product key, the name is just ".PRF".
    const char* key = g_engine && g_engine->GetProductKey() ? g_engine->GetProductKey() : "";
    CopyOut(buffer, size, std::string(key) + ".PRF");
}

bool FileExists(const char* path) {
    OFSTRUCT of;
    return path && OpenFile(path, &of, OF_EXIST) != HFILE_ERROR;
}

bool DirectoryExists(const char* path) {
    if (!path) return false;
    std::string folder = WithoutTrailingBackslash(path);
    DWORD attributes = GetFileAttributes(folder.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool MakeDirectory(const char* path) {
    if (!path) return false;
    return CreateDirectory(WithoutTrailingBackslash(path).c_str(), nullptr) != FALSE;
}

int MakePath(const char* path) {
    if (!path) return 0;
    std::string full = WithoutTrailingBackslash(path);
    size_t first = full.find('\\');
    if (first == std::string::npos) return 0;
    // The drive part before the first backslash is never tested.
    for (size_t at = full.find('\\', first + 1); at != std::string::npos;
         at = full.find('\\', at + 1)) {
        // For "C:\KIDS\ANNA\", the trailing backslash is dropped, "C:\KIDS" is checked or made
        // here, and then the whole path is checked or made after the loop.
        std::string part = full.substr(0, at);
        if (!DirectoryExists(part.c_str()) && !MakeDirectory(part.c_str())) return 0;
    }
    if (!DirectoryExists(full.c_str()) && !MakeDirectory(full.c_str())) return 0;
    return 1;
}

int GetCurrentUserInfo(char* name, size_t nameSize, char* folder, size_t folderSize) {
    // The shell is asked before the launcher; when neither is in use, 0 is returned and the
    // buffers are left untouched.
    if (g_engine && g_engine->IsPlaypenUser())
        return GetShellUser(name, nameSize, folder, folderSize);
    if (g_engine && g_engine->IsLauncherUser())
        return GetLauncherUser(name, nameSize, folder, folderSize);
    return 0;
}

int GetShellUser(char* name, size_t nameSize, char* folder, size_t folderSize) {
    // Cleared first, so every failure leaves both texts empty.
    CopyOut(name, nameSize, "");
    CopyOut(folder, folderSize, "");
    const char* stateFile = GetShellStateFilePath();
    if (!stateFile) return 0;
    std::FILE* f = crt::fopen(stateFile, "rb");
    if (!f) return 0;
    // The fields lie at fixed offsets up to 2281 bytes in; a shorter file reads as zeros there.
    std::string record(2281, '\0');
    size_t got = std::fread(record.data(), 1, record.size(), f);
    std::fclose(f);
    record.resize(got);

    std::string shell = TextAt(record, 0, 128);
    if (shell.empty() || shell.back() != '\\') shell += '\\';
    crt::Stat exe;
    bool newer = crt::stat((shell + "PLAYPEN.EXE").c_str(), &exe) == 0 && exe.size >= 256001;
    bool numbered = record.size() > 138 && record[138] != 0;
    int adult = Int16At(record, 170);
    // An adult number of 0 is used as 1.
    if (adult == 0) adult = 1;
    int child = Int16At(record, 2279);

    std::string path = shell;
    // With the newer shell, adult 3 and child 5, the path becomes shell + "AD3\QJ5"; when the
    // shell is neither newer nor numbered, it becomes "ADULT\ST5".
    path += (newer || numbered) ? "AD" + std::to_string(adult) : std::string("ADULT");
    path += '\\';
    path += (newer ? "QJ" : "ST") + std::to_string(child);
    // Only the child's folder is created here; CreateDirectory makes no parent folder, so the
    // adult folder must already exist.
    if (!DirectoryExists(path.c_str()) && !MakeDirectory(path.c_str())) return 0;
    // The name is the two 16-byte texts joined by a space.
    CopyOut(name, nameSize, TextAt(record, 2247, 16) + " " + TextAt(record, 2263, 16));
    CopyOut(folder, folderSize, path);
    return 1;
}

int GetLauncherUser(char* name, size_t nameSize, char* folder, size_t folderSize) {
    if (g_engine && g_engine->WinVersion().IsWin32s()) {
        char value[MAX_PATH] = {};
        if (name) {
            GetPrivateProfileString("General", "User Name", "", value, sizeof value,
                                    "cvlaunch.ini");
            // An empty value answers 0 at once, so the name may already be copied out when the
            // folder is missing.
            if (!*value) return 0;
            CopyOut(name, nameSize, value);
        }
        if (folder) {
            GetPrivateProfileString("General", "Prefs Directory", "", value, sizeof value,
                                    "cvlaunch.ini");
            if (!*value) return 0;
            CopyOut(folder, folderSize, value);
        }
        return 1;
    }
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Corvane\\Network Launcher", 0, KEY_ALL_ACCESS,
                     &key) != ERROR_SUCCESS)
        return 0;
    auto read = [&](const char* value, char* buffer, size_t size) {
        char text[MAX_PATH] = {};
        DWORD length = sizeof text;
        DWORD type = 0;
        if (RegQueryValueEx(key, value, nullptr, &type, reinterpret_cast<BYTE*>(text), &length) !=
            ERROR_SUCCESS)
            return false;
        // Terminated by hand, since a registry value need not end in a NUL.
        text[sizeof text - 1] = '\0';
        CopyOut(buffer, size, text);
        return true;
    };
    // A null buffer skips its value; when the name fails, the folder is not read.
    bool ok = (!name || read("User Name", name, nameSize)) &&
              (!folder || read("Prefs Directory", folder, folderSize));
    RegCloseKey(key);
    return ok ? 1 : 0;
}

int FindShellStateFile(char* buffer, size_t size) {
    CopyOut(buffer, size, "");
    std::string current = lumen::platform::CurrentWindowsFolder();
    char start = current.empty() ? 'C' : current[0];
    std::string found;
    for (int i = 0; i < 26 && found.empty(); ++i) {
        // Drives are visited from the start letter onward with wrap-around: from 'D' the order is
        // D through Z, then A, B and C.
        char letter = static_cast<char>('A' + (start - 'A' + i) % 26);
        char root[3] = {letter, ':', 0};
        UINT type = GetDriveType(root);
        if (type == DRIVE_UNKNOWN) continue;
        if (type == DRIVE_REMOVABLE && letter != start) continue;  // no floppy is touched
        std::string path = std::string(root) + "\\PLAYPEN.SWP";
        if (crt::access(path.c_str(), 4) == 0) found = path;
    }
    if (found.empty()) return 0;
    crt::Stat st;
    if (crt::stat(found.c_str(), &st) != 0) return 0;
    // Only a file the running shell keeps fresh counts: modified at most 30 seconds ago.
    std::time_t now = crt::time(nullptr);
    // A modification time in the future is refused as well as one more than 30 seconds old.
    if (!(st.mtime <= now && now <= st.mtime + 30)) return 0;
    CopyOut(buffer, size, found);
    return 1;
}

const char* GetShellStateFilePath() {
    // An empty stored path counts as none.
    if (!g_engine || !*g_engine->ShellStateFile()) return nullptr;
    return g_engine->ShellStateFile();
}

int GetDriveKind(int drive) {
    if (drive < 0 || drive > 25) return 0;
    // Drive 2 gives the root "C:".
    char root[3] = {static_cast<char>('A' + drive), ':', 0};
    switch (GetDriveType(root)) {
        case DRIVE_REMOVABLE:
            return 1;
        case DRIVE_FIXED:
            return 2;
        case DRIVE_REMOTE:
            return 3;
        case DRIVE_CDROM:
            return 4;
        case DRIVE_RAMDISK:
            return 6;
        default:
            return 0;
    }
}
