/*
 * Tests the registry calls, which keep HKEY_LOCAL_MACHINE as REGEDIT4 text in registry.reg in each
 * test's temporary home. Most tests make Reg* calls and then check both the results and the exact
 * text of the file. Others feed text straight to ParseRegistryText and FormatRegistryText. Beyond
 * values, the tests cover limits, damaged files, edits made by another program while handles are
 * open, handle checks, several writer threads, and leftover files.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/win/registry.h"
#include "platform/win/registry_tree.h"
#include "tests/support/temp_home.h"

namespace {

using lumen::platform::FormatRegistryText;
using lumen::platform::ParseRegistryText;
using lumen::platform::RegistryError;
using lumen::platform::RegistryTree;

// Reads the file in binary mode, so CR bytes and embedded NULs stay in the compared text.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Views a string's bytes as the data pointer RegSetValueEx takes. The caller passes the length
// separately, so embedded NULs in the string are kept.
const BYTE* Bytes(const std::string& s) {
    return reinterpret_cast<const BYTE*>(s.data());
}
// The same view for a literal. The caller gives the size, which may leave out the terminating NUL,
// as in Bytes("abc") with size 3.
const BYTE* Bytes(const char* s) {
    return reinterpret_cast<const BYTE*>(s);
}

// Gives each test a temporary home, and with it a registry file of its own, so values from one
// test never reach another.
class Registry : public ::testing::Test {
protected:
    // The file the Reg* calls in these tests read and write; FileText returns its current text.
    std::string RegFile() const { return home.File("registry.reg"); }
    std::string FileText() const { return ReadFile(RegFile()); }

    // Opens the key, making it first if needed. A failure is recorded by the EXPECT but the test
    // goes on, with the key left as nullptr.
    HKEY Create(const char* subKey, HKEY base = HKEY_LOCAL_MACHINE) {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyEx(base, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                                 nullptr, &key, nullptr),
                  ERROR_SUCCESS)
            << subKey;
        return key;
    }

    // Opens the key for reading only and returns the status, so tests can expect error codes as
    // well as success.
    LONG Open(const char* subKey, HKEY& key, HKEY base = HKEY_LOCAL_MACHINE) {
        return RegOpenKeyEx(base, subKey, 0, KEY_READ, &key);
    }

    // Writes exactly 4 bytes, the DWORD as it lies in memory. The expected strings such as
    // "\x02\0\0\0" compare against that layout.
    LONG SetDword(HKEY key, const char* name, DWORD value) {
        return RegSetValueEx(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4);
    }

    // The value's bytes, or the error as text so that a failure reads well.
    std::string Query(HKEY key, const char* name, DWORD* type = nullptr) {
        // Follows the two-call protocol: the first call, with no buffer, only reports the size
        // needed. For a 6-character REG_SZ that size is 7, counting the NUL.
        DWORD size = 0;
        LONG r = RegQueryValueEx(key, name, nullptr, type, nullptr, &size);
        // Errors come back as text, such as "error 2" for a value that is not found, so a mismatch
        // reads well in the failure message.
        if (r != ERROR_SUCCESS) return "error " + std::to_string(r);
        std::string data(size, '\0');
        r = RegQueryValueEx(key, name, nullptr, type, reinterpret_cast<BYTE*>(data.data()), &size);
        if (r != ERROR_SUCCESS) return "error " + std::to_string(r);
        // Trims to the size the second call reports, in case it is smaller than the first.
        data.resize(size);
        return data;
    }

    // Owns the temporary home folder that RegFile and FileText point into.
    lumen::test::TempHome home;
};

// Each value is set through one handle, compared as file text, then read back through a second
// handle.
TEST_F(Registry, EachValueTypeRoundTripsThroughTheFile) {
    struct Case {
        std::string name;
        DWORD type;
        std::string given;
        std::string stored;
        std::string line;
    };
    // The given bytes are what is passed in, and the stored bytes are what a query returns. A
    // REG_SZ is cut at its first NUL and always ends with one, so "ab\0cd" is stored as "ab\0" and
    // "" as a single NUL. A string holding a line break is written as hex(1), and REG_EXPAND_SZ is
    // always written as hex(2). The DWORD bytes 0a 56 34 12 are written as dword:1234560a. The
    // empty name is written as @.
    const std::vector<Case> cases = {
        {"Path", REG_SZ, std::string("C:\\Data\\\0", 9), std::string("C:\\Data\\\0", 9),
         R"("Path"="C:\\Data\\")"},
        {"Quote", REG_SZ, "say \"hi\"", std::string("say \"hi\"\0", 9), R"("Quote"="say \"hi\"")"},
        {"Cut", REG_SZ, std::string("ab\0cd", 5), std::string("ab\0", 3), R"("Cut"="ab")"},
        {"Empty", REG_SZ, "", std::string(1, '\0'), R"("Empty"="")"},
        {"Lines", REG_SZ, "a\nb", std::string("a\nb\0", 4), R"("Lines"=hex(1):61,0a,62,00)"},
        {"Count", REG_DWORD, "\x0a\x56\x34\x12", "\x0a\x56\x34\x12", R"("Count"=dword:1234560a)"},
        {"Blob", REG_BINARY, "\x01\x02\xff", "\x01\x02\xff", R"("Blob"=hex:01,02,ff)"},
        {"Nothing", REG_BINARY, "", "", R"("Nothing"=hex:)"},
        {"Expand", REG_EXPAND_SZ, std::string("%a\0", 3), std::string("%a\0", 3),
         R"("Expand"=hex(2):25,61,00)"},
        {"", REG_SZ, "default", std::string("default\0", 8), R"(@="default")"},
        {"Odd \"name\" \\", REG_SZ, "x", std::string("x\0", 2), R"("Odd \"name\" \\"="x")"},
        {"Caf\xe9", REG_SZ, "\xff\x01", std::string("\xff\x01\0", 3), "\"Caf\xe9\"=\"\xff\x01\""},
    };
    // Making this key also makes its parent Software, which gets a section of its own in the file.
    HKEY key = Create("Software\\Corvane");
    // Each key is a bracketed section followed by its value lines, and a blank line ends each
    // section.
    std::string expected =
        "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software]\n\n"
        "[HKEY_LOCAL_MACHINE\\Software\\Corvane]\n";
    for (const Case& c : cases) {
        ASSERT_EQ(RegSetValueEx(key, c.name.c_str(), 0, c.type, Bytes(c.given),
                                static_cast<DWORD>(c.given.size())),
                  ERROR_SUCCESS)
            << c.line;
        // Value lines appear in the order the values were first set, not sorted.
        expected += c.line + "\n";
    }
    expected += "\n";
    EXPECT_EQ(FileText(), expected);

    HKEY again = nullptr;
    ASSERT_EQ(Open("Software\\Corvane", again), ERROR_SUCCESS);
    for (const Case& c : cases) {
        // 99 is not a value type, so the check below fails if the query never writes the type.
        DWORD type = 99;
        EXPECT_EQ(Query(again, c.name.c_str(), &type), c.stored) << c.line;
        EXPECT_EQ(type, c.type) << c.line;
    }
    EXPECT_EQ(RegCloseKey(again), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

// The input mixes the forms the parser accepts: a comment and blank lines before REGEDIT4, CRLF
// line ends, spaces around = and at line end, and key paths in any case or with a trailing
// backslash. It also has hex lists continued with a backslash, "=-" removing a value, and [-key]
// deleting a key. The values under a deleted key, Lost here, are read but kept nowhere.
TEST(RegistryText, HandWrittenFileIsReadAndWrittenInStableOrder) {
    const std::string written =
        "; made by hand\r\n"
        "\r\n"
        "REGEDIT4\r\n"
        "[HKEY_LOCAL_MACHINE\\Software\\zeta]\n"
        "  \"Name\" = \"Z\"  \n"
        "[hkey_local_machine\\SOFTWARE\\Beta\\]\n"
        "[HKEY_LOCAL_MACHINE\\software\\alpha\\Deep]\n"
        "\"Bytes\"=hex:01,02,\\\n"
        "   03,04\n"
        "\"Gone\"=-\n"
        "\"\"=\"default\"\n"
        "\"Three\"=hex(3):0a\n"
        "\"Four\"=hex(4):01,00,00,00\n"
        "[-HKEY_LOCAL_MACHINE\\Software\\Removed]\n"
        "\"Lost\"=hex:01,\\\n"
        "  02\n"
        "[HKEY_LOCAL_MACHINE\\Software\\ALPHA\\deep]\n"
        "\"Small\"=DWORD:A\n"
        "\"BYTES\"=hex:ff\n";
    RegistryTree tree;
    std::string error;
    ASSERT_TRUE(ParseRegistryText(written, "hand.reg", tree, &error)) << error;
    // In the output, the implied parent keys Software and alpha get sections, and sibling keys
    // sort without regard to case: alpha, Beta, zeta. Each name keeps the case it was first
    // written in. "BYTES" replaces the value of Bytes but keeps its name and place. hex(3) becomes
    // hex, and the 4-byte hex(4) becomes a dword.
    const std::string formatted = FormatRegistryText(tree);
    EXPECT_EQ(formatted,
              "REGEDIT4\n"
              "\n"
              "[HKEY_LOCAL_MACHINE\\Software]\n"
              "\n"
              "[HKEY_LOCAL_MACHINE\\Software\\alpha]\n"
              "\n"
              "[HKEY_LOCAL_MACHINE\\Software\\alpha\\Deep]\n"
              "\"Bytes\"=hex:ff\n"
              "@=\"default\"\n"
              "\"Three\"=hex:0a\n"
              "\"Four\"=dword:00000001\n"
              "\"Small\"=dword:0000000a\n"
              "\n"
              "[HKEY_LOCAL_MACHINE\\Software\\Beta]\n"
              "\n"
              "[HKEY_LOCAL_MACHINE\\Software\\zeta]\n"
              "\"Name\"=\"Z\"\n"
              "\n");
    // The formatted text is a fixed point: parsing it again gives an equal tree, and formatting
    // that tree gives the same text.
    RegistryTree again;
    ASSERT_TRUE(ParseRegistryText(formatted, "formatted.reg", again, &error)) << error;
    EXPECT_TRUE(again == tree);
    EXPECT_EQ(FormatRegistryText(again), formatted);
}

// Each limit is tried at its edge, where it must pass, and one past it, where it must fail. The
// limits are a 255-character key name, 512 levels, a 16383-character value name and 1 MiB of data.
TEST(RegistryText, LimitsAreErrorsJustPastTheirEdge) {
    const std::string head = "REGEDIT4\n[HKEY_LOCAL_MACHINE\\";
    // Builds "k\\" repeated, so the path ends in a backslash; the parser accepts that form, as in
    // the hand-written test.
    auto deep = [](size_t levels) {
        std::string path;
        for (size_t i = 0; i < levels; ++i)
            path += "k\\";
        return path;
    };
    struct Case {
        std::string what;
        std::string text;
        bool ok;
    };
    // A string's data counts its NUL, so (1 << 20) - 1 characters store exactly 1 MiB, while 1 <<
    // 20 characters store one byte too many.
    const std::vector<Case> cases = {
        {"255-char key name", head + std::string(255, 'k') + "]\n", true},
        {"256-char key name", head + std::string(256, 'k') + "]\n", false},
        {"512 levels", head + deep(512) + "]\n", true},
        {"513 levels", head + deep(513) + "]\n", false},
        {"16383-char value name", head + "k]\n\"" + std::string(16383, 'v') + "\"=\"\"\n", true},
        {"16384-char value name", head + "k]\n\"" + std::string(16384, 'v') + "\"=\"\"\n", false},
        {"1 MiB string", head + "k]\n\"v\"=\"" + std::string((1 << 20) - 1, 's') + "\"\n", true},
        {"string past 1 MiB", head + "k]\n\"v\"=\"" + std::string(1 << 20, 's') + "\"\n", false},
    };
    // One byte past the limit in a hex list.
    std::string hex = head + "k]\n\"v\"=hex:00";
    // "00" followed by 1 << 20 more ",00" items makes (1 << 20) + 1 bytes, one past the limit. The
    // error message must name the 1 MiB limit.
    for (size_t i = 1; i <= (1 << 20); ++i)
        hex += ",00";
    for (const Case& c : cases) {
        RegistryTree tree;
        std::string error;
        EXPECT_EQ(ParseRegistryText(c.text, "limits.reg", tree, &error), c.ok)
            << c.what << ": " << error;
    }
    RegistryTree tree;
    std::string error;
    EXPECT_FALSE(ParseRegistryText(hex, "limits.reg", tree, &error));
    EXPECT_NE(error.find("1 MiB"), std::string::npos) << error;
}

// Names ignore case but keep the spelling first written. A handle opened with a shouted path
// reaches the same key. Setting VOLUME overwrites Volume's data but not its name. The child key is
// filed under the Nursery spelling already in the file.
TEST_F(Registry, NamesIgnoreCaseAndKeepTheCaseFirstWritten) {
    HKEY nursery = Create("Software\\Corvane\\Nursery");
    HKEY shouted = nullptr;
    ASSERT_EQ(Open("SOFTWARE\\CORVANE\\nursery", shouted), ERROR_SUCCESS);
    ASSERT_EQ(SetDword(nursery, "Volume", 1), ERROR_SUCCESS);
    ASSERT_EQ(SetDword(shouted, "VOLUME", 2), ERROR_SUCCESS);
    EXPECT_EQ(Query(nursery, "volume"), std::string("\x02\0\0\0", 4));
    HKEY child = Create("software\\corvane\\NURSERY\\Child");
    const std::string text = FileText();
    EXPECT_NE(text.find("[HKEY_LOCAL_MACHINE\\Software\\Corvane\\Nursery]\n"
                        "\"Volume\"=dword:00000002\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("[HKEY_LOCAL_MACHINE\\Software\\Corvane\\Nursery\\Child]\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("VOLUME"), std::string::npos) << text;
    for (HKEY key : {nursery, shouted, child})
        EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

// Whatever the outcome, size comes back as the 7 bytes needed and the type as REG_SZ. The buffer
// is filled with 0xAA so any byte written is seen.
TEST_F(Registry, QueryFollowsTheMoreDataProtocol) {
    HKEY key = Create("Software\\Corvane");
    ASSERT_EQ(RegSetValueEx(key, "Name", 0, REG_SZ, Bytes("Pippin"), 6), ERROR_SUCCESS);
    const std::string stored("Pippin\0", 7);
    struct Case {
        bool withData;
        DWORD capacity;
        LONG result;
        bool copied;
    };
    // A capacity of 6 fails because the stored string includes its NUL, which takes a seventh
    // byte.
    const Case cases[] = {
        {false, 0, ERROR_SUCCESS, false},   // size only
        {true, 0, ERROR_MORE_DATA, false},  // no room at all
        {true, 6, ERROR_MORE_DATA, false},  // room for all but the NUL
        {true, 7, ERROR_SUCCESS, true},     // exactly
        {true, 12, ERROR_SUCCESS, true},    // more than enough
    };
    for (const Case& c : cases) {
        BYTE buffer[16];
        std::memset(buffer, 0xAA, sizeof buffer);
        DWORD size = c.capacity;
        DWORD type = 0;
        EXPECT_EQ(
            RegQueryValueEx(key, "name", nullptr, &type, c.withData ? buffer : nullptr, &size),
            c.result)
            << c.capacity;
        EXPECT_EQ(size, 7u) << c.capacity;
        EXPECT_EQ(type, REG_SZ) << c.capacity;
        if (c.copied) {
            EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 7), stored);
        }
        // Checks that the bytes past the given capacity, and every byte when no buffer is passed,
        // stay untouched. When data was copied, only the first 7 bytes may change. When the call
        // failed, the bytes inside the capacity are left unchecked.
        for (size_t i = c.withData ? c.capacity : 0; i < sizeof buffer; ++i) {
            if (c.copied && i < 7) continue;
            EXPECT_EQ(buffer[i], 0xAA) << "byte " << i << " with capacity " << c.capacity;
        }
    }
    DWORD type = 0;
    // With no buffer and no size pointer, the call still succeeds and reports only the type.
    EXPECT_EQ(RegQueryValueEx(key, "Name", nullptr, &type, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    BYTE buffer[16];
    // A buffer without a size pointer gives the call no way to know its capacity, so it is
    // refused.
    EXPECT_EQ(RegQueryValueEx(key, "Name", nullptr, nullptr, buffer, nullptr),
              ERROR_INVALID_PARAMETER);
    DWORD size = sizeof buffer;
    EXPECT_EQ(RegQueryValueEx(key, "Missing", nullptr, nullptr, buffer, &size),
              ERROR_FILE_NOT_FOUND);
    // A null name asks for the key's default value. This key has none, so the call reports not
    // found.
    EXPECT_EQ(RegQueryValueEx(key, nullptr, nullptr, nullptr, buffer, &size), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

// Deleting a value also ignores the name's case. Setting the value again afterwards puts it at the
// end of the key's value order.
TEST_F(Registry, DeleteValueRemovesOnlyThatValue) {
    HKEY key = Create("Software\\Corvane");
    for (const char* name : {"A", "B", "C"})
        ASSERT_EQ(SetDword(key, name, 1), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValue(key, "b"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValue(key, "B"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(Query(key, "B"), "error 2");
    ASSERT_EQ(SetDword(key, "B", 2), ERROR_SUCCESS);  // comes back last
    EXPECT_NE(FileText().find("\"A\"=dword:00000001\n\"C\"=dword:00000001\n\"B\"=dword:00000002\n"),
              std::string::npos)
        << FileText();
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

// Deleting a key takes everything below it, both from the tree and from the file.
TEST_F(Registry, DeleteKeyRemovesTheKeyWithEverythingBelowIt) {
    HKEY corvane = Create("Software\\Corvane");
    HKEY deep = Create("Software\\Corvane\\Lobby\\Deep");
    ASSERT_EQ(SetDword(deep, "A", 1), ERROR_SUCCESS);
    HKEY kept = Create("Software\\Corvane\\Kept");
    EXPECT_EQ(RegDeleteKey(corvane, "lobby"), ERROR_SUCCESS);
    HKEY gone = nullptr;
    EXPECT_EQ(Open("Software\\Corvane\\Lobby", gone), ERROR_FILE_NOT_FOUND);
    // A handle left open on a deleted descendant then fails writes with ERROR_BADKEY.
    EXPECT_EQ(SetDword(deep, "B", 1), ERROR_BADKEY) << "a handle to a deleted key";
    EXPECT_EQ(FileText().find("Deep"), std::string::npos) << FileText();
    EXPECT_EQ(SetDword(kept, "C", 3), ERROR_SUCCESS) << "its sibling stays";
    EXPECT_EQ(RegDeleteKey(corvane, "Lobby"), ERROR_FILE_NOT_FOUND);
    // An empty or null subkey path would name the key itself, which RegDeleteKey refuses.
    EXPECT_EQ(RegDeleteKey(corvane, ""), ERROR_BAD_PATHNAME) << "never the key itself";
    EXPECT_EQ(RegDeleteKey(HKEY_LOCAL_MACHINE, nullptr), ERROR_BAD_PATHNAME);
    for (HKEY key : {corvane, deep, kept})
        RegCloseKey(key);
}

// A single create makes every missing parent, and each one gets its own section in the file.
TEST_F(Registry, CreateMakesParentsAndWritesOnlyWhenItMadeSomething) {
    HKEY key = nullptr;
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "Software\\Corvane\\Nursery\\Critter", 0, nullptr,
                             REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    EXPECT_EQ(FileText(),
              "REGEDIT4\n\n"
              "[HKEY_LOCAL_MACHINE\\Software]\n\n"
              "[HKEY_LOCAL_MACHINE\\Software\\Corvane]\n\n"
              "[HKEY_LOCAL_MACHINE\\Software\\Corvane\\Nursery]\n\n"
              "[HKEY_LOCAL_MACHINE\\Software\\Corvane\\Nursery\\Critter]\n\n");

    // The inode check only works if every rewrite gives registry.reg a new inode. An unchanged
    // inode then shows that opening an existing key wrote nothing.
    struct stat before {};
    ASSERT_EQ(::stat(RegFile().c_str(), &before), 0);
    HKEY corvane = nullptr;
    ASSERT_EQ(Open("Software\\Corvane", corvane), ERROR_SUCCESS);
    HKEY again = nullptr;
    ASSERT_EQ(RegCreateKeyEx(corvane, "Nursery\\Critter", 0, nullptr, REG_OPTION_NON_VOLATILE,
                             KEY_ALL_ACCESS, nullptr, &again, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    struct stat after {};
    ASSERT_EQ(::stat(RegFile().c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the file was rewritten";

    // Values set through either handle land on the same key.
    ASSERT_EQ(SetDword(again, "Level", 3), ERROR_SUCCESS);
    EXPECT_EQ(Query(key, "Level"), std::string("\x03\0\0\0", 4));
    for (HKEY k : {key, corvane, again})
        EXPECT_EQ(RegCloseKey(k), ERROR_SUCCESS);
}

// A null subkey path, an empty one, or a single trailing backslash opens the key the path names. A
// leading backslash, a doubled one, or a lone one is a bad pathname. A 256-character name is an
// invalid parameter.
TEST_F(Registry, SubKeyPathForms) {
    RegCloseKey(Create("Software\\Corvane"));
    struct Case {
        const char* subKey;
        LONG result;
    };
    const std::string longName(256, 'a');
    const Case cases[] = {
        {nullptr, ERROR_SUCCESS},
        {"", ERROR_SUCCESS},
        {"Software\\Corvane", ERROR_SUCCESS},
        {"Software\\Corvane\\", ERROR_SUCCESS},
        {"\\Software", ERROR_BAD_PATHNAME},
        {"\\", ERROR_BAD_PATHNAME},
        {"Software\\\\Corvane", ERROR_BAD_PATHNAME},
        {"Software\\Corvane\\\\", ERROR_BAD_PATHNAME},
        {"Software\\Missing", ERROR_FILE_NOT_FOUND},
        {longName.c_str(), ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        // The key starts as a non-null value, so the check below proves that every failed open
        // sets it to nullptr.
        HKEY key = reinterpret_cast<HKEY>(1);
        EXPECT_EQ(Open(c.subKey, key), c.result) << (c.subKey ? c.subKey : "(null)");
        if (c.result == ERROR_SUCCESS) {
            EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
        } else {
            EXPECT_EQ(key, nullptr);
        }
    }
    // A name with a line break could not be written back, so it is refused.
    const std::string before = FileText();
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "Software\\Bad\nName", 0, nullptr, 0,
                             KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(FileText(), before);
}

// Each case is refused with ERROR_INVALID_PARAMETER, and the file stays as it was. A DWORD must be
// exactly 4 bytes, data must come with any nonzero size, data may not exceed 1 MiB, and a name may
// not hold a line break or exceed 16383 characters.
TEST_F(Registry, SetRefusesWhatTheFileCannotHold) {
    HKEY key = Create("Software\\Corvane");
    const std::string before = FileText();
    const std::string tooBig((1 << 20) + 1, 'x');
    const std::string longName(16384, 'n');
    struct Case {
        const char* what;
        const char* name;
        DWORD type;
        const BYTE* data;
        DWORD size;
    };
    const Case cases[] = {
        {"dword of 3 bytes", "D", REG_DWORD, Bytes("abc"), 3},
        {"dword of 8 bytes", "D", REG_DWORD, Bytes("abcdefgh"), 8},
        {"size without data", "S", REG_BINARY, nullptr, 4},
        {"binary past 1 MiB", "B", REG_BINARY, Bytes(tooBig), static_cast<DWORD>(tooBig.size())},
        {"string past 1 MiB", "S", REG_SZ, Bytes(tooBig), static_cast<DWORD>(tooBig.size())},
        {"line break in name", "a\nb", REG_SZ, Bytes("x"), 1},
        {"name too long", longName.c_str(), REG_SZ, Bytes("x"), 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RegSetValueEx(key, c.name, 0, c.type, c.data, c.size), ERROR_INVALID_PARAMETER)
            << c.what;
    EXPECT_EQ(FileText(), before);
    // Exactly 1 MiB is still accepted and reads back whole.
    const std::string largest(1 << 20, 'y');
    ASSERT_EQ(RegSetValueEx(key, "Largest", 0, REG_BINARY, Bytes(largest), 1 << 20), ERROR_SUCCESS);
    EXPECT_EQ(Query(key, "Largest"), largest);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

// Each case pairs a damaged text with the line where the error is reported and a fragment of the
// message. While the file is damaged, every call fails with ERROR_BADDB and the file is left as it
// was. RegistryError must begin with "path:line: ".
TEST_F(Registry, DamagedFilesFailEveryCallAndAreNeverRewritten) {
    struct Case {
        std::string text;
        int line;
        std::string why;
    };
    const std::string key = "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software]\n";
    const std::vector<Case> cases = {
        {"REGEDIT5\n[HKEY_LOCAL_MACHINE\\Software]\n", 1, "REGEDIT4"},
        {"\n[HKEY_LOCAL_MACHINE\\Software]\n", 2, "REGEDIT4"},
        {key + "Name=1\n", 4, "not a [key] line"},
        {key + "\"a\" \"b\"\n", 4, "value line is not \"Name\"=value"},
        {key + "\"a\"=text\n", 4, "value line is not \"Name\"=value"},
        {key + "\"a\"=\"C:\\Data\"\n", 4, "bad escape"},
        {key + "\"a\"=\"abc\n", 4, "no closing quote"},
        {key + "\"a\"=\"abc\" tail\n", 4, "after the closing quote"},
        {key + "\"a\"=hex:01,0g\n", 4, "bad hex"},
        {key + "\"a\"=hex:01,\\\n  zz\n", 4, "bad hex"},
        {key + "\"a\"=hex:01,\\\n", 4, "past the end of the file"},
        {key + "\"a\"=hex(x):01\n", 4, "type number"},
        {key + "\"a\"=dword:0000000x\n", 4, "bad hex digits in dword"},
        {key + "\"a\"=dword:\n", 4, "bad hex digits in dword"},
        {key + "\"a\"=dword:000000001\n", 4, "more than 8"},
        {key + std::string("\"a\"=dword:0\0\n", 13), 4, "bad hex digits in dword"},
        {"REGEDIT4\n\"a\"=\"b\"\n", 2, "before any key line"},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\Software]\n", 2, "HKEY_LOCAL_MACHINE"},
        {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\n", 2, "does not end with ]"},
        {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\a\\\\b]\n", 2, "empty name"},
        {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\" + std::string(256, 'k') + "]\n", 2, "255"},
        {key + "\"v\"=\"" + std::string(1 << 20, 's') + "\"\n", 4, "1 MiB"},
        {key + "\xff\xfe\x80\n", 4, "not a [key] line"},
    };
    // The handle is opened while the file is still sound. The calls through it then show that a
    // damaged file fails even calls on a valid handle.
    HKEY software = Create("Software");
    for (const Case& c : cases) {
        home.Write("registry.reg", c.text);
        SCOPED_TRACE(c.text.substr(0, 80));
        const std::string prefix = RegFile() + ":" + std::to_string(c.line) + ": ";
        HKEY key = nullptr;
        DWORD size = 0;
        EXPECT_EQ(Open("Software", key), ERROR_BADDB);
        EXPECT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "Software\\New", 0, nullptr, 0, KEY_ALL_ACCESS,
                                 nullptr, &key, nullptr),
                  ERROR_BADDB);
        EXPECT_EQ(RegQueryValueEx(software, "a", nullptr, nullptr, nullptr, &size), ERROR_BADDB);
        EXPECT_EQ(SetDword(software, "a", 1), ERROR_BADDB);
        EXPECT_EQ(RegDeleteValue(software, "a"), ERROR_BADDB);
        EXPECT_EQ(FileText(), c.text);
        const std::string error = RegistryError();
        EXPECT_EQ(error.rfind(prefix, 0), 0u) << error;
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
    }
    EXPECT_EQ(RegCloseKey(software), ERROR_SUCCESS);
}

TEST_F(Registry, DamageIsReportedOncePerContentAndForgottenWhenRepaired) {
    ::testing::internal::CaptureStderr();
    home.Write("registry.reg", "REGEDIT4\nrubbish\n");
    HKEY key = nullptr;
    EXPECT_EQ(Open("Software", key), ERROR_BADDB);
    EXPECT_EQ(Open("Software", key), ERROR_BADDB);
    home.Write("registry.reg", "REGEDIT4\n\nrubbish\n");
    EXPECT_EQ(Open("Software", key), ERROR_BADDB);
    const std::string printed = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed, RegFile() +
                           ":2: line is not a [key] line, a \"Name\"=value line or a ; "
                           "comment\n" +
                           RegFile() +
                           ":3: line is not a [key] line, a \"Name\"=value line or "
                           "a ; comment\n");

    // Once the file is repaired, calls succeed again and RegistryError is empty.
    home.Write("registry.reg", "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software]\n");
    ASSERT_EQ(Open("Software", key), ERROR_SUCCESS);
    EXPECT_EQ(RegistryError(), "");
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

// Each call reads the file afresh, so a value written by another program is seen. This program's
// next write keeps that value, placing its own after it.
TEST_F(Registry, ChangesByAnotherProgramAreSeenThroughOpenHandles) {
    HKEY key = Create("Software\\Corvane");
    // Another program adds a value: this one sees it, and keeps it when it writes.
    home.Write("registry.reg",
               "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\Corvane]\n\"Level\"=dword:00000003\n");
    EXPECT_EQ(Query(key, "Level"), std::string("\x03\0\0\0", 4));
    ASSERT_EQ(SetDword(key, "Mine", 1), ERROR_SUCCESS);
    EXPECT_NE(FileText().find("\"Level\"=dword:00000003\n\"Mine\"=dword:00000001\n"),
              std::string::npos)
        << FileText();

    // Another program deletes the key: queries find nothing and writes do not bring it back.
    const std::string without = "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software]\n\n";
    home.Write("registry.reg", without);
    HKEY child = nullptr;
    EXPECT_EQ(Query(key, "Level"), "error 2");
    EXPECT_EQ(RegOpenKeyEx(key, nullptr, 0, KEY_READ, &child), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(SetDword(key, "Mine", 2), ERROR_BADKEY);
    EXPECT_EQ(RegDeleteValue(key, "Mine"), ERROR_BADKEY);
    EXPECT_EQ(RegCreateKeyEx(key, "Child", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &child, nullptr),
              ERROR_BADKEY);
    EXPECT_EQ(FileText(), without);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

// A closed handle, a made-up number and null each give ERROR_INVALID_HANDLE on every call, closing
// included.
TEST_F(Registry, HandlesAreValidated) {
    HKEY key = Create("Software");
    ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    const HKEY madeUp = reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x12345));
    for (HKEY bad : {key, madeUp, static_cast<HKEY>(nullptr)}) {
        HKEY out = nullptr;
        DWORD size = 0;
        EXPECT_EQ(RegOpenKeyEx(bad, nullptr, 0, KEY_READ, &out), ERROR_INVALID_HANDLE);
        EXPECT_EQ(RegCreateKeyEx(bad, "X", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &out, nullptr),
                  ERROR_INVALID_HANDLE);
        EXPECT_EQ(RegQueryValueEx(bad, "a", nullptr, nullptr, nullptr, &size),
                  ERROR_INVALID_HANDLE);
        EXPECT_EQ(SetDword(bad, "a", 1), ERROR_INVALID_HANDLE);
        EXPECT_EQ(RegDeleteValue(bad, "a"), ERROR_INVALID_HANDLE);
        EXPECT_EQ(RegCloseKey(bad), ERROR_INVALID_HANDLE);
    }
    // Closing HKEY_LOCAL_MACHINE succeeds however often it is done, and the key can still be used
    // as a base afterwards.
    EXPECT_EQ(RegCloseKey(HKEY_LOCAL_MACHINE), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(HKEY_LOCAL_MACHINE), ERROR_SUCCESS);
    HKEY reopened = nullptr;
    EXPECT_EQ(Open("Software", reopened), ERROR_SUCCESS);
    // The new handle must not reuse the number of the handle closed above.
    EXPECT_NE(reopened, key) << "a closed handle's number came back";
    EXPECT_EQ(RegCloseKey(reopened), ERROR_SUCCESS);
}

// Four threads each write ten values under names of their own, and all 40 must be in the file
// afterwards. An ASSERT inside a thread leaves only that thread's lambda.
TEST_F(Registry, WritersOnSeveralThreadsLoseNothing) {
    RegCloseKey(Create("Software\\Corvane"));
    constexpr int kThreads = 4;
    constexpr int kValuesEach = 10;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([this, t] {
            HKEY key = nullptr;
            ASSERT_EQ(Open("Software\\Corvane", key), ERROR_SUCCESS);
            for (int i = 0; i < kValuesEach; ++i) {
                std::string name = "T" + std::to_string(t) + "V" + std::to_string(i);
                EXPECT_EQ(SetDword(key, name.c_str(), static_cast<DWORD>(i)), ERROR_SUCCESS);
            }
            EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    HKEY key = nullptr;
    ASSERT_EQ(Open("Software\\Corvane", key), ERROR_SUCCESS);
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kValuesEach; ++i) {
            std::string name = "T" + std::to_string(t) + "V" + std::to_string(i);
            DWORD value = static_cast<DWORD>(i);
            EXPECT_EQ(Query(key, name.c_str()), std::string(reinterpret_cast<char*>(&value), 4))
                << name;
        }
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

// After several sets and a delete, only registry.reg and registry.reg.lock are left in the home
// among names starting with registry.
TEST_F(Registry, WritesLeaveNoTemporaryFilesBehind) {
    HKEY key = Create("Software\\Corvane");
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(SetDword(key, "Count", static_cast<DWORD>(i)), ERROR_SUCCESS);
    ASSERT_EQ(RegDeleteValue(key, "Count"), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    std::vector<std::string> registryFiles;
    for (const auto& entry : std::filesystem::directory_iterator(home.Path())) {
        std::string name = entry.path().filename().string();
        if (name.rfind("registry", 0) == 0) registryFiles.push_back(name);
    }
    std::sort(registryFiles.begin(), registryFiles.end());
    EXPECT_EQ(registryFiles, (std::vector<std::string>{"registry.reg", "registry.reg.lock"}));
}

}  // namespace
