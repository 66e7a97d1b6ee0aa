#include <gtest/gtest.h>

#include <sys/stat.h>
#include <cstring>

#include "platform/win/crt_files.h"
#include "platform/win/file_services.h"
#include "platform/win/last_error.h"
#include "platform/win/windows_path.h"
#include "tests/support/temp_home.h"

namespace {

using lumen::test::TempFolder;
using lumen::test::TempHome;

// Drive E: is a fresh folder; paths in the tests are E:\ paths.
class FileServicesTest : public ::testing::Test {
protected:
    // Each table line holds a letter, a host path and a drive type. gtest builds a new fixture for
    // every test, so E: always points at an empty folder.
    void SetUp() override { m_home.Write("drives", "E: " + m_e.Path() + " fixed\n"); }
    // Uses the host name and bypasses the Windows-path layer, so a test can confirm what really
    // exists on disk.
    bool HostExists(const std::string& name) {
        struct stat st;
        return ::stat(m_e.File(name).c_str(), &st) == 0;
    }
    TempHome m_home;
    TempFolder m_e;
};

TEST_F(FileServicesTest, CopyFileCopiesOverwritesOrRefuses) {
    // The embedded NUL, kept by the explicit length of 7, shows the copy is byte-exact and does
    // not stop at a zero byte.
    m_e.Write("a.bin", std::string("one\0two", 7));
    m_e.Write("old.bin", "old");
    // The source is named in upper case while the host file is lower case, so lookup ignores case.
    // TRUE refuses an existing target, but b.bin does not exist yet.
    EXPECT_TRUE(CopyFile("E:\\A.BIN", "E:\\b.bin", TRUE));
    EXPECT_EQ(m_e.Read("b.bin"), std::string("one\0two", 7));
    // FALSE lets the copy replace the existing old.bin.
    EXPECT_TRUE(CopyFile("E:\\a.bin", "E:\\old.bin", FALSE));
    EXPECT_EQ(m_e.Read("old.bin"), std::string("one\0two", 7));

    m_e.Write("keep.bin", "keep");
    // With TRUE an existing target is refused and keeps its contents.
    EXPECT_FALSE(CopyFile("E:\\a.bin", "E:\\keep.bin", TRUE));
    EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
    EXPECT_EQ(m_e.Read("keep.bin"), "keep");

    // A missing source fails without leaving a target behind.
    EXPECT_FALSE(CopyFile("E:\\missing.bin", "E:\\c.bin", FALSE));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(HostExists("c.bin"));
    // A target inside folders that do not exist also fails.
    EXPECT_FALSE(CopyFile("E:\\a.bin", "E:\\no\\such\\folder.bin", FALSE));
}

TEST_F(FileServicesTest, AttributesFollowTheWritePermission) {
    m_e.Write("prefs.prf", "x");
    // A plain writable file reports FILE_ATTRIBUTE_NORMAL, even when it is looked up in another
    // case.
    EXPECT_EQ(GetFileAttributes("E:\\PREFS.PRF"), FILE_ATTRIBUTE_NORMAL);
    EXPECT_TRUE(SetFileAttributes("E:\\prefs.prf", FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(GetFileAttributes("E:\\prefs.prf"), FILE_ATTRIBUTE_READONLY);
    // The read-only attribute removes host write permission: access mode 2 (write) fails while
    // mode 0 (existence) still succeeds.
    EXPECT_EQ(crt::access("E:\\prefs.prf", 2), -1);
    EXPECT_EQ(crt::access("E:\\prefs.prf", 0), 0);

    EXPECT_FALSE(DeleteFile("E:\\prefs.prf"));  // read-only files are not deleted
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    // Restoring the normal attribute gives back write permission, and the delete then goes
    // through.
    EXPECT_TRUE(SetFileAttributes("E:\\prefs.prf", FILE_ATTRIBUTE_NORMAL));
    EXPECT_TRUE(DeleteFile("E:\\prefs.prf"));
    EXPECT_FALSE(HostExists("prefs.prf"));

    // A missing name gives INVALID_FILE_ATTRIBUTES and sets ERROR_FILE_NOT_FOUND.
    EXPECT_EQ(GetFileAttributes("E:\\missing"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(CreateDirectory("E:\\Sub", nullptr));
    // The mask tests only the directory bit, because other attribute bits may be set too.
    EXPECT_EQ(GetFileAttributes("E:\\SUB") & FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_DIRECTORY);
    // A name that differs only in case collides with the existing folder.
    EXPECT_FALSE(CreateDirectory("E:\\sub", nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    // DeleteFile refuses a directory; RemoveDirectory removes it.
    EXPECT_FALSE(DeleteFile("E:\\sub"));
    EXPECT_TRUE(RemoveDirectory("E:\\sub"));
}

TEST_F(FileServicesTest, TempFileNamesAreUniqueAndCreated) {
    char first[MAX_PATH], second[MAX_PATH];
    UINT a = GetTempFileName("E:\\", "sndxyz", 0, first);
    // The root is accepted both with and without a trailing backslash.
    UINT b = GetTempFileName("E:", "snd", 0, second);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    EXPECT_STRNE(first, second);
    // Only the start E:\snd is required here, even though the first prefix was longer.
    EXPECT_EQ(std::strncmp(first, "E:\\snd", 6), 0) << first;
    EXPECT_STREQ(first + std::strlen(first) - 4, ".TMP");
    // A unique number of 0 makes the call create the file, so the file exists right away.
    EXPECT_EQ(GetFileAttributes(first), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(GetFileAttributes(second), FILE_ATTRIBUTE_NORMAL);

    // A given number only makes the name.
    char named[MAX_PATH];
    EXPECT_EQ(GetTempFileName("E:\\", "sbk", 0x1A2B, named), 0x1A2Bu);
    // The number is written after the prefix in upper-case hexadecimal, so 0x1A2B gives
    // sbk1A2B.TMP.
    EXPECT_STREQ(named, "E:\\sbk1A2B.TMP");
    EXPECT_EQ(GetFileAttributes(named), INVALID_FILE_ATTRIBUTES);

    // A letter absent from the drive table gives 0, the failure value.
    EXPECT_EQ(GetTempFileName("Q:\\", "snd", 0, named), 0u);
}

// Temporary files are private to the user: never the host's shared folder, even when TMPDIR
// names it.
TEST_F(FileServicesTest, TempPathIsTheUsersOwnTemporaryFolderInWindowsForm) {
    // TMPDIR is saved here and put back after the calls, so later tests see the value they started
    // with. A variable that was unset is left unset.
    std::string old = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
    ::setenv("TMPDIR", "/tmp", 1);
    char buffer[MAX_PATH];
    // When the path fits, the result is its length without the terminator.
    DWORD n = GetTempPath(MAX_PATH, buffer);
    char tiny[4] = "abc";
    // A 4-byte buffer is too small. The call returns the size needed including the terminator and
    // leaves the buffer as it was.
    DWORD needed = GetTempPath(sizeof tiny, tiny);
    if (old.empty())
        ::unsetenv("TMPDIR");
    else
        ::setenv("TMPDIR", old.c_str(), 1);

    // The /tmp given in TMPDIR is ignored. The answer is the home's temp folder in Windows form,
    // followed by a backslash.
    std::string expected = lumen::platform::HostToWindowsPath(m_home.File("temp")) + "\\";
    EXPECT_STREQ(buffer, expected.c_str());
    EXPECT_EQ(n, expected.size());
    EXPECT_EQ(needed, expected.size() + 1);
    EXPECT_STREQ(tiny, "abc");
    struct stat st {};
    ASSERT_EQ(::stat(m_home.File("temp").c_str(), &st), 0);
    // The folder is open only to its owner (mode 0700).
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(FileServicesTest, DiskFreeSpaceNeverWrapsOnALargeDisk) {
    DWORD sectors = 0, bytes = 0, free = 0, total = 0;
    ASSERT_TRUE(GetDiskFreeSpace("E:\\", &sectors, &bytes, &free, &total));
    // Each product is computed in 64 bits, so the check itself cannot wrap.
    uint64_t totalBytes = uint64_t(sectors) * bytes * total;
    EXPECT_GT(total, 0u);
    EXPECT_LE(free, total);
    // Free and total byte counts both stay at or below 0x7FFFFFFF, the largest signed 32-bit
    // value, however large the host disk is.
    EXPECT_LE(uint64_t(sectors) * bytes * free, 0x7FFFFFFFu);
    EXPECT_LE(totalBytes, 0x7FFFFFFFu);
    // A letter not in the table fails.
    EXPECT_FALSE(GetDiskFreeSpace("Q:\\", &sectors, &bytes, &free, &total));
}

TEST(DriveTypes, FollowTheDriveTable) {
    TempHome home;
    TempFolder removable, remote;  // never the current folder, so C: stays the current drive
    // D: names a folder that does not exist, while E: and N: name real folders.
    home.Write("drives", "D: /nonexistent/cdrom cdrom\nE: " + removable.Path() +
                             " removable\nN: " + remote.Path() + " remote\n");
    struct Case {
        const char* root;
        UINT type;
    } cases[] = {
        {"C:\\", DRIVE_FIXED},
        {"c:", DRIVE_FIXED},
        {"C:/", DRIVE_FIXED},
        {"D:\\", DRIVE_CDROM},  // no disc in the drive is still a CD-ROM drive
        {"E:\\", DRIVE_REMOVABLE},
        {"N:", DRIVE_REMOTE},
        {"Q:\\", DRIVE_NO_ROOT_DIR},
        {"C:\\Windows", DRIVE_NO_ROOT_DIR},
        {"", DRIVE_NO_ROOT_DIR},
    };
    // C: is absent from the table yet reports fixed. A root may be given in lower case, without a
    // separator or with a forward slash. A path below the root, an unlisted letter or an empty
    // string all give DRIVE_NO_ROOT_DIR.
    for (const Case& c : cases)
        EXPECT_EQ(GetDriveType(c.root), c.type) << c.root;
    // A null root means the current drive, which stays C:.
    EXPECT_EQ(GetDriveType(nullptr), DRIVE_FIXED);
}

TEST(WindowsFolder, IsTheHomesWindowsFolder) {
    TempHome home;
    char buffer[MAX_PATH];
    // The returned length excludes the terminator, and the path has no trailing backslash.
    UINT n = GetWindowsDirectory(buffer, MAX_PATH);
    std::string expected = lumen::platform::HostToWindowsPath(home.File("windows"));
    EXPECT_STREQ(buffer, expected.c_str());
    EXPECT_EQ(n, expected.size());
    char small[3] = "ab";
    // A buffer that is too short gets the size needed including the terminator and is left
    // untouched.
    EXPECT_EQ(GetWindowsDirectory(small, sizeof small), expected.size() + 1);
    EXPECT_STREQ(small, "ab");
}

TEST_F(FileServicesTest, OpenFileTellsWhetherAFileExists) {
    // The file is stored in mixed case.
    m_e.Write("Nursry.PRF", "x");
    OFSTRUCT of;
    EXPECT_NE(OpenFile("E:\\nursry.prf", &of, OF_EXIST), HFILE_ERROR);
    // OF_EXIST matches any case and reports the name in its stored case.
    EXPECT_STREQ(of.szPathName, "E:\\Nursry.PRF");
    EXPECT_EQ(OpenFile("E:\\other.prf", &of, OF_EXIST), HFILE_ERROR);
    // A drive root is a folder, not a file, so OF_EXIST fails on it.
    EXPECT_EQ(OpenFile("E:\\", &of, OF_EXIST), HFILE_ERROR);
}

// Devices are all there is to CreateFile, and there are none; an existing file is not opened.
TEST_F(FileServicesTest, CreateFileFindsNoDeviceAndOpensNoFile) {
    // A real file named MONO shows that a device name never resolves to a file of the same name.
    m_e.Write("MONO", "x");
    const struct {
        const char* name;
        DWORD error;
    } cases[] = {{"\\\\.\\MONO", ERROR_FILE_NOT_FOUND},
                 {"\\\\.\\COM1", ERROR_FILE_NOT_FOUND},
                 {"E:\\MONO", ERROR_CALL_NOT_IMPLEMENTED}};
    for (const auto& c : cases) {
        // Clearing the error first means each check sees only what this call left.
        SetLastError(0);
        EXPECT_EQ(CreateFile(c.name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr),
                  INVALID_HANDLE_VALUE)
            << c.name;
        EXPECT_EQ(GetLastError(), c.error) << c.name;
    }
}

TEST_F(FileServicesTest, CrtStreamsAndCallsTakeWindowsPaths) {
    // The file is created through a Windows path and read back below under its upper-case name, in
    // text mode.
    std::FILE* f = crt::fopen("E:\\Recorded.snd", "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("pcm", f);
    std::fclose(f);
    f = crt::fopen("E:\\RECORDED.SND", "rt");
    ASSERT_NE(f, nullptr);
    char text[8] = {};
    // The buffer asks for 8 bytes, and only the 3 that were written come back.
    EXPECT_EQ(std::fread(text, 1, sizeof text, f), 3u);
    std::fclose(f);
    EXPECT_STREQ(text, "pcm");
    // An unknown mode string is refused.
    EXPECT_EQ(crt::fopen("E:\\recorded.snd", "x"), nullptr);
    // A path that climbs above the drive root with .. is refused.
    EXPECT_EQ(crt::fopen("E:\\..\\escape", "wb"), nullptr);

    crt::Stat st;
    ASSERT_EQ(crt::stat("E:\\recorded.snd", &st), 0);
    EXPECT_EQ(st.size, 3);
    // A new file reports itself as both regular and writable.
    EXPECT_EQ(st.mode & (crt::_S_IFREG | crt::_S_IWRITE), unsigned(crt::_S_IFREG | crt::_S_IWRITE));
    EXPECT_EQ(crt::chmod("E:\\recorded.snd", crt::_S_IREAD), 0);
    ASSERT_EQ(crt::stat("E:\\recorded.snd", &st), 0);
    // chmod with read permission alone clears the write bit that stat reports.
    EXPECT_EQ(st.mode & crt::_S_IWRITE, 0u);
    // Write permission is restored before the rename and remove that follow.
    EXPECT_EQ(crt::chmod("E:\\recorded.snd", crt::_S_IREAD | crt::_S_IWRITE), 0);

    m_e.Write("taken.snd", "taken");
    EXPECT_EQ(crt::rename("E:\\recorded.snd", "E:\\taken.snd"), -1);  // never replaces
    EXPECT_EQ(m_e.Read("taken.snd"), "taken");
    // Renaming to a free name moves the contents, and the old host name disappears.
    EXPECT_EQ(crt::rename("E:\\recorded.snd", "E:\\moved.snd"), 0);
    EXPECT_EQ(m_e.Read("moved.snd"), "pcm");
    EXPECT_FALSE(HostExists("recorded.snd"));
    EXPECT_EQ(crt::remove("E:\\MOVED.SND"), 0);
    // The second remove fails because the file is already gone.
    EXPECT_EQ(crt::remove("E:\\moved.snd"), -1);
    EXPECT_EQ(crt::mkdir("E:\\user"), 0);
    // The folder made by mkdir is found in another case and reports the directory bit.
    EXPECT_EQ(crt::stat("E:\\USER", &st), 0);
    EXPECT_EQ(st.mode & crt::_S_IFDIR, unsigned(crt::_S_IFDIR));
}

}  // namespace
