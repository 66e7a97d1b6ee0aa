// Item memory: the least-recently-used list of loaded items, its purge, the purging allocator, and
// the hashed table of objects by key.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "engine/core/hash_table.h"
#include "engine/core/loaded_item_list.h"
#include "engine/core/mem_chunk.h"
#include "engine/core/res_item.h"
#include "engine/core/res_mgr.h"
#include "platform/win/global_memory.h"

namespace {

// An item whose data is a locked global block, as the purging allocator hands them out (taken
// directly here, so that making items never purges).
class TestItem : public CMemChunk {
public:
    explicit TestItem(size_t bytes, bool reloadable = true) {
        SetPurgeable(reloadable ? 1 : 0);
        if (bytes) m_data = GlobalLock(GlobalAlloc(GMEM_MOVEABLE, bytes));
    }
    ~TestItem() override {
        if (auto position = TheLoadedItemList().Find(this)) TheLoadedItemList().RemoveAt(*position);
        if (m_data) FreeData();
    }
    void* GetData() override { return m_data; }
    void SetData(void* data) override { m_data = data; }
    bool Loaded() const { return m_data != nullptr; }

private:
    void* m_data = nullptr;
};

class ItemMemoryTest : public ::testing::Test {
protected:
    void SetUp() override { TheLoadedItemList().RemoveAll(); }
    void TearDown() override {
        items.clear();
        TheLoadedItemList().RemoveAll();
        lumen::platform::SetGlobalMemoryLimit(0);
        lumen::platform::FailGlobalAllocAt(0);
    }
    // n listed items, each holding bytes of data, the first one least recently used.
    void List(int n, size_t bytes, bool reloadable = true) {
        for (int i = 0; i < n; ++i) {
            items.push_back(std::make_unique<TestItem>(bytes, reloadable));
            TheLoadedItemList().Touch(items.back().get());
        }
    }
    // How many of the items, from the first, were taken off the list; the rest must be listed.
    int Unlisted() {
        int n = 0;
        while (n < int(items.size()) && !TheLoadedItemList().Find(items[size_t(n)].get()))
            ++n;
        for (size_t i = size_t(n); i < items.size(); ++i)
            EXPECT_TRUE(TheLoadedItemList().Find(items[i].get())) << "item " << i;
        return n;
    }

    std::vector<std::unique_ptr<TestItem>> items;
    CLoadedItemList& list = TheLoadedItemList();
};

TEST_F(ItemMemoryTest, TheListKeepsTheOrderOfUse) {
    List(3, 0);
    CMemChunk* a = items[0].get();
    CMemChunk* b = items[1].get();
    CMemChunk* c = items[2].get();
    EXPECT_EQ(list.Head(), a);
    list.Touch(a);  // used again: now the most recent
    EXPECT_EQ(list.Head(), b);
    EXPECT_EQ(list.Tail(), a);
    list.MoveToTail(b);
    EXPECT_EQ(list.Head(), c);
    EXPECT_EQ(list.GetCount(), 3);

    list.RemoveAt(*list.Find(c));
    EXPECT_FALSE(list.Find(c));
    list.MoveToTail(c);  // not listed: nothing
    EXPECT_EQ(list.GetCount(), 2);
    list.Touch(c);  // not listed: appended
    EXPECT_EQ(list.Tail(), c);
    EXPECT_EQ(list.GetCount(), 3);
}

TEST_F(ItemMemoryTest, APurgeTakesTheLeastRecentlyUsedAndFreesOnlyReloadableData) {
    struct Case {
        int listed;
        int count;
        bool answer;
        int purged;
    } cases[] = {
        {0, 3, false, 0}, {0, 0, false, 0}, {0, 10, true, 0}, {5, 3, true, 1},
        {5, 1, true, 1},  {5, -2, true, 1}, {8, 4, true, 4},  {8, 8, true, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.listed) + " listed, purge " + std::to_string(c.count));
        items.clear();
        List(c.listed, 16);
        EXPECT_EQ(list.Purge(c.count), c.answer);
        EXPECT_EQ(Unlisted(), c.purged);
        for (int i = 0; i < c.listed; ++i)
            EXPECT_EQ(items[size_t(i)]->Loaded(), i >= c.purged);
    }

    // An item that may not be reloaded only leaves the list; its data stays.
    items.clear();
    List(2, 16, false);
    ASSERT_TRUE(list.Purge(2));
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_TRUE(items[0]->Loaded());

    // One touched after loading goes last.
    items.clear();
    List(3, 16);
    list.Touch(items[0].get());
    list.Purge(1);
    EXPECT_FALSE(items[1]->Loaded());
    EXPECT_TRUE(items[0]->Loaded());
}

TEST_F(ItemMemoryTest, WithTooManyItemsListedTheAllocatorPurgesAHundredAtATime) {
    struct Case {
        int listed;
        int left;
    } cases[] = {
        {600, 400},  // 100 (600 is not below 500), 100 more (500 is not), then allocates
        {500, 400},
        {499, 499},
        {0, 0},
    };
    for (const Case& c : cases) {
        items.clear();
        List(c.listed, 8);
        void* block = list.AllocWithPurge(GMEM_MOVEABLE, 1000);
        ASSERT_NE(block, nullptr) << c.listed;
        EXPECT_EQ(list.GetCount(), c.left) << c.listed;
        EXPECT_EQ(Unlisted(), c.listed - c.left);
        HGLOBAL handle = GlobalHandle(block);
        EXPECT_GE(GlobalSize(handle), 1000u);
        GlobalUnlock(handle);
        GlobalFree(handle);
    }
}

TEST_F(ItemMemoryTest, WhenMemoryRunsShortTheAllocatorPurgesHalvesThenSingleItems) {
    constexpr size_t kItem = 50000;
    constexpr size_t kBlock = 1000;
    struct Case {
        const char* name;
        int listed;
        int mustFree;  // items whose memory must go before the block and the probe fit
        int purged;
    } cases[] = {
        {"the probe fits after the first pass", 10, 4, 5},
        {"then one item a pass", 10, 7, 7},  // 5, then half of 5 is 2: one, one
        {"everything", 10, 10, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        items.clear();
        List(c.listed, kItem);
        const size_t inUse = lumen::platform::GlobalMemoryInUse();
        lumen::platform::SetGlobalMemoryLimit(inUse + kBlock + CLoadedItemList::kProbeBytes -
                                              size_t(c.mustFree) * kItem + 1);
        void* block = list.AllocWithPurge(GMEM_FIXED, kBlock);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(Unlisted(), c.purged);
        GlobalFree(GlobalHandle(block));
        lumen::platform::SetGlobalMemoryLimit(0);
    }

    // With nothing left to purge, one last plain attempt: the block alone may still fit.
    items.clear();
    lumen::platform::SetGlobalMemoryLimit(lumen::platform::GlobalMemoryInUse() + kBlock);
    void* block = list.AllocWithPurge(GMEM_FIXED, kBlock);
    EXPECT_NE(block, nullptr);
    GlobalFree(GlobalHandle(block));
    lumen::platform::SetGlobalMemoryLimit(lumen::platform::GlobalMemoryInUse() + kBlock - 1);
    EXPECT_EQ(list.AllocWithPurge(GMEM_FIXED, kBlock), nullptr);
}

TEST_F(ItemMemoryTest, AFailedAllocationPurgesAndSucceedsOnTheRetry) {
    List(10, 16);
    lumen::platform::FailGlobalAllocAt(1);  // the requested block, on the first pass
    void* block = list.AllocWithPurge(GMEM_FIXED, 100);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(Unlisted(), 5);
    GlobalFree(GlobalHandle(block));
}

// Making room frees the least recently used items until the block and the probe fit, then frees
// the block; false when even an empty list leaves too little.
TEST_F(ItemMemoryTest, MakingRoomPurgesUntilTheBlockFitsAndKeepsNoBlock) {
    constexpr size_t kItem = 50000;
    constexpr size_t kBlock = 100000;
    List(10, kItem);
    const size_t inUse = lumen::platform::GlobalMemoryInUse();
    // Room for the block and the probe once 4 items have gone: the first pass purges 5.
    lumen::platform::SetGlobalMemoryLimit(inUse + kBlock + CLoadedItemList::kProbeBytes -
                                          4 * kItem);
    EXPECT_TRUE(list.MakeRoom(kBlock));
    EXPECT_EQ(Unlisted(), 5);
    EXPECT_EQ(lumen::platform::GlobalMemoryInUse(), inUse - 5 * kItem);
    // Even with the other 5 gone the block does not fit.
    lumen::platform::SetGlobalMemoryLimit(lumen::platform::GlobalMemoryInUse() - 5 * kItem +
                                          kBlock - 1);
    EXPECT_FALSE(list.MakeRoom(kBlock));
    EXPECT_TRUE(list.IsEmpty());
}

// A table of integer keys to heap ints that refuses to free the ones it is told to keep.
class IntTable : public CHashTable {
public:
    ~IntTable() override { Destroy(); }
    bool FreeValue(void* object) override {
        int* value = static_cast<int*>(object);
        if (kept.count(*value)) return false;
        delete value;
        return true;
    }
    void Insert(int32_t key) { ASSERT_NE(InsertAtHead(key, new int(key)), nullptr); }
    // The keys of a bucket from its head, checking the back links on the way.
    std::vector<int32_t> Bucket(int32_t b) const {
        std::vector<int32_t> keys;
        const Node* previous = nullptr;
        for (const Node* n = m_buckets[b]; n; previous = n, n = n->next) {
            EXPECT_EQ(n->previous, previous);
            keys.push_back(n->key);
        }
        return keys;
    }
    std::set<int> kept;
};

TEST_F(ItemMemoryTest, TheHashTableRemovesKeysInARangeThatItsSubclassAgreesToFree) {
    IntTable table;
    ASSERT_TRUE(table.Init(100));
    EXPECT_EQ(table.BucketCount(), 100);
    for (int32_t key : {5, 105, 205, 305, 7, 2000})
        table.Insert(key);
    EXPECT_EQ(table.Bucket(5), (std::vector<int32_t>{305, 205, 105, 5}));  // new at the head

    table.RemoveRange(400, 1999);  // no keys there
    EXPECT_EQ(table.Bucket(5), (std::vector<int32_t>{305, 205, 105, 5}));

    table.kept = {205};
    table.RemoveRange(100, 305);  // the head, a kept one, and a middle one
    EXPECT_EQ(table.Bucket(5), (std::vector<int32_t>{205, 5}));
    EXPECT_EQ(table.Bucket(7), (std::vector<int32_t>{7}));
    table.RemoveRange(5, 5);  // the tail
    EXPECT_EQ(table.Bucket(5), (std::vector<int32_t>{205}));

    table.kept.clear();
    table.Destroy();
    EXPECT_EQ(table.BucketCount(), 0);
    EXPECT_FALSE(table.Init(0));
    EXPECT_TRUE(table.Init(3));
    table.Insert(4);
    EXPECT_EQ(table.Bucket(1), (std::vector<int32_t>{4}));
}

TEST(ItemClasses, AreRegisteredUnderTheirNames) {
    EXPECT_STREQ(RUNTIME_CLASS(CMemChunk)->m_lpszClassName, "CMemChunk");
    EXPECT_STREQ(RUNTIME_CLASS(CResItem)->m_lpszClassName, "CResItem");
    EXPECT_TRUE(RUNTIME_CLASS(CResItem)->IsDerivedFrom(RUNTIME_CLASS(CMemChunk)));
    EXPECT_STREQ(RUNTIME_CLASS(CResMgr)->m_lpszClassName, "CResMgr");
}

}  // namespace
