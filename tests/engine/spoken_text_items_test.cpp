// The items spoken texts are made of, written by the archive tools and read by the engine: string
// lists and the sentences filled from them, and the timing lists of sounds. Both come from
// outside, so a short or damaged item reads as missing and nothing reaches past an item or a
// caller's buffer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine_api.h"
#include "engine/ext/cue_list.h"
#include "engine/ext/string_list.h"
#include "engine/graphics/image_cache.h"
#include "engine/graphics/sprite.h"
#include "tests/engine/anim_fixture.h"
#include "tools/archive/narration_items.h"

namespace {

using lumen::test::AnimEngine;
using lumen::test::Solid;
using lumen::test::SpriteItem;
using lumen::tools::ArchiveWriter;
using lumen::tools::CueEntry;
using lumen::tools::MakeCueListItem;
using lumen::tools::MakeStringListItem;

TEST(StringList, EntriesAreFoundByNumberAndAnythingMissingShortOrTooLongIsRefused) {
    ArchiveWriter writer;
    writer.Add("IST", 1, *MakeStringListItem({"a", "bc"}, 0x1234));
    writer.Add("IST", 2, {0, 0, 'a', 0, 'b', 'c'});  // cut short: the last string has no end
    writer.Add("IST", 3, {7, 0});                    // the header alone
    writer.Add("IST", 4, {7});                       // not even the header
    writer.Add("IST", 5, *MakeStringListItem({"", "after an empty one"}));
    AnimEngine e(writer);
    struct Case {
        int16_t list, n, room;
        int16_t copied;
        const char* text;
    };
    const Case cases[] = {
        {1, 1, 16, 1, "a"},
        {1, 2, 16, 1, "bc"},
        {1, 0, 16, 1, "a"},
        {1, -5, 16, 1, "a"},
        {1, 3, 16, 0, ""},
        {1, 2, 3, 1, "bc"},
        {1, 2, 2, 0, ""},
        {2, 1, 16, 0, ""},
        {3, 1, 16, 0, ""},
        {4, 1, 16, 0, ""},
        {9, 1, 16, 0, ""},
        {5, 1, 16, 1, ""},
        {5, 2, 32, 1, "after an empty one"},
    };
    for (const Case& c : cases) {
        std::string buffer(size_t(c.room), 'x');
        EXPECT_EQ(LoadListString(buffer.data(), c.list, c.n, c.room), c.copied)
            << c.list << " " << c.n << " " << c.room;
        EXPECT_STREQ(buffer.c_str(), c.text) << c.list << " " << c.n << " " << c.room;
    }
    EXPECT_FALSE(MakeStringListItem({std::string("a\0b", 3)}).has_value());
}

TEST(StringList, ReplaceTokenFillsEveryOccurrenceOrLeavesTheBufferAsItWas) {
    struct Case {
        const char* before;
        const char* token;
        const char* text;
        int16_t room;
        int16_t replaced;
        std::string after;
    };
    const std::string wide(300, 'w');
    const Case cases[] = {
        {"^0 and ^0", "^0", "cat", 64, 1, "cat and cat"},
        {"^0 and ^0", "^5", "cat", 64, 0, "^0 and ^0"},
        // Exactly the room, and one character more.
        {"^0!", "^0", "abcd", 6, 1, "abcd!"},
        {"^0!", "^0", "abcde", 6, 0, "^0!"},
        // No fixed work buffer: a result of 300 characters in a room for it.
        {"^0", "^0", wide.c_str(), 301, 1, wide},
        // A text that holds the token would be replaced without end; an empty token is nowhere.
        {"x ^0 y", "^0", "[^0]", 64, 0, "x ^0 y"},
        {"x ^0 y", "", "cat", 64, 0, "x ^0 y"},
        // A replacement that makes a new occurrence across its edge is replaced too.
        {"aabb", "ab", "", 64, 1, ""},
    };
    for (const Case& c : cases) {
        std::string buffer(size_t(c.room), '\0');
        buffer.replace(0, std::string(c.before).size(), c.before);
        EXPECT_EQ(ReplaceToken(buffer.data(), c.token, c.text, c.room), c.replaced) << c.before;
        EXPECT_EQ(std::string(buffer.c_str()), c.after) << c.before;
    }
    // A buffer without its zero inside the room is refused.
    char full[4] = {'^', '0', '^', '0'};
    EXPECT_EQ(ReplaceToken(full, "^0", "a", 4), 0);
    EXPECT_EQ(std::string(full, 4), "^0^0");
}

TEST(CueList, TimesBecomeTicksTruncatedAndPicturesAreResolvedAndLoaded) {
    struct Case {
        int32_t ms, ticks;
    };
    const Case cases[] = {{1000, 60}, {17, 1}, {16, 0}, {0, 0}, {-17, -1}, {-16, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(CCueList::TicksOf(c.ms), c.ticks) << c.ms;

    ArchiveWriter writer;
    writer.Add("SPR", 7, SpriteItem(Solid(4, 4, 100)));
    writer.Add("CUE", 5, *MakeCueListItem({{0, 1, 7}, {16, 0, 7}, {1000, 1, 0x12340007}}));
    AnimEngine e(writer);
    CCueList cues;
    ASSERT_TRUE(cues.Load(5, true));
    ASSERT_EQ(cues.Count(), 3u);
    EXPECT_EQ(cues.At(1).ticks, 0);
    EXPECT_EQ(cues.At(2).ticks, 60);
    EXPECT_EQ(cues.At(2).extra, 1);
    EXPECT_EQ(cues.Last().imageId, 7);  // only the low 16 bits name the picture
    CSprite* picture = e.module.ImageCache()->Get(7, 0);
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(picture->IsLoaded());
    // A sound without a timing list has none.
    EXPECT_FALSE(cues.Load(6, true));
    EXPECT_TRUE(cues.Empty());
}

TEST(CueList, TheCountIsUnsignedAndAnItemShorterThanItsCountOrWithoutEntriesIsNoList) {
    // 32768 entries: a count a signed reader would take as negative.
    std::vector<CueEntry> many(32768, CueEntry{10, 0, 3});
    std::vector<uint8_t> manyItem = {0x00, 0x80};
    for (const CueEntry& entry : many) {
        const std::vector<uint8_t> one = *MakeCueListItem({entry});
        manyItem.insert(manyItem.end(), one.begin() + 2, one.end());
    }
    std::vector<uint8_t> shortItem = *MakeCueListItem({{0, 0, 3}, {50, 0, 3}});
    shortItem.pop_back();
    struct Case {
        const char* what;
        std::vector<uint8_t> item;
        size_t count;
    };
    const Case cases[] = {
        {"32768 entries", manyItem, 32768},
        {"one byte short", shortItem, 0},
        {"no entries", *MakeCueListItem({}), 0},
        {"one byte", {1}, 0},
        {"a count of 2 with room for 1", {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        CCueList cues;
        EXPECT_EQ(cues.Parse(c.item.data(), c.item.size()), c.count != 0) << c.what;
        EXPECT_EQ(cues.Count(), c.count) << c.what;
    }
    EXPECT_FALSE(MakeCueListItem(many).has_value());
}

}  // namespace
