// Show tables ('OAN' items): which items are refused, the word show's play order with its
// counted and voice-bound loops, and reading the table from an archive.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ext/oan_table.h"
#include "tests/engine/anim_fixture.h"
#include "tools/archive/scene_items.h"

namespace {

using lumen::tools::MakeShowItem;
using lumen::tools::ShowRow;

// Builds one row from its image, slot and sound, with slot 0 and sound -1 by default; every other
// field keeps the ShowRow default.
ShowRow Row(int16_t image, int16_t slot = 0, int16_t sound = -1) {
    ShowRow row;
    row.image = image;
    row.slot = slot;
    row.sound = sound;
    return row;
}

// Rows 1..n with pictures 11.. on slot 1; a row is known by its image.
std::vector<ShowRow> Rows(int n) {
    // Row i (counting from 0) gets image 10 + i, so Rows(3) holds images 10, 11 and 12, and a
    // played row can be told by its number.
    std::vector<ShowRow> rows;
    for (int i = 0; i < n; ++i)
        rows.push_back(Row(int16_t(10 + i), 1));
    return rows;
}

TEST(ShowTable, ABadItemIsRefusedWholeAndAStartThatIsNoRowMeansNoLoop) {
    std::vector<uint8_t> claimsMore = MakeShowItem(0, 0, 1, Rows(2));
    // The first byte is overwritten so that the header claims more rows than the two whose bytes
    // follow.
    claimsMore[0] = 3;
    std::vector<uint8_t> negative = MakeShowItem(-1, 0, 1, {});
    // The two leading bytes become 0xFF, which this case expects Parse to take as a negative row
    // count.
    negative[0] = 0xFF;
    negative[1] = 0xFF;
    std::vector<uint8_t> trailing = MakeShowItem(0, 1, 2, Rows(2));
    // One stray byte after the rows; the case expects both rows and the loop to be kept anyway.
    trailing.push_back(9);
    struct Case {
        const char* what;
        std::vector<uint8_t> item;
        bool ok;
        int count;
        bool loop;
    } cases[] = {
        {"no rows", MakeShowItem(0, 0, -1, {}), true, 0, false},
        {"a short header", std::vector<uint8_t>(7, 0), false, 0, false},
        {"more rows than bytes", claimsMore, false, 0, false},
        {"a negative count", negative, false, 0, false},
        {"bytes after the rows", trailing, true, 2, true},
        {"the last slot", MakeShowItem(-1, 0, 1, {Row(10, 6)}), true, 1, false},
        {"a slot past the last", MakeShowItem(-1, 0, 1, {Row(10, 7)}), false, 0, false},
        {"a negative slot", MakeShowItem(-1, 0, 1, {Row(10, -1)}), false, 0, false},
        {"any slot without a picture", MakeShowItem(-1, 0, 1, {Row(-1, 99), Row(0, -5)}), true, 2,
         false},
        {"a loop ending before its start", MakeShowItem(2, 1, 1, Rows(3)), false, 0, false},
        {"a loop ending past the rows", MakeShowItem(1, 3, 1, Rows(3)), false, 0, false},
        {"a loop of one row", MakeShowItem(2, 2, 1, Rows(3)), true, 3, true},
        {"a start past the rows", MakeShowItem(3, 9, 1, Rows(3)), true, 3, false},
        {"a negative start", MakeShowItem(-2, 9, 1, Rows(3)), true, 3, false},
    };
    // Each case gets a fresh table, and 7 is passed as the slot limit, so slot 6 passes and slot 7
    // is refused. A refused item must leave Count at 0 and HasLoop false. Rows with image -1 or 0
    // skip the slot check, as the "any slot without a picture" case shows.
    for (const Case& c : cases) {
        COanTable table;
        EXPECT_EQ(table.Parse(c.item.data(), c.item.size(), 7), c.ok) << c.what;
        EXPECT_EQ(table.Count(), c.count) << c.what;
        EXPECT_EQ(table.HasLoop(), c.loop) << c.what;
    }
    COanTable table;
    // Null data of size zero is refused too.
    EXPECT_FALSE(table.Parse(nullptr, 0, 7));
}

TEST(ShowTable, TheWordShowPlaysItsLoopCountedOrWhileTheVoicePlays) {
    struct Case {
        const char* what;
        int16_t start, end, repeat;
        int rows;
        int first;
        int voiceChecks;  // the voice plays for this many checks
        std::string order;
    } cases[] = {
        {"two passes", 2, 3, 2, 5, 1, 0, "11 12 13 12 13 14"},
        {"no pass", 2, 3, 0, 5, 1, 0, "11 14"},
        {"a start at row 0 before the first row played", 0, 2, 3, 4, 1, 0, "11 12 13"},
        {"no loop", 7, 2, 3, 3, 0, 0, "10 11 12"},
        // Each row of the loop only while the voice still plays.
        {"while the voice plays", 2, 3, -1, 5, 1, 5, "11 12 13 12 14"},
        {"a voice already silent", 2, 3, -1, 5, 1, 0, "11 14"},
        {"no rows", 0, 0, -1, 0, 1, 5, ""},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> item = MakeShowItem(c.start, c.end, c.repeat, Rows(c.rows));
        COanTable table;
        ASSERT_TRUE(table.Parse(item.data(), item.size(), 7)) << c.what;
        std::string order;
        int checks = 0;
        // Playing starts at row c.first. The first callback receives each row as it plays, and the
        // second is asked whether the voice still plays; it only matters for a repeat of -1.
        table.PlayRows(
            c.first,
            [&](const OanRow& row) {
                // The images are joined with single spaces, so "two passes" (loop rows 2..3,
                // repeat 2, start at row 1) gives 11 12 13, then 12 13 again, then 14.
                order += (order.empty() ? "" : " ") + std::to_string(row.image);
            },
            [&] { return ++checks <= c.voiceChecks; });
        EXPECT_EQ(order, c.order) << c.what;
    }
}

TEST(ShowTable, ATableIsReadFromItsArchiveAndAMissingOrBadOneLeavesItEmpty) {
    lumen::tools::ArchiveWriter writer;
    ShowRow row = Row(410, 5, 52);
    row.x = -3;
    row.y = 200;
    row.show = 1;
    row.wait = -2;
    // Item 7 sets every field to a distinct value, including the negatives -3 and -2, so each one
    // can be checked after the read.
    writer.Add("OAN", 7, MakeShowItem(0, 0, -1, {row}));
    // Item 8 uses slot 6, which the limit of 6 given to Read refuses.
    writer.Add("OAN", 8, MakeShowItem(0, 0, -1, {Row(410, 6)}));
    lumen::test::AnimEngine e(writer);
    COanTable table;
    ASSERT_TRUE(table.Read(7, 6));
    ASSERT_EQ(table.Count(), 1);
    const OanRow& read = table.Row(0);
    EXPECT_EQ(read.image, 410);
    EXPECT_EQ(read.x, -3);
    EXPECT_EQ(read.y, 200);
    EXPECT_EQ(read.slot, 5);
    EXPECT_EQ(read.show, 1);
    EXPECT_EQ(read.sound, 52);
    EXPECT_EQ(read.wait, -2);
    EXPECT_EQ(table.Repeat(), -1);
    EXPECT_EQ(table.Row(1).image, -1);  // outside the table: an empty row
    // These reads come after a successful one. Item 8 is bad and item 9 is absent, and each
    // failure must still empty the table.
    for (int16_t id : {int16_t(8), int16_t(9)}) {
        EXPECT_FALSE(table.Read(id, 6)) << id;
        EXPECT_EQ(table.Count(), 0) << id;
    }
}

}  // namespace
