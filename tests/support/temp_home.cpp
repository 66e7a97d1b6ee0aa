#include "tests/support/temp_home.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/win/config_home.h"

namespace lumen::test {
namespace fs = std::filesystem;

namespace {
std::string MakeTempFolder() {
    std::string pattern = (fs::temp_directory_path() / "lumen-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    return pattern;
}

void WriteFile(const std::string& path, const std::string& contents) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << contents;
}
}  // namespace

TempHome::TempHome() : m_path(MakeTempFolder()) {
    if (const char* old = std::getenv("LUMEN_HOME")) {
        m_oldHome = old;
        m_hadOldHome = true;
    }
    ::setenv("LUMEN_HOME", m_path.c_str(), 1);
    platform::ReloadConfiguration();
}

TempHome::~TempHome() {
    if (m_hadOldHome)
        ::setenv("LUMEN_HOME", m_oldHome.c_str(), 1);
    else
        ::unsetenv("LUMEN_HOME");
    platform::ReloadConfiguration();
    std::error_code ec;
    fs::remove_all(m_path, ec);
}

void TempHome::Write(const std::string& name, const std::string& contents) const {
    WriteFile(File(name), contents);
    platform::ReloadConfiguration();
}

TempFolder::TempFolder() : m_path(MakeTempFolder()) {}

TempFolder::~TempFolder() {
    std::error_code ec;
    fs::permissions(m_path, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(m_path, ec);
}

void TempFolder::Write(const std::string& name, const std::string& contents) const {
    WriteFile(File(name), contents);
}

std::string TempFolder::Read(const std::string& name) const {
    std::ifstream in(File(name), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace lumen::test
