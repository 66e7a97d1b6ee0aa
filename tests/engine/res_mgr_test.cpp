// The archive manager: opening, the directory and its lookup, reads with the read position, the
// Win32s read cache, and archives that are damaged.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "engine/core/cd_prompt.h"
#include "engine/core/res_mgr.h"
#include "platform/backend/host_settings.h"
#include "platform/win/global_memory.h"
#include "tests/engine/archive_files.h"
#include "tests/support/temp_home.h"

namespace {

using lumen::test::Bytes;
using lumen::test::TempHome;
using lumen::test::WriteArchive;
using lumen::tools::ArchiveWriter;
using WindowsVersion = lumen::platform::WindowsVersion;

constexpr int32_t kSPR = MakeResTag("SPR");

class ArchiveTest : public ::testing::Test {
protected:
    void SetUp() override { g_archiveSearchDone = 0; }
    void TearDown() override {
        lumen::platform::Settings().version = WindowsVersion::Win95;
        lumen::platform::FailGlobalAllocAt(0);
    }
    std::string Write(const std::string& name, const ArchiveWriter& writer) {
        return WriteArchive(home.File(name), writer);
    }
    std::string WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream out(home.File(name), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return lumen::platform::HostToWindowsPath(home.File(name));
    }

    TempHome home;
};

// An archive written byte by byte: the header, then whatever the case appends.
struct Raw {
    std::vector<uint8_t> bytes;
    explicit Raw(uint32_t directoryOffset, uint16_t magic = 0x921A) {
        U16(magic);
        U32(directoryOffset);
        U16(0);
    }
    Raw& U16(uint16_t v) {
        bytes.push_back(uint8_t(v));
        bytes.push_back(uint8_t(v >> 8));
        return *this;
    }
    Raw& U32(uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(uint8_t(v >> (8 * i)));
        return *this;
    }
    Raw& Data(size_t n, uint8_t value = 0x55) {
        bytes.resize(bytes.size() + n, value);
        return *this;
    }
    Raw& Cut(size_t n) {
        bytes.resize(bytes.size() - n);
        return *this;
    }
    Raw& Record(const char (&tag)[5], uint16_t id, uint32_t offset, uint32_t size,
                uint16_t flags = 0) {
        bytes.insert(bytes.end(), tag, tag + 4);
        return U16(id).U32(offset).U32(size).U16(flags);
    }
};

TEST_F(ArchiveTest, FindsEveryItemByTagAndIdAndReadsItsBytes) {
    struct Item {
        const char* tag;
        uint16_t id;
        size_t size;
        uint16_t flags;
    };
    const std::vector<Item> items = {
        {"SPR", 2001, 40, 0},
        {"SPR", 2000, 3, 7},
        {"SP#", 2001, 5, 0},
        {"PAL", 0, 16, 1},
        {"SND", 65535, 9, 0},
        {"SND", 990, 0, 0},
        {"ABCD", 2001, 4, 0xFFFF},
        {"\xC1"
         "BCD",
         1, 2, 0},  // a first letter with the high bit: a negative value
    };
    ArchiveWriter writer;
    for (size_t i = 0; i < items.size(); ++i)
        ASSERT_TRUE(writer.Add(items[i].tag, items[i].id, Bytes(items[i].size, uint8_t(i)),
                               items[i].flags));
    CResMgr archive;
    ASSERT_TRUE(archive.Open(Write("a.res", writer).c_str()));
    ASSERT_EQ(archive.EntryCount(), int(items.size()));
    for (size_t i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        ResEntry* entry = archive.FindEntry(MakeResTag(item.tag), item.id);
        ASSERT_NE(entry, nullptr) << item.tag << " " << item.id;
        EXPECT_EQ(entry->size, int32_t(item.size));
        EXPECT_EQ(entry->flags, item.flags);
        EXPECT_EQ(entry->readPosition, 0);
        EXPECT_EQ(entry->owner, &archive);
        std::vector<uint8_t> read(item.size);
        EXPECT_TRUE(archive.Read(read.data(), entry, int32_t(item.size)));
        EXPECT_EQ(read, Bytes(item.size, uint8_t(i))) << item.tag << " " << item.id;
    }
    // Neighbours of listed items are not found.
    EXPECT_EQ(archive.FindEntry(kSPR, 2002), nullptr);
    EXPECT_EQ(archive.FindEntry(MakeResTag("SPQ"), 2001), nullptr);
    EXPECT_EQ(archive.FindEntry(MakeResTag("SND"), 0), nullptr);
    EXPECT_EQ(archive.FindEntry(MakeResTag("ABC"), 2001), nullptr);
    EXPECT_EQ(archive.Close(), 1);
    EXPECT_FALSE(archive.IsOpen());
    EXPECT_EQ(archive.FindEntry(kSPR, 2001), nullptr);
}

TEST_F(ArchiveTest, TagsAreTheirLettersValueAndSortByIt) {
    // 'SP#' has 0x23 where 'SPR' has 0x52: it is the smaller value and comes first.
    EXPECT_EQ(MakeResTag("SPR"), 'S' * 65536 + 'P' * 256 + 'R');
    EXPECT_EQ(MakeResTag("ABCD"), 0x41424344);
    EXPECT_LT(MakeResTag("SP#"), MakeResTag("SPR"));

    ArchiveWriter writer;
    writer.Add("SPR", 1, Bytes(1));
    writer.Add("SP#", 2, Bytes(1));
    writer.Add("SP#", 1, Bytes(1));
    CResMgr archive;
    ASSERT_TRUE(archive.Open(Write("a.res", writer).c_str()));
    ASSERT_EQ(archive.EntryCount(), 3);
    EXPECT_EQ(archive.EntryAt(0)->tag, MakeResTag("SP#"));
    EXPECT_EQ(archive.EntryAt(0)->id, 1);
    EXPECT_EQ(archive.EntryAt(1)->id, 2);
    EXPECT_EQ(archive.EntryAt(2)->tag, kSPR);
    EXPECT_EQ(archive.EntryAt(3), nullptr);

    // Records written by hand: a three-letter tag ends in a zero byte, four letters fill it.
    Raw raw(9);
    raw.Data(1).Record("HT#\0", 7, 8, 1).Record("ABCD", 7, 9, 0);
    ASSERT_TRUE(archive.Open(WriteBytes("raw.res", raw.bytes).c_str()));
    EXPECT_EQ(archive.EntryAt(0)->tag, MakeResTag("HT#"));
    EXPECT_EQ(archive.EntryAt(1)->tag, 0x41424344);
}

// An archive of one 4-byte picture, 'SPR' 1, its directory at 12, and what may follow it.
Raw OnePicture() {
    Raw raw(12);
    raw.Data(4).Record("SPR\0", 1, 8, 4);
    return raw;
}

TEST_F(ArchiveTest, OpensWhatAWriterCouldHaveMadeAndRefusesTheRest) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        int entries;  // 0: refused
    };
    const Case cases[] = {
        {"one item before its directory", OnePicture().bytes, 1},
        // Padding that copies and tools add is not part of a record.
        {"a zero byte after the directory", OnePicture().Data(1, 0).bytes, 1},
        {"fifteen zero bytes after it", OnePicture().Data(15, 0).bytes, 1},
        {"the end-of-file marker after it", OnePicture().Data(1, 0x1A).bytes, 1},
        {"the marker and zero bytes after it", OnePicture().Data(1, 0x1A).Data(6, 0).bytes, 1},
        {"an empty item at the end of the file", OnePicture().Record("SPT\0", 1, 44, 0).bytes, 2},
        {"an empty hot-spot table and sound beside the picture",
         Raw(12)
             .Data(4)
             .Record("HT#\0", 1, 12, 0)
             .Record("SND\0", 1, 8, 0)
             .Record("SPR\0", 1, 8, 4)
             .bytes,
         3},
        {"one item listed twice", OnePicture().Record("SPR\0", 1, 8, 4).bytes, 2},
        // An empty item is one its reader finds missing, never damage of the whole archive.
        {"an empty picture", OnePicture().Record("SPR\0", 2, 12, 0).bytes, 2},
        {"an empty palette",
         Raw(12).Data(4).Record("PAL\0", 1, 12, 0).Record("SPR\0", 1, 8, 4).bytes, 2},
        {"an empty scene origin",
         Raw(12).Data(4).Record("PNT\0", 1, 12, 0).Record("SPR\0", 1, 8, 4).bytes, 2},
        // A directory cut short.
        {"part of a record after the directory", OnePicture().Record("SPR\0", 2, 8, 4).Cut(8).bytes,
         0},
        {"a byte other than padding after it", OnePicture().Data(2, 0).Data(1, 1).bytes, 0},
        // Nothing listed.
        {"no records", Raw(8).bytes, 0},
        {"no records after data", Raw(12).Data(4).bytes, 0},
        {"no records, and padding", Raw(8).Data(5, 0).bytes, 0},
        {"a directory of zero bytes", Raw(12).Data(4).Data(32, 0).bytes, 0},
        // Records no writer makes.
        {"a zero tag", Raw(12).Data(4).Record("\0\0\0\0", 1, 8, 4).bytes, 0},
        {"a tag with a zero letter", Raw(12).Data(4).Record("S\0R\0", 1, 8, 4).bytes, 0},
        {"an item in the header", Raw(12).Data(4).Record("SPR\0", 1, 4, 4).bytes, 0},
        {"an item running into the directory", Raw(12).Data(4).Record("SPR\0", 1, 8, 5).bytes, 0},
        {"an item in the directory", Raw(12).Data(4).Record("SPR\0", 1, 12, 16).bytes, 0},
        {"every item empty", Raw(8).Record("HT#\0", 1, 8, 0).Record("SND\0", 1, 8, 0).bytes, 0},
        {"ids out of order", OnePicture().Record("SPR\0", 0, 8, 4).bytes, 0},
        {"tags out of order", OnePicture().Record("PAL\0", 1, 8, 4).bytes, 0},
        // A header or directory that does not fit the file.
        {"an empty file", {}, 0},
        {"shorter than the header", {0x1A, 0x92, 8, 0, 0}, 0},
        {"wrong magic", Raw(12, 0x1A92).Data(4).Record("SPR\0", 1, 8, 4).bytes, 0},
        {"the directory in the header", Raw(0).Record("SPR\0", 1, 8, 4).bytes, 0},
        {"directory beyond the end", Raw(9).bytes, 0},
        {"directory offset near 4 GB", Raw(0xFFFFFFF8u).bytes, 0},
        {"item offset beyond the end", OnePicture().Record("SPT\0", 1, 45, 0).bytes, 0},
        {"item leaving the end", Raw(12).Data(4).Record("SPR\0", 1, 8, 100).bytes, 0},
        {"item offset and size wrapping 32 bits",
         Raw(12).Data(4).Record("SPR\0", 1, 0xFFFFFFF0u, 0x20).bytes, 0},
        {"item size near 4 GB", Raw(12).Data(4).Record("SPR\0", 1, 8, 0xFFFFFFFFu).bytes, 0},
        {"a bad record after a good one", OnePicture().Record("SPR\0", 2, 0, 0x7FFFFFFF).bytes, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CResMgr archive;
        // A file of its own: a refusal is said once for each file and reason.
        const std::string path = WriteBytes(std::to_string(&c - cases) + ".res", c.bytes);
        testing::internal::CaptureStderr();
        EXPECT_EQ(archive.Open(path.c_str()), c.entries > 0);
        // A refused archive is named with its reason, in one line.
        const std::string said = testing::internal::GetCapturedStderr();
        const std::string named = "lumen: cannot read the archive " + path + ": ";
        if (c.entries > 0) {
            EXPECT_EQ(said, "");
        } else {
            EXPECT_EQ(said.rfind(named, 0), 0u) << said;
            EXPECT_GT(said.size(), named.size() + 1) << said;
            EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
        }
        EXPECT_EQ(archive.IsOpen(), c.entries > 0);
        EXPECT_EQ(archive.EntryCount(), c.entries);
        ResEntry* picture = archive.FindEntry(kSPR, 1);
        EXPECT_EQ(picture != nullptr, c.entries > 0);
        uint8_t read[4] = {};
        if (picture) {
            EXPECT_TRUE(archive.Read(read, picture, 4));
        }
    }
}

// A copy that stopped early cuts the directory, which lies at the end: a cut inside a record
// refuses the archive, and so does a cut of the whole directory. A cut between records leaves an
// archive that is whole by every rule of the format, one that lists fewer items, and opens as
// such.
TEST_F(ArchiveTest, AnArchiveCutShortOpensOnlyWhereItsDirectoryEndsInAWholeRecord) {
    ArchiveWriter writer;
    writer.Add("SPR", 1, Bytes(3, 1));
    writer.Add("SPR", 2, Bytes(3, 2));
    const std::vector<uint8_t> whole = writer.Build();
    ASSERT_EQ(whole.size(), 8u + 6u + 32u);
    for (size_t cut = 1; cut <= whole.size() - 8; ++cut) {
        SCOPED_TRACE(cut);
        const std::vector<uint8_t> bytes(whole.begin(), whole.end() - std::ptrdiff_t(cut));
        CResMgr archive;
        const bool opens = archive.Open(WriteBytes("cut.res", bytes).c_str());
        EXPECT_EQ(opens, cut == 16);
        EXPECT_EQ(archive.EntryCount(), cut == 16 ? 1 : 0);
        if (cut != 16) continue;
        ResEntry* entry = archive.FindEntry(kSPR, 1);
        std::vector<uint8_t> read(3);
        ASSERT_NE(entry, nullptr);
        EXPECT_TRUE(archive.Read(read.data(), entry, 3));
        EXPECT_EQ(read, Bytes(3, 1));
        EXPECT_EQ(archive.FindEntry(kSPR, 2), nullptr);
    }
}

TEST_F(ArchiveTest, AMissingFileAFolderOrNoMemoryForTheDirectoryFailToOpen) {
    ArchiveWriter writer;
    writer.Add("SPR", 1, Bytes(4));
    const std::string path = Write("a.res", writer);
    CResMgr archive;
    EXPECT_FALSE(archive.Open(lumen::platform::HostToWindowsPath(home.File("none.res")).c_str()));
    std::filesystem::create_directory(home.File("folder.res"));
    EXPECT_FALSE(archive.Open(lumen::platform::HostToWindowsPath(home.File("folder.res")).c_str()));
    lumen::platform::FailGlobalAllocAt(1);
    EXPECT_FALSE(archive.Open(path.c_str()));
    EXPECT_FALSE(archive.IsOpen());
    EXPECT_TRUE(archive.Open(path.c_str()));
    // Opening again replaces what was open.
    EXPECT_TRUE(archive.Open(path.c_str()));
    EXPECT_EQ(archive.EntryCount(), 1);
}

TEST_F(ArchiveTest, ReadsFollowTheReadPositionAndNeverPassTheItemsEnd) {
    ArchiveWriter writer;
    writer.Add("SPR", 1, Bytes(10, 1));
    writer.Add("SPR", 2, Bytes(10, 2));
    CResMgr archive;
    ASSERT_TRUE(archive.Open(Write("a.res", writer).c_str()));
    ResEntry* entry = archive.FindEntry(kSPR, 1);
    const std::vector<uint8_t> all = Bytes(10, 1);
    uint8_t buffer[16] = {};

    ASSERT_TRUE(archive.Read(buffer, entry, 4));
    EXPECT_EQ(std::memcmp(buffer, all.data(), 4), 0);
    ASSERT_TRUE(archive.Read(buffer, entry, 4));
    EXPECT_EQ(std::memcmp(buffer, all.data() + 4, 4), 0);
    EXPECT_EQ(entry->readPosition, 8);

    // Three more bytes would pass the end, into the next item: refused, nothing moves.
    std::memset(buffer, 0xEE, sizeof buffer);
    EXPECT_FALSE(archive.Read(buffer, entry, 3));
    EXPECT_EQ(entry->readPosition, 8);
    EXPECT_EQ(buffer[0], 0xEE);
    EXPECT_FALSE(archive.Read(buffer, entry, -1));
    EXPECT_TRUE(archive.Read(buffer, entry, 2));
    EXPECT_EQ(entry->readPosition, 10);
    EXPECT_TRUE(archive.Read(buffer, entry, 0));

    // A reader may start again from the beginning.
    entry->readPosition = 0;
    ASSERT_TRUE(archive.Read(buffer, entry, 10));
    EXPECT_EQ(std::memcmp(buffer, all.data(), 10), 0);

    // An entry of another archive, or of a closed one, is refused.
    CResMgr other;
    ASSERT_TRUE(other.Open(Write("b.res", writer).c_str()));
    ResEntry* foreign = other.FindEntry(kSPR, 1);
    foreign->readPosition = 0;
    EXPECT_FALSE(archive.Read(buffer, foreign, 1));
    archive.Close();
    EXPECT_FALSE(archive.Read(buffer, foreign, 1));
}

// Under Win32s, 'SPR', 'SND' and 'PAL' items of 50000 bytes or less are read whole on their first
// read and served from memory after. The file is cut to its header after the first read: only a
// cached item can still give the rest.
TEST_F(ArchiveTest, TheWin32sCacheHoldsItemsUpTo50000Bytes) {
    struct Case {
        WindowsVersion version;
        const char* tag;
        size_t size;
        bool cached;
    } cases[] = {
        {WindowsVersion::Win32s, "SND", 50000, true},
        {WindowsVersion::Win32s, "SND", 50001, false},
        {WindowsVersion::Win32s, "SPR", 20000, true},
        {WindowsVersion::Win32s, "PAL", 20000, true},
        {WindowsVersion::Win32s, "HT#", 20000, false},
        {WindowsVersion::Win95, "SND", 50000, false},
        {WindowsVersion::NT4, "SPR", 20000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + " " + std::to_string(c.size));
        lumen::platform::Settings().version = c.version;
        ArchiveWriter writer;
        writer.Add(c.tag, 3001, Bytes(c.size));
        CResMgr archive;
        ASSERT_TRUE(archive.Open(Write("cache.res", writer).c_str()));
        ResEntry* entry = archive.FindEntry(MakeResTag(c.tag), 3001);
        ASSERT_NE(entry, nullptr);

        std::vector<uint8_t> read(c.size);
        const size_t before = lumen::platform::GlobalAllocCount();
        ASSERT_TRUE(archive.Read(read.data(), entry, 1));
        EXPECT_EQ(lumen::platform::GlobalAllocCount() - before, c.cached ? 1u : 0u);
        std::filesystem::resize_file(home.File("cache.res"), 8);
        EXPECT_EQ(archive.Read(read.data() + 1, entry, int32_t(c.size - 1)), c.cached);
        if (c.cached) {
            EXPECT_TRUE(read == Bytes(c.size));
        }
    }
}

TEST_F(ArchiveTest, TheWin32sCacheServesARestartAndLeavesJumpsAndSharedIdsToTheFile) {
    lumen::platform::Settings().version = WindowsVersion::Win32s;
    constexpr size_t kSize = 20000;
    ArchiveWriter writer;
    writer.Add("SPR", 2000, Bytes(kSize, 1));
    writer.Add("PAL", 2000, Bytes(kSize, 2));
    CResMgr archive;
    ASSERT_TRUE(archive.Open(Write("a.res", writer).c_str()));
    ResEntry* sprite = archive.FindEntry(kSPR, 2000);
    ResEntry* palette = archive.FindEntry(MakeResTag("PAL"), 2000);
    const std::vector<uint8_t> spriteBytes = Bytes(kSize, 1);
    std::vector<uint8_t> buffer(kSize);

    // The same id with another tag is another item: each gets its own bytes.
    ASSERT_TRUE(archive.Read(buffer.data(), sprite, 10));
    ASSERT_TRUE(archive.Read(buffer.data(), palette, 10));
    EXPECT_EQ(buffer[0], Bytes(1, 2)[0]);
    ASSERT_TRUE(archive.Read(buffer.data(), sprite, 10));
    EXPECT_EQ(buffer[0], spriteBytes[10]);
    EXPECT_EQ(sprite->readPosition, 20);

    // A jump away from where the cache stands reads the file.
    sprite->readPosition = 0;
    ASSERT_TRUE(archive.Read(buffer.data(), sprite, 10));
    sprite->readPosition = 15000;
    ASSERT_TRUE(archive.Read(buffer.data(), sprite, 100));
    EXPECT_EQ(std::memcmp(buffer.data(), spriteBytes.data() + 15000, 100), 0);

    // A restart from 0 is served whole from the cache, with the file cut to its header.
    sprite->readPosition = 0;
    ASSERT_TRUE(archive.Read(buffer.data(), sprite, 10));
    std::filesystem::resize_file(home.File("a.res"), 8);
    sprite->readPosition = 0;
    ASSERT_TRUE(archive.Read(buffer.data(), sprite, int32_t(kSize)));
    EXPECT_TRUE(buffer == spriteBytes);
    // Everything was handed out, so the cache let go: the next read needs the file.
    sprite->readPosition = 0;
    EXPECT_FALSE(archive.Read(buffer.data(), sprite, 10));

    // No memory for the cache: the item is read from the file, and the cache is not tried again.
    ASSERT_TRUE(archive.Open(Write("a.res", writer).c_str()));
    palette = archive.FindEntry(MakeResTag("PAL"), 2000);
    lumen::platform::FailGlobalAllocAt(1);
    ASSERT_TRUE(archive.Read(buffer.data(), palette, 10));
    const size_t before = lumen::platform::GlobalAllocCount();
    ASSERT_TRUE(archive.Read(buffer.data() + 10, palette, int32_t(kSize - 10)));
    EXPECT_EQ(lumen::platform::GlobalAllocCount(), before);
    EXPECT_TRUE(buffer == Bytes(kSize, 2));
}

}  // namespace
