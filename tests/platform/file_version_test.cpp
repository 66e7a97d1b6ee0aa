// Version information: only the program's own file has it, as the program declared it; every
// other file, a program that declared none, a short buffer and other values are refused.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/win/file_version.h"
#include "platform/win/last_error.h"
#include "platform/win/process.h"
#include "tests/support/temp_home.h"

namespace {

// This is the query path for the FileVersion string in the 040904b0 block. A later test shows it
// also matches in a different case.
constexpr const char* kFileVersion = "\\StringFileInfo\\040904b0\\FileVersion";

class FileVersion : public ::testing::Test {
protected:
    void SetUp() override {
        // The process's own program file becomes Critter in the temporary home, so
        // GetModuleFileName(nullptr) gives a known name.
        lumen::platform::SetProcessForTest(m_home.File("Critter"), {"/LM"});
        char own[MAX_PATH] = {};
        ASSERT_GT(GetModuleFileName(nullptr, own, MAX_PATH), 0u);
        m_own = own;
    }
    // Clears the declared version, so a version set by one test does not carry into the next.
    void TearDown() override { lumen::platform::SetProgramFileVersion(nullptr); }

    // The version string of the file, or the error when there is none.
    static std::string Read(const std::string& file, DWORD sizeGiven = 0) {
        // The handle starts at a nonzero value, so the check below proves the call sets it to 0.
        DWORD handle = 7;
        const DWORD size = GetFileVersionInfoSize(file.c_str(), &handle);
        EXPECT_EQ(handle, 0u);
        if (size == 0) return "error " + std::to_string(GetLastError());
        // The buffer is always large enough; only the size passed in changes.
        std::vector<char> block(size + 16);
        // A nonzero sizeGiven passes a smaller size than required, to provoke a failure.
        if (!GetFileVersionInfo(file.c_str(), 0, sizeGiven ? sizeGiven : size, block.data()))
            return "error " + std::to_string(GetLastError());
        LPVOID text = nullptr;
        UINT length = 0;
        if (!VerQueryValue(block.data(), kFileVersion, &text, &length)) return "no value";
        // The reported length counts the terminating NUL.
        EXPECT_EQ(length, std::strlen(static_cast<const char*>(text)) + 1);
        return static_cast<const char*>(text);
    }

    lumen::test::TempHome m_home;
    std::string m_own;
};

TEST_F(FileVersion, OnlyTheProgramsOwnFileHasTheDeclaredVersion) {
    lumen::platform::SetProgramFileVersion("3.0");
    // A lower-case copy of the own path shows that the file name is matched without regard to
    // case.
    std::string lower = m_own;
    for (char& c : lower)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    const std::string notFound = "error " + std::to_string(ERROR_RESOURCE_TYPE_NOT_FOUND);
    struct Case {
        std::string file;
        std::string answer;
    } cases[] = {
        {m_own, "3.0"},
        {m_own.substr(0, m_own.size() - 4), "3.0"},  // named without ".exe"
        {lower, "3.0"},
        {m_own + "x", notFound},
        {"C:\\Windows\\Other.exe", notFound},
        {"", notFound},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Read(c.file), c.answer) << c.file;
    // A size of 5, below what GetFileVersionInfoSize asked for, fails with
    // ERROR_INSUFFICIENT_BUFFER.
    EXPECT_EQ(Read(m_own, 5), "error " + std::to_string(ERROR_INSUFFICIENT_BUFFER));
}

TEST_F(FileVersion, AProgramThatDeclaredNoneHasNone) {
    // A null version and an empty version both mean none was declared.
    for (const char* version : {static_cast<const char*>(nullptr), ""}) {
        lumen::platform::SetProgramFileVersion(version);
        EXPECT_EQ(Read(m_own), "error " + std::to_string(ERROR_RESOURCE_TYPE_NOT_FOUND));
    }
}

TEST_F(FileVersion, OnlyTheFileVersionValueIsAnswered) {
    lumen::platform::SetProgramFileVersion("3.0");
    char block[64] = {};
    ASSERT_TRUE(GetFileVersionInfo(m_own.c_str(), 0, sizeof block, block));
    LPVOID text = nullptr;
    UINT length = 0;
    // Both the path and the block name are matched without regard to case.
    EXPECT_TRUE(VerQueryValue(block, "\\stringfileinfo\\040904B0\\fileversion", &text, &length));
    EXPECT_STREQ(static_cast<const char*>(text), "3.0");
    // The root, another value name, a longer name and an empty path are all refused.
    for (const char* value : {"\\", "\\StringFileInfo\\040904b0\\ProductVersion",
                              "\\StringFileInfo\\040904b0\\FileVersionX", ""})
        EXPECT_FALSE(VerQueryValue(block, value, &text, &length)) << value;
    const char notABlock[8] = "3.0";
    // A buffer that GetFileVersionInfo did not fill is not taken as a block, even though it holds
    // the version text.
    EXPECT_FALSE(VerQueryValue(notABlock, kFileVersion, &text, &length));
}

}  // namespace
