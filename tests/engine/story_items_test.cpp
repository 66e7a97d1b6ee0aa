// The story program's 'SAN' items, written by the archive tools and read by the engine, and the
// splicing of sound lists. Items come from outside: a table offset or its end outside the item
// makes the whole item missing; a splice never writes past the list's room.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/ext/id_list.h"
#include "engine/ext/story_item.h"
#include "tests/engine/anim_fixture.h"
#include "tools/archive/story_items.h"

namespace {

using lumen::test::AnimEngine;
using lumen::tools::ArchiveWriter;
using lumen::tools::MakeStoryItem;
using lumen::tools::StoryItemRecord;

StoryItemRecord SampleRecord() {
    StoryItemRecord r;
    r.value = 3;
    r.imageId = 60;
    r.forcedColumn = 2;
    r.column = 1;
    r.pictures[0] = {61, StoryItem::kPlacedByRule, StoryItem::kPlacedByRule};
    r.pictures[2] = {62, 5, -7};
    r.animations[0] = {1, 4, -4, {{1, 2061}, {4, 10}}};
    r.animations[3] = {0, 0, 9, {{1, 2062}}};
    return r;
}

void Set32(std::vector<uint8_t>& item, size_t at, int32_t value) {
    for (int i = 0; i < 4; ++i)
        item[at + size_t(i)] = uint8_t(uint32_t(value) >> (8 * i));
}

TEST(StoryItem, WrittenItemReadsBackWithEmptyTablesAsNone) {
    ArchiveWriter writer;
    writer.Add("SAN", 4, MakeStoryItem(SampleRecord()));
    AnimEngine e(writer);
    const auto item = ReadStoryItem(4);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->value, 3);
    EXPECT_EQ(item->imageId, 60);
    EXPECT_EQ(item->forcedColumn, 2);
    EXPECT_EQ(item->column, 1);
    EXPECT_EQ(item->pictures[0].imageId, 61);
    EXPECT_EQ(item->pictures[0].dx, StoryItem::kPlacedByRule);
    EXPECT_EQ(item->pictures[1].imageId, 0);
    EXPECT_EQ(item->pictures[2].dy, -7);
    ASSERT_TRUE(item->animations[0].Present());
    ASSERT_EQ(item->animations[0].table.size(), 3u);
    EXPECT_EQ(item->animations[0].table[0].operand, 2061);
    EXPECT_EQ(item->animations[0].table[1].opcode, 4);
    EXPECT_EQ(item->animations[0].table[2].opcode, kInstrTableEnd);
    EXPECT_EQ(item->animations[0].dx, 4);
    EXPECT_FALSE(item->animations[1].Present());
    EXPECT_FALSE(item->animations[2].Present());
    EXPECT_TRUE(item->animations[3].Present());
    EXPECT_FALSE(ReadStoryItem(5));  // not in the archive
}

TEST(StoryItem, OffsetsAndEndsOutsideTheItemMakeItMissing) {
    const std::vector<uint8_t> good = MakeStoryItem(SampleRecord());
    ASSERT_TRUE(ParseStoryItem(good.data(), good.size()));
    const size_t offsetOf0 = 26 + 6;
    struct Case {
        const char* what;
        std::vector<uint8_t> item;
    };
    std::vector<Case> cases;
    cases.push_back({"shorter than the record", {good.begin(), good.begin() + 65}});
    auto past = good;
    Set32(past, offsetOf0, int32_t(good.size()));
    cases.push_back({"offset at the end", past});
    auto huge = good;
    Set32(huge, offsetOf0, 0x7FFFFFFF);
    cases.push_back({"offset far past the end", huge});
    auto negative = good;
    Set32(negative, offsetOf0, -2);
    cases.push_back({"negative offset", negative});
    // The last table loses its end: its entry runs to the item's end.
    cases.push_back({"table without its end", {good.begin(), good.end() - 2}});
    auto halfEnd = good;
    halfEnd.pop_back();
    cases.push_back({"half an end entry", halfEnd});
    for (const Case& c : cases)
        EXPECT_FALSE(ParseStoryItem(c.item.data(), c.item.size())) << c.what;
    EXPECT_FALSE(ParseStoryItem(nullptr, 100));
}

TEST(SpliceIdList, MarkersAreReplacedRemovedOrLeftWhenTheListHasNoRoom) {
    struct Case {
        std::vector<int16_t> list;  // with its 0
        size_t room;
        int16_t key;
        std::vector<int16_t> sub;  // with its 0
        bool fitted;
        std::vector<int16_t> expected;  // up to and with the 0
    };
    const Case cases[] = {
        {{1, 2, 3, 4, 5, -1, 0}, 64, -1, {50, 0}, true, {1, 2, 3, 4, 5, 50, 0}},
        {{-1, 10, 11, 12, -2, 0},
         64,
         -2,
         {73, 74, 75, 76, 0},
         true,
         {-1, 10, 11, 12, 73, 74, 75, 76, 0}},
        {{30, -4, 31, -4, 0}, 64, -4, {90, 91, 0}, true, {30, 90, 91, 31, 90, 91, 0}},
        {{30, -1, 31, 0}, 64, -1, {0}, true, {30, 31, 0}},
        // Negative ids of a sub-list are skipped, so no marker comes back.
        {{-5, 7, 0}, 64, -5, {-5, 120, -1, 121, 0}, true, {120, 121, 7, 0}},
        // Exactly full, then one too many: the element stays.
        {{1, -1, 0}, 4, -1, {8, 9, 0}, true, {1, 8, 9, 0}},
        {{1, -1, 0}, 3, -1, {8, 9, 0}, false, {1, -1, 0}},
        {{1, -1, -1, 0}, 5, -1, {8, 9, 0}, false, {1, 8, 9, -1, 0}},
    };
    for (const Case& c : cases) {
        std::vector<int16_t> list(c.room, 77);
        std::copy(c.list.begin(), c.list.end(), list.begin());
        EXPECT_EQ(SpliceIdList(list.data(), c.room, c.key, c.sub.data()), c.fitted);
        list.resize(c.expected.size());
        EXPECT_EQ(list, c.expected);
    }
    int16_t unended[3] = {-1, -1, -1};
    EXPECT_FALSE(SpliceIdList(unended, 3, -1, nullptr));
    EXPECT_EQ(unended[0], -1);
    EXPECT_FALSE(SpliceIdList(nullptr, 64, -1, nullptr));
}

}  // namespace
