// The archive writer and the builder's manifest (tools): the layout the engine reads, what the
// writer refuses, and manifests good and bad.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/temp_home.h"
#include "tools/archive/archive_listing.h"
#include "tools/archive/archive_writer.h"
#include "tools/archive/manifest.h"

namespace {

using lumen::test::TempFolder;
using namespace lumen::tools;

// Reads the whole file as bytes; a file that cannot be opened gives an empty vector.
std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ArchiveWriter, LaysOutHeaderDataAndASortedDirectory) {
    ArchiveWriter writer;
    // Flags 0x0102 belong to SPR 7 and must come back from the listing; the other items get flags
    // 0.
    ASSERT_TRUE(writer.Add("SPR", 7, {1, 2, 3}, 0x0102));
    ASSERT_TRUE(writer.Add("SP#", 9, {4}));
    ASSERT_TRUE(writer.Add("SPR", 2, {7}));
    ASSERT_TRUE(writer.Add("ABCD", 1, {5, 6}));
    // Data follow the header in the order the items were added: SPR 7 at 8, SP# 9 at 11, SPR 2 at
    // 12 and ABCD 1 at 13, so the directory starts at 15.
    const std::vector<uint8_t> bytes = writer.Build();

    // Header: magic, directory offset 8 + 7 data bytes = 15, two zero bytes; then the data.
    const std::vector<uint8_t> head = {0x1A, 0x92, 15, 0, 0, 0, 0, 0, 1, 2, 3, 4, 7, 5, 6};
    // Four records of 16 bytes each follow the data.
    ASSERT_EQ(bytes.size(), 15u + 4 * 16);
    EXPECT_TRUE(std::equal(head.begin(), head.end(), bytes.begin()));
    // The first record: 'SP#' (0x23 sorts below 'R'), id 9, offset 11, size 1, flags 0.
    const std::vector<uint8_t> record = {'S', 'P', '#', 0, 9, 0, 11, 0, 0, 0, 1, 0, 0, 0, 0, 0};
    // A record is a zero-padded four-byte tag, a two-byte id, a four-byte offset, a four-byte size
    // and two-byte flags, each number low byte first.
    EXPECT_TRUE(std::equal(record.begin(), record.end(), bytes.begin() + 15));

    auto listed = ListArchive(bytes);
    ASSERT_TRUE(listed);
    std::vector<std::string> order;
    for (const ListedEntry& e : *listed)
        order.push_back(e.tag + " " + std::to_string(e.id));
    // A four-letter tag has its first letter in the top byte: it sorts after three letters.
    EXPECT_EQ(order, (std::vector<std::string>{"SP# 9", "SPR 2", "SPR 7", "ABCD 1"}));
    EXPECT_EQ((*listed)[2].flags, 0x0102);
    // SPR 7 was added first, so its data sit right after the 8-byte header.
    EXPECT_EQ((*listed)[2].offset, 8u);
    EXPECT_EQ((*listed)[2].size, 3u);
}

TEST(ArchiveWriter, RefusesBadTagsAndRepeatedItems) {
    ArchiveWriter writer;
    std::string why;
    for (const std::string& tag :
         std::vector<std::string>{"SP", "SPRIT", "", std::string("S\0R", 3)})
        EXPECT_FALSE(writer.Add(tag, 1, {}, 0, &why)) << tag;
    ASSERT_TRUE(writer.Add("SND", 1, {}));
    EXPECT_TRUE(writer.Add("SND", 2, {}));
    EXPECT_TRUE(writer.Add("PAL", 1, {}));
    // Only a repeated pairing of tag and id is refused; SND 2 and PAL 1 each share one half of it
    // and are accepted.
    EXPECT_FALSE(writer.Add("SND", 1, {9}, 0, &why));
    EXPECT_EQ(why, "the item SND 1 is there already");
    // The refused calls added nothing.
    EXPECT_EQ(writer.ItemCount(), 3u);
}

// The listing keeps the engine's rules: padding after the directory is ignored, what no writer
// makes is refused with the reason.
TEST(ArchiveListing, IgnoresPaddingAndRefusesDamagedArchives) {
    ArchiveWriter writer;
    writer.Add("SND", 1, {1, 2});
    writer.Add("SND", 2, {3});
    const std::vector<uint8_t> good = writer.Build();
    // Two 16-byte records close the file, so this is the directory's offset; the changed cases
    // below alter single bytes relative to it.
    const size_t records = good.size() - 32;
    auto changed = [&](size_t at, uint8_t value) {
        std::vector<uint8_t> bytes = good;
        bytes[at] = value;
        return bytes;
    };
    auto padded = [&](std::vector<uint8_t> tail) {
        std::vector<uint8_t> bytes = good;
        bytes.insert(bytes.end(), tail.begin(), tail.end());
        return bytes;
    };
    // Within a record, byte 10 is the size's low byte, so 0x40 runs SND 1 past the end; byte 16 +
    // 4 is the second record's id, so 0 puts SND 0 after SND 1. Header byte 2 is the directory
    // offset's low byte.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* why;  // null: listed whole
    } cases[] = {
        {"whole", good, nullptr},
        {"padded with zero bytes", padded(std::vector<uint8_t>(15, 0)), nullptr},
        {"padded with the end-of-file marker", padded({0x1A}), nullptr},
        {"part of a record", padded({'S', 'N', 'D', 0, 3}),
         "the directory ends in part of a record (the file was cut short)"},
        {"directory offset beyond the end", changed(2, 200),
         "the directory offset is beyond the end"},
        {"no records", std::vector<uint8_t>(good.begin(), good.begin() + long(records)),
         "the directory holds no records"},
        {"an item leaving the file", changed(records + 10, 0x40), "an item leaves the file: SND 1"},
        {"ids out of order", changed(records + 16 + 4, 0), "the records are out of order: SND 0"},
        {"a zero tag", changed(records, 0), "a record without a type tag: \\x00ND 1"},
        {"wrong magic", changed(0, 0), "not an archive (wrong magic)"},
        {"shorter than the header", std::vector<uint8_t>(good.begin(), good.begin() + 7),
         "shorter than the 8-byte header"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string why;
        const auto listed = ListArchive(c.bytes, &why);
        // A damaged archive gives no listing, while a whole or padded one lists both items.
        EXPECT_EQ(bool(listed), c.why == nullptr);
        if (listed) {
            EXPECT_EQ(listed->size(), 2u);
        } else if (c.why) {
            EXPECT_EQ(why, c.why);
        }
    }
}

TEST(Manifest, ReadsItemsAndSkipsCommentsAndBlankLines) {
    const std::string text =
        "# the sounds\n"
        "\n"
        "SND 2001 0 sounds/hello.raw\n"
        "  SP#\t2002  0x8001   sprites/one with blanks.bin  \r\n"
        "HT# 65535 65535 x";
    std::vector<ManifestItem> items;
    std::vector<std::string> errors;
    ASSERT_TRUE(ParseManifest(text, "m", &items, &errors));
    EXPECT_TRUE(errors.empty());
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].tag, "SND");
    EXPECT_EQ(items[0].id, 2001);
    EXPECT_EQ(items[0].source, "sounds/hello.raw");
    EXPECT_EQ(items[1].tag, "SP#");
    EXPECT_EQ(items[1].flags, 0x8001);
    EXPECT_EQ(items[1].source, "sprites/one with blanks.bin");
    EXPECT_EQ(items[1].line, 4);
    // 65535 is the largest id and the largest flags value accepted.
    EXPECT_EQ(items[2].id, 65535);
}

TEST(Manifest, NamesEachLineItCannotUnderstand) {
    const std::string text =
        "SPRITE 1 0 a\n"
        "SND 65536 0 a\n"
        "SND -1 0 a\n"
        "SND 1 0x10000 a\n"
        "SND 1 zero a\n"
        "SND 1 0\n"
        "SND 1 0 fine\n";
    std::vector<ManifestItem> items;
    std::vector<std::string> errors;
    // One bad line makes the parse fail, yet the good items are still kept, and each bad line gets
    // one message naming the file and line.
    EXPECT_FALSE(ParseManifest(text, "m", &items, &errors));
    EXPECT_EQ(items.size(), 1u);
    EXPECT_EQ(errors, (std::vector<std::string>{
                          "m:1: the tag \"SPRITE\" is not three or four characters",
                          "m:2: the id \"65536\" is not a number from 0 to 65535",
                          "m:3: the id \"-1\" is not a number from 0 to 65535",
                          "m:4: the flags \"0x10000\" are not a number from 0 to 65535",
                          "m:5: the flags \"zero\" are not a number from 0 to 65535",
                          "m:6: no source file",
                      }));
}

TEST(Manifest, BuildsAnArchiveFromSourcesBesideTheManifest) {
    TempFolder folder;
    folder.Write("data/a.bin", "abc");
    folder.Write("b.bin", "");
    // Sources are read relative to the manifest's folder, and an empty b.bin is a valid item.
    folder.Write("m.txt", "SND 5 1 data/a.bin\nHT# 4 0 b.bin\n");
    std::vector<std::string> errors;
    ASSERT_TRUE(BuildArchiveFromManifest(folder.File("m.txt"), folder.File("out.res"), &errors));
    auto listed = ListArchive(ReadFile(folder.File("out.res")));
    ASSERT_TRUE(listed);
    ASSERT_EQ(listed->size(), 2u);
    // HT# sorts before SND, so SND 5 comes second, with its three bytes and flags 1.
    EXPECT_EQ((*listed)[0].tag, "HT#");
    EXPECT_EQ((*listed)[1].size, 3u);
    EXPECT_EQ((*listed)[1].flags, 1);

    // The missing file is reported, the first SND 5 from b.bin goes in, and the third line repeats
    // it, so exactly these two errors come back.
    folder.Write("bad.txt", "SND 5 0 missing.bin\nSND 5 0 b.bin\nSND 5 0 b.bin\n");
    errors.clear();
    EXPECT_FALSE(BuildArchiveFromManifest(folder.File("bad.txt"), folder.File("bad.res"), &errors));
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("bad.txt:1: cannot read"), std::string::npos);
    EXPECT_NE(errors[1].find("bad.txt:3: the item SND 5 is there already"), std::string::npos);
}

}  // namespace
