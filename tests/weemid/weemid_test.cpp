// Wee Tween and Grand on the sample installation's archives, in process on the headless backend:
// an item's class name with no character chosen, the shuffle's fallback, the remark families, the
// grand item swallowing the small ones, taking an item off by choosing the character again, a
// whole cycle of questions and the goodbyes.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "activities/WeeMid/weemid_module.h"
#include "activities/WeeMid/weemid_scene.h"
#include "engine/core/anim_api.h"
#include "engine/core/scan_target.h"
#include "engine/core/scanner.h"
#include "tests/support/sample_activity.h"
#include "tests/support/scan_ring.h"

namespace {

constexpr int kX = 0, kY = 1, kZ = 2;

class WeeMidTest : public lumen::test::SampleActivityTest<CWeeMidModule> {
protected:
    void SetUp() override {
        Prepare("WeeMid", {"WeeMid0.res", "WeeMid3.res", "CRVNFNT1.FON"});
        Enter(WeeMidSceneTable);
        ASSERT_EQ(WeeMid().mode, 0);
    }
    // The grid picture that shows item i (0-8).
    static CLumAnim* GridOf(int i) { return WeeMid().grid[WeeMid().position[i] - 9]; }
    static void Click(CLumAnim* anim) {
        WeeMidOnAnimClick(anim, GetAnimImage(anim));
        WaitAnimDone(kAllAnims);
    }
    // Brings character c to the middle as the one asked, in Question mode.
    static void AskFor(int c) {
        WeeMidState& s = WeeMid();
        for (int16_t index = 0; index < 9; ++index)
            if (kWeeMidOrders[s.order][index] == c) {
                s.questionIndex = index;
                break;
            }
        WeeMidAsk(1);
        WaitAnimDone(kAllAnims);
    }

    // Whether the scan target of each picture is enabled; -1 for a picture without one.
    std::vector<int> TargetsEnabled(const std::vector<CLumAnim*>& pictures) {
        std::vector<int> out;
        for (CLumAnim* picture : pictures) {
            int enabled = -1;
            for (int e = 0; e < WeeMid().scanCount; ++e)
                if (WeeMid().scan[e].picture == picture)
                    if (CScanTarget* target = module->Scanner()->GetTarget(WeeMid().scan[e].slot))
                        enabled = target->IsEnabled();
            out.push_back(enabled);
        }
        return out;
    }
    std::vector<int> GridTargetsEnabled() {
        return TargetsEnabled({std::begin(WeeMid().grid), std::end(WeeMid().grid)});
    }
};

TEST_F(WeeMidTest, WithNoCharacterChosenAnItemOnlySaysItsClassName) {
    const struct {
        int item;
        int sound;
    } cases[] = {{0, 3600}, {4, 3601}, {8, 3602}};
    for (const auto& c : cases) {
        MarkSounds();
        Click(GridOf(c.item));
        EXPECT_EQ(SoundsSinceMark(), std::vector<int>{c.sound}) << c.item;
        EXPECT_EQ(WeeMid().inGrid[c.item], 1) << c.item;
        EXPECT_EQ(GetAnimImage(GridOf(c.item)), 11 + c.item);
        EXPECT_EQ(WeeMid().character, 0);
        for (int who : {kX, kY, kZ})
            EXPECT_EQ(GetAnimImage(WeeMid().worn[who]), (std::vector<int>{37, 63, 89}[who]));
    }
}

TEST_F(WeeMidTest, ShufflingGivesEveryItemOnePlaceAndTheLastItemOnlyByTheFallback) {
    std::set<int> firstPlaces, placesOfLast;
    for (int run = 0; run < 300; ++run) {
        WeeMidShufflePositions();
        std::vector<int> positions(WeeMid().position, WeeMid().position + kWeeMidItems);
        std::sort(positions.begin(), positions.end());
        EXPECT_EQ(positions, (std::vector<int>{9, 10, 11, 12, 13, 14, 15, 16, 17}));
        // Position 0 is the first draw, which always finds its item free: never item 8.
        EXPECT_NE(WeeMid().position[8], 9);
        placesOfLast.insert(WeeMid().position[8]);
        for (int i = 0; i < kWeeMidItems; ++i)
            if (WeeMid().position[i] == 9) firstPlaces.insert(i);
        EXPECT_EQ(WeeMid().shuffleToggle, 0);
    }
    EXPECT_EQ(firstPlaces.size(), 8u);
    // The fallback takes the highest item still without a place, so item 8 is placed at the
    // first clash, not left for the last position.
    EXPECT_GT(placesOfLast.size(), 3u);
    WeeMidPlaceItems();
    for (int i = 0; i < kWeeMidItems; ++i)
        EXPECT_EQ(WeeMid().position[i], i + 9);
    EXPECT_EQ(WeeMid().shuffleToggle, 1);
}

TEST_F(WeeMidTest, RemarksComeFromTheFamilyOfTooBigOrTooSmall) {
    const std::vector<int> first = {15, 16, 19}, second = {12, 11, 14, 13, 18};
    const struct {
        int who;
        int worn;
        std::vector<int> family;
    } cases[] = {
        {kX, 39, first},  {kX, 46, first},  {kY, 65, first},  {kY, 66, first},
        {kY, 70, second}, {kY, 72, second}, {kZ, 93, second}, {kZ, 98, second},
    };
    for (const auto& c : cases) {
        const int offset = c.who == kX ? 0 : c.who == kY ? 100 : 200;
        for (int16_t r = 0; r < int16_t(c.family.size()); ++r)
            EXPECT_EQ(WeeMidRemark(c.who, int16_t(c.worn), r), offset + c.family[size_t(r)])
                << c.who << " " << c.worn << " " << r;
    }
}

TEST_F(WeeMidTest, InQuestionModeTweenRemarksByTheItemsSize) {
    WeeMidStartQuestion();
    WaitAnimDone(kAllAnims);
    AskFor(kY);
    ASSERT_EQ(WeeMid().character, 5);
    const struct {
        int item;
        std::vector<int> remarks;
    } cases[] = {
        {1, {3115, 3116, 3119}},
        {2, {3115, 3116, 3119}},
        {6, {3112, 3111, 3114, 3113, 3118}},
        {8, {3112, 3111, 3114, 3113, 3118}},
    };
    const int16_t index = WeeMid().questionIndex;
    int previous = -1;
    for (const auto& c : cases) {
        MarkSounds();
        Click(GridOf(c.item));
        const std::vector<int> sounds = SoundsSinceMark();
        ASSERT_GE(sounds.size(), 2u) << c.item;
        EXPECT_EQ(sounds[0], 3700) << c.item;
        EXPECT_NE(std::find(c.remarks.begin(), c.remarks.end(), sounds[1]), c.remarks.end())
            << c.item << " said " << sounds[1];
        EXPECT_EQ(GetAnimImage(WeeMid().worn[kY]), 64 + c.item);
        EXPECT_EQ(WeeMid().inGrid[c.item], 0);
        // Trying the next one put the one before back.
        if (previous >= 0) {
            EXPECT_EQ(WeeMid().inGrid[previous], 1) << previous;
        }
        previous = c.item;
        EXPECT_EQ(WeeMid().questionIndex, index) << "a wrong answer asks no further";
    }
}

TEST_F(WeeMidTest, TheGrandItemSwallowsWeeAndTweenAndIsTakenAwayAgain) {
    for (int who : {kX, kY}) {
        const int base = who == kX ? 20 : 46, swallowed = who == kX ? 38 : 64;
        Click(WeeMid().body[who]);
        Click(GridOf(0));
        EXPECT_EQ(GetAnimImage(WeeMid().body[who]), swallowed) << who;
        EXPECT_EQ(GetAnimImage(WeeMid().worn[who]), 2) << who;
        EXPECT_EQ(WeeMid().inGrid[0], 0);
        // Chosen again, it says it takes it off and stands in its pants.
        MarkSounds();
        Click(WeeMid().body[who]);
        EXPECT_EQ(SoundsSinceMark(), std::vector<int>{who == kX ? 3001 : 3100}) << who;
        EXPECT_EQ(WeeMid().inGrid[0], 1) << who;
        EXPECT_EQ(GetAnimImage(GridOf(0)), 11);
        EXPECT_EQ(GetAnimImage(WeeMid().worn[who]), who == kX ? 37 : 63);
        EXPECT_EQ(GetAnimImage(WeeMid().body[who]), base + 4) << "its selected look";
    }
}

TEST_F(WeeMidTest, ChoosingACharacterAgainInExploreTakesItsItemOff) {
    Click(WeeMid().body[kZ]);
    Click(GridOf(1));  // a grand item: it fits
    EXPECT_EQ(GetAnimImage(WeeMid().worn[kZ]), 91);
    EXPECT_EQ(WeeMid().inGrid[1], 0);
    EXPECT_EQ(GetAnimImage(GridOf(1)), 2);
    // Another character chosen leaves Z dressed.
    Click(WeeMid().body[kX]);
    EXPECT_EQ(GetAnimImage(WeeMid().worn[kZ]), 91);
    EXPECT_EQ(WeeMid().character, 7);
    MarkSounds();
    Click(WeeMid().body[kZ]);
    EXPECT_EQ(SoundsSinceMark(), std::vector<int>{3200});
    EXPECT_EQ(GetAnimImage(WeeMid().worn[kZ]), 89);
    EXPECT_EQ(WeeMid().inGrid[1], 1);
    EXPECT_EQ(GetAnimImage(GridOf(1)), 12);
    EXPECT_EQ(WeeMid().character, 3);
    // Undressed, it greets instead.
    MarkSounds();
    Click(WeeMid().body[kZ]);
    const std::vector<int> sounds = SoundsSinceMark();
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_GE(sounds[0], 3201);
    EXPECT_LE(sounds[0], 3204);
}

TEST_F(WeeMidTest, TheScanTargetsOfTheGridFollowTheItemsInIt) {
    EXPECT_EQ(GridTargetsEnabled(), std::vector<int>(9, 1));
    Click(WeeMid().body[kZ]);
    Click(GridOf(1));  // worn
    std::vector<int> expected(9, 1);
    expected[1] = 0;
    EXPECT_EQ(GridTargetsEnabled(), expected);
    // Mixed, the empty cubby is wherever item 1 now belongs.
    WeeMidShuffle(WeeMid().shuffle);
    ASSERT_EQ(WeeMid().shuffleToggle, 0);
    expected.assign(9, 1);
    expected[size_t(WeeMid().position[1] - 9)] = 0;
    EXPECT_EQ(GridTargetsEnabled(), expected);
    EXPECT_EQ(GetAnimImage(GridOf(1)), 2);
    // In Question mode only the one asked can be chosen.
    WeeMidStartQuestion();
    WaitAnimDone(kAllAnims);
    EXPECT_EQ(GridTargetsEnabled(), std::vector<int>(9, 1));
    AskFor(kY);
    EXPECT_EQ(TargetsEnabled(
                  {WeeMid().body[kX], WeeMid().body[kY], WeeMid().body[kZ], WeeMid().narrator}),
              (std::vector<int>{0, 1, 0, 1}));
}

TEST_F(WeeMidTest, NineRightAnswersEndTheCycleWithEveryItemBackAndShuffled) {
    WeeMidStartQuestion();
    WaitAnimDone(kAllAnims);
    for (int question = 0; question < 9; ++question) {
        const WeeMidState& s = WeeMid();
        ASSERT_EQ(s.questionIndex, question);
        const int asked = kWeeMidOrders[s.order][question];
        ASSERT_EQ(s.character, std::vector<int>({7, 5, 3})[size_t(asked)]) << question;
        // Any item of the asked one's size still in the grid: X fits 6-8, Y 3-5, Z 0-2.
        const int first = asked == kX ? 6 : asked == kY ? 3 : 0;
        int item = -1;
        for (int i = first; i < first + 3; ++i)
            if (s.inGrid[i]) item = i;
        ASSERT_GE(item, 0) << question;
        MarkSounds();
        Click(GridOf(item));
        const std::vector<int> sounds = SoundsSinceMark();
        if (question < 8) {
            EXPECT_EQ(WeeMid().questionIndex, question + 1);
            EXPECT_EQ(std::count(WeeMid().inGrid, WeeMid().inGrid + kWeeMidItems, 1), 8 - question);
        } else {
            EXPECT_EQ(WeeMid().questionIndex, 0);
            EXPECT_NE(std::find(sounds.begin(), sounds.end(), 3303), sounds.end());
            EXPECT_NE(std::find(sounds.begin(), sounds.end(), 3800), sounds.end());
            EXPECT_EQ(std::count(WeeMid().inGrid, WeeMid().inGrid + kWeeMidItems, 1), 9);
            std::vector<int> shown;
            for (CLumAnim* picture : WeeMid().grid)
                shown.push_back(GetAnimImage(picture));
            std::sort(shown.begin(), shown.end());
            EXPECT_EQ(shown, (std::vector<int>{11, 12, 13, 14, 15, 16, 17, 18, 19}));
        }
    }
}

TEST_F(WeeMidTest, WithAllThreeShownTheyAllSayGoodbyeTogether) {
    MarkSounds();
    EXPECT_EQ(WeeMidOnQueryLeave(), 1);
    EXPECT_EQ(SoundsSinceMark(), std::vector<int>{3350});
}

TEST_F(WeeMidTest, WithSomeHiddenEachOneShownSaysItsOwnGoodbye) {
    WeeMidStartQuestion();
    WaitAnimDone(kAllAnims);
    AskFor(kZ);
    MarkSounds();
    EXPECT_EQ(WeeMidOnQueryLeave(), 1);
    EXPECT_EQ(SoundsSinceMark(), std::vector<int>{3230});
}

// Scanning switched on, the ring stands on each thing the scene scans in turn.
TEST_F(WeeMidTest, TheScanRingStandsOnEachTarget) {
    lumen::test::ExpectScanRingOnEveryTarget(*module);
}

}  // namespace
