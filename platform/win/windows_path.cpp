/*
 * Converts between Windows-style paths and host paths through the drive table, which maps each
 * drive letter to a host folder. ResolveWindowsPath turns slashes into backslashes and makes the
 * path absolute against CurrentWindowsFolder. It then removes "." and "..", checks each name, and
 * walks the names on the host, matching by case only where the exact name is missing.
 * HostToWindowsPath goes the other way by picking the drive whose host folder holds the path most
 * closely. Failures set the last error and leave hostPath unassigned.
 */
#include "platform/win/windows_path.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "platform/win/drive_table.h"
#include "platform/win/last_error.h"

namespace lumen::platform {
namespace {

bool Exists(const std::string& hostPath) {
    struct stat st;
    // lstat looks at the entry itself, so a symbolic link whose target is missing still counts as
    // existing and is not searched for by case.
    return ::lstat(hostPath.c_str(), &st) == 0;
}

// The entry of folder whose name equals name without regard to case; the smallest such name
// when several do, so the choice never depends on the order of the folder's entries.
bool FindWithoutCase(const std::string& folder, const std::string& name, std::string& found) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return false;
    bool any = false;
    while (const dirent* entry = ::readdir(dir)) {
        if (::strcasecmp(entry->d_name, name.c_str()) != 0) continue;
        // A byte-wise comparison keeps the smallest match: for "ReadMe", both "README" and
        // "readme" match and "README" wins because 'R' sorts before 'r'.
        if (!any || found.compare(entry->d_name) > 0) found = entry->d_name;
        any = true;
    }
    ::closedir(dir);
    return any;
}

// Rejects control bytes below 32 and the characters Windows forbids in names. Separators never
// reach here because the path is split on backslashes after slashes are converted, so a component
// cannot carry a host separator.
bool ValidComponent(const std::string& c) {
    for (unsigned char ch : c) {
        if (ch < 32 || ch == '<' || ch == '>' || ch == ':' || ch == '"' || ch == '|' || ch == '?' ||
            ch == '*')
            return false;
    }
    return true;
}

std::string JoinHost(const std::string& folder, const std::string& name) {
    // Avoids "//name" when the folder is the host root.
    return folder == "/" ? "/" + name : folder + "/" + name;
}

std::string HostCurrentFolder() {
    std::vector<char> buffer(4096);
    // getcwd fails when the folder name is longer than the buffer or the folder is gone; the root
    // is used then.
    if (!::getcwd(buffer.data(), buffer.size())) return "/";
    return buffer.data();
}

}  // namespace

bool ResolveWindowsPath(std::string_view windowsPath, std::string& hostPath) {
    // The limit applies to the length as given, before any conversion or expansion.
    if (windowsPath.size() >= MAX_PATH) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return false;
    }
    std::string path(windowsPath);
    for (char& c : path)
        if (c == '/') c = '\\';
    if (path.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    // Tested after the slash conversion, so "//server/share" is rejected just like
    // "\\server\share".
    if (path.size() >= 2 && path[0] == '\\' && path[1] == '\\') {
        SetLastError(ERROR_BAD_PATHNAME);  // UNC and device paths have no drive here
        return false;
    }

    // Make the path absolute: drive letter, then the components below the drive's root.
    std::string current = CurrentWindowsFolder();
    char letter;
    std::string rest;
    // Example: with current folder "C:\games\x", "C:data" becomes rest "\games\x\data", while
    // "D:data" becomes "\data", since only the current drive's folder is known.
    if (path.size() >= 2 && path[1] == ':') {
        letter = static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])));
        rest = path.substr(2);
        if (!(letter >= 'A' && letter <= 'Z')) {
            SetLastError(ERROR_INVALID_NAME);
            return false;
        }
        if (rest.empty() || rest[0] != '\\') {
            // "D:name" is relative to the drive's current folder: ours only on the current drive.
            rest = (letter == current[0] ? current.substr(2) + "\\" : std::string("\\")) + rest;
        }
    } else if (path[0] == '\\') {
        // A rooted path without a letter stays on the current folder's drive.
        letter = current[0];
        rest = path;
    } else {
        letter = current[0];
        // A relative path hangs below the current folder: "res\a.bmp" under "C:\games" gives
        // "\games\res\a.bmp".
        rest = current.substr(2) + "\\" + path;
    }

    std::vector<std::string> components;
    size_t start = 0;
    // The "<=" lets the text after the last backslash form a component. Empty pieces from a
    // leading, doubled or trailing backslash are skipped, so "\a\\b\" yields "a" and "b".
    while (start <= rest.size()) {
        size_t end = rest.find('\\', start);
        if (end == std::string::npos) end = rest.size();
        std::string component = rest.substr(start, end - start);
        start = end + 1;
        if (component.empty() || component == ".") continue;
        if (component == "..") {
            // A ".." at the drive's root fails instead of staying at the root.
            if (components.empty()) {
                SetLastError(ERROR_BAD_PATHNAME);  // would leave the drive's folder
                return false;
            }
            components.pop_back();
            continue;
        }
        if (!ValidComponent(component)) {
            SetLastError(ERROR_INVALID_NAME);
            return false;
        }
        components.push_back(component);
    }

    // The drive is looked up only after parsing, so a bad name on an unknown drive reports
    // ERROR_INVALID_NAME.
    const DriveTable drives = CurrentDrives();
    const Drive* drive = drives.Find(letter);
    if (!drive) {
        SetLastError(ERROR_INVALID_DRIVE);
        return false;
    }

    std::string host = drive->hostFolder;
    // Example: drive folder "/data", components "Critter" and "NEW.RES". If "/data/Critter" is
    // missing but "/data/critter" exists, that name is used. If "NEW.RES" matches nothing, it is
    // appended as written, and every later component is appended as written without a search.
    bool searching = true;  // once a folder is missing, nothing below it can be matched
    for (const std::string& component : components) {
        std::string exact = JoinHost(host, component);
        if (searching && !Exists(exact)) {
            std::string found;
            if (FindWithoutCase(host, component, found)) {
                host = JoinHost(host, found);
                continue;
            }
            searching = false;
        }
        host = exact;
    }
    hostPath = host;
    return true;
}

std::string HostToWindowsPath(std::string_view hostPath) {
    std::string host(hostPath);
    // A relative host path is taken against the host's current folder first.
    if (host.empty() || host[0] != '/') host = JoinHost(HostCurrentFolder(), host);

    const DriveTable drives = CurrentDrives();
    const Drive* best = nullptr;
    for (const Drive& d : drives.All()) {
        const std::string& folder = d.hostFolder;
        // A folder that is only a string prefix does not count: "/opt/nurseryX" is not inside
        // "/opt/nursery", since the next byte must be '/'.
        bool holds = folder == "/" || host == folder ||
                     (host.size() > folder.size() && host.compare(0, folder.size(), folder) == 0 &&
                      host[folder.size()] == '/');
        // The longest holding folder wins; between folders of equal length, the first one in the
        // table is kept.
        if (holds && (!best || folder.size() > best->hostFolder.size()))
            best = drives.Find(d.letter);
    }
    // An empty string tells the caller that no drive holds the path.
    if (!best) return std::string();

    // A drive at "/" keeps the whole host path, as in "/opt/nursery" to "C:\opt\nursery".
    // Otherwise the folder is cut off: folder "/data" and host "/data" leave "", which becomes
    // "D:\".
    std::string below = best->hostFolder == "/" ? host : host.substr(best->hostFolder.size());
    std::string windows = std::string(1, best->letter) + ":";
    if (below.empty() || below[0] != '/') windows += '\\';
    for (char c : below)
        windows += c == '/' ? '\\' : c;
    return windows;
}

std::string CurrentWindowsFolder() {
    std::string windows = HostToWindowsPath(HostCurrentFolder());
    // "C:\" is used when no drive holds the host's current folder.
    return windows.empty() ? std::string("C:\\") : windows;
}

}  // namespace lumen::platform
