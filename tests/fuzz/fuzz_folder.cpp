/*
 * Makes one private temporary folder per process on first use, points the configuration home, the
 * temporary folder, HOME and the XDG folders into it, and removes it at exit. WriteDriveTable
 * rewrites home/drives with C: first and then reloads the configuration. RestoreDriveTable and
 * MapWindowsFolder differ only in the extra line they pass. A static initializer restores the
 * table before main.
 */
#include "tests/fuzz/fuzz_folder.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/win/config_home.h"

namespace lumen::fuzz {
namespace {

namespace fs = std::filesystem;

const std::string& MakeFolder() {
    const char* tmp = std::getenv("TMPDIR");
    // A relative or unset TMPDIR falls back to /tmp. mkdtemp fills in the six X's in place, which
    // is why pattern is a writable copy.
    std::string pattern = std::string(tmp && tmp[0] == '/' ? tmp : "/tmp") + "/lumen-fuzz-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        std::perror("lumen fuzz: cannot make a private folder");
        std::abort();
    }
    // Never destroyed, so that the removal at exit can still name it.
    const std::string& folder = *new std::string(pattern);
    for (const char* sub :
         {"home", "user/config", "user/data", "user/state", "user/cache", "user/runtime", "c/tmp"})
        fs::create_directories(folder + "/" + sub);
    ::setenv("LUMEN_HOME", (folder + "/home").c_str(), 1);
    ::setenv("LUMEN_BACKEND", "headless", 1);
    ::setenv("TMPDIR", (folder + "/c/tmp").c_str(), 1);
    ::setenv("HOME", (folder + "/user").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (folder + "/user/config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (folder + "/user/data").c_str(), 1);
    ::setenv("XDG_STATE_HOME", (folder + "/user/state").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (folder + "/user/cache").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (folder + "/user/runtime").c_str(), 1);
    // The lambda captures nothing, so it reaches the folder through PrivateFolder's static.
    std::atexit([] {
        std::error_code ec;
        fs::remove_all(PrivateFolder(), ec);
    });
    return folder;
}

// Made before main, so that nothing reads the environment before it points here.
[[maybe_unused]] const bool g_made = [] {
    RestoreDriveTable();
    return true;
}();

}  // namespace

const std::string& PrivateFolder() {
    // As a function-local static, the folder is made once, by the first caller.
    static const std::string& folder = MakeFolder();
    return folder;
}

std::string DriveCFolder() {
    return PrivateFolder() + "/c";
}

namespace {

void WriteDriveTable(const std::string& moreDrives) {
    {
        // The inner scope closes and flushes the file before ReloadConfiguration reads it.
        std::ofstream out(PrivateFolder() + "/home/drives", std::ios::trunc);
        // With no extra drives the table is the single line "C: <folder>/c fixed".
        out << "C: " << DriveCFolder() << " fixed\n" << moreDrives;
    }
    platform::ReloadConfiguration();
}

}  // namespace

void RestoreDriveTable() {
    WriteDriveTable("");
}

void MapWindowsFolder() {
    WriteDriveTable("W: " + PrivateFolder() + "/home/windows fixed\n");
}

}  // namespace lumen::fuzz
