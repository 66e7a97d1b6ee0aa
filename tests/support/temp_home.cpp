/*
 * TempHome makes two temporary folders, points LUMEN_HOME and XDG_RUNTIME_DIR at them and reloads
 * the platform configuration. Its destructor restores the earlier values, reloads again and
 * removes both folders. TempFolder only makes its folder, writes and reads files in it and removes
 * it at the end. Writing a file creates its parent folders first.
 */
#include "tests/support/temp_home.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/win/config_home.h"

namespace lumen::test {
namespace fs = std::filesystem;

namespace {
// mkdtemp replaces the trailing XXXXXX in place, so on success the pattern holds the new folder's
// path.
std::string MakeTempFolder(const fs::path& parent = fs::temp_directory_path()) {
    std::string pattern = (parent / "lumen-test-XXXXXX").string();
    // Why it failed (a full disk, a folder that cannot be written) is what the reader needs.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder " + pattern + ": " +
                                 std::strerror(errno));
    return pattern;
}

void WriteFile(const std::string& path, const std::string& contents) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << contents;
}

// Sets the variable, answering its value before.
std::optional<std::string> Replace(const char* name, const std::string& value) {
    std::optional<std::string> old;
    // A variable that was unset is answered as nothing, unlike one set to empty, so Restore unsets
    // it again.
    if (const char* v = std::getenv(name)) old = v;
    ::setenv(name, value.c_str(), 1);
    return old;
}

void Restore(const char* name, const std::optional<std::string>& old) {
    if (old)
        ::setenv(name, old->c_str(), 1);
    else
        ::unsetenv(name);
}
}  // namespace

TempHome::TempHome() : m_path(MakeTempFolder()), m_userRuntime(MakeTempFolder()) {
    m_oldHome = Replace("LUMEN_HOME", m_path);
    m_oldUserRuntime = Replace("XDG_RUNTIME_DIR", m_userRuntime);
    // The reload comes after both variables are set, so the configuration is read from the new
    // home.
    platform::ReloadConfiguration();
}

TempHome::~TempHome() {
    Restore("LUMEN_HOME", m_oldHome);
    Restore("XDG_RUNTIME_DIR", m_oldUserRuntime);
    platform::ReloadConfiguration();
    // The error_code form keeps a failed removal from throwing out of a destructor.
    std::error_code ec;
    fs::remove_all(m_path, ec);
    fs::remove_all(m_userRuntime, ec);
}

void TempHome::Write(const std::string& name, const std::string& contents) const {
    WriteFile(File(name), contents);
    // Reloading after each write lets a configuration file written into the home take effect.
    platform::ReloadConfiguration();
}

TempFolder::TempFolder() : m_path(MakeTempFolder()) {}
TempFolder::TempFolder(const std::string& parent) : m_path(MakeTempFolder(parent)) {}

TempFolder::~TempFolder() {
    std::error_code ec;
    // Gives the owner full rights on the folder itself first, so its entries can be removed even
    // after a test took that folder's write permission away.
    fs::permissions(m_path, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(m_path, ec);
}

void TempFolder::Write(const std::string& name, const std::string& contents) const {
    WriteFile(File(name), contents);
}

std::string TempFolder::Read(const std::string& name) const {
    std::ifstream in(File(name), std::ios::binary);
    std::ostringstream s;
    // A file that cannot be opened reads as an empty string.
    s << in.rdbuf();
    return s.str();
}

}  // namespace lumen::test
