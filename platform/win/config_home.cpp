#include "platform/win/config_home.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string_view>
#include <vector>

#include "platform/win/runtime_files.h"

namespace lumen::platform {
namespace {

std::mutex g_mutex;
// State made on first use: the programs' static module objects reach it before this file's
// own static objects would exist.
std::string& TheHome() {
    static std::string* value = new std::string();
    return *value;
}

// The runtime folder chosen for the home, once it has been looked for.
struct RuntimeFolder {
    bool chosen = false;
    std::string folder;
    std::vector<RuntimeFolderFailure> failures;
};
RuntimeFolder& TheRuntimeFolder() {
    static RuntimeFolder* value = new RuntimeFolder();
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
    return home;
}

const std::string& HomeLocked() {
    if (TheHome().empty()) TheHome() = FindHome();
    return TheHome();
}

// The runtime folder's name for a home: its real path hashed (64-bit FNV-1a) into hex digits,
// so that whatever the path holds, the name is one plain component.
std::string RuntimeFolderName(const std::string& home) {
    std::string path = home;
    if (char* real = ::realpath(home.c_str(), nullptr)) {
        path = real;
        std::free(real);
    }
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : path) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    char name[17];
    std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(hash));
    return name;
}

// Takes away everything in the folder. Empty, or the reason something stays.
std::string Empty(const std::string& folder) {
    for (const std::string& name : FolderNames(folder))
        if (!ClearRuntimeName(folder + "/" + name)) return name + " cannot be taken away";
    return std::string();
}

// Makes one folder, or takes the one there, as a folder private to this user: a link, a folder
// of another user or one that cannot be made private is refused (messages between programs
// travel here). A runtime folder itself that other users could write to is emptied once it is
// private: what it held may be theirs, and no program may take it for the suite's. Empty, or the
// reason it cannot be used.
std::string UsePrivateFolder(const std::string& folder, bool holdsRuntimeFiles) {
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return std::strerror(errno);
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0) return std::strerror(errno);
    if (S_ISLNK(st.st_mode)) return "it is a symbolic link";
    if (!S_ISDIR(st.st_mode)) return "it is not a folder";
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return std::strerror(errno);
    std::string reason;
    bool opened = false;
    if (::fstat(fd, &st) != 0) {
        reason = std::strerror(errno);
    } else if (st.st_uid != ::geteuid()) {
        reason = "it belongs to another user";
    } else if ((st.st_mode & 07777) != 0700) {
        opened = (st.st_mode & 022) != 0;
        if (::fchmod(fd, 0700) != 0)
            reason = std::string("it cannot be made private: ") + std::strerror(errno);
    }
    ::close(fd);
    if (reason.empty() && opened && holdsRuntimeFiles) {
        std::fprintf(stderr, "lumen: %s was open to other users; what it held is taken away\n",
                     folder.c_str());
        const std::string stays = Empty(folder);
        if (!stays.empty()) reason = "it was open to other users, and " + stays;
    }
    return reason;
}

// Whether the programs can make their files in the folder: a file is made there and removed.
// Empty, or the reason they cannot.
std::string TryWriting(const std::string& folder) {
    std::string probe = folder + "/.probe-XXXXXX";
    const int fd = ::mkostemp(probe.data(), O_CLOEXEC);
    if (fd < 0) return std::strerror(errno);
    ::close(fd);
    ::unlink(probe.c_str());
    return std::string();
}

RuntimeFolder ChooseRuntimeFolder(const std::string& home) {
    // The folders of each candidate, made in turn; the last is the runtime folder.
    std::vector<std::vector<std::string>> candidates;
    // A relative XDG_RUNTIME_DIR is not one; the standard says to ignore it.
    if (const char* x = std::getenv("XDG_RUNTIME_DIR"); x && x[0] == '/') {
        std::string root(x);
        while (!root.empty() && root.back() == '/')
            root.pop_back();
        const std::string suite = root + "/pippin-tasker";
        candidates.push_back({suite, suite + "/" + RuntimeFolderName(home)});
    }
    candidates.push_back({home + "/run"});

    RuntimeFolder chosen;
    chosen.chosen = true;
    for (const std::vector<std::string>& levels : candidates) {
        RuntimeFolderFailure failure;
        for (const std::string& level : levels) {
            failure = {level, UsePrivateFolder(level, &level == &levels.back())};
            if (!failure.reason.empty()) break;
        }
        if (failure.reason.empty()) failure.reason = TryWriting(failure.folder);
        if (failure.reason.empty()) {
            chosen.folder = failure.folder;
            for (const RuntimeFolderFailure& earlier : chosen.failures)
                std::fprintf(stderr, "lumen: cannot use %s as the runtime folder (%s); using %s\n",
                             earlier.folder.c_str(), earlier.reason.c_str(), chosen.folder.c_str());
            chosen.failures.clear();
            return chosen;
        }
        chosen.failures.push_back(failure);
    }
    chosen.folder = kNoRuntimeFolder;
    for (const RuntimeFolderFailure& failure : chosen.failures)
        std::fprintf(stderr, "lumen: no runtime folder: %s: %s\n", failure.folder.c_str(),
                     failure.reason.c_str());
    return chosen;
}

const RuntimeFolder& RuntimeFolderLocked() {
    RuntimeFolder& runtime = TheRuntimeFolder();
    if (!runtime.chosen) runtime = ChooseRuntimeFolder(HomeLocked());
    return runtime;
}

// The descriptor through which this program holds its home; -1 while it holds none.
int g_homeHold = -1;

}  // namespace

std::string ConfigHome() {
    std::lock_guard lock(g_mutex);
    return HomeLocked();
}

std::string ConfigHomeFile(const std::string& name) {
    return ConfigHome() + "/" + name;
}
std::string WindowsFolderHostPath() {
    return ConfigHomeFile("windows");
}
std::string RuntimeFolderHostPath() {
    std::lock_guard lock(g_mutex);
    return RuntimeFolderLocked().folder;
}

std::vector<RuntimeFolderFailure> RuntimeFolderFailures() {
    std::lock_guard lock(g_mutex);
    return RuntimeFolderLocked().failures;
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

HomeHold HoldConfigHome() {
    std::lock_guard lock(g_mutex);
    if (g_homeHold >= 0) return HomeHold::Held;
    const std::string& home = HomeLocked();
    const int fd = ::open(home.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        std::fprintf(stderr, "lumen: cannot open the configuration home %s: %s\n", home.c_str(),
                     std::strerror(errno));
        return HomeHold::NotLockable;
    }
    int locked;
    while ((locked = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (locked == 0) {
        g_homeHold = fd;
        return HomeHold::Held;
    }
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK) return HomeHold::HeldElsewhere;
    // A network file system may offer no lock on a folder.
    std::fprintf(stderr, "lumen: cannot lock the configuration home %s: %s\n", home.c_str(),
                 std::strerror(error));
    return HomeHold::NotLockable;
}

void ReleaseConfigHome() {
    std::lock_guard lock(g_mutex);
    if (g_homeHold >= 0) ::close(g_homeHold);
    g_homeHold = -1;
}

void ReloadConfiguration() {
    {
        std::lock_guard lock(g_mutex);
        TheHome().clear();
        TheRuntimeFolder() = RuntimeFolder();
    }
    ++g_generation;
}

unsigned ConfigGeneration() {
    return g_generation.load();
}

}  // namespace lumen::platform
