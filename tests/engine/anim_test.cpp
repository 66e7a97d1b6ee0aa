// Animation objects and their programs: stepping at chosen tick counts (delays, loops, signals,
// timed branches), the list's states, pictures that change or move and the rectangles they mark,
// drawing over the work surface and clicks, checked on exact pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/idle_list.h"
#include "engine/core/scene_table.h"
#include "engine/graphics/anim_instr.h"
#include "engine/graphics/image_cache.h"
#include "engine/graphics/sprite.h"
#include "platform/backend/clock.h"
#include "platform/backend/headless/headless_audio.h"
#include "platform/win/multimedia_timer.h"
#include "platform/win/timing.h"
#include "tests/engine/anim_fixture.h"
#include "tools/archive/sound_items.h"

namespace {

using lumen::test::AnimEngine;
using lumen::test::DirtyRects;
using lumen::test::Picture;
using lumen::test::Solid;
using lumen::test::SpriteItem;
using lumen::test::Str;
using lumen::tools::ArchiveWriter;

// One instruction as the tests write it, an opcode and its operand. Append hands both to AddInstr
// unchanged, so any resolution AddInstr does on appending applies to them.
struct Instr {
    int16_t opcode;
    int32_t operand;
};

// Appends the instructions in order through AddInstr. Operands therefore get the same resolution
// as a direct AddInstr call: a MoveTo operand has the scene origin added. Tests that need an exact
// pair call AddInstrXY themselves.
void Append(CLumAnim* anim, const std::vector<Instr>& program) {
    for (const Instr& i : program)
        anim->AddInstr(i.opcode, i.operand);
}

// Pictures 10 (10 x 10, index 100) and 11 (6 x 4, index 101).
ArchiveWriter TwoPictures() {
    // Only the pictures are added here. AnimEngine adds the palette item to the writer it
    // receives.
    ArchiveWriter writer;
    writer.Add("SPR", 10, SpriteItem(Solid(10, 10, 100)));
    writer.Add("SPR", 11, SpriteItem(Solid(6, 4, 101)));
    return writer;
}

// What OpNotify reported: the object, the value and the object's x then.
struct Note {
    CLumAnim* anim;
    int16_t value;
    LONG x;
};
// Filled by OnNotify and never cleared by it. Each test that installs OnNotify clears it first, so
// notes from an earlier test do not count.
std::vector<Note> g_notes;
void OnNotify(CLumAnim* anim, int16_t value) {
    // Copies x at the moment of the notify, so a test can see where a loop fell through even after
    // the object moves on.
    g_notes.push_back(Note{anim, value, anim->GetPosition().x});
}

// In the first case the object waits from tick 0 to 9 with three instructions held. At tick 10 it
// finishes with an emptied program. In the second case a trailing delay is not waited at all: the
// object finishes at tick 0.
TEST(AnimPrograms, AFinalDelayIsWaitedOnlyWhenAnEndFollowsIt) {
    // One check: the tick offset from start, then the state and program length expected after
    // stepping there.
    struct Step {
        uint32_t at;
        int16_t state;
        int size;
    };
    struct Case {
        const char* what;
        std::vector<Instr> program;
        std::vector<Step> steps;
    } cases[] = {
        {"delay, end",
         {{OpShowImage, 11}, {OpDelay, 10}, {OpEnd, 0}},
         {{0, 0, 3}, {9, 0, 3}, {10, 1, 0}}},
        {"delay last", {{OpShowImage, 11}, {OpDelay, 10}}, {{0, 1, 0}, {1, 1, 0}}},
    };
    for (const Case& c : cases) {
        AnimEngine e(TwoPictures());
        CLumAnim* anim = e.List().NewAnim(10, POINT{50, 50});
        Append(anim, c.program);
        EXPECT_EQ(anim->GetState(), 0) << c.what;
        // An arbitrary base. Steps happen at start plus each offset, so only differences count.
        const uint32_t start = 1000;
        for (const Step& s : c.steps) {
            anim->Step(start + s.at);
            // The picture shown by the first instruction stays after the program is emptied.
            EXPECT_EQ(anim->GetImageId(), 11) << c.what;
            EXPECT_EQ(anim->GetState(), s.state) << c.what << " at " << s.at;
            EXPECT_EQ(anim->Program().GetSize(), s.size) << c.what << " at " << s.at;
        }
        // What is appended to a finished program runs from its start.
        anim->AddInstrXY(OpMoveBy, 3, 0);
        // Tick 20 is past both programs' ends, so the appended MoveBy runs at once and x goes 50 +
        // 3 = 53.
        anim->Step(start + 20);
        EXPECT_EQ(anim->GetPosition().x, 53) << c.what;
    }
}

// Each step runs one body pass, because the yield ends it. With reload 3 and remaining 3 the loop
// falls through after moves 3, 6 and 9. With remaining 0 it falls through at once at x 1, then
// reloads to 2 passes, giving 3 and 5. With kLoopForever there are no notes.
TEST(AnimPrograms, LoopsRunTheirBodyTheRemainingCountThenReloadIt) {
    // A body of two instructions (move one right, end the step), the loop, a note and a restart:
    // the notes give x each time the loop falls through.
    struct Case {
        // The two counts AnimLoopOperand packs with the jump of -3.
        int reload, remaining;
        std::vector<LONG> notedX;
    } cases[] = {
        {3, 3, {3, 6, 9}},
        {2, 0, {1, 3, 5}},  // the first pass falls through and reloads
        {1, 1, {1, 2, 3}},
        {1, kLoopForever, {}},
    };
    for (const Case& c : cases) {
        AnimEngine e(TwoPictures());
        SceneTable table;
        table.onAnimCallback = OnNotify;
        // OpNotify reaches OnNotify only through the scene table's onAnimCallback.
        e.module.SetSceneTable(&table);
        g_notes.clear();
        CLumAnim* anim = e.List().NewAnim(10, POINT{0, 0});
        anim->AddInstrXY(OpMoveBy, 1, 0);
        Append(anim, {{OpYield, 0},
                      {OpLoop, AnimLoopOperand(c.reload, c.remaining, -3)},
                      {OpNotify, 7},
                      {OpRestart, 0}});
        // A program that ends in a restart reports state -1 (endless) before any step.
        EXPECT_EQ(anim->GetState(), -1);
        // Every call uses the same tick. Yields wait for no time, so each call still runs one
        // pass.
        for (int i = 0; i < 10; ++i)
            anim->Step(500);
        std::vector<LONG> noted;
        // Only the first three notes are compared, however many loop exits ten steps produce.
        for (const Note& n : g_notes)
            if (noted.size() < 3) noted.push_back(n.x);
        EXPECT_EQ(noted, c.notedX) << c.reload << "/" << c.remaining;
        // One move per step in every case: 10 steps give x 10, whatever the loop counts.
        EXPECT_EQ(anim->GetPosition().x, 10);
    }
}

// One object loops forever, by a restart or by a kLoopForever loop. The other waits 3 ticks and
// ends. RunToEnd must return -1 once only the endless one is left, having stepped it more than
// once meanwhile.
TEST(AnimPrograms, RunToEndStopsWhenOnlyEndlessProgramsAreLeft) {
    for (Instr endless :
         {Instr{OpRestart, 0}, Instr{OpLoop, AnimLoopOperand(0, kLoopForever, -3)}}) {
        AnimEngine e(TwoPictures());
        CLumAnim* forever = e.List().NewAnim(10, POINT{0, 0});
        forever->AddInstrXY(OpMoveBy, 1, 0);
        Append(forever, {{OpYield, 0}, endless});
        CLumAnim* finite = e.List().NewAnim(10, POINT{0, 0});
        Append(finite, {{OpDelay, 3}, {OpEnd, 0}});
        // Before any step both objects have work to do, so the list reports 0 (running).
        EXPECT_EQ(e.List().GetState(), 0);
        EXPECT_EQ(e.List().RunToEnd(), -1) << endless.opcode;
        EXPECT_EQ(finite->GetState(), 1);
        EXPECT_GT(forever->GetPosition().x, 1);
    }
}

// Running the list to its end steps it again at once while a program ended its step with no
// time due (a zero delay, a yield, a signal just released), and sleeps out the tick only while
// every running program waits for time: a delay, or a timed branch that steps once per tick count.
TEST(AnimPrograms, RunToEndSleepsOnlyWhileEveryProgramWaitsForTime) {
    // zeroDelays alternates pictures 11 and 10 five times with zero delays. yields moves one right
    // five times with a yield after each. Both end with OpEnd.
    std::vector<Instr> zeroDelays, yields;
    for (int i = 0; i < 5; ++i) {
        zeroDelays.insert(zeroDelays.end(), {{OpShowImage, 11 - i % 2}, {OpDelay, 0}});
        yields.insert(yields.end(), {{OpMoveBy, 1}, {OpYield, 0}});
    }
    zeroDelays.push_back({OpEnd, 0});
    yields.push_back({OpEnd, 0});
    struct Case {
        const char* what;
        std::vector<std::vector<Instr>> programs;
        // Whole tick counts RunToEnd is expected to take, measured from a tick boundary.
        uint32_t ticks;
        // In the timed-branch case the body runs at ticks 0, 1, 2 and 3 before the branch falls
        // through, so x is 4.
        LONG firstX;  // how far the first program moved
    } cases[] = {
        {"five pictures with zero delays", {zeroDelays}, 0, 0},
        {"five yields", {yields}, 0, 5},
        {"a signal raised by a later program",
         {{{OpWaitSignal, 5}, {OpMoveBy, 1}, {OpYield, 0}, {OpEnd, 0}},
          {{OpRaiseSignal, 5}, {OpEnd, 0}}},
         0,
         1},
        {"a delay", {{{OpMoveBy, 1}, {OpDelay, 3}, {OpEnd, 0}}}, 3, 1},
        {"a timed branch",
         {{{OpMoveBy, 1}, {OpBranchBeforeTime, AnimPackHalves(3, -2)}, {OpEnd, 0}}},
         3,
         4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AnimEngine e(TwoPictures());
        // Sleeping to the start of a tick count makes the elapsed ticks exact rather than off by
        // one.
        Sleep(MsUntilNextTick());  // at the start of a tick count
        std::vector<CLumAnim*> anims;
        for (const std::vector<Instr>& program : c.programs) {
            anims.push_back(e.List().NewAnim(10, POINT{0, 0}));
            Append(anims.back(), program);
        }
        const uint32_t start = GetTicks();
        // 1 is the list state when every program has finished.
        EXPECT_EQ(e.List().RunToEnd(), 1);
        EXPECT_EQ(GetTicks() - start, c.ticks);
        EXPECT_EQ(anims[0]->GetPosition().x, c.firstX);
    }
}

// States as the cases show them: 1 for an empty list or all finished. Waiting (-2) outranks
// endless (-1). Any object still running makes the list 0.
TEST(AnimPrograms, TheListStateIsRunningThenWaitingThenEndlessThenFinished) {
    const std::vector<Instr> running = {{OpYield, 0}}, waiting = {{OpWaitSignal, 1}},
                             endless = {{OpYield, 0}, {OpRestart, 0}}, finished = {};
    struct Case {
        std::vector<std::vector<Instr>> programs;
        int16_t state;
    } cases[] = {
        {{}, 1},
        {{finished, finished}, 1},
        {{endless, finished}, -1},
        {{endless, waiting, finished}, -2},
        {{waiting, running}, 0},
    };
    for (const Case& c : cases) {
        AnimEngine e(TwoPictures());
        for (const auto& program : c.programs)
            Append(e.List().NewAnim(10, POINT{0, 0}), program);
        // The message prints only how many programs the failing case had.
        EXPECT_EQ(e.List().GetState(), c.state) << c.programs.size();
    }
}

// With the waiter at the head, the raiser raises signal 5 in pass 3 after the waiter was stepped,
// so the waiter moves in pass 4. At the tail it moves in pass 3. A signal raised before the waiter
// starts waiting is not kept, so it waits for good.
TEST(AnimPrograms, AWaitingObjectGoesOnOnlyForItsSignalRaisedWhileItWaits) {
    struct Case {
        const char* what;
        bool waiterFirst;
        std::vector<Instr> waiter, raiser;
        // The pass in which the waiter's closing MoveBy ran.
        int movedInPass;  // 0: never
    } cases[] = {
        {"waiter at the head",
         true,
         {{OpWaitSignal, 5}},
         {{OpYield, 0}, {OpRaiseSignal, 6}, {OpYield, 0}, {OpRaiseSignal, 5}},
         4},
        {"waiter at the tail",
         false,
         {{OpWaitSignal, 5}},
         {{OpYield, 0}, {OpRaiseSignal, 6}, {OpYield, 0}, {OpRaiseSignal, 5}},
         3},
        {"raised before the wait is lost",
         false,
         {{OpYield, 0}, {OpYield, 0}, {OpWaitSignal, 5}},
         {{OpRaiseSignal, 5}, {OpYield, 0}},
         0},
    };
    for (const Case& c : cases) {
        AnimEngine e(TwoPictures());
        CLumAnim* waiter = nullptr;
        CLumAnim* raiser = nullptr;
        // The list order decides whether the waiter is stepped before or after the raiser in each
        // pass.
        if (c.waiterFirst) waiter = e.List().NewAnim(10, POINT{0, 0});
        raiser = e.List().NewAnim(10, POINT{0, 0});
        if (!c.waiterFirst) waiter = e.List().NewAnim(10, POINT{0, 0});
        Append(waiter, c.waiter);
        waiter->AddInstrXY(OpMoveBy, 1, 0);
        Append(raiser, c.raiser);
        int moved = 0;
        // At most six passes; stops at the first pass where the waiter has moved.
        for (int pass = 1; pass <= 6 && !moved; ++pass) {
            e.List().StepAll();
            if (waiter->GetPosition().x == 1) moved = pass;
        }
        EXPECT_EQ(moved, c.movedInPass) << c.what;
        // MoveBy is the waiter's last instruction, so moving means finished (1). Otherwise it is
        // still waiting (-2).
        EXPECT_EQ(waiter->GetState(), moved ? 1 : -2) << c.what;
    }
}

// Before 120 ticks past the time base the branch is taken and ends the step. The next step runs
// the move and yield again. At 60 and at the first 119 the branch is taken, at 61 and the second
// 119 the body moves, and at 120 the branch falls through to the notify.
TEST(AnimPrograms, ATimedBranchRepeatsItsBodyUntilTheTicksHavePassedSinceTheTimeBase) {
    AnimEngine e(TwoPictures());
    SceneTable table;
    table.onAnimCallback = OnNotify;
    e.module.SetSceneTable(&table);
    g_notes.clear();
    CLumAnim* anim = e.List().NewAnim(10, POINT{0, 0});
    anim->AddInstrXY(OpMoveBy, 1, 0);
    anim->AddInstr(OpYield, 0);
    anim->AddInstrXY(OpBranchBeforeTime, 120, -3);
    anim->AddInstr(OpNotify, 1);
    // The tick the branch's 120 ticks are counted from. Every step time below is taken from it.
    const uint32_t base = anim->TimeBase();
    // A taken branch ends the step at the body's start; the step after runs the body.
    struct Step {
        uint32_t at;
        LONG x;
        size_t notes;
    } steps[] = {{0, 1, 0}, {60, 1, 0}, {61, 2, 0}, {119, 2, 0}, {119, 3, 0}, {120, 3, 1}};
    for (const Step& s : steps) {
        anim->Step(base + s.at);
        EXPECT_EQ(anim->GetPosition().x, s.x) << s.at;
        EXPECT_EQ(g_notes.size(), s.notes) << s.at;
    }
    EXPECT_EQ(anim->GetState(), 1);
}

// With origin (5, 6) an object at (100, 100) shows picture 10 (10 x 10). Changing picture marks
// only the old rectangle. A move marks both old and new places. A MoveTo of (7, 8) lands at (12,
// 14). Unknown opcodes 9 and 22 change nothing.
TEST(AnimPrograms, EachInstructionMarksTheRectanglesItChanges) {
    struct Case {
        const char* what;
        int16_t opcode;
        int32_t operand;
        // AddInstrXY stores the halves as given. Otherwise AddInstr may resolve the operand, which
        // is how the origin enters the MoveTo case.
        bool packed;  // the operand is taken as given (x, y halves)
        const char* position;
        int32_t image;
        std::vector<std::string> dirty;
    } cases[] = {
        {"the picture already shown", OpShowImage, 10, false, "100,100", 10, {}},
        {"another picture", OpShowImage, 11, false, "100,100", 11, {"100,100,110,110"}},
        {"a move by",
         OpMoveBy,
         AnimPackHalves(-30, 40),
         true,
         "70,140",
         10,
         {"100,100,110,110", "70,140,80,150"}},
        {"a move to, origin added",
         OpMoveTo,
         AnimPackHalves(7, 8),
         false,
         "12,14",
         10,
         {"100,100,110,110", "12,14,22,24"}},
        {"the next picture", OpShowImageOffset, 1, false, "100,100", 11, {"100,100,110,110"}},
        {"a swap to another picture", OpSwapImage, 11, false, "100,100", 11, {"100,100,110,110"}},
        {"a swap to the picture shown", OpSwapImage, 10, false, "100,100", 10, {}},
        {"opcode 9", 9, 77, false, "100,100", 10, {}},
        {"opcode 22", 22, 77, false, "100,100", 10, {}},
    };
    for (const Case& c : cases) {
        AnimEngine e(TwoPictures());
        e.module.SetOrigin(5, 6);
        CLumAnim* anim = e.List().NewAnim(10, POINT{100, 100});
        // Creating the object may have marked rectangles. Clearing here leaves only what the
        // instruction marks.
        e.Dirty().RemoveAll();
        if (c.packed)
            anim->AddInstrXY(c.opcode, AnimLowHalf(c.operand), AnimHighHalf(c.operand));
        else
            anim->AddInstr(c.opcode, c.operand);
        // At the time base nothing is waited, so the single instruction runs in this step.
        anim->Step(anim->TimeBase());
        EXPECT_EQ(Str(anim->GetPosition()), c.position) << c.what;
        ASSERT_NE(anim->GetImage(), nullptr) << c.what;
        EXPECT_EQ(anim->GetImage()->ResourceId(), c.image) << c.what;
        EXPECT_EQ(DirtyRects(e.Dirty()), c.dirty) << c.what;
    }
}

TEST(AnimPrograms, OperandsAreResolvedWhenAppendedAndRawPairsAreNot) {
    AnimEngine e(TwoPictures());
    e.module.SetOrigin(20, 30);
    e.module.SetCurrentScene(0);
    // Item 2 is not in the archive, so the new object has no picture.
    CLumAnim* anim = e.List().NewAnim(2, POINT{0, 0});
    EXPECT_EQ(anim->GetImage(), nullptr);
    const int show = anim->AddInstr(OpShowImage, 11);
    const int moveTo = anim->AddInstr(OpMoveTo, AnimPackHalves(-5, 7));
    const int raw = anim->AddInstrXY(OpMoveTo, -5, 7);
    const int delay = anim->AddInstr(OpDelay, 40);
    EXPECT_EQ(anim->Program()[show].operand, 11);
    // The picture was loaded when appended.
    EXPECT_TRUE(e.module.ImageCache()->Get(11, 0)->IsLoaded());
    // The origin is added when appended: (-5 + 20, 7 + 30) = (15, 37).
    EXPECT_EQ(anim->Program()[moveTo].operand, AnimPackHalves(15, 37));
    // The raw pair keeps (-5, 7): AddInstrXY does no resolution.
    EXPECT_EQ(anim->Program()[raw].operand, AnimPackHalves(-5, 7));
    EXPECT_EQ(anim->Program()[delay].operand, 40);
    // A default instruction has opcode -1 and operand 0.
    CAnimInstr fresh;
    EXPECT_EQ(fresh.opcode, -1);
    EXPECT_EQ(fresh.operand, 0);
}

// CountCall adds 1 and OtherCall adds 100, so a call to the wrong function shows in the total.
int g_nativeCalls = 0;
void CountCall() {
    ++g_nativeCalls;
}
void OtherCall() {
    g_nativeCalls += 100;
}

// Registering returns an index of at least 1, and the same index for the same function again. A
// second function gets another index, and null gets 0. The program then calls count twice among
// indexes 0, 1 << 30 and -1, so the total must be exactly 2.
TEST(AnimPrograms, NativeCallsAreNamedByTheirIndexInATable) {
    const int32_t count = RegisterAnimNativeCall(CountCall);
    EXPECT_GE(count, 1);
    EXPECT_EQ(RegisterAnimNativeCall(CountCall), count);
    const int32_t other = RegisterAnimNativeCall(OtherCall);
    EXPECT_NE(other, count);
    EXPECT_EQ(RegisterAnimNativeCall(nullptr), 0);
    AnimEngine e(TwoPictures());
    CLumAnim* anim = e.List().NewAnim(10, POINT{0, 0});
    // Reset after registering so only the program's calls are counted.
    g_nativeCalls = 0;
    // Index 0 and unknown indexes call nothing.
    Append(anim, {{OpCallNative, count},
                  {OpCallNative, 0},
                  {OpCallNative, 1 << 30},
                  {OpCallNative, -1},
                  {OpCallNative, count}});
    anim->Step(anim->TimeBase());
    EXPECT_EQ(g_nativeCalls, 2);
}

// A callback that removes objects while the list steps: itself, and the one after it.
CLumAnimList* g_list = nullptr;
// The object the callback also removes. It is set to null after the test so it no longer names a
// removed object.
CLumAnim* g_victim = nullptr;
// Removes the calling object first, then g_victim if one is set, both while StepAll is still
// running.
void RemoveSelfAndVictim(CLumAnim* anim, int16_t) {
    g_list->RemoveAnim(anim);
    if (g_victim) g_list->RemoveAnim(g_victim);
}

// The remover's notify removes itself and the victim, which comes after it in the list. Neither
// runs its MoveBy, and stepping carries on safely. Only the first object, which moved, is left.
TEST(AnimPrograms, ACallbackMayRemoveObjectsWhileTheListSteps) {
    AnimEngine e(TwoPictures());
    SceneTable table;
    table.onAnimCallback = RemoveSelfAndVictim;
    e.module.SetSceneTable(&table);
    // The callback has no list parameter, so it reaches the list through this global.
    g_list = &e.List();
    CLumAnim* first = e.List().NewAnim(10, POINT{0, 0});
    CLumAnim* remover = e.List().NewAnim(10, POINT{0, 0});
    CLumAnim* victim = e.List().NewAnim(10, POINT{0, 0});
    g_victim = victim;
    first->AddInstrXY(OpMoveBy, 1, 0);
    Append(remover, {{OpNotify, 0}});
    remover->AddInstrXY(OpMoveBy, 1, 0);
    victim->AddInstrXY(OpMoveBy, 1, 0);
    e.List().StepAll();
    EXPECT_EQ(e.List().Anims().size(), 1u);
    EXPECT_EQ(e.List().Anims().front(), first);
    EXPECT_EQ(first->GetPosition().x, 1);
    // A second removal of an object no longer in the list returns 0.
    EXPECT_EQ(e.List().RemoveAnim(victim), 0);
    g_victim = nullptr;
}

// Both objects start on picture 10. After a swaps to 11, b still shows 10 with pixel bits. After b
// swaps to 12 nothing shows 10, and the cache no longer holds it.
TEST(AnimPictures, SwappingFreesThePreviousPictureUnlessAnotherObjectShowsIt) {
    ArchiveWriter writer = TwoPictures();
    writer.Add("SPR", 12, SpriteItem(Solid(3, 3, 102)));
    AnimEngine e(writer);
    CLumAnim* a = e.List().NewAnim(10, POINT{0, 0});
    CLumAnim* b = e.List().NewAnim(10, POINT{40, 0});
    a->SwapImage(11);
    EXPECT_EQ(a->GetImageId(), 11);
    ASSERT_NE(b->GetImage(), nullptr);
    EXPECT_NE(b->GetImage()->Bits(), nullptr);
    b->SwapImage(12);
    // The cache has no picture 10 any more: asking for it makes a new, unloaded one.
    EXPECT_FALSE(e.module.ImageCache()->Get(10, 0)->IsLoaded());
    // kNoImage leaves the object with no picture.
    b->SwapImage(CLumAnim::kNoImage);
    EXPECT_EQ(b->GetImage(), nullptr);
}

// The same object is reused. Each SetColourRemap starts again from identity: earlier cases leave
// no entries behind. A count beyond the bytes reads only the whole pairs present. A negative
// count, or no count, gives identity, and a null table clears the remap.
TEST(AnimPictures, RemapPairsAreReadOnlyWhereTheyFit) {
    AnimEngine e(TwoPictures());
    CLumAnim* anim = e.List().NewAnim(10, POINT{0, 0});
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        // Each listed entry maps to its value; every other entry maps to itself.
        std::vector<std::pair<int, int>> changed;  // entry, value; all others map to themselves
    } cases[] = {
        {"two pairs", {2, 0, 5, 7, 0, 240}, {{15, 17}, {10, 250}}},
        {"past the palette", {2, 0, 246, 0, 1, 246}, {}},
        {"a count beyond the bytes", {3, 0, 5, 7, 9}, {{15, 17}}},
        {"a negative count", {0xFF, 0xFF, 5, 7}, {}},
        {"no count", {2}, {}},
    };
    for (const Case& c : cases) {
        // The size passed is the real byte count, so reading stops at the end of the bytes, as the
        // short cases test.
        anim->SetColourRemap(c.bytes.data(), c.bytes.size());
        const BYTE* table = anim->GetColourRemap();
        ASSERT_NE(table, nullptr) << c.what;
        for (int i = 0; i < 256; ++i) {
            int expected = i;
            for (auto [entry, value] : c.changed)
                if (entry == i) expected = value;
            ASSERT_EQ(table[i], expected) << c.what << " entry " << i;
        }
    }
    // A null table with size 0 removes the remap.
    anim->SetColourRemap(nullptr, 0);
    EXPECT_EQ(anim->GetColourRemap(), nullptr);
}

// A (tail-most last): picture 20, 20 x 20 of index 100 with column 0 transparent, at (10, 10);
// B: picture 21, 20 x 20 of index 150, at (20, 20), drawn through a table that makes 150 into 60,
// cut to x >= 25 by its bounds.
ArchiveWriter OverlappingPictures() {
    ArchiveWriter writer;
    writer.Add("SPR", 20, SpriteItem(Solid(20, 20, 100, [](int x, int) { return x == 0; })));
    writer.Add("SPR", 21, SpriteItem(Solid(20, 20, 150)));
    // 10 x 10, column 0 transparent on rows 0 to 4.
    writer.Add("SPR", 22,
               SpriteItem(Solid(10, 10, 90, [](int x, int y) { return x == 0 && y < 5; })));
    return writer;
}

// A covers x 11 to 29 and y 10 to 29, because its column 0 is transparent. B, remapped to 60 and
// cut to x >= 25, covers x 25 to 39 and y 20 to 39. B is drawn later, so it wins where they
// overlap.
uint8_t Overlapping(int x, int y) {
    uint8_t value = AnimEngine::Background(x, y);
    if (x > 10 && x < 30 && y >= 10 && y < 30) value = 100;
    if (x >= 25 && x < 40 && y >= 20 && y < 40) value = 60;
    return value;
}

TEST(AnimDrawing, TheListDrawsHeadToTailInsideTheDirtyRectanglesAndTheBounds) {
    // The whole screen; a part cutting both pictures; a single pixel inside B only; and a part
    // touching neither.
    const RECT parts[] = {{0, 0, 640, 480}, {0, 0, 27, 22}, {33, 33, 34, 34}, {200, 200, 300, 300}};
    for (const RECT& part : parts) {
        AnimEngine e(OverlappingPictures());
        CLumAnim* a = e.List().NewAnim(20, POINT{10, 10});
        CLumAnim* b = e.List().NewAnim(21, POINT{20, 20});
        const uint8_t pairs[] = {1, 0, 140, 50};
        // Count 1, then the pair whose entries the test's comment says turn 150 into 60.
        b->SetColourRemap(pairs, sizeof pairs);
        b->SetBounds(RECT{25, 0, 1000, 1000});
        ASSERT_NE(a->GetImage(), nullptr);
        // Only part is dirty, so drawing must change nothing outside it.
        e.Dirty().RemoveAll();
        e.Dirty().Add(&part);
        CDibG& work = e.module.WorkSurface();
        e.List().Draw(&work, &e.Dirty());
        // Pixels outside the dirty part must keep the background, even where a picture lies.
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 60; ++x) {
                const POINT p{x, y};
                const uint8_t expected =
                    PtInRect(&part, p) ? Overlapping(x, y) : AnimEngine::Background(x, y);
                ASSERT_EQ(work.GetPixelAt(x, y), expected) << Str(part) << " at " << x << "," << y;
            }
    }
}

// The click callback: it records the objects asked, in order, and declines for g_declining.
std::vector<std::pair<CLumAnim*, int16_t>> g_asked;
// The one object whose click the callback declines. Null makes every object accept.
CLumAnim* g_declining = nullptr;
// Returns 0 to decline, which the cases show lets the next object under the point be asked.
int16_t OnAnimClick(CLumAnim* anim, int16_t item) {
    g_asked.emplace_back(anim, item);
    return anim == g_declining ? 0 : 1;
}

// b is tail-most at (27, 27) and is asked first. If it declines or is not clickable, a is asked.
// Outside b's bounds or on a transparent pixel, b is skipped. With tolerance a point 8 left of d
// hits and 9 does not. At (295, 302) the nearest column is transparent there, and nothing is hit.
TEST(AnimClicks, TheTailMostObjectUnderThePointIsAskedFirstAndNearMissesNeedTolerance) {
    AnimEngine e(OverlappingPictures());
    SceneTable table;
    table.onAnimClick = OnAnimClick;
    e.module.SetSceneTable(&table);
    CLumAnim* a = e.List().NewAnim(20, POINT{10, 10});
    CLumAnim* b = e.List().NewAnim(21, POINT{20, 20});
    // d is at (300, 300). Its column 0 is transparent only on rows 300 to 304.
    CLumAnim* d = e.List().NewAnim(22, POINT{300, 300});
    b->SetBounds(RECT{25, 0, 1000, 1000});
    enum Change { None, BDeclines, BNotClickable };
    struct Case {
        const char* what;
        POINT point;
        bool tolerance;
        Change change;
        int handled;
        std::vector<CLumAnim*> asked;
    } cases[] = {
        {"where both overlap", {27, 27}, false, None, 1, {b}},
        {"the upper declines", {27, 27}, false, BDeclines, 1, {b, a}},
        {"the upper is not clickable", {27, 27}, false, BNotClickable, 1, {a}},
        {"the upper's pixel outside its bounds", {22, 22}, false, None, 1, {a}},
        {"a transparent pixel", {10, 15}, false, None, 0, {}},
        {"5 beside, the first ring point opaque", {295, 312}, true, None, 1, {d}},
        {"5 beside, without tolerance", {295, 312}, false, None, 0, {}},
        {"5 beside, the first ring point transparent", {295, 302}, true, None, 0, {}},
        {"9 beside", {291, 313}, true, None, 0, {}},
        {"8 beside", {292, 313}, true, None, 1, {d}},
    };
    for (const Case& c : cases) {
        g_asked.clear();
        g_declining = c.change == BDeclines ? b : nullptr;
        // b's clickable flag is set again for each case, so a case that turned it off does not
        // carry over.
        b->SetClickable(c.change != BNotClickable);
        EXPECT_EQ(e.List().HitTest(c.point, c.tolerance), c.handled) << c.what;
        std::vector<CLumAnim*> asked;
        for (auto [anim, item] : g_asked) {
            asked.push_back(anim);
            // The item passed is the picture id each object was created with.
            EXPECT_EQ(item, anim == a ? 20 : anim == b ? 21 : 22) << c.what;
        }
        EXPECT_EQ(asked, c.asked) << c.what;
    }
    // Without a click callback nothing is handled.
    e.module.SetSceneTable(nullptr);
    // Even with tolerance, no scene table means no click callback and nothing handled.
    EXPECT_EQ(e.List().HitTest(POINT{27, 27}, true), 0);
}

// Programs that play, wait for and stop sounds 20 and 21 (a second each) of archive 0: each
// moves one right at its end, which it must not reach while its sound plays.
TEST(AnimSounds, WaitsAndBranchesFollowTheObjectsChannel) {
    struct Case {
        const char* what;
        std::vector<Instr> program;
        bool movesWhilePlaying;
    } cases[] = {
        {"wait for its channel", {{OpPlaySound, 20}, {OpWaitSound, 0}}, false},
        {"wait for any channel", {{OpPlaySound, 20}, {OpWaitSound, -1}}, false},
        {"stop its channel, then wait",
         {{OpPlaySound, 20}, {OpStopSound, 0}, {OpWaitSound, 0}},
         true},
        {"stop all, then wait", {{OpPlaySound, 20}, {OpStopSound, -1}, {OpWaitSound, -1}}, true},
        {"branch back while it plays",
         {{OpPlaySound, 20}, {OpYield, 0}, {OpBranchWhileSound, -2}},
         false},
        {"queue behind it and wait",
         {{OpPlaySound, 20}, {OpQueueSound, 21}, {OpWaitSound, 0}},
         false},
    };
    ArchiveWriter writer = TwoPictures();
    // One second of constant 128 samples, per the test's comment.
    const std::vector<uint8_t> second(11025, 128);
    for (uint16_t id : {20, 21})
        writer.Add("SND", id, *lumen::tools::MakeSoundItem(second, lumen::tools::SoundForm::Raw));
    for (const Case& c : cases) {
        AnimEngine e(writer);
        ASSERT_TRUE(e.module.SoundManager().IsOpen());
        CLumAnim* anim = e.List().NewAnim(10, POINT{0, 0});
        Append(anim, c.program);
        anim->AddInstrXY(OpMoveBy, 1, 0);
        const uint32_t now = anim->TimeBase();
        // The first step starts the sound, which gives the object a channel from 1 to 8.
        anim->Step(now);
        const int channel = anim->Channel();
        EXPECT_GE(channel, 1) << c.what;
        EXPECT_LE(channel, 8) << c.what;
        // Same tick again: the sound is still playing unless the program stopped it.
        anim->Step(now);
        EXPECT_EQ(anim->GetPosition().x, c.movesWhilePlaying ? 1 : 0) << c.what;
        // The object keeps the channel it got, even after a stop.
        EXPECT_EQ(anim->Channel(), channel) << c.what;
        e.module.SoundManager().StopAll();
        anim->Step(now);
        EXPECT_EQ(anim->GetPosition().x, 1) << c.what;
        EXPECT_EQ(anim->GetState(), 1) << c.what;
    }
}

// Where no system timer refills the sound (the mixer's own window timer, whose messages nothing
// dispatches here), a step that runs long keeps the sound fed: a three-second sound started by
// the first instruction plays out whole and on time while eight callbacks of a quarter of a
// second each run in the same step.
TEST(AnimSounds, ALongStepKeepsTheSoundFed) {
    // Makes system timer events fail, so nothing refills the sound but the engine's own steps and
    // pumps.
    lumen::platform::FailTimerEventsForTest(true);
    // Three seconds of varying bytes, so the comparison shows any lost or reordered stretch.
    std::vector<uint8_t> sound(3 * 11025);
    for (size_t i = 0; i < sound.size(); ++i)
        sound[i] = uint8_t(20 + i % 200);
    ArchiveWriter writer = TwoPictures();
    writer.Add("SND", 20, *lumen::tools::MakeSoundItem(sound, lumen::tools::SoundForm::Raw));
    {
        AnimEngine e(writer);
        ASSERT_TRUE(e.module.SoundManager().IsOpen());
        // Drops anything played before, so the comparison starts at this sound's first byte.
        lumen::backend::TheHeadlessAudio().ClearPlayed();
        // A function without captures fits the callback field. The table is set back to null in
        // the engine's destructor.
        static SceneTable table{};
        table.onAnimCallback = [](CLumAnim*, int16_t) {
            // Eight notifies at 250 ms each make the single step last two seconds of the virtual
            // clock.
            lumen::backend::VirtualClockForTest().Advance(250);
        };
        e.module.SetSceneTable(&table);
        CLumAnim* anim = e.List().NewAnim(10, POINT{0, 0});
        anim->AddInstr(OpPlaySound, 20);
        for (int i = 0; i < 8; ++i)
            anim->AddInstr(OpNotify, i);
        // Plays the sound and then runs all eight callbacks in one step, finishing the program.
        anim->Step(anim->TimeBase());
        EXPECT_EQ(anim->GetState(), 1);
        // The step took two seconds; the sound's last second follows with the engine's ticks.
        for (int ms = 0; ms < 1300; ms += 100) {
            lumen::backend::VirtualClockForTest().Advance(100);
            e.module.SoundManager().Pump();
        }
        const std::vector<uint8_t> played = lumen::backend::TheHeadlessAudio().Played();
        ASSERT_GE(played.size(), sound.size());
        // The whole sound must come out first, in order and without gaps.
        EXPECT_TRUE(std::equal(sound.begin(), sound.end(), played.begin()));
    }
    // Restored after the block, so the engine shuts down first and later tests get timer events
    // again.
    lumen::platform::FailTimerEventsForTest(false);
}

}  // namespace
