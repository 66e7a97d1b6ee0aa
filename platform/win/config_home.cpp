#include "platform/win/config_home.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string_view>

namespace lumen::platform {
namespace {

std::mutex g_mutex;
// State made on first use: the programs' static module objects reach it before this file's
// own static objects would exist.
std::string& TheHome() {
    static std::string* value = new std::string();
    return *value;
}
std::atomic<unsigned> g_generation{1};

// A folder of the home that this program uses while it runs, and the descriptor through which it
// holds its shared lock on it.
struct FolderUse {
    std::mutex mutex;
    std::string folder;
    int fd = -1;
};

std::string UserHome() {
    if (const char* h = std::getenv("HOME"); h && *h) return h;
    if (const passwd* pw = ::getpwuid(::getuid())) return pw->pw_dir;
    return "/tmp";
}

// A folder of the user's own: made when missing, and kept private when it is there.
std::string PrivateFolder(const std::string& name) {
    std::string folder = ConfigHomeFile(name);
    ::mkdir(folder.c_str(), 0700);
    ::chmod(folder.c_str(), 0700);
    return folder;
}

// Removes the regular files of the open folder that isLeftover names.
void RemoveLeftovers(int folderFd, bool (*isLeftover)(std::string_view name)) {
    int listFd = ::dup(folderFd);
    DIR* dir = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
    if (!dir) {
        if (listFd >= 0) ::close(listFd);
        return;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        struct stat st {};
        if (isLeftover(name) && ::fstatat(folderFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(st.st_mode))
            ::unlinkat(folderFd, name.c_str(), 0);
    }
    ::closedir(dir);
}

// Counts this program as using the folder until it ends: it holds a shared lock on it (the lock
// goes with the process however it ends). When no other program holds one at the first use, the
// leftovers there are from programs that were killed while using it, and are removed.
std::string UseFolder(FolderUse& use, const std::string& folder,
                      bool (*isLeftover)(std::string_view name)) {
    std::lock_guard lock(use.mutex);
    if (use.folder == folder) return folder;
    if (use.fd >= 0) ::close(use.fd);
    use.folder = folder;
    use.fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (use.fd < 0) return folder;
    if (::flock(use.fd, LOCK_EX | LOCK_NB) == 0) RemoveLeftovers(use.fd, isLeftover);
    while (::flock(use.fd, LOCK_SH) != 0 && errno == EINTR) {
    }
    return folder;
}

// Temporary files as GetTempFileName makes them: "*.TMP".
bool IsTemporaryFile(std::string_view name) {
    return name.size() > 4 && name.substr(name.size() - 4) == ".TMP";
}

bool AllDigits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

constexpr std::string_view kPartialPrefix = ".partial-", kPartialSuffix = ".pdf";

// A name PartialPrintFileName makes.
bool IsPartialPrintFile(std::string_view name) {
    if (name.size() <= kPartialPrefix.size() + kPartialSuffix.size() ||
        name.substr(0, kPartialPrefix.size()) != kPartialPrefix ||
        name.substr(name.size() - kPartialSuffix.size()) != kPartialSuffix)
        return false;
    const std::string_view numbers = name.substr(
        kPartialPrefix.size(), name.size() - kPartialPrefix.size() - kPartialSuffix.size());
    const size_t dash = numbers.find('-');
    return dash != std::string_view::npos && AllDigits(numbers.substr(0, dash)) &&
           AllDigits(numbers.substr(dash + 1));
}

// Makes every missing folder of path. Existing folders keep their mode.
void MakeFolders(const std::string& path, mode_t mode) {
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        std::string prefix = path.substr(0, slash);
        if (::mkdir(prefix.c_str(), mode) != 0 && errno != EEXIST) {
            std::fprintf(stderr, "lumen: cannot create %s: %s\n", prefix.c_str(),
                         std::strerror(errno));
            return;
        }
        if (slash == std::string::npos) return;
    }
}

std::string FindHome() {
    std::string home;
    if (const char* v = std::getenv("LUMEN_HOME"); v && *v) {
        home = v;
    } else if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x && x[0] == '/') {
        home = std::string(x) + "/pippin-tasker";
    } else {
        home = UserHome() + "/.config/pippin-tasker";
    }
    while (home.size() > 1 && home.back() == '/')
        home.pop_back();
    if (home.empty() || home[0] != '/') {
        // A relative LUMEN_HOME is taken from the current folder.
        char cwd[4096];
        if (::getcwd(cwd, sizeof cwd)) home = std::string(cwd) + "/" + home;
    }
    MakeFolders(home, 0700);
    MakeFolders(home + "/windows", 0755);
    MakeFolders(home + "/print", 0755);
    std::string run = home + "/run";
    MakeFolders(run, 0700);
    ::chmod(run.c_str(), 0700);  // messages between programs travel here: private to the user
    return home;
}

}  // namespace

std::string ConfigHome() {
    std::lock_guard lock(g_mutex);
    if (TheHome().empty()) TheHome() = FindHome();
    return TheHome();
}

std::string ConfigHomeFile(const std::string& name) {
    return ConfigHome() + "/" + name;
}
std::string WindowsFolderHostPath() {
    return ConfigHomeFile("windows");
}
std::string RuntimeFolderHostPath() {
    return ConfigHomeFile("run");
}
std::string PrintFolderHostPath() {
    static FolderUse* use = new FolderUse();
    return UseFolder(*use, ConfigHomeFile("print"), IsPartialPrintFile);
}

std::string PartialPrintFileName(long process, int job) {
    return std::string(kPartialPrefix) + std::to_string(process) + "-" + std::to_string(job) +
           std::string(kPartialSuffix);
}

std::string PrefsFolderHostPath() {
    return PrivateFolder("prefs");
}

std::string TempFolderHostPath() {
    static FolderUse* use = new FolderUse();
    return UseFolder(*use, PrivateFolder("temp"), IsTemporaryFile);
}

void ReloadConfiguration() {
    {
        std::lock_guard lock(g_mutex);
        TheHome().clear();
    }
    ++g_generation;
}

unsigned ConfigGeneration() {
    return g_generation.load();
}

}  // namespace lumen::platform
