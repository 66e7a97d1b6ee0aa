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

// The temporary folder this program uses, and the descriptor through which it holds its shared
// lock on it.
struct TempFolderUse {
    std::mutex mutex;
    std::string folder;
    int fd = -1;
};
TempFolderUse& TheTempFolderUse() {
    static TempFolderUse* use = new TempFolderUse();
    return *use;
}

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

// Removes the temporary files in the open folder: regular files named "*.TMP", as
// GetTempFileName makes them.
void RemoveTemporaryFiles(int folderFd) {
    int listFd = ::dup(folderFd);
    DIR* dir = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
    if (!dir) {
        if (listFd >= 0) ::close(listFd);
        return;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        struct stat st {};
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".TMP") == 0 &&
            ::fstatat(folderFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            ::unlinkat(folderFd, name.c_str(), 0);
    }
    ::closedir(dir);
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
    return ConfigHomeFile("print");
}

std::string PrefsFolderHostPath() {
    return PrivateFolder("prefs");
}

std::string TempFolderHostPath() {
    const std::string folder = PrivateFolder("temp");
    TempFolderUse& use = TheTempFolderUse();
    std::lock_guard lock(use.mutex);
    if (use.folder == folder) return folder;
    // A program holds a shared lock on the folder while it runs (the lock goes with the process
    // however it ends). When no other program holds one, the temporary files there are left
    // over from programs that were killed.
    if (use.fd >= 0) ::close(use.fd);
    use.folder = folder;
    use.fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (use.fd < 0) return folder;
    if (::flock(use.fd, LOCK_EX | LOCK_NB) == 0) RemoveTemporaryFiles(use.fd);
    while (::flock(use.fd, LOCK_SH) != 0 && errno == EINTR) {
    }
    return folder;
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
