// A fresh configuration home for one test: a temporary folder named by LUMEN_HOME for the
// test's lifetime, removed afterwards. The platform forgets everything it read from the last one.
#pragma once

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

    // Writes a file under the home (folders made as needed) and reloads the configuration.
    void Write(const std::string& name, const std::string& contents) const;

private:
    std::string m_path;
    std::string m_oldHome;
    bool m_hadOldHome = false;
};

// A fresh temporary folder (not a home), removed with the object.
class TempFolder {
public:
    TempFolder();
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
