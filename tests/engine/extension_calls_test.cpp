// The further engine calls of the extensions: instruction tables and the other script helpers,
// finishing programs, the pixel block of a picture drawn at run time, and the saved screen copy
// the dissolve starts from.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/anim_api.h"
#include "engine/core/engine_api.h"
#include "engine/ext/anim_script_api.h"
#include "engine/ext/screen_copy.h"
#include "engine/graphics/anim_instr.h"
#include "engine/graphics/lum_anim.h"
#include "engine/graphics/lum_anim_list.h"
#include "engine/graphics/sprite.h"
#include "platform/afx/exceptions.h"
#include "platform/win/global_memory.h"
#include "platform/win/timing.h"
#include "tests/engine/anim_fixture.h"
#include "tests/engine/text_fixture.h"

namespace {

using lumen::test::AnimEngine;
using lumen::test::Solid;
using lumen::test::SpriteItem;
using lumen::test::Str;
using lumen::tools::ArchiveWriter;

std::string Program(const CLumAnim* anim, int from = 0) {
    std::string text;
    for (int i = from; i < anim->Program().GetSize(); ++i)
        text += "(" + std::to_string(anim->Program()[i].opcode) + " " +
                std::to_string(anim->Program()[i].operand) + ")";
    return text;
}

std::string Program(const std::vector<InstrTableEntry>& entries) {
    std::string text;
    for (const InstrTableEntry& e : entries)
        text += "(" + std::to_string(e.opcode) + " " + std::to_string(e.operand) + ")";
    return text;
}

ArchiveWriter TwoPictures() {
    ArchiveWriter writer;
    writer.Add("SPR", 10, SpriteItem(Solid(10, 10, 100)));
    writer.Add("SPR", 11, SpriteItem(Solid(6, 4, 101)));
    return writer;
}

TEST(ExtensionCalls, ScriptHelpersAppendTablesSoundsAndMovesWithAClosingEndAfterADelay) {
    const InstrTableEntry endsInDelay[] = {
        {OpMoveTo, AnimPackHalves(1, 2)}, {OpShowImage, 11}, {OpDelay, 30}, {kInstrTableEnd, 0}};
    const InstrTableEntry endsInMove[] = {
        {OpDelay, 30}, {OpMoveBy, AnimPackHalves(-1, 1)}, {kInstrTableEnd, 99}};
    const InstrTableEntry empty[] = {{kInstrTableEnd, 0}};
    struct Case {
        const char* what;
        void (*call)(CLumAnim*, const InstrTableEntry*);
        const InstrTableEntry* table;
        std::vector<InstrTableEntry> appended;
    } cases[] = {
        {"a table ending in a delay",
         AnimAppendInstrs,
         endsInDelay,
         {{OpMoveTo, AnimPackHalves(41, 32)}, {OpShowImage, 11}, {OpDelay, 30}, {OpEnd, 0}}},
        {"a table ending in a move",
         AnimAppendInstrs,
         endsInMove,
         {{OpDelay, 30}, {OpMoveBy, AnimPackHalves(-1, 1)}}},
        {"an empty table", AnimAppendInstrs, empty, {}},
        {"a sound",
         [](CLumAnim* a, const InstrTableEntry*) { AnimPlaySound(a, -6); },
         nullptr,
         {{OpPlaySound, -6}}},
        {"a queued sound",
         [](CLumAnim* a, const InstrTableEntry*) { AnimQueueSound(a, 7); },
         nullptr,
         {{OpQueueSound, 7}}},
        {"a wait on the object's own channel",
         [](CLumAnim* a, const InstrTableEntry*) { AnimWaitSound(a, 0); },
         nullptr,
         {{OpWaitSound, 0}}},
        {"a picture and a move",
         [](CLumAnim* a, const InstrTableEntry*) { AnimShowImageBy(a, 11, -3, 4); },
         nullptr,
         {{OpShowImage, 11}, {OpMoveBy, AnimPackHalves(-3, 4)}, {OpDelay, 2}, {OpEnd, 0}}},
    };
    for (const Case& c : cases) {
        AnimEngine e(TwoPictures());
        e.module.SetOrigin(40, 30);
        CLumAnim* anim = AddAnimAt(10, 20, 10);
        c.call(anim, c.table);
        EXPECT_EQ(Program(anim, 1), Program(c.appended)) << c.what;
        c.call(nullptr, c.table);  // a null object: nothing
    }
}

// A program that waits, moves by 5 and ends: finishing it keeps its picture and place, and what
// is appended afterwards runs from there, also when a callback of its own step finishes it.
void FinishAndMove();
CLumAnim* g_finishing = nullptr;

TEST(ExtensionCalls, FinishedProgramsRunNothingMoreButWhatIsAppendedAfterwards) {
    AnimEngine e(TwoPictures());
    CLumAnim* a = AddAnimAt(10, 20, 10);
    CLumAnim* b = AddAnimAt(30, 20, 11);
    for (CLumAnim* anim : {a, b}) {
        AnimAddInstr(anim, OpDelay, 10);
        AnimAddInstr(anim, OpMoveBy, AnimPackHalves(5, 0));
        AnimAddInstr(anim, OpEnd, 0);
    }
    e.List().StepAll();  // pictures shown, delays begun
    e.List().FinishAll();
    EXPECT_EQ(GetAnimState(a), 1);
    EXPECT_EQ(GetAnimState(b), 1);
    e.t.Windowing().Advance(1000);
    e.List().StepAll();
    EXPECT_EQ(Str(a->GetPosition()), "10,20");
    EXPECT_EQ(GetAnimImage(b), 11);
    AnimMoveBy(a, 1, 1);
    e.List().StepAll();
    EXPECT_EQ(Str(a->GetPosition()), "11,21");

    // From inside its own step.
    g_finishing = b;
    AnimAddInstr(b, OpCallNative, RegisterAnimNativeCall(FinishAndMove));
    AnimAddInstr(b, OpMoveBy, AnimPackHalves(100, 0));
    AnimAddInstr(b, OpEnd, 0);
    WaitAnimDone(b);
    EXPECT_EQ(Str(b->GetPosition()), "32,20");
    CLumAnimList().FinishAll();  // an empty list: nothing
}

// A null object is left alone before its id is resolved: an id of another scene opens nothing.
TEST(ExtensionCalls, SoundHelpersOnANullObjectOpenNoArchive) {
    AnimEngine e(TwoPictures());
    lumen::test::WriteArchive(e.t.Windowing().Home().File("prog/Critter5.res"), TwoPictures());
    AnimQueueSound(nullptr, 5003);
    AnimWaitSound(nullptr, 5003);
    AnimPlaySound(nullptr, 5003);
    EXPECT_FALSE(e.module.GetResourceFile(5000)->IsOpen());
    CLumAnim* anim = AddAnimAt(10, 20, 10);
    AnimQueueSound(anim, 5003);
    EXPECT_TRUE(e.module.GetResourceFile(5000)->IsOpen());
    EXPECT_EQ(Program(anim, 1), "(5 5003)");
}

// Pixels stamped into a shown picture reach the screen only through the object's own area.
TEST(ExtensionCalls, InvalidatingAnObjectMarksItsPictureOnly) {
    AnimEngine e(TwoPictures());
    CLumAnim* shown = AddAnimAt(10, 20, 10);
    CLumAnim* bare = AddAnimAt(50, 20, 2);
    e.List().StepAll();
    e.Dirty().RemoveAll();
    InvalidateAnim(bare);
    InvalidateAnim(nullptr);
    EXPECT_TRUE(e.Dirty().IsEmpty());
    InvalidateAnim(shown);
    EXPECT_EQ(Str(e.Dirty().Collapse()), Str(shown->PictureRect()));
}

void FinishAndMove() {
    g_finishing->Finish();
    AnimMoveBy(g_finishing, 2, 0);
}

TEST(ExtensionCalls, APictureDrawnAtRunTimeGetsZeroedRowsOfFourByteStride) {
    struct Case {
        int width, height, stride;
    } cases[] = {{5, 3, 8}, {8, 2, 8}, {1, 1, 4}, {13, 1, 16}};
    for (const Case& c : cases) {
        CSprite picture(0);
        EXPECT_EQ(picture.CreatePixels(c.width, c.height), 1);
        EXPECT_EQ(picture.Stride(), c.stride) << c.width;
        EXPECT_EQ(picture.Size(), c.stride * c.height) << c.width;
        EXPECT_EQ(picture.Width(), c.width);
        EXPECT_EQ(picture.Height(), c.height);
        EXPECT_TRUE(picture.IsLoaded());
        EXPECT_EQ(picture.IsPurgeable(), 0);
        for (int i = 0; i < picture.Size(); ++i)
            ASSERT_EQ(picture.Bits()[i], 0) << i;
    }
    // Without memory the old pixels stay and the memory exception comes.
    CSprite picture(0);
    picture.CreatePixels(4, 4);
    picture.Bits()[0] = 7;
    lumen::platform::SetGlobalMemoryLimit(1);
    bool thrown = false;
    try {
        picture.CreatePixels(40, 40);
    } catch (CMemoryException* e) {
        e->Delete();
        thrown = true;
    }
    lumen::platform::SetGlobalMemoryLimit(0);
    EXPECT_TRUE(thrown);
    EXPECT_EQ(picture.Width(), 4);
    EXPECT_EQ(picture.Bits()[0], 7);
}

// The dissolve (code 4) runs only from a saved screen copy: 10 steps of 30 ms, ending with the
// whole new picture; without a copy (never saved, freed, or the scene left) it is a plain copy.
TEST(ExtensionCalls, TheDissolveStartsFromTheSavedScreenCopy) {
    lumen::test::TextScene s;
    auto dissolve = [&s] {
        HDC hdc = GetDC(nullptr);
        PatBlt(hdc, 0, 0, 640, 480, BLACKNESS);
        CDC dc;
        dc.Attach(hdc);
        const DWORD before = timeGetTime();
        s.module.AddDirtyRect(nullptr);
        s.module.RenderDirtyRects(&dc, s.module.DirtyList(), 0, 4);
        dc.Detach();
        ReleaseDC(nullptr, hdc);
        for (POINT p : {POINT{0, 0}, POINT{317, 211}, POINT{639, 479}})
            EXPECT_EQ(lumen::test::ScreenIndex(p.x, p.y),
                      s.module.WorkSurface().GetPixelAt(p.x, p.y));
        return timeGetTime() - before;
    };
    EXPECT_LT(dissolve(), 30u);
    SaveScreenCopy();
    EXPECT_GE(dissolve(), 270u);
    SaveScreenCopy();  // again: the copy is refreshed in place
    EXPECT_GE(dissolve(), 270u);
    FreeScreenCopy();
    EXPECT_LT(dissolve(), 30u);
    SaveScreenCopy();
    s.module.LeaveScene(false);
    s.module.GoToScene(2, false);
    EXPECT_LT(dissolve(), 30u);
}

}  // namespace
