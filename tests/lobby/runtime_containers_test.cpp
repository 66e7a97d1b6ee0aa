// The lobby runtime's containers: the sorted tree and its tie rule, the item pool, the use counts
// of generated pictures, and the timed events with the zoom, the blink and the sound sequence.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "engine/core/engine_api.h"
#include "engine/core/idle_list.h"
#include "engine/core/res_mgr.h"
#include "engine/sound/sound_api.h"
#include "lobby/runtime/blink_event.h"
#include "lobby/runtime/effect_element.h"
#include "lobby/runtime/item_pool.h"
#include "lobby/runtime/random_bits.h"
#include "lobby/runtime/runtime_ready.h"
#include "lobby/runtime/sorted_tree.h"
#include "lobby/runtime/sound_sequence.h"
#include "lobby/runtime/timed_event.h"
#include "lobby/runtime/use_count_table.h"
#include "lobby/runtime/zoom_event.h"
#include "platform/win/message_queue.h"
#include "tests/lobby/runtime_scene.h"
#include "tests/support/windowing.h"
#include "tools/archive/sound_items.h"

namespace {

using lumen::test::RuntimeScene;
using lumen::tools::ArchiveWriter;

// A payload whose key alone decides the order; its one-letter name lets Names spell out the walk,
// so an order like "lbah" can be checked as a string.
struct Keyed {
    int key;
    char name;
};
// Three-way comparison that returns -1, 1 or 0. A 0 is the tie that the tree breaks with a random
// bit instead of by key.
struct ByKey {
    int operator()(const Keyed* a, const Keyed* b) const {
        return a->key < b->key ? -1 : a->key > b->key ? 1 : 0;
    }
};
using KeyedTree = SortedTree<Keyed, ByKey>;

// Walks the tree from begin to end and appends each payload's name. For example, low, b, a, high
// give "lbah".
std::string Names(const KeyedTree& tree) {
    std::string names;
    for (const Keyed* k : tree)
        names += k->name;
    return names;
}

// Two of the addresses have the top bit set (1 << 63 and ~0 - 7). A signed comparison would walk
// them first. The expected walk puts them last, after 0x8000, so the tree compares pointers as
// unsigned numbers.
TEST(SortedTree, PointerTreeOrdersAddressesAsUnsignedNumbers) {
    const uintptr_t addresses[] = {0x8000, ~uintptr_t(0) - 7, 0x10, uintptr_t(1) << 63, 0x18};
    PointerTree tree;
    for (uintptr_t a : addresses)
        tree.Insert(reinterpret_cast<void*>(a));
    std::vector<uintptr_t> walked;
    for (const void* p : tree)
        walked.push_back(reinterpret_cast<uintptr_t>(p));
    EXPECT_EQ(walked,
              (std::vector<uintptr_t>{0x10, 0x18, 0x8000, uintptr_t(1) << 63, ~uintptr_t(0) - 7}));
}

// Only b ties, with a on key 1. The tie's random bit alone decides whether b goes before a ("lbah"
// for seed 0x200) or after it ("labh" for seed 1). Clear must then leave the count at zero and the
// walk empty.
TEST(SortedTree, EqualPayloadsGoBeforeOnARandomOneAndAfterOnAZero) {
    Keyed a{1, 'a'}, b{1, 'b'}, low{0, 'l'}, high{2, 'h'};
    struct Case {
        uint32_t seed;  // SeedRandom(0x200) starts from 0x20000, whose first bit is 1
        const char* order;
    } cases[] = {{0x200, "lbah"}, {0x1, "labh"}};
    for (const Case& c : cases) {
        // A new tree for each case. high, a and low are inserted before seeding and cause no tie,
        // so the seeded generator's first bit is still unused when b arrives.
        KeyedTree tree;
        tree.Insert(&high);
        tree.Insert(&a);
        tree.Insert(&low);
        SeedRandom(c.seed);  // the first tie takes the first bit
        tree.Insert(&b);
        EXPECT_EQ(Names(tree), c.order) << std::hex << c.seed;
        EXPECT_EQ(tree.Count(), 4u);
        tree.Clear();
        EXPECT_EQ(tree.Count(), 0u);
        EXPECT_EQ(tree.begin(), tree.end());
    }
}

// Three payloads share key 5, so every insert among them is a tie. Keys 1 and 9 must still come
// first and last. Only the x, y, z middle may change with the seed.
TEST(SortedTree, ThreeEqualPayloadsAreAllHeldInAnOrderTheSeedDecides) {
    Keyed items[] = {{5, 'x'}, {5, 'y'}, {5, 'z'}, {1, 'a'}, {9, 'q'}};
    // Seeds before building, so a rebuild with the same seed draws the same bits. The check at the
    // end of the loop relies on this.
    auto orderFor = [&](uint32_t seed) {
        SeedRandom(seed);
        KeyedTree tree;
        for (Keyed& k : items)
            tree.Insert(&k);
        return Names(tree);
    };
    std::set<std::string> seen;
    // Seeds spread as tick counts are (a small seed starts with a run of zero bits).
    for (uint32_t i = 1; i < 40; ++i) {
        // The multiplier scatters each seed's bits over the whole word. Small seeds like 1 to 39
        // would start with long runs of zero bits and could give the same order every time.
        const uint32_t seed = i * 0x9E3779B1u;
        const std::string order = orderFor(seed);
        ASSERT_EQ(order.size(), 5u);
        EXPECT_EQ(order.front(), 'a');
        EXPECT_EQ(order.back(), 'q');
        EXPECT_EQ(std::set<char>(order.begin() + 1, order.end() - 1),
                  (std::set<char>{'x', 'y', 'z'}));
        EXPECT_EQ(orderFor(seed), order) << "the same seed, the same order";
        seen.insert(order);
    }
    // At least three of the six possible middle orders must appear across the 39 seeds.
    EXPECT_GE(seen.size(), 3u) << "ties land in different orders";
}

// The item is stored as CUE 2050 but acquired as 50, the scene-local id. Three reads of the
// missing 51 must leave InUse at 0, so a failed read takes no slot.
TEST(ItemPool, HoldsTwoHundredBlocksAndFailedReadsTakeNoRoom) {
    ArchiveWriter scene;
    scene.Add("CUE", 2050, {1, 2, 3, 4});
    RuntimeScene s(scene);
    const int32_t tag = MakeResTag("CUE");
    ItemPool& pool = ItemPool::Get();
    // Get returns one shared pool, the same object on every call.
    EXPECT_EQ(&ItemPool::Get(), &pool);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(pool.Acquire(tag, 51), nullptr) << "a missing item";
    EXPECT_EQ(pool.InUse(), 0);
    std::vector<void*> blocks;
    // kLimit acquires of the same item all succeed. Each one is a separate block, since InUse
    // counts them.
    for (int i = 0; i < ItemPool::kLimit; ++i) {
        blocks.push_back(pool.Acquire(tag, 50));
        ASSERT_NE(blocks.back(), nullptr) << i;
    }
    // A block starts with the item's bytes {1, 2, 3, 4}, so byte 3 holds 4.
    EXPECT_EQ(static_cast<const uint8_t*>(blocks[0])[3], 4);
    EXPECT_EQ(pool.Acquire(tag, 50), nullptr) << "the 201st block";
    // Releasing one pool block frees its slot, so the acquire that follows succeeds again.
    pool.Release(blocks[10]);
    EXPECT_EQ(pool.InUse(), ItemPool::kLimit - 1);
    pool.Release(std::malloc(4));  // not the pool's: only freed
    EXPECT_EQ(pool.InUse(), ItemPool::kLimit - 1);
    EXPECT_NE(pool.Acquire(tag, 50), nullptr);
    ItemPool::Destroy();  // gives back the rest (the leak check would see any left)
    // After Destroy, Get gives a pool with nothing in use. The second Destroy disposes of that
    // pool too.
    EXPECT_EQ(ItemPool::Get().InUse(), 0);
    ItemPool::Destroy();
}

// Acquire(id, share) returns the id the caller should use. The pictures are all 4 x 4 except
// other, which is 4 x 3.
TEST(UseCountTable, ASharedAcquireFindsAnIdenticalPictureAndTheLastReleaseEndsIt) {
    RuntimeScene s;
    const int16_t first = CreateImage(4, 4, 0), twin = CreateImage(4, 4, 0),
                  apart = CreateImage(4, 4, 0), other = CreateImage(4, 3, 0);
    ASSERT_GT(other, 0);
    UseCountTable table;
    EXPECT_EQ(table.Acquire(first, true), first);
    EXPECT_EQ(table.Acquire(apart, false), apart);
    EXPECT_EQ(table.Acquire(other, true), other) << "another size is not identical";
    // twin matches first in size and content and asks to share, so the table gives back first and
    // frees twin.
    EXPECT_EQ(table.Acquire(twin, true), first) << "an identical shared picture is used";
    EXPECT_EQ(IsGeneratedImage(twin), 0) << "and the new one freed";
    const int16_t late = CreateImage(4, 4, 0);
    // late matches both first and apart. apart was entered unshared, so only first is a candidate.
    EXPECT_EQ(table.Acquire(late, true), first) << "the unshared one is never offered";
    EXPECT_EQ(table.Acquire(apart, false), apart) << "a known id gains a user";

    // first has three users: its own acquire, twin's and late's. So its releases answer 2, 1, 0,
    // and then -1 once it is gone. apart has two users and other has one. The never-acquired 777
    // answers -1.
    struct Release {
        int16_t id;
        int16_t answer;
    } releases[] = {{first, 2}, {first, 1}, {first, 0}, {first, -1},
                    {apart, 1}, {apart, 0}, {other, 0}, {777, -1}};
    for (const Release& r : releases)
        EXPECT_EQ(table.Release(r.id), r.answer) << r.id;
}

// An element that records what the effects do to it; its picture is 40 x 20.
class FakeElement : public EffectElement {
public:
    // The clip starts as kRuntimeScreen, which the zoom checks treat as no clip at all.
    ShortRect Clip() const override { return clip; }
    // Each SetClip is logged, so a check can read the first clip an effect set. Every effect here
    // must ask for notification.
    void SetClip(const ShortRect& r, bool notify) override {
        clip = r;
        clips.push_back(r);
        EXPECT_TRUE(notify);
    }
    // Fixed at 40 x 20, which puts the centre that Open and Close use at (20, 10).
    ShortRect PictureRect() const override { return {0, 0, 40, 20}; }
    bool IsShown() const override { return shown; }
    void Show(int16_t) override { shown = true; }
    void Hide(int16_t) override { shown = false; }

    ShortRect clip = kRuntimeScreen;
    std::vector<ShortRect> clips;
    bool shown = true;
};

// A target whose OnTimedEvent counts calls and returns answer. A 1 is what finishes the event that
// asks it.
struct Counter : TimedEventTarget {
    int16_t OnTimedEvent(TimedEvent*) override {
        ++calls;
        return answer;
    }
    int calls = 0;
    int16_t answer = 0;
};

// An event that counts its firings and its removal; it can step the list from inside, as a
// Fire that waits would.
struct Probe : TimedEvent {
    // No target. Fire returns 1 only on the finishAfter-th firing. With the default 0 that never
    // happens, because fired is at least 1 by the time of the check.
    explicit Probe(int16_t finishAfter = 0) : TimedEvent(nullptr), finishAfter(finishAfter) {}
    int16_t Fire() override {
        ++fired;
        // Re-enters the current list the way a Fire that waits for something would step the list.
        if (stepInside) TimedEventList::Current()->Step();
        return fired == finishAfter ? 1 : 0;
    }
    void OnRemoved() override { ++removed; }
    int16_t finishAfter;
    int fired = 0, removed = 0;
    bool stepInside = false;
};

class TimedEvents : public ::testing::Test {
protected:
    // GetTicks is cut to int32_t, the type that Start and NextDue take.
    int32_t Now() { return static_cast<int32_t>(GetTicks()); }
    // One tick is 1000/60 ms: 50 ms is three ticks.
    void PassTicks(int ticks) { t.Advance(uint64_t(ticks) * 50 / 3 + 1); }

    // Declared before list, so the windowing and its clock exist before the list registers itself
    // as Current, and still exist when it goes.
    lumen::test::WindowingTest t;
    TimedEventList list;
};

TEST_F(TimedEvents, TheListStartsWithSixEmptySlotsAndTheFirstEventTakesSlotZero) {
    EXPECT_EQ(TimedEventList::Current(), &list);
    // The slot table starts at six null entries before any event starts.
    EXPECT_EQ(list.Slots(), std::vector<TimedEvent*>(6, nullptr));
    Probe a, b;
    a.Start(5, Now());
    EXPECT_EQ(list.Slots()[0], &a);
    // Due at the start time plus the interval, here Now() + 5.
    EXPECT_EQ(a.NextDue(), Now() + 5);
    b.Start(5, Now());
    a.Unschedule();
    EXPECT_EQ(list.Slots()[0], nullptr) << "the slot stays, empty";
    EXPECT_EQ(list.Slots()[1], &b);
    EXPECT_FALSE(a.IsScheduled());
    a.Start(2, Now());
    EXPECT_EQ(list.Slots()[0], &a) << "the first empty slot again";
    // Slots 0 and 1 hold a and b, so the six more events need eight slots. The table must grow to
    // exactly eight.
    Probe more[6];
    for (Probe& p : more)
        p.Start(1, Now());
    EXPECT_EQ(list.Slots().size(), 8u);
}

// early has interval 3 and finishes on its second firing. late has interval 10. After 2 ticks
// nothing is due. At tick 3 early fires. At tick 6 it fires again, returns 1 and leaves the list.
// late first fires after 16 ticks.
TEST_F(TimedEvents, StepFiresDueEventsReschedulesThemAndDropsFinishedOnes) {
    Probe early(2), late;
    early.Start(3, Now());
    late.Start(10, Now());
    PassTicks(2);
    list.Step();
    EXPECT_EQ(early.fired, 0) << "not due yet";
    PassTicks(1);
    const int32_t due = Now();
    list.Step();
    EXPECT_EQ(early.fired, 1);
    // The next due time counts from the time of the step that fired, not from the previous due
    // time.
    EXPECT_EQ(early.NextDue(), due + 3) << "due again one interval after this step";
    PassTicks(3);
    list.Step();
    EXPECT_EQ(early.fired, 2);
    // A finished event gets OnRemoved exactly once, and its slot is emptied rather than removed.
    EXPECT_EQ(early.removed, 1);
    EXPECT_FALSE(early.IsScheduled());
    EXPECT_EQ(list.Slots()[0], nullptr);
    EXPECT_EQ(late.fired, 0);
    PassTicks(10);
    list.Step();
    EXPECT_EQ(late.fired, 1);
    EXPECT_EQ(early.fired, 2);
}

// outer's Fire calls Step while the list is stepping. The inner call must fire nothing, or other
// would fire twice in one step.
TEST_F(TimedEvents, AFireThatStepsTheListAgainDoesNotReenterIt) {
    Probe outer, other;
    outer.stepInside = true;
    outer.Start(1, Now());
    other.Start(1, Now());
    PassTicks(1);
    list.Step();
    EXPECT_EQ(outer.fired, 1);
    EXPECT_EQ(other.fired, 1) << "fired once, by the outer step";
    PassTicks(1);
    list.Step();
    // A second outer step fires other again, so the re-entry guard does not stay set after the
    // step ends.
    EXPECT_EQ(other.fired, 2) << "the flag was cleared";
}

// The base TimedEvent forwards Fire to its target. An interval of 0 makes it due at once. The
// target's answer of 1 unschedules it.
TEST_F(TimedEvents, TheBaseEventAsksItsTargetAndAnEventLeavesTheListWhenDestroyed) {
    Counter node;
    node.answer = 1;
    {
        TimedEvent event(&node);
        event.Start(0, Now());
        list.Step();
        EXPECT_EQ(node.calls, 1);
        EXPECT_FALSE(event.IsScheduled()) << "the target said it is finished";
        event.Start(4, Now());
    }
    // Leaving the block destroys the rescheduled event, and the destructor empties its slot.
    EXPECT_EQ(list.Slots()[0], nullptr);
    PassTicks(5);
    list.Step();  // would touch the destroyed event
    EXPECT_EQ(node.calls, 1);
}

// The list's destructor unschedules every event it holds but does not delete them, and it clears
// Current.
TEST(TimedEventList, DestroyingTheListLeavesItsEventsAlive) {
    lumen::test::WindowingTest t;
    Probe kept;
    {
        TimedEventList list;
        kept.Start(5, 0);
        EXPECT_TRUE(kept.IsScheduled());
    }
    EXPECT_FALSE(kept.IsScheduled()) << "unscheduled, not deleted";
    EXPECT_EQ(TimedEventList::Current(), nullptr);
    // Without a current list, Start has nowhere to put the event.
    kept.Start(5, 0);  // no list: stays unscheduled
    EXPECT_FALSE(kept.IsScheduled());
}

TEST_F(TimedEvents, AZoomMovesTheClipByEqualStepsThenSetsTheFinalClip) {
    FakeElement element;
    ZoomEvent zoom(nullptr, &element);
    element.clip = {0, 0, 0, 0};
    // Delta is (goal - start) / steps, cut toward zero. 25 / 10 gives 2, so ten fires reach (0, 0,
    // 20, 20), not 25.
    zoom.Start({0, 0, 0, 0}, {0, 0, 25, 25}, 10, 5);
    EXPECT_EQ(zoom.Delta(), (ShortRect{0, 0, 2, 2}));
    EXPECT_EQ(zoom.Interval(), 5);
    EXPECT_EQ(list.Slots()[0], &zoom);
    for (int i = 1; i <= 10; ++i) {
        EXPECT_EQ(zoom.Fire(), 0);
        EXPECT_EQ(element.clip, (ShortRect{0, 0, int16_t(2 * i), int16_t(2 * i)}));
    }
    // The eleventh fire finishes. The clip becomes (0, 0, 0, 0) again, the clip the element held
    // when Start ran, and the non-empty goal keeps the element shown.
    EXPECT_EQ(zoom.Fire(), 1);
    EXPECT_EQ(element.clip, (ShortRect{0, 0, 0, 0})) << "the remembered clip, none yet";
    EXPECT_TRUE(element.shown);

    // Truncation toward zero, and a step count below one is one step.
    zoom.Start({10, 10, 30, 30}, {0, 0, 0, 0}, 3, 5);
    // Each edge is cut separately: -10 / 3 gives -3 and -30 / 3 gives -10.
    EXPECT_EQ(zoom.Delta(), (ShortRect{-3, -3, -10, -10}));
    // A step count of 0 divides by 1, so the delta is the whole distance. One fire moves and the
    // next finishes.
    zoom.Start({10, 10, 30, 30}, {0, 0, 0, 0}, 0, 5);
    EXPECT_EQ(zoom.Delta(), (ShortRect{-10, -10, -30, -30}));
    element.clip = {10, 10, 30, 30};
    EXPECT_EQ(zoom.Fire(), 0);
    EXPECT_EQ(zoom.Fire(), 1);
    EXPECT_FALSE(element.shown) << "an empty goal hides the element";
}

TEST_F(TimedEvents, OpeningAndClosingGrowFromAndShrinkToTheCentre) {
    FakeElement element;
    ZoomEvent zoom(nullptr, &element);
    element.shown = false;
    // Open shows the element first. Its first clip is the empty rectangle at the 40 x 20 picture's
    // centre, (20, 10).
    zoom.Open(10, 5);
    EXPECT_TRUE(element.shown);
    EXPECT_EQ(element.clips.front(), (ShortRect{20, 10, 20, 10}));
    // Ten steps from the centre out to the picture's edges: (0 - 20) / 10 = -2 on the left, (0 -
    // 10) / 10 = -1 on top, and the mirror values right and bottom.
    EXPECT_EQ(zoom.Delta(), (ShortRect{-2, -1, 2, 1}));
    while (!zoom.Fire()) {
    }
    EXPECT_EQ(element.clip, kRuntimeScreen) << "the whole picture again: no clip";

    zoom.Close(10, 5);
    // Close uses the opposite deltas, shrinking toward the centre. When it finishes it hides the
    // element and resets the clip to kRuntimeScreen.
    EXPECT_EQ(zoom.Delta(), (ShortRect{2, 1, -2, -1}));
    while (!zoom.Fire()) {
    }
    EXPECT_FALSE(element.shown);
    EXPECT_EQ(element.clip, kRuntimeScreen);

    // When the element's clip has zero width, Open sets no clip at all.
    element.clip = {5, 5, 5, 9};  // nothing to open
    element.clips.clear();
    zoom.Open(10, 5);
    EXPECT_TRUE(element.clips.empty());
}

TEST_F(TimedEvents, ABlinkAlternatesWithItsTwoDurationsAndStopShowsTheElement) {
    FakeElement element;
    BlinkEvent blink(nullptr, &element);
    // The first duration is used while shown and the second while hidden.
    blink.SetDurations(20, 7);
    blink.Start(20, Now());
    // Each fire toggles visibility and swaps the interval: a hide sets 7, a show sets 20.
    EXPECT_EQ(blink.Fire(), 0);
    EXPECT_FALSE(element.shown);
    EXPECT_EQ(blink.Interval(), 7);
    EXPECT_EQ(blink.Fire(), 0);
    EXPECT_TRUE(element.shown);
    EXPECT_EQ(blink.Interval(), 20);
    element.shown = false;
    // Stop shows the element and unschedules the blink, even though visibility was changed from
    // outside.
    blink.Stop();
    EXPECT_TRUE(element.shown);
    EXPECT_FALSE(blink.IsScheduled());
    element.shown = false;
    // A second Stop, with nothing scheduled, leaves visibility alone.
    blink.Stop();
    EXPECT_FALSE(element.shown) << "not blinking: nothing";
}

// Sounds 50 and 51 of a tenth of a second each.
ArchiveWriter Sounds() {
    // 1102 samples alternating between two values. Both items, 2050 and 2051, get the same sound
    // data.
    std::vector<uint8_t> samples(1102);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = uint8_t(i % 2 ? 160 : 96);
    const std::vector<uint8_t> item =
        lumen::tools::MakeSoundItem(samples, lumen::tools::SoundForm::Raw).value();
    ArchiveWriter scene;
    scene.Add("SND", 2050, item);
    scene.Add("SND", 2051, item);
    return scene;
}

// Marks the runtime ready for one test's scope, so the tests after it start not ready.
struct RuntimeReady {
    RuntimeReady() { SetRuntimeReady(true); }
    ~RuntimeReady() { SetRuntimeReady(false); }
};

TEST(SoundSequence, NothingPlaysBeforeTheRuntimeIsReady) {
    RuntimeScene s(Sounds());
    // Set to not ready explicitly, whatever state earlier tests left.
    SetRuntimeReady(false);
    SoundSequence sounds(nullptr);
    // When not ready, Play returns 0 and keeps no channel, so PlayAndWait has nothing to wait for.
    EXPECT_EQ(sounds.Play(50), 0);
    EXPECT_EQ(sounds.Channel(), 0);
    EXPECT_FALSE(IsSoundPlaying(-1));
    EXPECT_EQ(sounds.PlayAndWait(), 0);
}

TEST(SoundSequence, LaterSoundsQueueOnTheRememberedChannelUntilTheyEnd) {
    RuntimeScene s(Sounds());
    RuntimeReady ready;
    Counter node;
    node.answer = 1;
    SoundSequence sounds(&node);
    // The first sound opens a channel, and the sequence remembers it.
    const int16_t channel = sounds.Play(50);
    ASSERT_GT(channel, 0);
    EXPECT_EQ(sounds.Play(51), channel) << "behind the first, on its channel";
    // While the channel plays, Fire returns 0 without asking the target.
    EXPECT_EQ(sounds.Fire(), 0) << "still playing";
    EXPECT_EQ(node.calls, 0);
    // PlayAndWait runs until both queued sounds end. It returns 0 when no click cut it short.
    EXPECT_EQ(sounds.PlayAndWait(), 0);
    EXPECT_FALSE(IsSoundPlaying(channel));
    EXPECT_EQ(sounds.Fire(), 1) << "finished: the target's answer";
    EXPECT_EQ(node.calls, 1);
}

TEST(SoundSequence, AClickStopsThePlayAndWait) {
    RuntimeScene s(Sounds());
    RuntimeReady ready;
    SoundSequence sounds(nullptr);
    sounds.Play(50);
    sounds.Play(51);
    // The click is queued before the wait starts. PlayAndWait must find it, return 1 and stop the
    // sound.
    PostMessage(s.Window(), WM_LBUTTONDOWN, 0, 0);
    EXPECT_EQ(sounds.PlayAndWait(), 1);
    EXPECT_FALSE(IsSoundPlaying(-1));
}

}  // namespace
