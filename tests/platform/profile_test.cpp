/*
 * Exercises the profile (INI) functions against files under a temporary home, where a bare file
 * name resolves to its windows folder and a name with a drive goes through the drive table. Buffer
 * tests wrap the caller's buffer in canary bytes to catch writes past the given size. Other tests
 * cover case-insensitive matching of files, sections and keys, rewrites that preserve untouched
 * bytes, deletion through null arguments, integer parsing, error codes for failed writes, and
 * concurrent writers.
 */
#include "platform/win/profile.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/win/last_error.h"
#include "tests/support/temp_home.h"

namespace {

using namespace std::string_literals;
using lumen::test::TempFolder;
using lumen::test::TempHome;

// Filler for WithBuffer: any byte the call does not write stays '#', which the expected strings
// spell out.
constexpr char kCanary = '#';

// Binary mode keeps CR and LF bytes as they are, so line endings are compared exactly.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// "/tmp/x/a.ini" as the default drive table names it: "C:\tmp\x\a.ini".
std::string OnDriveC(std::string hostPath) {
    for (char& c : hostPath)
        if (c == '/') c = '\\';
    return "C:" + hostPath;
}

// What a call left in a buffer of `size` bytes, plus a canary region that must stay untouched.
struct BufferResult {
    // The call's own return value.
    DWORD result;
    std::string written;  // the first `size` bytes
    // True if any of the 16 canary bytes past `size` changed.
    bool overrun;
};

template <typename Call>
BufferResult WithBuffer(DWORD size, Call call) {
    // Sixteen canary bytes follow the `size` bytes the call may use. With size 0, every byte the
    // call receives is canary.
    std::vector<char> buffer(size + 16, kCanary);
    BufferResult r;
    r.result = call(buffer.data(), size);
    // Keeps embedded NULs, so list results such as "ab\0cd\0\0" compare in full.
    r.written.assign(buffer.data(), size);
    r.overrun = false;
    for (size_t i = size; i < buffer.size(); ++i)
        r.overrun |= buffer[i] != kCanary;
    return r;
}

TEST(ProfileTest, BuffersAreFilledAndCutAsThePlatformDoes) {
    TempHome home;
    home.Write("windows/t.ini", "[ab]\r\nvalue=hello\r\nk2=x\r\n[cd]\r\n");
    struct Case {
        const char* what;
        const char* section;
        const char* key;
        const char* defaultValue;
        DWORD size;
        DWORD result;
        std::string written;  // "#" where the call must not write
    };
    // The result counts copied characters without the final NUL. A value cut to fit returns size
    // minus one, and a cut list returns size minus two, ending in two NULs (size 6 gives
    // "ab\0c\0\0" and 4). A null section lists sections and ignores the key. Key lists of empty or
    // missing sections give 0 and two NULs, not the default. Trailing blanks are dropped from the
    // default ("fallback  " becomes 8 characters).
    const std::vector<Case> cases = {
        {"value, size 0", "ab", "value", nullptr, 0, 0, ""},
        {"value, size 1", "ab", "value", nullptr, 1, 0, "\0"s},
        {"value, size 2", "ab", "value", nullptr, 2, 1, "h\0"s},
        {"value, short", "ab", "value", nullptr, 4, 3, "hel\0"s},
        {"value, exact", "ab", "value", nullptr, 6, 5, "hello\0"s},
        {"value, roomy", "ab", "value", nullptr, 8, 5, "hello\0##"s},
        {"default, short", "ab", "none", "fallback", 5, 4, "fall\0"s},
        {"default, exact", "ab", "none", "fallback  ", 9, 8, "fallback\0"s},
        {"sections, size 0", nullptr, nullptr, nullptr, 0, 0, ""},
        {"sections, size 1", nullptr, nullptr, nullptr, 1, 0, "\0"s},
        {"sections, size 2", nullptr, nullptr, nullptr, 2, 0, "\0\0"s},
        {"sections, short", nullptr, nullptr, nullptr, 4, 2, "ab\0\0"s},
        {"sections, one short", nullptr, nullptr, nullptr, 6, 4, "ab\0c\0\0"s},
        {"sections, exact", nullptr, nullptr, nullptr, 7, 6, "ab\0cd\0\0"s},
        {"sections, roomy", nullptr, "ignored", nullptr, 9, 6, "ab\0cd\0\0##"s},
        {"keys, short", "AB", nullptr, nullptr, 5, 3, "val\0\0"s},
        {"keys, exact", "ab", nullptr, nullptr, 10, 9, "value\0k2\0\0"s},
        {"keys of an empty section", "cd", nullptr, "default", 4, 0, "\0\0##"s},
        {"keys of a missing section", "zz", nullptr, "default", 4, 0, "\0\0##"s},
    };
    for (const Case& c : cases) {
        BufferResult r = WithBuffer(c.size, [&](char* buffer, DWORD size) {
            // "t.ini" has no folder, so it resolves to the home's windows folder.
            return GetPrivateProfileString(c.section, c.key, c.defaultValue, buffer, size, "t.ini");
        });
        EXPECT_EQ(r.result, c.result) << c.what;
        EXPECT_EQ(r.written, c.written) << c.what;
        EXPECT_FALSE(r.overrun) << c.what;
    }
}

TEST(ProfileTest, MissingValuesGiveTheDefaultWithoutTrailingBlanks) {
    TempHome home;
    home.Write("windows/t.ini", "[s]\nquoted = ' padded '  \nempty=\n");
    struct Case {
        const char* section;
        const char* key;
        const char* defaultValue;
        const char* fileName;
        const char* expected;
    };
    // Outer quotes are stripped, but the blanks inside them stay. A default loses only its
    // trailing blanks and tabs. A missing section, missing file or unknown drive Q: each yield the
    // default.
    const std::vector<Case> cases = {
        {"s", "quoted", "unused", "t.ini", " padded "},
        {"s", "empty", "unused", "t.ini", ""},
        {"s", "none", "  keep leading \t ", "t.ini", "  keep leading"},
        {"s", "none", nullptr, "t.ini", ""},
        {"none", "quoted", "d", "t.ini", "d"},
        {"s", "quoted", "d", "missing.ini", "d"},
        {"s", "quoted", "d", "Q:\\no drive.ini", "d"},
    };
    for (const Case& c : cases) {
        char buffer[32];
        DWORD n = GetPrivateProfileString(c.section, c.key, c.defaultValue, buffer, sizeof buffer,
                                          c.fileName);
        // The returned count must match the NUL-terminated length.
        EXPECT_EQ(std::string(buffer, n), c.expected) << c.key << " in " << c.fileName;
        EXPECT_STREQ(buffer, c.expected);
    }
}

TEST(ProfileTest, FileSectionAndKeyNamesIgnoreCase) {
    TempHome home;
    // Creates the file, section and key under this first spelling.
    ASSERT_TRUE(WritePrivateProfileString("Options", "Volume", "7", "corvane.ini"));
    EXPECT_EQ(GetPrivateProfileInt("OPTIONS", "volume", -1, "CORVANE.INI"), 7u);
    // A third spelling of the file name must reach the same file.
    ASSERT_TRUE(WritePrivateProfileString("options", "VOLUME", "8", "Corvane.Ini"));

    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(home.File("windows"))) {
        std::string name = entry.path().filename().string();
        // Lock files beside the profile are skipped, so only profile files are counted.
        if (name.find(".lock") == std::string::npos) files.push_back(name);
    }
    EXPECT_EQ(files, std::vector<std::string>{"corvane.ini"});
    // One file keeps the first spelling. The section and key names keep their first spelling too,
    // and only the value changes. A new file is written with CRLF.
    EXPECT_EQ(ReadFile(home.File("windows/corvane.ini")), "[Options]\r\nVolume=8\r\n");
}

TEST(ProfileTest, WritingKeepsEveryOtherLineByteForByte) {
    TempHome home;
    const std::string before =
        "; written by hand\r\n"
        "stray=before sections\r\n"
        "[Main]\r\n"
        "  Name = \"Old\"   \r\n"
        "garbage without equals \xff\r\n"
        "; trailing comment\r\n"
        "\r\n"
        "[broken\r\n"
        "[Other]\r\n"
        "a=1";
    home.Write("windows/keep.ini", before);
    // Replaces only the value. The indent and "Name = " before it stay, while the old quotes and
    // trailing blanks go.
    ASSERT_TRUE(WritePrivateProfileString("main", "name", "New", "keep.ini"));
    // A new key goes right after the section's last key line, ahead of the garbage, comment and
    // blank lines that follow it.
    ASSERT_TRUE(WritePrivateProfileString("Main", "added", "2", "keep.ini"));
    // "[broken" is no header, so [Other] gets the key. The final line had no line end, so it gains
    // CRLF before "b=3".
    ASSERT_TRUE(WritePrivateProfileString("Other", "b", "3", "keep.ini"));
    EXPECT_EQ(ReadFile(home.File("windows/keep.ini")),
              "; written by hand\r\n"
              "stray=before sections\r\n"
              "[Main]\r\n"
              "  Name = New\r\n"
              "added=2\r\n"
              "garbage without equals \xff\r\n"
              "; trailing comment\r\n"
              "\r\n"
              "[broken\r\n"
              "[Other]\r\n"
              "a=1\r\n"
              "b=3\r\n");
}

TEST(ProfileTest, NullValueDeletesTheKeyAndNullKeyTheSection) {
    TempHome home;
    home.Write("windows/d.ini", "[a]\nx=1\ny=2\n\n[b]\nz=3\n");
    // Key and section match regardless of case, so "A"/"X" removes x=1.
    ASSERT_TRUE(WritePrivateProfileString("A", "X", nullptr, "d.ini"));
    EXPECT_EQ(ReadFile(home.File("windows/d.ini")), "[a]\ny=2\n\n[b]\nz=3\n");
    // Removing a section removes its header, its keys and the blank line after them.
    ASSERT_TRUE(WritePrivateProfileString("a", nullptr, nullptr, "d.ini"));
    EXPECT_EQ(ReadFile(home.File("windows/d.ini")), "[b]\nz=3\n");
    // A new key in an LF file is written with LF.
    ASSERT_TRUE(WritePrivateProfileString("b", "w", "4", "d.ini"));
    EXPECT_EQ(ReadFile(home.File("windows/d.ini")), "[b]\nz=3\nw=4\n");

    // Deleting from a file that does not exist, and the platform's flush call, make no file.
    EXPECT_TRUE(WritePrivateProfileString("a", "x", nullptr, "none.ini"));
    EXPECT_TRUE(WritePrivateProfileString("a", nullptr, nullptr, "none.ini"));
    EXPECT_TRUE(WritePrivateProfileString(nullptr, nullptr, nullptr, "none.ini"));
    EXPECT_FALSE(std::filesystem::exists(home.File("windows/none.ini")));
}

TEST(ProfileTest, GetPrivateProfileIntReadsTheLeadingDecimalNumber) {
    TempHome home;
    home.Write("windows/n.ini",
               "[n]\nplain=42\nspaced=  17  \nquoted=\"12\"\nneg=-5\nplus=+8\ntail=12abc\n"
               "word=abc\nempty=\nhex=0x10\nsignonly=-\nspace after sign=- 5\n"
               "big=4294967297\n");
    struct Case {
        const char* key;
        UINT expected;
    };
    // Parsing reads an optional sign and then decimal digits up to the first non-digit, after
    // blanks and quotes are stripped from the value. A space after the sign, or a hex prefix,
    // gives 0. 4294967297 is 2^32 + 1, so the 32-bit result is 1. A missing key returns the
    // default -3 as an unsigned value.
    const std::vector<Case> cases = {
        {"plain", 42},
        {"spaced", 17},
        {"quoted", 12},
        {"neg", static_cast<UINT>(-5)},
        {"plus", 8},
        {"tail", 12},
        {"word", 0},
        {"empty", 0},
        {"hex", 0},
        {"signonly", 0},
        {"space after sign", 0},
        {"big", 1},  // wraps as the 32-bit result does
        {"missing", static_cast<UINT>(-3)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetPrivateProfileInt("N", c.key, -3, "n.ini"), c.expected) << c.key;
    }
    EXPECT_EQ(GetPrivateProfileInt("n", "plain", 9, "missing.ini"), 9u);
}

TEST(ProfileTest, AFileNameWithAFolderGoesThroughTheDriveTable) {
    TempHome home;
    TempFolder folder;
    // A host path written as C:\... resolves through the drive table to the temporary folder, not
    // the windows folder.
    const std::string path = OnDriveC(folder.File("a.ini"));
    ASSERT_TRUE(WritePrivateProfileString("s", "k", "v", path.c_str()));
    EXPECT_EQ(folder.Read("a.ini"), "[s]\r\nk=v\r\n");

    std::string upper = path;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    char buffer[8];
    // Even with the whole path upper-cased, the lookup still finds the host file, and "v" counts
    // 1.
    EXPECT_EQ(GetPrivateProfileString("S", "K", "", buffer, sizeof buffer, upper.c_str()), 1u);
    EXPECT_STREQ(buffer, "v");
    EXPECT_FALSE(std::filesystem::exists(home.File("windows/a.ini")));
}

TEST(ProfileTest, WritesThatCannotLandFailWithoutHarm) {
    TempHome home;
    TempFolder folder;
    home.Write("windows/keep.ini", "[s]\nk=old\n");
    std::filesystem::create_directory(home.File("windows/folder.ini"));
    struct Case {
        std::string fileName;
        const char* value;
        DWORD error;
    };
    const std::vector<Case> cases = {
        {"Q:\\no drive.ini", "v", ERROR_INVALID_DRIVE},
        {OnDriveC(folder.File("missing/a.ini")), "v", ERROR_PATH_NOT_FOUND},
        {"folder.ini", "v", ERROR_ACCESS_DENIED},
        {"keep.ini", "two\nlines", ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        // Clears the error first, so the checked code comes from this call.
        SetLastError(ERROR_SUCCESS);
        EXPECT_FALSE(WritePrivateProfileString("s", "k", c.value, c.fileName.c_str()))
            << c.fileName;
        EXPECT_EQ(GetLastError(), c.error) << c.fileName;
    }
    // None of the failed writes may touch the existing file.
    EXPECT_EQ(ReadFile(home.File("windows/keep.ini")), "[s]\nk=old\n");
    // A key without a section is refused.
    EXPECT_FALSE(WritePrivateProfileString(nullptr, "k", "v", "keep.ini"));
}

TEST(ProfileTest, WinIniIsTheProfileOfTheWindowsFolder) {
    TempHome home;
    home.Write("windows/win.ini", "[windows]\r\nDevice=PDF,print,FILE:\r\n");
    char buffer[32];
    // GetProfileString reads win.ini in the windows folder, and 15 is the length of
    // "PDF,print,FILE:".
    EXPECT_EQ(GetProfileString("Windows", "device", "", buffer, sizeof buffer), 15u);
    EXPECT_STREQ(buffer, "PDF,print,FILE:");
    ASSERT_TRUE(WriteProfileString("intl", "iCountry", "44"));
    EXPECT_EQ(GetProfileInt("INTL", "ICOUNTRY", 0), 44u);
    // "Win.Ini" names the same file that GetProfileInt reads.
    EXPECT_EQ(GetPrivateProfileInt("intl", "iCountry", 0, "Win.Ini"), 44u);
    // The new section is appended after a blank line, using the file's CRLF endings.
    EXPECT_EQ(ReadFile(home.File("windows/win.ini")),
              "[windows]\r\nDevice=PDF,print,FILE:\r\n\r\n[intl]\r\niCountry=44\r\n");
}

TEST(ProfileTest, ConcurrentWritersUnderTwoSpellingsLoseNothing) {
    TempHome home;
    constexpr int kWriters = 4;
    constexpr int kKeysEach = 20;
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w) {
        writers.emplace_back([w] {
            // Half of the writers spell the new file's name differently: still one file.
            const char* file = w % 2 ? "SHARED.INI" : "shared.ini";
            for (int k = 0; k < kKeysEach; ++k) {
                std::string key = "w" + std::to_string(w) + "k" + std::to_string(k);
                // Each of the 80 writes rewrites the same file, so any write interleaved without
                // exclusion could drop another writer's key.
                WritePrivateProfileString("s", key.c_str(), std::to_string(k).c_str(), file);
            }
        });
    }
    for (std::thread& t : writers)
        t.join();
    for (int w = 0; w < kWriters; ++w) {
        for (int k = 0; k < kKeysEach; ++k) {
            std::string key = "w" + std::to_string(w) + "k" + std::to_string(k);
            // Reads through a third spelling, and each of the 80 keys must hold its own index.
            EXPECT_EQ(GetPrivateProfileInt("s", key.c_str(), -1, "Shared.ini"), UINT(k)) << key;
        }
    }
}

}  // namespace
