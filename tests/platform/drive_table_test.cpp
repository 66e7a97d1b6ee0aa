/*
 * Checks the table that maps drive letters to host folders. It covers the default, with C: at the
 * host root, and parsing of "letter: folder kind" lines with comments, blank lines and any letter
 * case. It also covers skipping bad lines with errors named by file and line, reading the table
 * from the home, and coping with huge or binary input.
 */
#include <gtest/gtest.h>

#include "platform/win/drive_table.h"
#include "tests/support/temp_home.h"

namespace {

using lumen::platform::CurrentDrives;
using lumen::platform::DriveKind;
using lumen::platform::DriveTable;

// Find takes either letter case; '@' sits just below 'A' and matches nothing.
TEST(DriveTable, DefaultIsTheHostRootAsAFixedC) {
    DriveTable table;
    ASSERT_NE(table.Find('c'), nullptr);
    EXPECT_EQ(table.Find('C')->hostFolder, "/");
    EXPECT_EQ(table.Find('C')->kind, DriveKind::Fixed);
    EXPECT_EQ(table.Find('D'), nullptr);
    EXPECT_EQ(table.Find('@'), nullptr);
    EXPECT_EQ(table.All().size(), 1u);
}

TEST(DriveTable, ParsesLinesWithCommentsSpacesAndAnyCase) {
    std::vector<std::string> errors;
    // The kind is the last word, so a folder may hold a blank, and a trailing slash is trimmed:
    // "/media/cd rom/" becomes "/media/cd rom".
    DriveTable table = DriveTable::Parse(
        "# the suite's drives\n"
        "d: /media/cd rom/   CDROM   # a folder with a blank\n"
        "\n"
        "  N: /srv/share remote\r\n"
        "C: /opt/c fixed\n"
        "E: /media/usb removable\n",
        "drives", &errors);
    EXPECT_TRUE(errors.empty());
    ASSERT_NE(table.Find('D'), nullptr);
    EXPECT_EQ(table.Find('D')->hostFolder, "/media/cd rom");
    EXPECT_EQ(table.Find('D')->kind, DriveKind::CdRom);
    EXPECT_EQ(table.Find('n')->kind, DriveKind::Remote);
    EXPECT_EQ(table.Find('N')->hostFolder, "/srv/share");
    // A C: line replaces the default root.
    EXPECT_EQ(table.Find('C')->hostFolder, "/opt/c");
    EXPECT_EQ(table.Find('E')->kind, DriveKind::Removable);
}

TEST(DriveTable, BadLinesAreSkippedAndNamedByLine) {
    const char* badLines[] = {
        "D /media/cd cdrom",    // no colon
        "1: /media/cd cdrom",   // not a letter
        "D: cdrom",             // no folder
        "D: /media/cd floppy",  // unknown kind
        "D: media/cd cdrom",    // relative folder
        "D:",                   // nothing
    };
    for (const char* bad : badLines) {
        std::vector<std::string> errors;
        DriveTable table =
            DriveTable::Parse(std::string("E: /e fixed\n") + bad + "\n", "/home/drives", &errors);
        ASSERT_EQ(errors.size(), 1u) << bad;
        EXPECT_EQ(errors[0].rfind("/home/drives:2: ", 0), 0u) << errors[0];
        EXPECT_EQ(table.Find('D'), nullptr) << bad;
        EXPECT_NE(table.Find('E'), nullptr) << bad;
    }
}

TEST(DriveTable, IsReadFromTheHomeAndAgainAfterReload) {
    lumen::test::TempHome home;
    // TempHome starts without a drives file, so D is unknown until one is written; the next
    // CurrentDrives call reads it.
    EXPECT_EQ(CurrentDrives().Find('D'), nullptr);
    home.Write("drives", "D: /media/cdrom cdrom\n");
    ASSERT_NE(CurrentDrives().Find('D'), nullptr);
    EXPECT_EQ(CurrentDrives().Find('D')->kind, DriveKind::CdRom);
}

TEST(DriveTable, HugeOrBinaryInputNeverCrashes) {
    std::string junk(100000, 'x');
    junk += "\n";
    static const char kBinary[] = "D:\0\xff /x cdrom\n";
    junk += std::string(kBinary, sizeof kBinary - 1);
    junk += "Z: /" + std::string(5000, 'a') + " fixed\n";
    std::vector<std::string> errors;
    DriveTable table = DriveTable::Parse(junk, "drives", &errors);
    // Three errors and one drive in the table: the parse neither stops nor crashes on these lines.
    EXPECT_EQ(errors.size(), 3u);
    EXPECT_EQ(table.All().size(), 1u);
}

}  // namespace
