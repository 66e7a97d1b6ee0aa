// Engine ticks and idle callbacks on the virtual clock.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/idle_list.h"
#include "platform/backend/clock.h"
#include "platform/backend/host_settings.h"

namespace {

using lumen::backend::VirtualClock;

VirtualClock& Clock() {
    lumen::platform::Settings().clock = lumen::platform::ClockKind::Virtual;
    lumen::backend::ForgetClockChoice();
    return lumen::backend::VirtualClockForTest();
}

std::vector<int> g_calls;
CIdleList* g_list = nullptr;
void First() {
    g_calls.push_back(1);
}
void Second() {
    g_calls.push_back(2);
}
void Restarting() {
    g_calls.push_back(3);
    g_list->Restart(Restarting);
}
void RemovesSecond() {
    g_calls.push_back(4);
    g_list->Remove(Second);
}
void Waits() {
    g_calls.push_back(5);
    g_list->Run();  // a wait inside a callback runs the engine tick again
}

TEST(Ticks, AreSixtiethsOfASecondOfTheMillisecondClock) {
    VirtualClock& clock = Clock();
    clock.Reset();
    clock.AdvanceTo(101000);
    EXPECT_EQ(GetTicks(), 6060u);
    clock.AdvanceTo(101017);
    EXPECT_EQ(GetTicks(), 6061u);
}

// A wait for the next tick sleeps until the first millisecond whose tick count is one more.
TEST(Ticks, TheNextTickBeginsAtTheFirstMillisecondWhoseCountGrows) {
    VirtualClock& clock = Clock();
    struct Case {
        uint64_t now;
        uint32_t left;
    } cases[] = {{101000, 17}, {101016, 1}, {101017, 17}, {101033, 1}};
    for (const Case& c : cases) {
        clock.Reset();
        clock.AdvanceTo(c.now);
        EXPECT_EQ(MsUntilNextTick(), c.left) << c.now;
    }
}

TEST(IdleList, AnEntryRunsOnceWhenDue) {
    VirtualClock& clock = Clock();
    clock.Reset();
    CIdleList list;
    g_list = &list;
    g_calls.clear();
    list.Add(First, 300);     // 300 x 16 ms
    clock.Advance(4799 - 8);  // the reads of the clock move it too; stay clear of the due time
    list.Run();
    EXPECT_TRUE(g_calls.empty());
    clock.Advance(10);
    list.Run();
    list.Run();
    EXPECT_EQ(g_calls, std::vector<int>{1});
    EXPECT_EQ(list.Count(), 0u);
}

TEST(IdleList, ARestartedEntryRunsAgainOnePeriodLater) {
    VirtualClock& clock = Clock();
    clock.Reset();
    CIdleList list;
    g_list = &list;
    g_calls.clear();
    list.Add(Restarting, 10);
    for (int i = 0; i < 3; ++i) {
        clock.Advance(161);
        list.Run();
    }
    EXPECT_EQ(g_calls, (std::vector<int>{3, 3, 3}));
    EXPECT_EQ(list.Count(), 1u);
}

TEST(IdleList, CallbacksMayChangeTheListAndAWaitRunsNothingElse) {
    VirtualClock& clock = Clock();
    clock.Reset();
    CIdleList list;
    g_list = &list;
    g_calls.clear();
    list.Add(Waits, 1);
    list.Add(RemovesSecond, 1);
    list.Add(Second, 1);
    list.Add(First, 1);
    clock.Advance(20);
    list.Run();
    // The waiting callback's inner run did nothing; the removed entry never ran.
    EXPECT_EQ(g_calls, (std::vector<int>{5, 4, 1}));
    EXPECT_EQ(list.Count(), 0u);
}

TEST(IdleList, LeavingASceneDropsEntriesWithoutRunningThem) {
    VirtualClock& clock = Clock();
    clock.Reset();
    CIdleList list;
    g_calls.clear();
    list.Add(First, 1);
    list.RemoveAll();
    clock.Advance(100);
    list.Run();
    EXPECT_TRUE(g_calls.empty());
    EXPECT_TRUE(list.IsKindOf(RUNTIME_CLASS(CIdleList)));
}

}  // namespace
