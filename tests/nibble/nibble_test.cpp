// Nibble Nook on the sample installation's archives, in process on the headless backend: the
// layouts and how the index advances, the guide's eyes, pieces filling silhouettes, the palette
// thinned after wrong picks, the statics limit and the clicks that are not handled.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "activities/Nibble/nibble_module.h"
#include "activities/Nibble/nibble_scene.h"
#include "engine/core/anim_api.h"
#include "engine/core/engine_api.h"
#include "engine/core/engine_core.h"
#include "engine/core/res_mgr.h"
#include "engine/core/scan_target.h"
#include "engine/core/scanner.h"
#include "engine/core/spot_api.h"
#include "engine/graphics/dib_surface.h"
#include "engine/graphics/lum_anim.h"
#include "engine/graphics/spot.h"
#include "engine/graphics/static_list.h"
#include "tests/support/sample_activity.h"
#include "tests/support/scan_ring.h"

namespace {

TEST(NibbleLayouts, StoredPalettePointsSpreadOverTheLeft) {
    struct Case {
        int16_t x, y, sceneX, sceneY;
    };
    for (const Case& c : {Case{160, 60, 213, 125}, Case{40, 140, 81, 245}, Case{30, 230, 70, 380},
                          Case{30, 30, 70, 80}, Case{150, 50, 202, 110}}) {
        int16_t x = 0, y = 0;
        NibblePalettePoint(c.x, c.y, &x, &y);
        EXPECT_EQ(x, c.sceneX) << c.x << "," << c.y;
        EXPECT_EQ(y, c.sceneY) << c.x << "," << c.y;
    }
    int16_t x = 0, y = 0;
    NibblePicturePoint(303, 108, &x, &y);
    EXPECT_EQ(x, 389);
    EXPECT_EQ(y, 208);
}

TEST(NibbleLayouts, TheIndexStepsThroughFivePositionsOnTheLevelsLayouts) {
    struct Case {
        int16_t index, levelOffset;
        bool explore;
        int16_t next;
    };
    for (const Case& c : {
             Case{-1, 0, true, 0},    // a fresh set-up starts on the first
             Case{3, 0, false, 4},    //
             Case{14, 0, false, 0},   // 14 becomes 9, then 4, which restarts
             Case{4, 1, false, 5},    //
             Case{12, 1, false, 8},   // 12 becomes 7, then 2
             Case{7, 2, true, 15},    // Explore at level 3: the full palette alone
             Case{15, 2, true, 15},   //
             Case{15, 2, false, 10},  // 15 becomes 10, then 5, which restarts
             Case{9, 2, false, 10},   //
         }) {
        EXPECT_EQ(NibbleLayoutAfter(c.index, c.levelOffset, c.explore), c.next)
            << c.index << " at offset " << c.levelOffset << (c.explore ? " exploring" : "");
    }
}

TEST(NibbleLayouts, CountsOfPalettesAndPictures) {
    struct Case {
        int16_t index;
        int palette, picture;
    };
    for (const Case& c :
         {Case{0, 4, 3}, Case{4, 4, 4}, Case{5, 10, 7}, Case{10, 10, 13}, Case{11, 10, 19},
          Case{14, 10, 10}, Case{15, 13, 0}, Case{-1, 13, 0}, Case{99, 13, 0}}) {
        EXPECT_EQ(NibblePaletteLayout(c.index, nullptr), c.palette) << c.index;
        EXPECT_EQ(NibblePictureLayout(c.index, nullptr), c.picture) << c.index;
    }
}

TEST(NibbleGuide, TheSectorOfAPointerOffset) {
    struct Case {
        int16_t dx, dy, sector;
    };
    for (const Case& c : {
             Case{10, -25, 2},   // |dy| > 2|dx|: up
             Case{10, -20, 1},   // not strictly: up-right
             Case{0, 0, 0},      //
             Case{-3, 0, 4},     //
             Case{0, 7, 6},      //
             Case{0, -7, 2},     //
             Case{31, 10, 0},    // |dx| > 3|dy|
             Case{30, 10, 7},    // not strictly: down-right
             Case{-31, -10, 4},  //
             Case{-30, -10, 3},  //
             Case{-10, 21, 6},   //
             Case{-10, 20, 5},   //
         }) {
        EXPECT_EQ(NibbleDirectionSector(c.dx, c.dy), c.sector) << c.dx << "," << c.dy;
    }
}

TEST(NibblePieces, SameKindHintsAndGroups) {
    struct Case {
        int16_t asked, picked, sound;
    };
    for (const Case& c :
         {Case{57, 47, 703}, Case{47, 57, 707}, Case{46, 44, 700}, Case{44, 46, 704},
          Case{50, 49, 702}, Case{49, 51, 706}, Case{54, 53, 701}, Case{52, 55, 705},
          Case{58, 56, 708}, Case{56, 58, 709}, Case{43, 44, 503}, Case{45, 54, 503}}) {
        EXPECT_EQ(NibbleSameKindSound(c.asked, c.picked), c.sound) << c.asked << " " << c.picked;
    }
    EXPECT_EQ(NibblePromptSound(47, 2, 1), 203);
    EXPECT_EQ(NibblePromptSound(47, 2, 2), 234);
    EXPECT_EQ(NibbleLevelOneName(47), 603);
    EXPECT_EQ(NibbleNameSound(51, 3), 12);
    EXPECT_EQ(NibblePieceGroup(42), 0);
}

class NibbleTest : public lumen::test::SampleActivityTest<CNibbleModule> {
protected:
    void SetUp() override {
        Prepare("Nibble", {"Nibble0.res", "Nibble8.res", "CRVNFNT1.FON"});
        module->Settings().printingOn = 1;
        module->Settings().exitAllowed = 1;
        module->Settings().Save();
        Enter(NibbleSceneTable);
        WaitAnimDone(kAllAnims);
    }
    // Explore or Question on the layout after `before` at the level.
    void Play(NibbleMode mode, int16_t level, int16_t before) {
        NibbleState& s = Nibble();
        s.level = level;
        s.layout = before;
        if (mode == kNibbleQuestion) {
            NibbleStartQuestion(0);
        } else {
            s.mode = kNibbleQuestion;  // so that Explore starts afresh
            NibbleStartExplore(0);
        }
        WaitAnimDone(kAllAnims);
    }
    static CLumStatic* Static(int16_t number) {
        return g_engine->StaticList()->GetStatic(number - 1);
    }
    static std::vector<int16_t> PaletteStates() {
        std::vector<int16_t> out;
        for (int i = 0; i < Nibble().paletteCount; ++i)
            out.push_back(Nibble().palette[i].state);
        return out;
    }
    static bool ScanEnabled(int16_t slot) {
        CScanTarget* target = g_engine->Scanner()->GetTarget(slot);
        return target && target->IsEnabled();
    }
};

// Every sound the scene can say and every item it shows or preloads is in the sample archives
// (the mode remarks in archive 0).
TEST_F(NibbleTest, TheArchivesHoldEveryItemTheSceneNames) {
    std::vector<int> sounds = {100, 101, 102, 103, 108, 109, 500, 501, 502, 503, 504, 506,
                               799, 800, 801, 802, 803, 805, 806, 807, 808, 810, 903, 904};
    for (int id = 700; id <= 709; ++id)
        sounds.push_back(id);
    for (int16_t piece = 43; piece <= 58; ++piece)
        for (int16_t level = 1; level <= 3; ++level) {
            sounds.push_back(NibbleNameSound(piece, level));
            for (int16_t prompt = 1; prompt <= 4; ++prompt)
                sounds.push_back(NibblePromptSound(piece, prompt, level));
            sounds.push_back(NibbleLevelOneName(piece));
        }
    for (int id : sounds)
        EXPECT_TRUE(ItemExists(MakeResTag("SND"), int16_t(id))) << "sound " << id;
    std::vector<int> pictures = {0, 34, 38, 40, 42, 63};
    for (int id = 12; id <= 33; ++id)
        pictures.push_back(id);
    for (int id = 43; id <= 58; ++id)
        pictures.push_back(id);
    for (int id = 301; id <= 315; ++id)
        pictures.push_back(id);
    for (int id : pictures)
        EXPECT_TRUE(ItemExists(MakeResTag("SPR"), int16_t(id))) << "picture " << id;
    for (int16_t id = 1; id <= 6; ++id) {
        EXPECT_TRUE(ItemExists(MakeResTag("AN_"), id)) << "preload list " << id;
        EXPECT_TRUE(ItemExists(MakeResTag("SPT"), id)) << "spot " << id;
    }
}

TEST_F(NibbleTest, ThePointerIsNearTheEyesWithinNineteenPixels) {
    struct Case {
        NibbleMode mode;
        int16_t x, y;
        bool near;
    };
    // Explore's eyes are at (320, 63), Question's at (274, 390).
    for (const Case& c :
         {Case{kNibbleExplore, 339, 63, true}, Case{kNibbleExplore, 340, 63, false},
          Case{kNibbleExplore, 320, 44, true}, Case{kNibbleExplore, 320, 43, false},
          Case{kNibbleExplore, 301, 82, true}, Case{kNibbleExplore, 300, 82, false},
          Case{kNibbleQuestion, 293, 390, true}, Case{kNibbleQuestion, 294, 390, false},
          Case{kNibbleQuestion, 274, 371, true}, Case{kNibbleQuestion, 274, 370, false}}) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
        NibbleState& s = Nibble();
        if (s.mode != c.mode) Play(c.mode, 1, 0);
        s.idleCountdown = 1000;
        // Start from a far look, so that a near pointer starts the close-up.
        NibbleFollowPointer(0, 0);
        WaitAnimDone(s.guide);
        const int16_t base = c.mode == kNibbleExplore ? 300 : 11;
        EXPECT_EQ(NibbleFollowPointer(c.x, c.y), 1);
        EXPECT_EQ(s.closeUp, c.near ? 1 : 0);
        WaitAnimDone(s.guide);
        if (c.near)
            EXPECT_EQ(GetAnimImage(s.guide), base + 1);
        else
            EXPECT_NE(GetAnimImage(s.guide), base + 1);
        // Staying where it is changes nothing.
        EXPECT_EQ(NibbleFollowPointer(c.x, c.y), 0);
    }
}

TEST_F(NibbleTest, TheEyesLookTowardsThePointer) {
    NibbleState& s = Nibble();
    struct Case {
        int16_t x, y, picture;
    };
    // Explore's eyes at (320, 63): right, up-right, up, up-left, left, down-left, down, down-right.
    for (const Case& c :
         {Case{400, 63, 302}, Case{400, 13, 309}, Case{330, 0, 304}, Case{260, 13, 308},
          Case{200, 63, 303}, Case{260, 113, 306}, Case{320, 300, 305}, Case{400, 113, 307}}) {
        EXPECT_EQ(NibbleFollowPointer(c.x, c.y), 1) << c.x << "," << c.y;
        WaitAnimDone(s.guide);
        EXPECT_EQ(GetAnimImage(s.guide), c.picture) << c.x << "," << c.y;
    }
}

TEST_F(NibbleTest, ADropFillsOnlyTheFirstSilhouetteInReach) {
    // Level 2's first layout: three little triangles 23 pixels apart at (410, 286), (433, 286) and
    // (456, 286), entries 1 to 3.
    Play(kNibbleExplore, 2, 4);
    NibbleState& s = Nibble();
    ASSERT_EQ(s.layout, 5);
    ASSERT_EQ(s.picture[1].piece, 57);
    ASSERT_EQ(s.picture[2].x, 433);
    struct Case {
        int16_t x, y, piece, reach;
        int filled;  // picture entry, or -1
    };
    for (const Case& c : {
             Case{421, 286, 57, 20, 1},   // both of the first two in reach: the first
             Case{444, 290, 57, 20, 2},   // the first is filled already: the second
             Case{456, 301, 57, 10, -1},  // a loose piece 15 pixels off stays loose
             Case{456, 301, 57, 20, 3},   // a palette copy there fills it
             Case{320, 182, 54, 20, -1},  // another piece's silhouette
         }) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y << " reach " << c.reach);
        std::vector<int16_t> before;
        for (int i = 0; i < s.pictureCount; ++i)
            before.push_back(s.picture[i].state);
        const int16_t count = CountStatics();
        const int16_t dropped = AddStaticAt(c.piece, c.x, c.y, 1);
        MarkSounds();
        EXPECT_EQ(NibbleFillNear(dropped, c.piece, c.reach), c.filled >= 0);
        for (int i = 0; i < s.pictureCount; ++i)
            EXPECT_EQ(s.picture[i].state, i == c.filled ? kPieceShown : before[size_t(i)]) << i;
        if (c.filled >= 0) {
            EXPECT_EQ(CountStatics(), count) << "the dropped piece goes";
            EXPECT_EQ(SoundsSinceMark(), std::vector<int>{8810});
        } else {
            DeleteStatic(dropped);
        }
    }
}

TEST_F(NibbleTest, ExploreAtLevelThreeHasEveryPieceAndNothingSnaps) {
    Play(kNibbleExplore, 3, 2);
    NibbleState& s = Nibble();
    EXPECT_EQ(s.layout, 15);
    EXPECT_EQ(s.paletteCount, 13);
    EXPECT_EQ(s.pictureCount, 0);
    const int16_t dropped = AddStaticAt(44, 400, 250, 1);
    EXPECT_FALSE(NibbleFillNear(dropped, 44, 20));
    // Every level-3 advance in Explore stays on it; Question then restarts the level.
    NibbleOnLevelSpot(3);
    EXPECT_EQ(s.layout, 15);
    NibbleStartQuestion(0);
    EXPECT_EQ(s.layout, 10);
}

TEST_F(NibbleTest, WrongPicksThinThePaletteOutStepByStep) {
    // Level 2, layout 7: the first question asks for the arch (49); the child keeps picking the
    // big circle (44).
    Play(kNibbleQuestion, 2, 1);
    NibbleState& s = Nibble();
    ASSERT_EQ(s.layout, 7);
    ASSERT_EQ(s.picture[0].piece, 49);
    const std::vector<int16_t> pieces = {44, 58, 47, 53, 54, 56, 51, 57, 46, 49};
    for (int i = 0; i < s.paletteCount; ++i)
        ASSERT_EQ(s.palette[i].piece, pieces[size_t(i)]);
    constexpr int16_t S = kPieceShown, G = kPieceGone;
    const std::vector<std::vector<int16_t>> after = {
        {S, S, S, S, S, S, S, S, S, S},  // first and second picks: hints only
        {S, S, S, S, S, S, S, S, S, S},
        {G, S, S, S, S, S, S, S, S, S},  // third: every copy of the picked piece
        {G, G, G, G, G, G, S, G, G, S},  // fourth: every group but the arch's
        {G, G, G, G, G, G, G, G, G, S},  // fifth: all but the arch
        {G, G, G, G, G, G, G, G, G, S},
    };
    for (size_t pick = 0; pick < after.size(); ++pick) {
        SCOPED_TRACE(pick + 1);
        const int16_t count = CountStatics();
        NibbleWrongAnswer(44, 0);
        EXPECT_EQ(PaletteStates(), after[pick]);
        EXPECT_EQ(s.wrongTries, int16_t(pick + 1));
        EXPECT_EQ(CountStatics(), count) << "a removed piece leaves an empty static in its place";
        for (int i = 0; i < s.paletteCount; ++i)
            if (s.palette[i].state == G) {
                EXPECT_FALSE(ScanEnabled(s.palette[i].scanSlot)) << i;
            }
    }
    EXPECT_EQ(s.paletteThinned, 1);

    // Asking again by clicking the guide leaves the removed pieces unscanned.
    NibbleAskForPiece(5);
    EXPECT_FALSE(ScanEnabled(s.palette[0].scanSlot));
    EXPECT_TRUE(ScanEnabled(s.palette[9].scanSlot));

    // The right piece brings every piece back for the next question, without piling up
    // statics.
    const int16_t count = CountStatics();
    NibbleRightAnswer(0);
    EXPECT_EQ(s.question, 1);
    EXPECT_EQ(s.wrongTries, 0);
    EXPECT_EQ(s.paletteThinned, 0);
    EXPECT_EQ(PaletteStates(), std::vector<int16_t>(10, S));
    EXPECT_EQ(CountStatics(), count) << "the next question's silhouette replaces its empty slot";
    for (int i = 0; i < s.paletteCount; ++i)
        EXPECT_TRUE(ScanEnabled(s.palette[i].scanSlot)) << i;
}

TEST_F(NibbleTest, HintsForWrongPicks) {
    struct Case {
        int16_t level, before;  // the layout is the one after `before`
        int16_t picked;
        std::vector<int> sounds;  // after the opening remark
    };
    // Level 1, layout 3: the oval (48) asked for first; level 2, layout 9: the arch (49) first.
    // Layout 2 asks for the square (45) second.
    for (const Case& c :
         {Case{1, 2, 43, {8610, 8503}}, Case{2, 3, 51, {8706}}, Case{2, 3, 58, {8503}}}) {
        SCOPED_TRACE(::testing::Message() << "level " << c.level << " picked " << c.picked);
        Play(kNibbleQuestion, c.level, c.before);
        MarkSounds();
        NibbleWrongAnswer(c.picked, 0);
        std::vector<int> sounds = SoundsSinceMark();
        ASSERT_FALSE(sounds.empty());
        EXPECT_GE(sounds[0], 8500);
        EXPECT_LE(sounds[0], 8502);
        sounds.erase(sounds.begin());
        // Level 1 ends with one of two remarks.
        if (c.level == 1 && !sounds.empty() && sounds.back() == 8504) sounds.back() = 8503;
        EXPECT_EQ(sounds, c.sounds);
    }
    // Something round where corners are wanted.
    Play(kNibbleQuestion, 1, 1);
    Nibble().question = 1;
    ASSERT_EQ(Nibble().picture[1].piece, 45);
    MarkSounds();
    NibbleWrongAnswer(43, 0);
    std::vector<int> sounds = SoundsSinceMark();
    ASSERT_EQ(sounds.size(), 3u);
    EXPECT_EQ(std::vector<int>(sounds.begin() + 1, sounds.end()), (std::vector<int>{8506, 8504}));
}

// The second and later prompts: kind 2 draws one chance in three for prompt 3 first, and only
// when that fails one in two between prompts 1 and 2; kinds 1 and 5 draw the one in two alone.
// Each seed's draws are worked out ahead with the same generator, and the ask must use exactly
// them.
TEST_F(NibbleTest, LaterPromptsDrawTheirChancesInTheirOrder) {
    Play(kNibbleQuestion, 1, 0);
    NibbleState& s = Nibble();
    const int16_t piece = s.picture[0].piece;
    std::set<int16_t> heard;
    for (int16_t kind : {1, 2, 5}) {
        for (unsigned seed = 1; seed <= 16; ++seed) {
            SCOPED_TRACE(::testing::Message() << "kind " << kind << " seed " << seed);
            std::srand(seed);
            int16_t prompt = 0;
            if (kind == 2 && GetRandom(3) == 0)
                prompt = 3;
            else
                prompt = GetRandom(2) ? 1 : 2;
            const int16_t following = GetRandom(1000);
            s.idleCountdown = 1000;  // no idle blink draws meanwhile
            std::srand(seed);
            MarkSounds();
            NibbleAskForPiece(kind);
            EXPECT_EQ(SoundsSinceMark(),
                      std::vector<int>{8000 + NibblePromptSound(piece, prompt, 1)});
            EXPECT_EQ(GetRandom(1000), following) << "the ask drew no more and no less";
            if (kind == 2) heard.insert(prompt);
        }
    }
    EXPECT_EQ(heard, (std::set<int16_t>{1, 2, 3}));
}

TEST_F(NibbleTest, EightyStaticsAreEnoughForExplore) {
    NibbleState& s = Nibble();
    ASSERT_EQ(s.mode, kNibbleExplore);
    while (CountStatics() < 80)
        AddStaticAt(2, 0, 0, 0);
    const int16_t count = CountStatics();
    MarkSounds();
    EXPECT_EQ(NibbleOnStaticClick(Static(s.palette[0].staticNumber), s.palette[0].piece), 1);
    EXPECT_EQ(SoundsSinceMark(), std::vector<int>{8500});
    EXPECT_EQ(CountStatics(), count) << "no copy";
}

TEST_F(NibbleTest, ClicksOnStaticsThatAreNotPieces) {
    NibbleState& s = Nibble();
    // Explore: a picture below the pieces is not handled.
    const int16_t other = AddStaticAt(34, 300, 300, 1);
    EXPECT_EQ(NibbleOnStaticClick(Static(other), 34), 0);
    // Question: handled, and nothing happens, for the slot being asked for and for a stranger.
    Play(kNibbleQuestion, 1, 0);
    NibbleAskForPiece(0);
    const int16_t asked = s.picture[s.question].staticNumber;
    for (int16_t number : {asked, AddStaticAt(34, 300, 300, 1)}) {
        const int16_t count = CountStatics();
        MarkSounds();
        EXPECT_EQ(NibbleOnStaticClick(Static(number), s.picture[0].piece), 1) << number;
        EXPECT_TRUE(SoundsSinceMark().empty());
        EXPECT_EQ(s.wrongTries, 0);
        EXPECT_EQ(s.question, 0);
        EXPECT_EQ(CountStatics(), count);
    }
}

TEST_F(NibbleTest, TheLastRightAnswerMovesOnToTheNextPicture) {
    Play(kNibbleQuestion, 1, 0);  // layout 1: three pieces, not a special picture
    NibbleState& s = Nibble();
    s.question = 2;
    NibbleAskForPiece(0);
    MarkSounds();
    NibbleRightAnswer(0);
    const std::vector<int> sounds = SoundsSinceMark();
    auto has = [&](int id) { return std::find(sounds.begin(), sounds.end(), id) != sounds.end(); };
    for (int id : {8810, 8803, 8805, 8109, 8806})
        EXPECT_TRUE(has(id)) << id;
    EXPECT_TRUE(has(8799) || has(8801));
    EXPECT_TRUE(has(8101) || has(8102) || has(8103)) << "layout 2 is greeted as a special one";
    EXPECT_EQ(s.layout, 2);
    EXPECT_EQ(s.question, 0);
    EXPECT_EQ(s.picture[0].state, kPieceOutline) << "the new picture's first question";
    for (int i = 1; i < s.pictureCount; ++i)
        EXPECT_EQ(s.picture[i].state, kPieceGone) << i;
}

TEST_F(NibbleTest, SwitchScanningOnInExploreStartsTheQuestions) {
    NibbleState& s = Nibble();
    ASSERT_EQ(s.mode, kNibbleExplore);
    const int16_t layout = s.layout;
    for (int16_t code : {1, 3, 4}) {
        NibbleOnScanModeChange(code);
        EXPECT_EQ(s.mode, kNibbleExplore) << code;
        EXPECT_EQ(s.layout, layout) << code;
    }
    MarkSounds();
    NibbleOnScanModeChange(2);
    EXPECT_EQ(s.mode, kNibbleQuestion);
    EXPECT_EQ(s.picture[0].state, kPieceOutline) << "the first piece asked for";
    const std::vector<int> sounds = SoundsSinceMark();
    EXPECT_NE(
        std::find(sounds.begin(), sounds.end(), NibblePromptSound(s.picture[0].piece, 1, 1) + 8000),
        sounds.end());
    // Already asking: nothing more.
    const int16_t asked = s.layout;
    NibbleOnScanModeChange(2);
    EXPECT_EQ(s.layout, asked);
    // Question cleared every target; back in Explore the print button is in the walk again.
    EXPECT_FALSE(ScanEnabled(s.printSlot));
    NibbleStartExplore(4);
    ASSERT_GE(s.printSlot, 0);
    EXPECT_TRUE(ScanEnabled(s.printSlot));
}

// Scanning switched on, the ring stands on each thing the scene scans in turn.
TEST_F(NibbleTest, TheScanRingStandsOnEachTarget) {
    lumen::test::ExpectScanRingOnEveryTarget(*module);
}

// In Question mode the guide stands on open ground, clear of the tray and of the picture's frame
// (on picture 11, whose pieces reach furthest towards it), and leaves nothing of itself at its
// resting place in the sky: the page behind its picture is only paper and the grass below, and
// no grass is left behind where it rested.
TEST_F(NibbleTest, InQuestionModeTheGuideStandsClearOfTheFramesAndTakesItsGrassAlong) {
    Play(kNibbleQuestion, 3, 0);
    ASSERT_EQ(Nibble().layout, 11);
    CDibSurface& page = module->BackgroundSurface();
    const BYTE paper = page.GetPixelAt(285, 300);  // between the tray and the frame
    const BYTE grass = page.GetPixelAt(320, 470);  // the strip along the bottom
    auto count = [&](RECT r, auto counts) {
        int n = 0;
        for (int y = std::max<int>(r.top, 0); y < std::min<int>(r.bottom, 480); ++y)
            for (int x = std::max<int>(r.left, 0); x < std::min<int>(r.right, 640); ++x)
                n += counts(page.GetPixelAt(x, y));
        return n;
    };
    const RECT guide = Nibble().guide->PictureRect();
    EXPECT_EQ(count(guide, [&](BYTE p) { return p != paper && p != grass; }), 0)
        << "behind the guide at (" << guide.left << ", " << guide.top << ")";
    CSpot* rest = FindSceneSpot(4);
    ASSERT_TRUE(rest);
    EXPECT_EQ(count(rest->Rect(), [&](BYTE p) { return p == grass; }), 0);
}

}  // namespace
