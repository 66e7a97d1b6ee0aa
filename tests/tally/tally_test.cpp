// Count Mill on the sample installation's archives, in process on the headless backend: what the
// machine says and shows for a number, the object kinds, the questions, the keys taken away after
// wrong answers, the ranges, the owl's spots and damaged layout items.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "activities/Tally/tally_module.h"
#include "activities/Tally/tally_scene.h"
#include "engine/core/anim_api.h"
#include "engine/core/engine_api.h"
#include "engine/core/spot_api.h"
#include "engine/ext/spot_image_api.h"
#include "engine/graphics/image_cache.h"
#include "engine/graphics/spot.h"
#include "engine/graphics/sprite.h"
#include "tests/support/sample_activity.h"
#include "tests/support/scan_ring.h"
#include "tools/archive/archive_listing.h"
#include "tools/archive/archive_writer.h"

namespace {

constexpr int kBase = 5000;

// The places of row 0 that show a picture at some tick of a count.
std::set<int>* g_shownPlaces = nullptr;
void RecordShownPlaces() {
    for (int j = 0; j < kTallyPositions; ++j)
        if (Tally().objects[0][j] && GetAnimImage(Tally().objects[0][j]) != 2)
            g_shownPlaces->insert(j);
}

// Rewrites the sample scene archive with the named 'IN#' item cut to size bytes (-1 drops it).
void DamageLayoutItem(const std::string& path, int id, int size) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    in.close();
    auto entries = lumen::tools::ListArchive(bytes);
    ASSERT_TRUE(entries);
    lumen::tools::ArchiveWriter writer;
    for (const auto& e : *entries) {
        std::vector<uint8_t> data(bytes.begin() + e.offset, bytes.begin() + e.offset + e.size);
        if (e.tag == "IN#" && e.id == kBase + id) {
            if (size < 0) continue;
            data.resize(size_t(size));
        }
        ASSERT_TRUE(writer.Add(e.tag, e.id, std::move(data), e.flags));
    }
    std::string error;
    ASSERT_TRUE(writer.WriteFile(path, &error)) << error;
}

class TallyTest : public lumen::test::SampleActivityTest<CTallyModule> {
protected:
    void SetUp() override { Start(nullptr); }
    void Start(void (*damage)(const std::string& sceneArchive)) {
        lumen::test::PrepareSampleActivity(windowing, "Tally",
                                           {"Tally0.res", "Tally5.res", "CRVNFNT1.FON"});
        if (damage) damage(windowing.Home().File("prog") + "/Tally5.res");
        CreateModule();
        Enter(TallySceneTable);
    }
    void Stop() {
        TallySceneTable.onTick = nullptr;
        SampleActivityTest::TearDown();
    }
    void TearDown() override { Stop(); }

    // Presses the key of button i in Explore mode; the places of row 0 shown while it counts.
    std::set<int> Count(int i) {
        std::set<int> places;
        g_shownPlaces = &places;
        TallySceneTable.onTick = RecordShownPlaces;
        TallyOnNumberButton(int16_t(kFirstButtonSpot + i));
        TallySceneTable.onTick = nullptr;
        g_shownPlaces = nullptr;
        return places;
    }
    static bool Loaded(int local) {
        CSprite* image = g_engine->ImageCache()->Find(kBase + local);
        return image && image->IsLoaded();
    }
    static bool KeyKept(int j) {
        CSpot* spot = FindSceneSpot(int16_t(kFirstButtonSpot + j));
        return spot && spot->Callback() != nullptr &&
               GetAnimImage(Tally().labels[j]) == Tally().labelImages[j];
    }
};

TEST_F(TallyTest, EachCountSaysItsNumbersTotalAndNameAndStandsInTheMiddleOfItsRow) {
    struct Case {
        int range, button;
        std::vector<int> numbers;  // the counting words, then the total
        bool one;                  // the name of one object, not of several
        std::set<int> places;      // of row 0
    };
    const Case cases[] = {
        {0, 1, {5521, 5181}, true, {4}},
        {0, 3, {5521, 5522, 5523, 5183}, false, {3, 4, 5}},
        {0,
         10,
         {5521, 5522, 5523, 5524, 5525, 5526, 5527, 5528, 5529, 5530, 5190},
         false,
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {1,
         0,
         {5521, 5522, 5523, 5524, 5525, 5526, 5527, 5528, 5529, 5530, 5190},
         false,
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.range) + " " + std::to_string(c.button));
        TallySetRange(int16_t(c.range));
        MarkSounds();
        const std::set<int> places = Count(c.button);
        const std::vector<int> sounds = SoundsSinceMark();
        ASSERT_EQ(sounds.size(), c.numbers.size() + 3);
        EXPECT_EQ(sounds[0], 5601);
        EXPECT_EQ(sounds[1], 5600);
        EXPECT_EQ(std::vector<int>(sounds.begin() + 2, sounds.end() - 1), c.numbers);
        const int k = Tally().lastKind;
        EXPECT_EQ(sounds.back(), kBase + 140 + 2 * k + (c.one ? 0 : 1));
        EXPECT_EQ(places, c.places);
        // Every object is gone after the finale, and the display is empty again.
        for (const auto& row : Tally().objects)
            for (CLumAnim* object : row)
                EXPECT_EQ(GetAnimImage(object), 2);
        WaitAnimDone(Tally().display);
        EXPECT_EQ(GetAnimImage(Tally().display), 2);
    }
}

TEST_F(TallyTest, TenInTheSecondRangeEndsAsTheKindsPulsingCrate) {
    TallySetRange(1);
    Count(0);
    const int k = Tally().lastKind;
    for (int f = 0; f <= 6; ++f) {
        EXPECT_TRUE(Loaded(650 + 10 * k + f)) << f;
        EXPECT_FALSE(Loaded(700 + 10 * k + f)) << "not the crates of the third range " << f;
    }
    EXPECT_EQ(GetAnimImage(Tally().tens), 2);
}

TEST_F(TallyTest, ZeroCountsNothingAndShowsZeroOnTheDisplay) {
    MarkSounds();
    TallyPressButton(0);
    EXPECT_EQ(GetAnimImage(Tally().display), 200);
    TallyRunMachine(0);
    EXPECT_EQ(SoundsSinceMark(), (std::vector<int>{5601, 5600, 5520, 5115}));
    for (int f = 0; f <= 6; ++f)
        for (int k = 0; k < kTallyKinds; ++k)
            EXPECT_FALSE(Loaded(600 + 10 * k + f));
}

TEST_F(TallyTest, AKindNeverRepeatsEitherOfTheTwoBeforeIt) {
    std::vector<int> kinds = {2, 2};  // as the set-up leaves them
    std::set<int> seen;
    for (int n = 0; n < 200; ++n) {
        const int k = TallyNextKind();
        ASSERT_GE(k, 0);
        ASSERT_LT(k, kTallyKinds);
        EXPECT_NE(k, kinds[kinds.size() - 1]) << n;
        EXPECT_NE(k, kinds[kinds.size() - 2]) << n;
        kinds.push_back(k);
        seen.insert(k);
    }
    EXPECT_EQ(seen.size(), size_t(kTallyKinds));
}

TEST_F(TallyTest, NoQuestionRepeatsTheOneBeforeAndTheFirstIsNeverZero) {
    TallyStartQuestion();
    EXPECT_NE(Tally().question, 0);
    for (int n = 0; n < 12; ++n) {
        const int16_t before = Tally().question;
        TallyRepeatQuestion(kRepeatSpot);
        EXPECT_EQ(Tally().question, before);
        TallyAsk();
        EXPECT_NE(Tally().question, before);
        EXPECT_GE(Tally().question, 0);
        EXPECT_LE(Tally().question, 10);
    }
}

TEST_F(TallyTest, WrongAnswersTakeAwayTheKeysFarFromTheQuestion) {
    struct Case {
        int16_t n;
        int16_t wrong[3];  // the keys pressed, each still there when it is pressed
        std::set<int> keptAfterSecond;
    };
    const Case cases[] = {
        {1, {8, 8, 0}, {0, 1, 2}},
        {5, {0, 0, 3}, {3, 4, 5, 6}},
        {9, {2, 2, 10}, {7, 8, 9, 10}},
    };
    std::set<int> all;
    for (int j = 0; j < kTallyButtons; ++j)
        all.insert(j);
    TallyStartQuestion();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        Tally().question = c.n;
        TallyResetLabels();
        TallySetAnswerSpots();
        Tally().wrongCount = 0;
        std::vector<std::set<int>> kept;
        for (int16_t wrong : c.wrong) {
            ASSERT_TRUE(KeyKept(wrong));
            MarkSounds();
            TallyWrongAnswer(int16_t(kFirstButtonSpot + wrong));
            EXPECT_EQ(SoundsSinceMark(),
                      (std::vector<int>{5601, 5122, kBase + 520 + wrong, 5123, kBase + 700 + c.n}));
            kept.emplace_back();
            for (int j = 0; j < kTallyButtons; ++j)
                if (KeyKept(j)) kept.back().insert(j);
        }
        EXPECT_EQ(kept[0], all);
        EXPECT_EQ(kept[1], c.keptAfterSecond);
        EXPECT_EQ(kept[2], std::set<int>{c.n});
        EXPECT_EQ(Tally().wrongCount, 3);
        EXPECT_EQ(FindSceneSpot(int16_t(kFirstButtonSpot + c.n))->Callback(), &TallyRightAnswer);
    }
}

TEST_F(TallyTest, TheOwlsSpotTellsTheModeAndOnlyItsReturnPlaysTheExploreTune) {
    // Entering: the owl sits in the hollow, nothing on the branch, and no tune was played.
    const auto entered = windowing.TraceEvents();
    for (const std::string& e : entered)
        EXPECT_EQ(e.rfind("sound 904", 0), std::string::npos);
    EXPECT_EQ(GetSpotImage(kModeSpot), 45);
    EXPECT_EQ(GetSpotImage(kRepeatSpot), 0);
    MarkSounds();
    TallyStartQuestion();
    EXPECT_EQ(SoundsSinceMark().front(), 903);
    EXPECT_EQ(GetSpotImage(kModeSpot), 0);
    EXPECT_EQ(GetSpotImage(kRepeatSpot), 45);
    MarkSounds();
    TallyStartExplore();
    EXPECT_EQ(SoundsSinceMark(), std::vector<int>{904});
    EXPECT_EQ(GetSpotImage(kModeSpot), 45);
    EXPECT_EQ(GetSpotImage(kRepeatSpot), 0);
    EXPECT_EQ(Tally().question, -1);
    // Explore again: the keys count, the branch and the lamp do nothing.
    EXPECT_EQ(FindSceneSpot(kFirstButtonSpot)->Callback(), &TallyOnNumberButton);
    EXPECT_EQ(FindSceneSpot(kRepeatSpot)->Callback(), nullptr);
    EXPECT_EQ(FindSceneSpot(kAnswerSpot)->Callback(), nullptr);
}

TEST_F(TallyTest, OnlyAnotherRangesButtonChangesTheRange) {
    CLumAnim* const* buttons = Tally().rangeButtons;
    WaitAnimDone(buttons[0]);
    EXPECT_EQ(GetAnimImage(buttons[0]), 101);
    EXPECT_EQ(TallyOnAnimClick(buttons[0], 101), 0) << "the current range";
    EXPECT_EQ(TallyOnAnimClick(buttons[2], 104), 1);
    EXPECT_EQ(Tally().range, 2);
    for (CLumAnim* button : {buttons[0], buttons[1], buttons[2]})
        WaitAnimDone(button);
    EXPECT_EQ(GetAnimImage(buttons[0]), 100);
    EXPECT_EQ(GetAnimImage(buttons[2]), 105);
    EXPECT_EQ(TallyOnAnimClick(Tally().machine, 0), 0);
}

// The keys taken away come back with the new range's numbers: each of them answers again, so
// each shows its number again.
TEST_F(TallyTest, ChangingTheRangeInQuestionModeAsksTheSameKeyAgainWithEveryKeyBack) {
    TallyStartQuestion();
    const int16_t n = Tally().question;
    for (int answer = 0; answer < 2; ++answer)
        TallyWrongAnswer(int16_t(kFirstButtonSpot + (n + 1 + answer) % kTallyButtons));
    ASSERT_EQ(Tally().wrongCount, 2);
    ASSERT_FALSE(KeyKept(n <= 6 ? 10 : 0));
    MarkSounds();
    TallySetRange(1);
    EXPECT_EQ(Tally().question, n);
    EXPECT_EQ(Tally().wrongCount, 0);
    EXPECT_EQ(SoundsSinceMark(), (std::vector<int>{5120, kBase + 530 + n}));
    EXPECT_EQ(FindSceneSpot(int16_t(kFirstButtonSpot + n))->Callback(), &TallyRightAnswer);
    for (int j = 0; j < kTallyButtons; ++j) {
        WaitAnimDone(Tally().labels[j]);
        EXPECT_TRUE(KeyKept(j)) << j;
    }
}

// A layout item that is missing or too short for its fields counts as missing: a row without its
// item has no objects, kinds without theirs show none, and the counting goes on.
TEST_F(TallyTest, ADamagedLayoutItemIsMissing) {
    struct Case {
        void (*damage)(const std::string&);
        bool rowOne, kinds;
    };
    const Case cases[] = {
        {[](const std::string& p) { DamageLayoutItem(p, 1, 41); }, false, true},
        {[](const std::string& p) { DamageLayoutItem(p, 1, -1); }, false, true},
        {[](const std::string& p) { DamageLayoutItem(p, 10, 31); }, true, false},
        {[](const std::string& p) { DamageLayoutItem(p, 10, 32); }, true, true},
    };
    for (const Case& c : cases) {
        Stop();
        Start(c.damage);
        EXPECT_EQ(Tally().objects[1][0] != nullptr, c.rowOne);
        EXPECT_EQ(Tally().objects[0][0] != nullptr, true);
        EXPECT_EQ(Tally().kinds[0].object, c.kinds ? 600 : 0);
        TallySetRange(1);
        MarkSounds();
        TallyOnNumberButton(kFirstButtonSpot + 2);
        const std::vector<int> sounds = SoundsSinceMark();
        ASSERT_GE(sounds.size(), 2u);
        EXPECT_EQ(sounds[sounds.size() - 2], 5192);
    }
}

// Scanning switched on, the ring stands on each thing the scene scans in turn.
TEST_F(TallyTest, TheScanRingStandsOnEachTarget) {
    lumen::test::ExpectScanRingOnEveryTarget(*module);
}

}  // namespace
