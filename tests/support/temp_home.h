// A fresh configuration home for one test: a temporary folder named by LUMEN_HOME for the
// test's lifetime, removed afterwards, and a user runtime folder of its own named by
// XDG_RUNTIME_DIR, so that the suite's runtime folder never lies among the machine user's. The
// platform forgets everything it read from the last one.
#pragma once

#include <optional>
#include <string>

namespace lumen::test {

class TempHome {
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "/" + name; }
    // The folder XDG_RUNTIME_DIR names meanwhile.
    const std::string& UserRuntimeFolder() const { return m_userRuntime; }

    // Writes a file under the home (folders made as needed) and reloads the configuration.
    void Write(const std::string& name, const std::string& contents) const;

private:
    std::string m_path;
    std::string m_userRuntime;
    std::optional<std::string> m_oldHome;
    std::optional<std::string> m_oldUserRuntime;
};

// A fresh temporary folder (not a home), removed with the object.
class TempFolder {
public:
    TempFolder();
    // Made in the given folder instead of the system's temporary one.
    explicit TempFolder(const std::string& parent);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "/" + name; }
    void Write(const std::string& name, const std::string& contents) const;
    std::string Read(const std::string& name) const;  // empty when missing

private:
    std::string m_path;
};

}  // namespace lumen::test
