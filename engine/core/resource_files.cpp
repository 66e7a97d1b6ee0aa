// The engine core's resource archives: the configuration that names the resource path, the
// start-up search for archive 0, opening and closing a scene's archive, and the copies of a
// network installation.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/cd_prompt.h"
#include "engine/core/current_user.h"
#include "engine/core/engine_core.h"
#include "engine/core/engine_texts.h"
#include "engine/core/lum_exception.h"
#include "platform/afx/win_app.h"
#include "platform/afx/wnd.h"
#include "platform/win/crt_files.h"
#include "platform/win/file_services.h"
#include "platform/win/process.h"
#include "platform/win/profile.h"
#include "platform/win/registry.h"
#include "platform/win/string_table.h"
#include "platform/win/timing.h"

namespace {

constexpr int kCdRomDriveKind = 4;  // GetDriveKind's CD-ROM drive
constexpr const char* kIniFile = "CORVANE.INI";
// The per-product registry key and the product's section of the INI file use these same value
// names, both for reading and for writing back.
constexpr const char* kResourcePathValue = "Resource Path";
constexpr const char* kNetworkValue = "Network Installation";

// Copies text into a buffer of size characters; false (and the buffer unchanged) when it does
// not fit with its NUL.
bool CopyPath(char* buffer, size_t size, const std::string& text) {
    // The size counts the NUL: a 5-character text needs a size of at least 6, and a text as long
    // as size is refused.
    if (text.size() >= size) return false;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return true;
}

bool AppendPath(char* buffer, size_t size, const std::string& text) {
    // The joined text is built in a temporary, so a failed append leaves the buffer as it was; the
    // buffer must already hold a NUL-terminated string.
    return CopyPath(buffer, size, std::string(buffer) + text);
}

// A string value of at most size bytes (its NUL included); false when missing, of another type or
// too long.
bool QueryString(HKEY key, const char* name, char* buffer, DWORD size) {
    // The value is read into a scratch string of size bytes, so a longer value makes
    // RegQueryValueEx fail instead of writing to buffer.
    std::string data(size, '\0');
    DWORD type = 0;
    DWORD length = size;
    if (RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &length) !=
            ERROR_SUCCESS ||
        type != REG_SZ)
        return false;
    data.resize(length);
    // A value stored without its NUL, or with NULs inside, is cut at its first NUL; CopyPath then
    // refuses a value of size bytes with no NUL.
    data.resize(std::strlen(data.c_str()));  // up to its first NUL
    return CopyPath(buffer, size, data);
}

// Whether the program's arguments (not its own path) hold "/NETLAUNCH".
bool NetLaunchRequested() {
    const char* line = GetCommandLine();
    // The program's own path is skipped first, so a folder whose name holds /NETLAUNCH does not
    // count. For "C:\Game\run.exe" /NETLAUNCH the search starts after the closing quote; a quote
    // that is never closed leaves nothing to search.
    if (*line == '"') {
        const char* close = std::strchr(line + 1, '"');
        line = close ? close + 1 : line + std::strlen(line);
    } else {
        // An unquoted path ends at the first space or tab.
        line += std::strcspn(line, " \t");
    }
    return std::strstr(line, "/NETLAUNCH") != nullptr;
}

// The network launcher names a user when both its "User Name" and "Prefs Directory" are there.
bool LauncherUserInRegistry() {
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Corvane\\Network Launcher", 0, KEY_ALL_ACCESS,
                     &key) != ERROR_SUCCESS)
        return false;
    char name[MAX_PATH], folder[MAX_PATH];
    // Both values must be found, be strings and be non-empty; the && chain stops at the first one
    // that is missing.
    bool found = QueryString(key, "User Name", name, sizeof name) && *name &&
                 QueryString(key, "Prefs Directory", folder, sizeof folder) && *folder;
    RegCloseKey(key);
    return found;
}

bool LauncherUserInIni() {
    char name[MAX_PATH] = {};
    char folder[MAX_PATH] = {};
    // An empty default makes a missing value read as "", which fails the test below. The file is
    // named without a folder, so Windows looks for it in its own directory.
    GetPrivateProfileString("General", "User Name", "", name, sizeof name, "cvlaunch.ini");
    GetPrivateProfileString("General", "Prefs Directory", "", folder, sizeof folder,
                            "cvlaunch.ini");
    return *name && *folder;
}

std::string PerProductKey(CEngineCore& engine) {
    // One key per product title and version, so two versions keep separate resource paths.
    return std::string("Software\\Corvane\\") + engine.GetProductTitle() + "\\" +
           engine.GetVersionString();
}

}  // namespace

std::string CEngineCore::ArchivePath(const char* folder, int digit) const {
    // The folder must end in a backslash or be empty: with folder "D:\", module key "ABC" and
    // digit 3 the result is "D:\ABC3.res". The digit is not checked here; each caller keeps it to
    // 0..9.
    return std::string(folder) + m_moduleKey + static_cast<char>('0' + digit) + ".res";
}

bool CEngineCore::OpenResourceFile(int digit, bool prompt) {
    // Each scene digit has its own CResMgr. With prompt, a failed open shows the path and tries
    // again until the open succeeds, and Cancel throws the exit exception, so false is only
    // answered when prompt is off.
    if (digit < 0 || digit > 9) return false;
    const std::string path = ArchivePath(m_resourcePath, digit);
    for (;;) {
        if (m_resMgrs[digit].Open(path.c_str())) return true;
        if (!prompt) return false;
        std::string text = lumen::platform::FormatPercentArgs(
            lumen::platform::LoadStringText(IDS_RESOURCE_FILE), {path});
        if (AfxMessageBox(text.c_str(), MB_OKCANCEL) == IDCANCEL) throw new CLumExceptionExit;
    }
}

void CEngineCore::CloseResourceFile(int digit) {
    if (digit >= 0 && digit <= 9) m_resMgrs[digit].Close();
}

// The registry is tried first, and the INI file only when it gave no resource path.
// m_networkInstallation is only ever set to 1 here, never cleared.
void CEngineCore::ReadResourceConfiguration() {
    m_resourcePath[0] = '\0';
    m_launcherUserValid = 0;
    const bool netLaunch = NetLaunchRequested();
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, PerProductKey(*this).c_str(), 0, KEY_ALL_ACCESS, &key) ==
        ERROR_SUCCESS) {
        if (!QueryString(key, kResourcePathValue, m_resourcePath, sizeof m_resourcePath))
            m_resourcePath[0] = '\0';
        char network[10];
        // Ten bytes are enough for "TRUE" in any letter case. A longer value fails QueryString and
        // counts as not a network installation.
        if (QueryString(key, kNetworkValue, network, sizeof network)) {
            for (char* c = network; *c; ++c)
                *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
            if (std::strcmp(network, "TRUE") == 0) m_networkInstallation = 1;
        }
        RegCloseKey(key);
        // From the registry the launcher's user is read only for a network installation.
        if (m_networkInstallation && netLaunch && LauncherUserInRegistry()) m_launcherUserValid = 1;
    }

    if (!m_resourcePath[0]) {
        // The program folder is the default, so an INI file without the value yields the program
        // folder. Only a different value sets INI mode, which sends WriteBackResourcePath to the
        // INI file rather than to the registry.
        GetPrivateProfileString(GetProductTitle(), kResourcePathValue, m_programFolder,
                                m_resourcePath, sizeof m_resourcePath, kIniFile);
        if (std::strcmp(m_resourcePath, m_programFolder) != 0) m_iniMode = 1;
        char network[10];
        GetPrivateProfileString(GetProductTitle(), kNetworkValue, "False", network, sizeof network,
                                kIniFile);
        if (std::strcmp(network, "True") == 0) m_networkInstallation = 1;
        // From the INI files it is read whenever "/NETLAUNCH" is given.
        if (netLaunch && LauncherUserInIni()) m_launcherUserValid = 1;
    }

    // A path with no room left for the backslash stays as it is; the archive names made from it
    // are then too long to open, and the search goes on elsewhere.
    const size_t length = std::strlen(m_resourcePath);
    if (length > 0 && m_resourcePath[length - 1] != '\\')
        AppendPath(m_resourcePath, sizeof m_resourcePath, "\\");
}

// Settles m_resourcePath by opening archive 0. It tries the configured path, then the module-key
// subfolder, then the root of each CD-ROM drive in turn. When all of these fail, it asks for the
// CD and starts again from the configured path. It answers false only after a failed network copy
// or Cancel, each of which calls Quit.
bool CEngineCore::FindFirstArchive() {
    if (m_networkInstallation) {
        // A source path too long for the buffer leaves it empty, and ArchivePath then names a bare
        // file name with no folder.
        if (!CopyPath(m_networkSourceFolder, sizeof m_networkSourceFolder,
                      std::string(m_resourcePath) + m_moduleKey + "\\"))
            m_networkSourceFolder[0] = '\0';
        m_firstSceneDownloaded = 0;
        m_downloadedScene = -1;
        // Archive 0 is copied into the program folder, the first place the search below opens.
        if (!DownloadResourceFile(0, false)) {
            Quit();
            return false;
        }
    }

    // Cleared while the search runs, and set only once archive 0 is open.
    g_archiveSearchDone = 0;
    const std::string saved = m_resourcePath;
    int drive = -1;
    bool onCd = false;

    // A copy beside the program is opened first, but the search still settles the resource
    // path, from which every scene's archive is opened later.
    CopyPath(m_resourcePath, sizeof m_resourcePath, m_programFolder);
    OpenResourceFile(0, false);
    CopyPath(m_resourcePath, sizeof m_resourcePath, saved);
    bool found = false;

    while (!found) {
        // Each try opens archive 0 in the same slot, and Open first closes whatever the previous
        // try left open.
        if ((found = OpenResourceFile(0, false))) break;
        if (AppendPath(m_resourcePath, sizeof m_resourcePath, std::string(m_moduleKey) + "\\") &&
            (found = OpenResourceFile(0, false)))
            break;
        // From here on the path tried is a drive root, so success here counts as finding the
        // archive on a CD.
        onCd = true;
        // The scan resumes after the last drive tried; drive starts at -1, so the first pass
        // checks 0 (A:) through 25 (Z:).
        for (++drive; drive < 26 && GetDriveKind(drive) != kCdRomDriveKind; ++drive) {
        }
        if (drive < 26) {
            const char root[4] = {static_cast<char>('A' + drive), ':', '\\', '\0'};
            // For example "E:\"; continue tries that root and then its module-key subfolder.
            CopyPath(m_resourcePath, sizeof m_resourcePath, root);
            continue;
        }

        char text[256];
        // LoadString answers 0 when the string table lacks the text, and the built-in English text
        // is used instead.
        if (LoadString(nullptr, IDS_INSERT_CD, text, sizeof text) == 0)
            std::snprintf(text, sizeof text, "%s%s",
                          "Unable to read from application CD. Please insert CD and press OK\n",
                          "or press CANCEL to exit program.");
        CWnd* main = AfxGetMainWnd();
        if (MessageBox(main ? main->GetSafeHwnd() : nullptr, text, GetProductTitle(),
                       MB_OKCANCEL | MB_ICONHAND) == IDCANCEL) {
            Quit();
            return false;
        }
        // After OK, every drive is searched again from A:, and the configured path is tried first.
        drive = -1;
        onCd = false;
        CopyPath(m_resourcePath, sizeof m_resourcePath, saved);
    }
    g_archiveSearchDone = 1;

    // Only an archive found on a CD is written back, so the next start tries that drive first.
    if (onCd) WriteBackResourcePath();
    return true;
}

void CEngineCore::WriteBackResourcePath() {
    // Only the drive's root is kept: the first three characters of the path.
    const std::string root = std::string(m_resourcePath).substr(0, 3);
    // The write goes to wherever the path was read from: the registry unless the INI file set a
    // path of its own.
    if (!m_iniMode) {
        HKEY key = nullptr;
        if (RegCreateKeyEx(HKEY_LOCAL_MACHINE, PerProductKey(*this).c_str(), 0, nullptr,
                           REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key,
                           nullptr) == ERROR_SUCCESS) {
            RegSetValueEx(key, kResourcePathValue, 0, REG_SZ,
                          reinterpret_cast<const BYTE*>(root.data()),
                          static_cast<DWORD>(root.size()));
            RegCloseKey(key);
        }
    } else {
        WritePrivateProfileString(GetProductTitle(), kResourcePathValue, root.c_str(), kIniFile);
    }
}

// Copies one scene's archive from the network source into the program folder. The first scene is
// copied once per run, with no boxes. Archive 0 and the first scene are never recorded as the
// downloaded scene, so no later call deletes them. Of the other scenes, only one copy is kept at a
// time.
bool CEngineCore::DownloadResourceFile(int sceneDigit, bool notify) {
    if (sceneDigit < 0 || sceneDigit > 9) return false;
    const int first = GetFirstScene();
    if (sceneDigit == first) {
        if (m_firstSceneDownloaded) return true;
        m_firstSceneDownloaded = 1;
        notify = false;
    }
    if (sceneDigit == m_downloadedScene) return true;
    // The previous scene's copy is deleted before the new copy is checked or made, so it is gone
    // even when the copy below fails.
    if (m_downloadedScene != -1) DeleteLocalResourceFile(m_downloadedScene);
    if (sceneDigit != 0 && sceneDigit != first)
        m_downloadedScene = static_cast<int16_t>(sceneDigit);

    const std::string source = ArchivePath(m_networkSourceFolder, sceneDigit);
    crt::Stat st;
    if (crt::stat(source.c_str(), &st) != 0 || (st.mode & crt::_S_IFDIR)) {
        AfxMessageBox("Resource file does not exist.", MB_OK);
        return false;
    }

    // The root of the program folder's drive, for example "C:\", the drive that receives the copy.
    const std::string root = std::string(m_programFolder).substr(0, 3);
    DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, totalClusters = 0;
    GetDiskFreeSpace(root.c_str(), &sectorsPerCluster, &bytesPerSector, &freeClusters,
                     &totalClusters);
    const uint32_t freeBytes = freeClusters * sectorsPerCluster * bytesPerSector;
    // The archive's size, taken from stat above, is compared with the free space on that drive.
    if (int64_t(freeBytes) < st.size) {
        AfxMessageBox("Not enough memory to download resource file.", MB_OK);
        return false;
    }

    const std::string destination = ArchivePath(m_programFolder, sceneDigit);
    if (notify) AfxMessageBox("Resource file will now be downloaded.", MB_OK);
    // Timed in whole seconds; the unsigned subtraction keeps the difference right across one wrap
    // of the tick counter.
    const DWORD start = GetTickCount();
    if (!CopyFile(source.c_str(), destination.c_str(), FALSE)) {
        AfxMessageBox("Resource file download failed.", MB_OK);
        return false;
    }
    // The copy may carry the source's attributes, such as read-only; normal attributes let
    // DeleteLocalResourceFile remove it later.
    SetFileAttributes(destination.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (notify) {
        char text[128];
        std::snprintf(text, sizeof text,
                      "Resource file download completed successfully.\n\nDownload Time = %lu "
                      "seconds",
                      static_cast<unsigned long>((GetTickCount() - start) / 1000));
        AfxMessageBox(text, MB_OK);
    }
    return true;
}

bool CEngineCore::DeleteLocalResourceFile(int digit) {
    // Deletes the program folder's copy of that scene's archive; a failed delete is reported in a
    // box and answered with false.
    if (digit < 0 || digit > 9) return false;
    if (DeleteFile(ArchivePath(m_programFolder, digit).c_str())) return true;
    AfxMessageBox("Deletion of resource file failed.", MB_OK);
    return false;
}
