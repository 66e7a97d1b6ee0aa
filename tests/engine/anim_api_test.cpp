// The flat calls on animation objects: the pieces each script helper appends, ids normalised
// against the current and secondary scenes, scene-relative positions, waiting for programs, the
// list order, null objects, and preload lists read from archives (damaged ones included).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/anim_api.h"
#include "engine/core/engine_api.h"
#include "engine/core/idle_list.h"
#include "engine/core/scene_table.h"
#include "engine/graphics/anim_instr.h"
#include "engine/graphics/image_cache.h"
#include "engine/graphics/sprite.h"
#include "platform/win/timing.h"
#include "tests/engine/anim_fixture.h"
#include "tools/archive/scene_items.h"
#include "tools/archive/sound_items.h"

namespace {

using lumen::test::AnimEngine;
using lumen::test::Solid;
using lumen::test::SpriteItem;
using lumen::test::Str;
using lumen::tools::ArchiveWriter;

struct Instr {
    int16_t opcode;
    int32_t operand;
    bool operator==(const Instr& o) const { return opcode == o.opcode && operand == o.operand; }
};

std::string Describe(const std::vector<Instr>& program) {
    std::string text;
    for (const Instr& i : program)
        text += "(" + std::to_string(i.opcode) + " " + std::to_string(i.operand) + ")";
    return text;
}

std::vector<Instr> ProgramOf(const CLumAnim* anim, int from = 0) {
    std::vector<Instr> program;
    for (int i = from; i < anim->Program().GetSize(); ++i)
        program.push_back(Instr{anim->Program()[i].opcode, anim->Program()[i].operand});
    return program;
}

ArchiveWriter TwoPictures() {
    ArchiveWriter writer;
    writer.Add("SPR", 10, SpriteItem(Solid(10, 10, 100)));
    writer.Add("SPR", 11, SpriteItem(Solid(6, 4, 101)));
    return writer;
}

// Resets the default delay that a test changed.
struct DelayScope {
    explicit DelayScope(int16_t ticks) { SetAnimDelay(ticks); }
    ~DelayScope() { SetAnimDelay(2); }
};

TEST(AnimApi, ScriptHelpersAppendTheirPiecesWithScenePositionsMadeScreenPositions) {
    struct Case {
        const char* what;
        std::function<int(CLumAnim*)> call;
        int result;
        std::vector<Instr> appended;
    } cases[] = {
        {"show at",
         [](CLumAnim* a) { return AnimShowImageAt(a, 11, 3, -4); },
         4,
         {{OpShowImage, 11}, {OpMoveTo, AnimPackHalves(43, 26)}, {OpDelay, 5}, {OpEnd, 0}}},
        {"show",
         [](CLumAnim* a) { return AnimShowImage(a, 11); },
         3,
         {{OpShowImage, 11}, {OpDelay, 5}, {OpEnd, 0}}},
        {"set image",
         [](CLumAnim* a) { return (AnimSetImage(a, 11), -1); },
         -1,
         {{OpShowImage, 11}}},
        {"move by",
         [](CLumAnim* a) { return (AnimMoveBy(a, -2, 1), -1); },
         -1,
         {{OpMoveBy, AnimPackHalves(-2, 1)}, {OpDelay, 5}, {OpEnd, 0}}},
        {"move to",
         [](CLumAnim* a) { return (AnimMoveTo(a, 7, 8), -1); },
         -1,
         {{OpMoveTo, AnimPackHalves(47, 38)}, {OpDelay, 5}, {OpEnd, 0}}},
        {"delay",
         [](CLumAnim* a) { return (AnimDelay(a, 40000), -1); },
         -1,
         {{OpDelay, 40000}, {OpEnd, 0}}},
        {"raw",
         [](CLumAnim* a) { return AnimAddInstr(a, OpMoveTo, AnimPackHalves(1, 2)); },
         1,
         {{OpMoveTo, AnimPackHalves(41, 32)}}},
    };
    for (const Case& c : cases) {
        AnimEngine e(TwoPictures());
        e.module.SetOrigin(40, 30);
        DelayScope delay(5);
        CLumAnim* anim = AddAnimAt(10, 20, 10);
        ASSERT_NE(anim, nullptr);
        EXPECT_EQ(Str(anim->GetPosition()), "50,50");
        EXPECT_EQ(Describe(ProgramOf(anim)), Describe({{OpShowImage, 10}})) << c.what;
        EXPECT_EQ(c.call(anim), c.result) << c.what;
        EXPECT_EQ(Describe(ProgramOf(anim, 1)), Describe(c.appended)) << c.what;
    }
}

TEST(AnimApi, ProgramsRunToScenePositionsAndWaitAnimDoneEndsWhenTheyHaveRun) {
    AnimEngine e(TwoPictures());
    e.module.SetOrigin(40, 30);
    CLumAnim* a = AddAnimAt(0, 0, 10);
    CLumAnim* b = AddAnimAt(0, 0, 10);
    AnimShowImageAt(a, 11, 5, 6);
    AnimMoveBy(a, -1, 2);
    AnimDelay(b, 30);
    AnimMoveTo(b, -7, 9);
    EXPECT_EQ(GetAnimState(a), 0);
    EXPECT_EQ(WaitAnimDone(a), 1);
    EXPECT_EQ(GetAnimState(a), 1);
    EXPECT_EQ(GetAnimImage(a), 11);
    int16_t x = 0, y = 0;
    GetAnimPos(a, &x, &y);
    EXPECT_EQ(x, 4);
    EXPECT_EQ(y, 8);
    EXPECT_EQ(Str(a->GetPosition()), "44,38");
    EXPECT_EQ(GetAnimState(kAllAnims), 0);
    EXPECT_EQ(WaitAnimDone(kAllAnims), 1);
    EXPECT_EQ(GetAnimState(kAllAnims), 1);
    EXPECT_EQ(GetAnimX(b), -7);
    EXPECT_EQ(GetAnimY(b), 9);
}

// The tick counts that waiting for a program of five pictures takes, each picture followed by
// the instruction. (On the virtual clock each frame's reads move time on a little as well.)
uint32_t TicksToWaitFor(int16_t opcode, int32_t operand) {
    AnimEngine e(TwoPictures());
    CLumAnim* anim = AddAnimAt(0, 0, 10);
    for (int i = 0; i < 5; ++i) {
        AnimShowImage(anim, int16_t(11 - i % 2));
        AnimAddInstr(anim, opcode, operand);
    }
    Sleep(MsUntilNextTick());  // at the start of a tick count
    const uint32_t start = GetTicks();
    EXPECT_EQ(WaitAnimDone(anim), 1);
    EXPECT_EQ(GetAnimImage(anim), 11);
    return GetTicks() - start;
}

// Waiting for a program that moves on without time (pictures each with a zero delay, yields)
// never sleeps: each frame that moved it on is followed by the next at once, so it takes less
// than the same program with delays of one tick, which sleeps before each frame.
TEST(AnimApi, WaitAnimDoneSleepsOnlyWhileTheProgramWaitsForTime) {
    const uint32_t oneTick = TicksToWaitFor(OpDelay, 1);
    EXPECT_LT(TicksToWaitFor(OpDelay, 0), oneTick);
    EXPECT_LT(TicksToWaitFor(OpYield, 0), oneTick);
    EXPECT_GE(TicksToWaitFor(OpDelay, 2), 10u);
}

// A program that moves by one and branches back until three tick counts have passed steps once
// per frame: a wait that slept between frames moves it once per tick count, where one that
// stepped again within the tick would move it many times over.
CLumAnim* TimedBranch() {
    CLumAnim* anim = AddAnimAt(0, 0, 10);
    AnimAddInstr(anim, OpMoveBy, 1);
    AnimAddInstr(anim, OpBranchBeforeTime, AnimPackHalves(3, -2));
    AnimAddInstr(anim, OpEnd, 0);
    return anim;
}

CLumAnim* g_waitedFromNative = nullptr;
void WaitFromNative() {
    WaitAnimDone(g_waitedFromNative);
}

// A wait sleeps while the program it waits for only waits for time, also when it was called
// from another program's own step (a native call), whose step is under way and cannot go on.
TEST(AnimApi, WaitAnimDoneSleepsThroughATimedBranch) {
    for (bool fromNativeCall : {false, true}) {
        SCOPED_TRACE(fromNativeCall ? "from a native call" : "from the scene's code");
        AnimEngine e(TwoPictures());
        Sleep(MsUntilNextTick());  // at the start of a tick count
        const uint32_t start = GetTicks();
        // The caller comes first in the list, so the branching program is stepped by the
        // nested wait alone.
        CLumAnim* caller = fromNativeCall ? AddAnimAt(0, 0, 11) : nullptr;
        CLumAnim* branching = TimedBranch();
        if (caller) {
            g_waitedFromNative = branching;
            AnimAddInstr(caller, OpCallNative, RegisterAnimNativeCall(WaitFromNative));
            AnimAddInstr(caller, OpEnd, 0);
            EXPECT_EQ(WaitAnimDone(caller), 1);
        } else {
            EXPECT_EQ(WaitAnimDone(branching), 1);
        }
        EXPECT_EQ(GetTicks() - start, 3u);
        EXPECT_EQ(GetAnimX(branching), 4);
        g_waitedFromNative = nullptr;
    }
}

CLumAnim* g_removeOnNotify = nullptr;
void RemoveOnNotify(CLumAnim* anim, int16_t) {
    if (anim == g_removeOnNotify) RemoveAnim(anim);
}

TEST(AnimApi, WaitAnimDoneEndsWhenTheObjectIsRemovedMeanwhile) {
    AnimEngine e(TwoPictures());
    SceneTable table;
    table.onAnimCallback = RemoveOnNotify;
    e.module.SetSceneTable(&table);
    CLumAnim* anim = AddAnimAt(0, 0, 10);
    g_removeOnNotify = anim;
    AnimAddInstr(anim, OpDelay, 3);
    AnimAddInstr(anim, OpNotify, 0);
    AnimAddInstr(anim, OpDelay, 100);
    AnimAddInstr(anim, OpEnd, 0);
    EXPECT_EQ(WaitAnimDone(anim), 1);
    EXPECT_TRUE(e.List().Anims().empty());
    g_removeOnNotify = nullptr;
}

// A wait ends once nothing it waits for can end by itself: an anim that restarts or loops for
// ever, or one that waits for a signal no running anim is left to raise, would keep it forever.
TEST(AnimApi, WaitAnimDoneEndsWhenWhatItWaitsForCanNoLongerEnd) {
    auto looping = [] {
        CLumAnim* anim = AddAnimAt(0, 0, 10);
        AnimAddInstr(anim, OpDelay, 2);
        AnimAddInstr(anim, OpRestart, 0);
        return anim;
    };
    auto waiting = [] {
        CLumAnim* anim = AddAnimAt(0, 0, 10);
        AnimAddInstr(anim, OpWaitSignal, 7);
        AnimMoveBy(anim, 5, 0);
        return anim;
    };
    auto raising = [] {
        CLumAnim* anim = AddAnimAt(0, 0, 10);
        AnimAddInstr(anim, OpDelay, 20);
        AnimAddInstr(anim, OpRaiseSignal, 7);
        AnimAddInstr(anim, OpEnd, 0);
        return anim;
    };
    struct Case {
        const char* what;
        std::function<CLumAnim*()> make;  // the anim waited for; kAllAnims for the list
        int16_t stateAfter;
    } cases[] = {
        {"one that loops for ever", looping, -1},
        {"one that waits for a signal nobody raises", waiting, -2},
        {"one whose signal a running anim raises",
         [&] {
             CLumAnim* anim = waiting();
             raising();
             return anim;
         },
         1},
        {"the list, one of them looping",
         [&] {
             looping();
             raising();
             return kAllAnims;
         },
         -1},
        {"the list, one of them waiting for the signal of another",
         [&] {
             waiting();
             raising();
             return kAllAnims;
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AnimEngine e(TwoPictures());
        CLumAnim* anim = c.make();
        EXPECT_EQ(WaitAnimDone(anim), 1);
        EXPECT_EQ(GetAnimState(anim), c.stateAfter);
    }
}

TEST(AnimApi, IdsAreNormalisedAgainstTheCurrentAndTheSecondaryScene) {
    struct Case {
        int16_t limit, secondaryBase, id;
        int32_t imageId;
        int16_t item;
    } cases[] = {
        {1000, 0, 5, 2005, 5},       {1000, 0, 2005, 2005, 5},    {1000, 0, 2, 2002, 2},
        {500, 3000, 520, 3520, 520}, {500, 3000, 480, 2480, 480}, {500, 3000, 995, 2995, 995},
    };
    for (const Case& c : cases) {
        AnimEngine e(TwoPictures());
        ArchiveWriter scene2, scene3;
        for (uint16_t id : {2005, 2480, 2995})
            scene2.Add("SPR", id, SpriteItem(Solid(2, 2, 33)));
        scene3.Add("SPR", 3520, SpriteItem(Solid(2, 2, 34)));
        e.OpenArchive(2, scene2);
        e.OpenArchive(3, scene3);
        e.module.SetCurrentScene(2);
        SetLocalIdLimit(c.limit);
        e.module.SetSecondaryBase(c.secondaryBase);
        CLumAnim* anim = AddAnimAt(0, 0, c.id);
        EXPECT_EQ(anim->GetImageId(), c.imageId) << c.id;
        EXPECT_EQ(GetAnimImage(anim), c.item) << c.id;
        EXPECT_EQ(anim->Program()[0].operand, c.imageId) << c.id;
    }
}

TEST(AnimApi, OrderCallsMoveObjectsInTheDrawingOrder) {
    struct Case {
        const char* what;
        int moved, other;  // indexes of a, b, c; -1 for null
        std::function<void(CLumAnim*, CLumAnim*)> call;
        std::vector<int> order;
    } cases[] = {
        {"c before a", 2, 0, AnimPlaceBefore, {2, 0, 1}},
        {"a before c", 0, 2, AnimPlaceBefore, {1, 0, 2}},
        {"a before a", 0, 0, AnimPlaceBefore, {0, 1, 2}},
        {"a before null", 0, -1, AnimPlaceBefore, {0, 1, 2}},
        {"a to the front", 0, -1, [](CLumAnim* m, CLumAnim*) { AnimToFront(m); }, {1, 2, 0}},
        {"c to the back", 2, -1, [](CLumAnim* m, CLumAnim*) { AnimToBack(m); }, {2, 0, 1}},
    };
    for (const Case& c : cases) {
        AnimEngine e(TwoPictures());
        CLumAnim* anims[] = {AddAnimAt(0, 0, 10), AddAnimAt(0, 0, 10), AddAnimAt(0, 0, 10)};
        c.call(anims[c.moved], c.other < 0 ? nullptr : anims[c.other]);
        std::vector<int> order;
        for (CLumAnim* anim : e.List().Anims())
            for (int i = 0; i < 3; ++i)
                if (anims[i] == anim) order.push_back(i);
        EXPECT_EQ(order, c.order) << c.what;
    }
}

TEST(AnimApi, DragBoundsAreScenePositionsAndNoneLiftsThem) {
    AnimEngine e(TwoPictures());
    e.module.SetOrigin(10, 20);
    CLumAnim* anim = AddAnimAt(0, 0, 10);
    const int16_t bounds[] = {1, 2, 30, 40};
    SetAnimDragBounds(anim, bounds);
    EXPECT_EQ(Str(anim->GetBounds()), "11,22,40,60");
    SetAnimDragBounds(anim, nullptr);
    EXPECT_EQ(Str(anim->GetBounds()), Str(CLumAnim::kDefaultBounds));
}

TEST(AnimApi, NullObjectsAreIgnored) {
    AnimEngine e(TwoPictures());
    int16_t x = 7, y = 8;
    const struct {
        const char* what;
        std::function<int()> call;
        int expected;
    } cases[] = {
        {"RemoveAnim", [] { return RemoveAnim(nullptr); }, 0},
        {"AnimAddInstr", [] { return AnimAddInstr(nullptr, OpMoveBy, 1); }, 0},
        {"AnimShowImage", [] { return AnimShowImage(nullptr, 10); }, 0},
        {"AnimShowImageAt", [] { return AnimShowImageAt(nullptr, 10, 1, 2); }, 0},
        {"GetAnimImage", [] { return GetAnimImage(nullptr); }, 2},
        {"GetAnimState", [] { return GetAnimState(nullptr); }, 1},
        {"GetAnimX", [] { return GetAnimX(nullptr); }, 0},
        {"GetAnimY", [] { return GetAnimY(nullptr); }, 0},
        {"WaitAnimDone", [] { return WaitAnimDone(nullptr); }, 0},
        {"GetAnimPos", [&] { return (GetAnimPos(nullptr, &x, &y), x * 10 + y); }, 78},
        {"the rest",
         [] {
             AnimSetImage(nullptr, 10);
             AnimMoveBy(nullptr, 1, 1);
             AnimMoveTo(nullptr, 1, 1);
             AnimDelay(nullptr, 1);
             SetAnimDragBounds(nullptr, nullptr);
             AnimPlaceBefore(nullptr, nullptr);
             AnimToFront(nullptr);
             AnimToBack(nullptr);
             return 0;
         },
         0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.call(), c.expected) << c.what;
    EXPECT_TRUE(e.List().Anims().empty());
    // An object that is not listed is not touched.
    CLumAnim stray;
    EXPECT_EQ(RemoveAnim(&stray), 0);
}

std::vector<uint8_t> WithCount(std::vector<uint8_t> item, int16_t count) {
    item[0] = uint8_t(count & 0xFF);
    item[1] = uint8_t((count >> 8) & 0xFF);
    return item;
}

TEST(AnimApi, PreloadListsLoadWhatTheirWholeRecordsName) {
    using lumen::tools::MakePreloadItem;
    using lumen::tools::PreloadRecord;
    const std::vector<PreloadRecord> three = {{10, 20}, {11, 0}, {0, 2021}};
    std::vector<uint8_t> cut = MakePreloadItem({{10, 20}, {11, 21}});
    cut.pop_back();
    struct Case {
        const char* what;
        std::vector<uint8_t> item;  // empty: no item
        std::vector<int> images, sounds;
    } cases[] = {
        {"three records", MakePreloadItem(three), {2010, 2011}, {2020, 2021}},
        {"count 0 reads the first", WithCount(MakePreloadItem(three), 0), {2010}, {2020}},
        {"a negative count", WithCount(MakePreloadItem(three), -1), {}, {}},
        {"a count past the records",
         WithCount(MakePreloadItem(three), 9),
         {2010, 2011},
         {2020, 2021}},
        {"a record cut short", cut, {2010}, {2020}},
        {"a short header", {1, 0, 0, 0, 0}, {}, {}},
        {"no item", {}, {}, {}},
    };
    const std::vector<uint8_t> samples(400, 128);
    for (const Case& c : cases) {
        AnimEngine e(TwoPictures());
        ArchiveWriter scene2;
        for (uint16_t id : {2010, 2011})
            scene2.Add("SPR", id, SpriteItem(Solid(2, 2, 33)));
        for (uint16_t id : {2020, 2021})
            scene2.Add("SND", id,
                       *lumen::tools::MakeSoundItem(samples, lumen::tools::SoundForm::Raw));
        if (!c.item.empty()) scene2.Add("AN_", 2001, c.item);
        e.OpenArchive(2, scene2);
        e.module.SetCurrentScene(2);
        PreloadItemList(1);
        for (int id : {2010, 2011}) {
            const bool expected = std::find(c.images.begin(), c.images.end(), id) != c.images.end();
            EXPECT_EQ(e.module.ImageCache()->Get(id, 0)->IsLoaded(), expected)
                << c.what << " " << id;
        }
        for (int id : {2020, 2021}) {
            const bool expected = std::find(c.sounds.begin(), c.sounds.end(), id) != c.sounds.end();
            EXPECT_EQ(e.module.SoundManager().FindLoaded(int16_t(id)) != nullptr, expected)
                << c.what << " " << id;
        }
    }
}

}  // namespace
