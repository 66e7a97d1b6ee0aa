// The slot list: fixed slots, z-order from bottom to top, freed slots reused first.
#include <gtest/gtest.h>

#include <vector>

#include "engine/graphics/slot_list.h"

namespace {

std::vector<int> BottomToTop(const CSlotList& list) {
    std::vector<int> order;
    for (int s = list.BottomIndex(); s >= 0; s = list.NextAbove(s))
        order.push_back(s);
    return order;
}

std::vector<int> TopToBottom(const CSlotList& list) {
    std::vector<int> order;
    for (int s = list.TopIndex(); s >= 0; s = list.NextBelow(s))
        order.push_back(s);
    return order;
}

TEST(SlotList, SlotsStackInOrderAndFreedOnesAreTakenFirst) {
    CSlotList list;
    ASSERT_TRUE(list.Init(3));
    int a = 1, b = 2, c = 3, d = 4;
    EXPECT_EQ(list.AllocSlot(&a), 0);
    EXPECT_EQ(list.AllocSlot(&b), 1);
    EXPECT_EQ(list.AllocSlot(&c), 2);
    EXPECT_EQ(list.AllocSlot(&d), -1);  // full
    EXPECT_EQ(BottomToTop(list), (std::vector<int>{0, 1, 2}));

    list.FreeSlot(1);  // from the middle
    EXPECT_EQ(BottomToTop(list), (std::vector<int>{0, 2}));
    EXPECT_EQ(TopToBottom(list), (std::vector<int>{2, 0}));
    EXPECT_EQ(list.GetAt(1), nullptr);
    EXPECT_EQ(list.NextAbove(1), -1);  // a free slot has no neighbours

    EXPECT_EQ(list.AllocSlot(&d), 1);  // the freed slot, now on top
    EXPECT_EQ(BottomToTop(list), (std::vector<int>{0, 2, 1}));
    EXPECT_EQ(list.GetAt(1), &d);

    list.FreeSlot(0);  // the bottom
    list.FreeSlot(1);  // the top
    EXPECT_EQ(list.BottomIndex(), 2);
    EXPECT_EQ(list.TopIndex(), 2);
    list.FreeSlot(1);                  // already free: nothing
    list.FreeSlot(99);                 // unknown: nothing
    EXPECT_EQ(list.AllocSlot(&a), 1);  // the last freed first
    EXPECT_EQ(list.AllocSlot(&b), 0);
    EXPECT_EQ(list.AllocSlot(&c), -1);
    list.FreeSlot(2);
    list.FreeSlot(1);
    list.FreeSlot(0);
    EXPECT_EQ(list.TopIndex(), -1);
    EXPECT_EQ(list.BottomIndex(), -1);
}

TEST(SlotList, AFreshOrFreedListHasNoSlots) {
    CSlotList list;
    int a = 0;
    EXPECT_EQ(list.AllocSlot(&a), -1);
    EXPECT_FALSE(list.Init(0));
    ASSERT_TRUE(list.Init(100));
    EXPECT_EQ(list.Capacity(), 100);
    list.Free();
    EXPECT_EQ(list.AllocSlot(&a), -1);
    EXPECT_EQ(list.GetAt(0), nullptr);
}

}  // namespace
