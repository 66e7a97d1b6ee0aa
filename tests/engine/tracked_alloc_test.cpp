// The table of tracked blocks: 200 recorded at most, one freed at a time or all at once.
#include <gtest/gtest.h>

#include <vector>

#include "engine/ext/tracked_alloc.h"

namespace {

class TrackedAllocTest : public ::testing::Test {
protected:
    void SetUp() override { TrackedFree(nullptr); }
    void TearDown() override { TrackedFree(nullptr); }
};

TEST_F(TrackedAllocTest, TheTwoHundredAndFirstBlockIsRefusedUntilOneIsFreed) {
    std::vector<void*> blocks;
    for (int i = 0; i < kTrackedBlockLimit; ++i) {
        blocks.push_back(TrackedAlloc(16));
        ASSERT_NE(blocks.back(), nullptr) << i;
    }
    EXPECT_EQ(TrackedAlloc(16), nullptr) << "a block the table cannot record would leak";
    EXPECT_EQ(TrackedBlockCount(), kTrackedBlockLimit);

    TrackedFree(blocks[7]);
    EXPECT_EQ(TrackedBlockCount(), kTrackedBlockLimit - 1);
    void* again = TrackedAlloc(0);
    EXPECT_NE(again, nullptr) << "the freed entry takes the next block, also an empty one";
    EXPECT_EQ(TrackedBlockCount(), kTrackedBlockLimit);
}

TEST_F(TrackedAllocTest, AnUnrecordedBlockIsLeftAloneAndNullFreesEveryRecordedOne) {
    void* a = TrackedAlloc(8);
    void* b = TrackedAlloc(8);
    int local = 0;
    TrackedFree(&local);  // not the table's: freeing it would corrupt the heap
    EXPECT_EQ(TrackedBlockCount(), 2);
    TrackedFree(a);
    TrackedFree(a);  // already cleared: nothing
    EXPECT_EQ(TrackedBlockCount(), 1);
    TrackedFree(nullptr);
    EXPECT_EQ(TrackedBlockCount(), 0);
    (void)b;
}

}  // namespace
