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
    Raw& Data(size_t n) {
        bytes.resize(bytes.size() + n, 0x55);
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
    Raw raw(8);
    raw.Record("HT#\0", 7, 0, 0).Record("ABCD", 7, 0, 0);
    ASSERT_TRUE(archive.Open(WriteBytes("raw.res", raw.bytes).c_str()));
    EXPECT_EQ(archive.EntryAt(0)->tag, MakeResTag("HT#"));
    EXPECT_EQ(archive.EntryAt(1)->tag, 0x41424344);
}

TEST_F(ArchiveTest, OpensWhatFitsTheFileAndRefusesWhatDoesNot) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool opens;
        int entries;
    };
    const Case cases[] = {
        {"directory at the end of the file", Raw(8).bytes, true, 0},
        {"directory at the end after data", Raw(12).Data(4).bytes, true, 0},
        {"a trailing partial record", Raw(8).Record("SPR\0", 1, 0, 8).Data(15).bytes, false, 0},
        {"an item of zero bytes at the end", Raw(8).Record("SPR\0", 1, 24, 0).bytes, true, 1},
        {"an empty file", {}, false, 0},
        {"shorter than the header", {0x1A, 0x92, 8, 0, 0}, false, 0},
        {"wrong magic", Raw(8, 0x1A92).bytes, false, 0},
        {"directory beyond the end", Raw(9).bytes, false, 0},
        {"directory offset near 4 GB", Raw(0xFFFFFFF8u).bytes, false, 0},
        {"item offset beyond the end", Raw(8).Record("SPR\0", 1, 25, 0).bytes, false, 0},
        {"item leaving the end", Raw(8).Record("SPR\0", 1, 8, 17).bytes, false, 0},
        {"item offset and size wrapping 32 bits",
         Raw(8).Record("SPR\0", 1, 0xFFFFFFF0u, 0x20).bytes, false, 0},
        {"item size near 4 GB", Raw(8).Record("SPR\0", 1, 8, 0xFFFFFFFFu).bytes, false, 0},
        {"a bad record after a good one",
         Raw(8).Record("SPR\0", 1, 0, 8).Record("SPR\0", 2, 0, 0x7FFFFFFF).bytes, false, 0},
    };
    for (const Case& c : cases) {
        CResMgr archive;
        EXPECT_EQ(archive.Open(WriteBytes("case.res", c.bytes).c_str()), c.opens) << c.name;
        EXPECT_EQ(archive.IsOpen(), c.opens) << c.name;
        EXPECT_EQ(archive.EntryCount(), c.entries) << c.name;
        EXPECT_EQ(archive.FindEntry(kSPR, 1) != nullptr, c.entries == 1) << c.name;
    }
}

// A copy that stopped early cuts the directory, which lies at the end: a cut inside a record
// refuses the archive. A cut between records (or of the whole directory) leaves an archive that is
// whole by every rule of the format, one that lists fewer items, and opens as such.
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
        EXPECT_EQ(opens, cut == 16 || cut == 32);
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
