// The settings store's three back ends: the application profile, the registry (or, while the
// application names no registry key, the INI file of its profile name) and a private INI file.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "lobby/runtime/settings_store.h"
#include "platform/afx/win_app.h"
#include "platform/win/profile.h"
#include "platform/win/registry.h"
#include "tests/support/windowing.h"

namespace {

// Every test gets a fresh windowing environment and an application named "Lobby Test"; members are
// built in declaration order, so `t` exists before `app`.
class SettingsStoreTest : public ::testing::Test {
protected:
    // Whether the key below HKEY_LOCAL_MACHINE exists.
    static bool KeyExists(const std::string& path) {
        // The key is closed only when the open succeeded, so a missing path returns false with
        // nothing to release.
        HKEY key = nullptr;
        if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
            return false;
        RegCloseKey(key);
        return true;
    }
    // Makes HKEY_LOCAL_MACHINE\Software, which the registry back end opens and never makes.
    static void MakeSoftwareKey() {
        HKEY key = nullptr;
        // RegCreateKeyEx also opens a key that already exists, so several tests can call this in
        // turn.
        ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "Software", 0, nullptr,
                                 REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }
    // The application's profile name, settled by its first profile call.
    LPCSTR ProfileName() {
        // The returned name also serves as the INI file path for the GetPrivateProfileInt checks
        // below.
        app.Profile();
        return app.m_pszProfileName;
    }
    // The key the registry back end uses once the tests set the registry key name to "Corvane".
    std::string AppKey() { return std::string("Software\\Corvane\\") + ProfileName(); }

    lumen::test::WindowingTest t;
    CWinApp app{"Lobby Test"};
};

TEST_F(SettingsStoreTest, EveryBackEndKeepsNumbersAndStringsAndDeletesOnlyWhatItIsAskedTo) {
    struct BackEnd {
        const char* name;
        // The factory gets the application so that a back end can configure it before the store is
        // built.
        std::function<std::unique_ptr<SettingsStore>(CWinApp&)> make;
    } backEnds[] = {
        {"profile", [](CWinApp&) { return std::make_unique<AppProfileSettings>(); }},
        {"registry",
         [](CWinApp& a) {
             // Only this entry names a registry key; the next entry builds the same class without
             // one, so it falls back to the profile name's INI file.
             a.m_pszRegistryKey = "Corvane";
             return std::make_unique<RegistrySettings>(HKEY_LOCAL_MACHINE);
         }},
        {"registry, INI fallback",
         [](CWinApp&) { return std::make_unique<RegistrySettings>(HKEY_LOCAL_MACHINE); }},
        {"INI file", [](CWinApp&) { return std::make_unique<IniFileSettings>("lobby.ini"); }},
    };
    MakeSoftwareKey();
    for (const BackEnd& b : backEnds) {
        SCOPED_TRACE(b.name);
        // Cleared before each factory call, so the registry entry's key name does not carry over
        // into the INI-fallback pass.
        app.m_pszRegistryKey = nullptr;
        std::unique_ptr<SettingsStore> store = b.make(app);
        // The first reads expect an empty store; this holds because each pass ends by removing
        // both sections it wrote.
        EXPECT_EQ(store->GetInt("Options", "Volume", 7), 7);
        // A null default comes back as an empty string.
        EXPECT_EQ(store->GetString("Options", "Name", nullptr), "");
        EXPECT_EQ(store->GetString("Options", "Name", "none"), "none");
        ASSERT_TRUE(store->WriteInt("Options", "Volume", -42));
        ASSERT_TRUE(store->WriteInt("Options", "Speed", 3));
        ASSERT_TRUE(store->WriteString("Options", "Name", "Pippin"));
        EXPECT_EQ(store->GetInt("Options", "Volume", 7), -42);
        EXPECT_EQ(store->GetString("Options", "Name", "none"), "Pippin");

        EXPECT_TRUE(store->WriteString("Options", "Name", nullptr)) << "a null value";
        EXPECT_EQ(store->GetString("Options", "Name", "none"), "none");
        EXPECT_EQ(store->GetInt("Options", "Speed", 0), 3) << "the section stays";

        // A null entry removes the section with everything in it, and nothing else.
        ASSERT_TRUE(store->WriteInt("Other", "Speed", 5));
        EXPECT_TRUE(store->WriteString("Options", nullptr, "x")) << "a null entry";
        EXPECT_EQ(store->GetInt("Options", "Speed", 0), 0);
        EXPECT_EQ(store->GetInt("Options", "Volume", 0), 0);
        EXPECT_EQ(store->GetInt("Other", "Speed", 0), 5);
        // Removes "Other" as well, so a later back end that shares a file or key starts from
        // defaults.
        EXPECT_TRUE(store->WriteString("Other", nullptr, nullptr));
    }
}

// A read opens the application's key and the section's, making them where they are missing; the
// value read stays missing.
TEST_F(SettingsStoreTest, ReadingTheRegistryMakesTheSectionButNoValue) {
    // The back end needs Software to exist already; without it the section keys could not be made.
    MakeSoftwareKey();
    app.m_pszRegistryKey = "Corvane";
    RegistrySettings store(HKEY_LOCAL_MACHINE);
    EXPECT_EQ(store.GetInt("Options", "Volume", 5), 5);
    EXPECT_TRUE(KeyExists(AppKey() + "\\Options"));
    EXPECT_EQ(store.GetString("Names", "Name", "x"), "x");
    EXPECT_TRUE(KeyExists(AppKey() + "\\Names"));
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, (AppKey() + "\\Options").c_str(), 0, KEY_READ, &key),
              ERROR_SUCCESS);
    // With null type and buffer arguments the query only tests whether the value exists.
    EXPECT_EQ(RegQueryValueEx(key, "Volume", nullptr, nullptr, nullptr, nullptr),
              ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
    // GetPrivateProfileInt returns a UINT, so the default of -1 is compared as UINT(-1).
    EXPECT_EQ(GetPrivateProfileInt("Options", "Volume", -1, ProfileName()), UINT(-1))
        << "nothing went to the INI file";
}

TEST_F(SettingsStoreTest, WithoutARegistryKeyNameTheRegistryBackEndUsesTheProfileNamesIniFile) {
    MakeSoftwareKey();
    // No registry key name is set in this test, so writes go to the INI file named by the profile.
    RegistrySettings store(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(store.WriteInt("Options", "Volume", 12));
    ASSERT_TRUE(store.WriteString("Options", "Name", "Tasker"));
    // The profile name is the executable name followed by ".INI"; the suffix is taken after that
    // many characters.
    EXPECT_EQ(std::string(ProfileName()).substr(std::string(app.m_pszExeName).size()), ".INI");
    EXPECT_EQ(GetPrivateProfileInt("Options", "Volume", -1, ProfileName()), 12u);
    EXPECT_EQ(app.GetProfileString("Options", "Name"), "Tasker") << "the application's profile";
    // The fallback creates no key under the company name.
    EXPECT_FALSE(KeyExists("Software\\Corvane"));
}

// A string is read whole, plain or expandable; a value that is not text is no string, and only a
// 4-byte number is a number.
TEST_F(SettingsStoreTest, RegistryValuesAreReadByTheirShape) {
    MakeSoftwareKey();
    app.m_pszRegistryKey = "Corvane";
    RegistrySettings store(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(store.WriteString("Options", "Text", "12"));
    HKEY key = nullptr;
    ASSERT_EQ(
        RegOpenKeyEx(HKEY_LOCAL_MACHINE, (AppKey() + "\\Options").c_str(), 0, KEY_ALL_ACCESS, &key),
        ERROR_SUCCESS);
    // Three text bytes with no terminating null.
    const BYTE unended[3] = {'a', 'b', 'c'};
    ASSERT_EQ(RegSetValueEx(key, "Binary", 0, REG_BINARY, unended, 3), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueEx(key, "Unended", 0, REG_EXPAND_SZ, unended, 3), ERROR_SUCCESS);
    const std::string longText(5000, 'x');
    // The size counts the terminator, so 5000 characters plus a null are stored.
    ASSERT_EQ(RegSetValueEx(key, "Long", 0, REG_SZ, reinterpret_cast<const BYTE*>(longText.c_str()),
                            DWORD(longText.size() + 1)),
              ERROR_SUCCESS);
    const std::string path = "%WINDIR%\\Lobby.exe";
    ASSERT_EQ(RegSetValueEx(key, "Path", 0, REG_EXPAND_SZ,
                            reinterpret_cast<const BYTE*>(path.c_str()), DWORD(path.size() + 1)),
              ERROR_SUCCESS);
    RegCloseKey(key);
    // A REG_SZ "12" is not parsed, so the default is returned.
    EXPECT_EQ(store.GetInt("Options", "Text", -3), -3) << "a string is no number";
    EXPECT_EQ(store.GetInt("Options", "Binary", -3), -3) << "three bytes are no number";
    EXPECT_EQ(store.GetString("Options", "Binary", "d"), "d");
    EXPECT_EQ(store.GetString("Options", "Long", "d"), longText);
    EXPECT_EQ(store.GetString("Options", "Path", "d"), path) << "taken as it stands";
    EXPECT_EQ(store.GetString("Options", "Unended", "d"), "abc");
}

TEST_F(SettingsStoreTest, IniStringsAreCutToTheBufferAndEnded) {
    // 300 characters, longer than either back end returns.
    const std::string text(300, 'z');
    ASSERT_TRUE(WritePrivateProfileString("Options", "Long", text.c_str(), "lobby.ini"));
    IniFileSettings store("lobby.ini");
    // GetPrivateProfileString cuts text to one less than its buffer and ends it, so 255 characters
    // come back here.
    EXPECT_EQ(store.GetString("Options", "Long", ""), text.substr(0, 255));
    // Written to the profile name's INI file, which AppProfileSettings reads; it returns 259
    // characters of the same text.
    ASSERT_TRUE(WritePrivateProfileString("Options", "Long", text.c_str(), ProfileName()));
    EXPECT_EQ(AppProfileSettings().GetString("Options", "Long", ""), text.substr(0, 259));
}

}  // namespace
