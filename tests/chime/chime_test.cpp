// Chime Verse on the sample installation's archives, in process on the headless backend: the
// rhymes stepped round, the questions' pictures and lines, the wrong picks, the click on the
// blank, the words without a static, the reminder on the virtual clock and the shows' loops.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "activities/Chime/chime_module.h"
#include "activities/Chime/chime_scene.h"
#include "engine/core/anim_api.h"
#include "engine/core/engine_api.h"
#include "engine/core/engine_core.h"
#include "engine/core/idle_list.h"
#include "engine/core/res_mgr.h"
#include "engine/core/scanner.h"
#include "engine/ext/oan_table.h"
#include "engine/ext/string_list.h"
#include "engine/ext/text.h"
#include "engine/ext/text_api.h"
#include "engine/sound/sound_api.h"
#include "platform/win/timing.h"
#include "tests/support/sample_activity.h"
#include "tests/support/scan_ring.h"
#include "tools/archive/scene_items.h"

namespace {

struct TimedSound {
    uint32_t ms;
    int id;
};

class ChimeTest : public lumen::test::SampleActivityTest<CChimeModule> {
protected:
    void SetUp() override {
        Prepare("Chime", {"Chime0.res", "Chime3.res", "CRVNFNT1.FON"});
        Enter(ChimeSceneTable);
        ASSERT_NE(Chime().line, nullptr);
    }
    // The sounds played since the mark, also with the millisecond time they started at.
    void Mark() {
        MarkSounds();
        m_timedMark = Traced().size();
    }
    std::vector<TimedSound> TimedSoundsSinceMark() {
        const std::vector<TimedSound> all = Traced();
        return {all.begin() + long(m_timedMark), all.end()};
    }
    std::vector<TimedSound> Traced() {
        std::vector<TimedSound> sounds;
        std::ifstream in(windowing.Home().File("trace"));
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string program, kind;
            TimedSound s{};
            if (fields >> s.ms >> program >> kind >> s.id && kind == "sound") sounds.push_back(s);
        }
        return sounds;
    }
    static int16_t PictureImage(int p) { return GetAnimImage(Chime().pictures[p]); }
    // Question mode on a question drawn at once, without its reading and opening show.
    static void StartQuestion() {
        Chime().opening = 1;
        ChimeStartQuestion();
        Chime().opening = 0;
    }
    static int16_t WrongPicture() { return int16_t((Chime().question.answer + 1) % 4); }
    static size_t IdleEntries() { return g_engine->IdleList()->Count(); }

    size_t m_timedMark = 0;
};

// Every item the scene names is in its archive: the lists, the shows with their preload lists,
// the pictures, every sound, and a timing list for every line that is read aloud.
TEST_F(ChimeTest, TheSampleArchiveHoldsEveryItemTheSceneNames) {
    std::vector<int> pictures = {0, 11, 219, 239, 240, 310, 311};
    for (int face = 226; face <= 231; ++face)
        pictures.push_back(face);
    std::vector<int> sounds = {10, 15, 140, 143};
    std::vector<int> shows = {kChimeQuestionShow};
    for (const ChimeWord& word : kChimeWordTable) {
        pictures.push_back(word.picture);
        if (word.staticImage != kChimeNoStatic) pictures.push_back(word.staticImage);
        shows.push_back(word.show);
    }
    std::vector<int> lines;
    for (int r = 0; r < kChimeRhymes; ++r) {
        char text[256];
        ASSERT_EQ(LoadListString(text, 0, int16_t(r + 1), sizeof text), 1) << r;
        EXPECT_EQ(ChimeLineText(int16_t(r)), std::string(text) + "_____. ");
        Chime().rhyme = int16_t(r);
        ChimeChangeRhyme(0);
        const int16_t count = GetTextBoxWordCount(Chime().line);
        for (int k = 1; k < count; ++k)
            sounds.push_back(r * 100 + 219 + k);
        lines.push_back(r * 100 + 200);
        sounds.push_back(r * 100 + 205);
        for (int w = 0; w < kChimeWords; ++w)
            lines.push_back(r * 100 + 240 + w);
    }
    for (int w = 0; w < kChimeWords; ++w) {
        char text[256];
        EXPECT_EQ(LoadListString(text, 1, int16_t(w + 1), sizeof text), 1) << w;
        sounds.push_back(40 + w);
    }
    for (int id : pictures)
        EXPECT_TRUE(ItemExists(MakeResTag("SPR"), int16_t(id))) << "picture " << id;
    for (int id : sounds)
        EXPECT_TRUE(ItemExists(MakeResTag("SND"), int16_t(id))) << "sound " << id;
    for (int id : lines) {
        EXPECT_TRUE(ItemExists(MakeResTag("SND"), int16_t(id))) << "line " << id;
        EXPECT_TRUE(ItemExists(MakeResTag("CUE"), int16_t(id))) << "line " << id;
    }
    for (int id : shows) {
        COanTable table;
        EXPECT_TRUE(table.Read(int16_t(id), kChimeShowPictures)) << "show " << id;
        EXPECT_GT(table.Count(), 0) << "show " << id;
        EXPECT_TRUE(ItemExists(MakeResTag("AN_"), int16_t(id))) << "show " << id;
        for (int i = 0; i < table.Count(); ++i) {
            const OanRow& row = table.Row(i);
            if (row.image > 2) {
                EXPECT_TRUE(ItemExists(MakeResTag("SPR"), row.image)) << id << " " << i;
            }
            if (row.HasSound()) {
                EXPECT_TRUE(ItemExists(MakeResTag("SND"), row.sound)) << id << " " << i;
            }
        }
    }
}

TEST(ChimeRhymes, SteppingWrapsRoundTheSeven) {
    struct Case {
        int16_t rhyme, step, expected;
    } cases[] = {{0, -1, 6}, {6, 1, 0}, {3, 1, 4}, {3, -1, 2}, {5, 0, 5}};
    for (const Case& c : cases)
        EXPECT_EQ(ChimeStepRhyme(c.rhyme, c.step), c.expected) << c.rhyme << " " << c.step;
}

TEST_F(ChimeTest, TheArrowsStepRoundAndShowTheNewRhymesPictures) {
    Chime().rhyme = 6;
    ChimeOnNextRhyme(kChimeNextSpot);
    EXPECT_EQ(Chime().rhyme, 0);
    for (int p = 0; p < 4; ++p)
        EXPECT_EQ(PictureImage(p), kChimeWordTable[p].picture) << p;
    EXPECT_EQ(Chime().line->Text(), "Look at that _____. ");
    ChimeOnPrevRhyme(kChimePrevSpot);
    EXPECT_EQ(Chime().rhyme, 6);
    EXPECT_EQ(PictureImage(3), kChimeWordTable[27].picture);
    // In Question mode the arrows do nothing.
    StartQuestion();
    const int16_t rhyme = Chime().rhyme;
    ChimeOnNextRhyme(kChimeNextSpot);
    EXPECT_EQ(Chime().rhyme, rhyme);
}

TEST_F(ChimeTest, QuestionsShowFourRhymesAndNeverAskTheSameRhymeTwiceRunning) {
    std::srand(7);
    std::set<int> asked;
    for (int n = 0; n < 40; ++n) {
        const int16_t before = Chime().rhyme;
        StartQuestion();
        std::set<int> rhymes;
        for (int16_t w : Chime().question.words) {
            ASSERT_GE(w, 0);
            ASSERT_LT(w, kChimeWords);
            rhymes.insert(w / 4);
        }
        EXPECT_EQ(rhymes.size(), 4u) << n;
        EXPECT_NE(Chime().rhyme, before) << n;
        EXPECT_EQ(Chime().rhyme, Chime().question.words[Chime().question.answer] / 4);
        EXPECT_EQ(Chime().previousRhyme, before);
        for (int p = 0; p < 4; ++p)
            EXPECT_EQ(PictureImage(p), kChimeWordTable[Chime().question.words[p]].picture);
        asked.insert(Chime().rhyme);
    }
    EXPECT_EQ(asked.size(), size_t(kChimeRhymes)) << "every rhyme is asked in time";
}

TEST_F(ChimeTest, TheThirdWrongPickTakesThePictureAwayAndARightPickBringsAllBack) {
    StartQuestion();
    const int16_t wrong = WrongPicture();
    const int16_t image = PictureImage(wrong);
    for (int pick = 1; pick <= 2; ++pick) {
        Mark();
        ChimeOnPicture(int16_t(kChimeFirstPictureSpot + wrong));
        EXPECT_EQ(Chime().question.wrongTries, pick);
        EXPECT_EQ(PictureImage(wrong), image) << pick;
        EXPECT_EQ(Chime().filled, 0);
        EXPECT_EQ(Chime().line->Text(), ChimeLineText(Chime().rhyme)) << "the blank again";
    }
    Mark();
    ChimeOnPicture(int16_t(kChimeFirstPictureSpot + wrong));
    EXPECT_EQ(PictureImage(wrong), 2);
    EXPECT_EQ(Chime().question.takenAway[wrong], 1);
    const std::vector<int> sounds = SoundsSinceMark();
    ASSERT_GE(sounds.size(), 3u);
    EXPECT_EQ(sounds[0], 3040 + Chime().question.words[wrong]) << "the word's name";
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), 3143), sounds.end()) << "taken away";
    // A picture taken away answers no more.
    Mark();
    ChimeOnPicture(int16_t(kChimeFirstPictureSpot + wrong));
    EXPECT_EQ(SoundsSinceMark(), std::vector<int>{});
    EXPECT_EQ(Chime().question.wrongTries, 3);
    // The next wrong pick takes its picture away at once.
    const int16_t other = int16_t((Chime().question.answer + 2) % 4);
    ChimeOnPicture(int16_t(kChimeFirstPictureSpot + other));
    EXPECT_EQ(PictureImage(other), 2);
    // The right one: praise, then a new question with all four pictures.
    const int16_t answerWord = Chime().question.words[Chime().question.answer];
    Mark();
    ChimeOnPicture(int16_t(kChimeFirstPictureSpot + Chime().question.answer));
    const std::vector<int> right = SoundsSinceMark();
    ASSERT_GE(right.size(), 3u);
    EXPECT_EQ(right[0], 3040 + answerWord);
    EXPECT_EQ(right[1], 3000 + answerWord / 4 * 100 + 240 + answerWord) << "the line read whole";
    EXPECT_EQ(right[2], 3015) << "praise";
    for (int p = 0; p < 4; ++p) {
        EXPECT_EQ(Chime().question.takenAway[p], 0);
        EXPECT_EQ(PictureImage(p), kChimeWordTable[Chime().question.words[p]].picture);
    }
    EXPECT_EQ(Chime().question.wrongTries, 0);
}

TEST_F(ChimeTest, AClickOnTheEmptyBlankIsLeftToTheEngine) {
    Chime().rhyme = 2;
    ChimeChangeRhyme(0);
    CText* line = Chime().line;
    const int16_t blank = GetTextBoxWordCount(line);
    ASSERT_EQ(blank, 6);  // "Buzz, buzz, I see a _____."
    Mark();
    EXPECT_EQ(ChimeOnTextClick(line, blank), 0);
    EXPECT_EQ(SoundsSinceMark(), std::vector<int>{});
    // Filled, the blank reads the chosen word; the other words read their own sounds.
    ChimeOnPicture(int16_t(kChimeFirstPictureSpot + 1));
    EXPECT_EQ(line->Text(), "Buzz, buzz, I see a tree. ");
    struct Case {
        int16_t word;
        int sound;
    } cases[] = {{blank, 3040 + 9}, {1, 3420}, {4, 3423}};
    for (const Case& c : cases) {
        Mark();
        EXPECT_EQ(ChimeOnTextClick(line, c.word), 1);
        EXPECT_EQ(SoundsSinceMark(), std::vector<int>{c.sound}) << c.word;
    }
    Mark();
    EXPECT_EQ(ChimeOnTextClick(line, 0), 1);
    EXPECT_EQ(SoundsSinceMark(), std::vector<int>{3449}) << "the whole line with its word";
}

// The question is repeated only while the blank is empty; a show only while a word fills it.
TEST_F(ChimeTest, TheReplaySpotsAnswerOnlyWhenTheLineAllows) {
    Chime().rhyme = 4;
    ChimeChangeRhyme(0);
    Mark();
    ChimeOnReplay(kChimeReplaySpots[0]);
    EXPECT_EQ(SoundsSinceMark(), std::vector<int>{});
    ChimeOnPicture(int16_t(kChimeFirstPictureSpot + 1));  // the fox
    for (int16_t spot : kChimeReplaySpots) {
        Mark();
        ChimeOnReplay(spot);
        EXPECT_EQ(SoundsSinceMark(), (std::vector<int>{3657, 3087})) << "line and show, " << spot;
    }
    StartQuestion();
    const int asked = Chime().rhyme;
    Mark();
    ChimeQuestionReplay(kChimeQuestionSpot);
    EXPECT_EQ(SoundsSinceMark(), std::vector<int>{3205 + 100 * asked});
    Chime().filled = 1;
    Mark();
    ChimeQuestionReplay(kChimeQuestionSpot);
    EXPECT_EQ(SoundsSinceMark(), std::vector<int>{});
}

TEST_F(ChimeTest, WordsWithoutAStaticPutNone) {
    for (int16_t w = 0; w < kChimeWords; ++w) {
        Chime().rhyme = int16_t(w / 4);
        ChimeChangeRhyme(0);
        ChimeOnPicture(int16_t(kChimeFirstPictureSpot + w % 4));
        const bool none = w == 5 || (w >= 12 && w <= 15);
        EXPECT_EQ(CountStatics(), none ? 0 : 1) << w;
        EXPECT_EQ(Chime().line->Text(), ChimeLineText(int16_t(w / 4), w)) << w;
    }
}

TEST_F(ChimeTest, TheReminderReadsTheLineFourPointEightSecondsAfterTheLastRhymeChange) {
    RemoveIdleCallback(ChimeReminder);
    Mark();
    const uint32_t first = timeGetTime();
    ChimeOnNextRhyme(kChimeNextSpot);
    EXPECT_EQ(IdleEntries(), 1u);
    // A second change before it is due starts the 4.8 s again, still with one entry.
    WaitTicks(60);
    const uint32_t second = timeGetTime();
    ChimeOnNextRhyme(kChimeNextSpot);
    EXPECT_EQ(IdleEntries(), 1u);
    const int line = 3000 + Chime().rhyme * 100 + 200;
    while (timeGetTime() < second + 6000)
        WaitTicks(1);
    std::vector<uint32_t> read;
    for (const TimedSound& s : TimedSoundsSinceMark())
        if (s.id == line) read.push_back(s.ms);
    ASSERT_EQ(read.size(), 1u) << "read once";
    EXPECT_GE(read[0], second + 4800);
    EXPECT_LT(read[0], second + 4800 + 50);
    EXPECT_GT(read[0], first + 4800 + 900);
    EXPECT_EQ(IdleEntries(), 0u);
    // Any action takes it away.
    ChimeOnNextRhyme(kChimeNextSpot);
    ChimeOnPicture(kChimeFirstPictureSpot);
    EXPECT_EQ(IdleEntries(), 0u);
}

TEST_F(ChimeTest, WithScanningOnARhymeChangeReadsTheLineAfterASecondInsteadOfWaiting) {
    ASSERT_NE(module->Scanner(), nullptr);
    module->Scanner()->SetActive(true);
    Chime().rhyme = 0;
    Mark();
    ChimeOnNextRhyme(kChimeNextSpot);
    EXPECT_EQ(IdleEntries(), 0u);
    const std::vector<TimedSound> sounds = TimedSoundsSinceMark();
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_EQ(sounds[0].id, 3140);
    EXPECT_EQ(sounds[1].id, 3300) << "rhyme 1's line";
    module->Scanner()->SetActive(false);
}

struct MouthRun {
    int16_t image;
    uint32_t ms;  // how long it showed
};
std::vector<std::pair<uint32_t, int16_t>> g_mouthSamples;

// Looks at the talker's picture on every tick while it talks.
void SampleMouth() {
    g_mouthSamples.push_back({timeGetTime(), GetAnimImage(Chime().talker)});
    SetIdleCallback(1, SampleMouth);
}

// While the voice plays the talker opens with 229 for 20 ticks and 231 for 10, then goes round
// 227, 228 and 230, 7 ticks each; the round's two further steps show 227 without a wait. When the
// voice ends it closes its mouth (227) for 10 ticks and rests (226).
TEST_F(ChimeTest, TheTalkerStepsItsMouthEverySevenTicksWhileTheVoicePlays) {
    // Rhyme 0's line with the blank and then with a word: about three seconds.
    Chime().voiceChannel = PlaySoundOnChannel(241, PlaySoundOnChannel(200, 0));
    g_mouthSamples.clear();
    SetIdleCallback(1, SampleMouth);
    ChimeTalk();
    WaitAnimDone(Chime().talker);
    SampleMouth();
    RemoveIdleCallback(SampleMouth);
    std::vector<MouthRun> runs;
    for (size_t i = 0; i < g_mouthSamples.size(); ++i) {
        const auto [ms, image] = g_mouthSamples[i];
        if (runs.empty() || runs.back().image != image) runs.push_back({image, 0});
        if (i + 1 < g_mouthSamples.size()) runs.back().ms += g_mouthSamples[i + 1].first - ms;
    }
    ASSERT_GE(runs.size(), 10u);
    EXPECT_EQ(runs[0].image, 229);
    EXPECT_NEAR(runs[0].ms, 333, 25);
    EXPECT_EQ(runs[1].image, 231);
    EXPECT_NEAR(runs[1].ms, 167, 25);
    // The last rounds end with the voice: the step it ended in, the closed mouth and the rest.
    const int16_t round[3] = {227, 228, 230};
    for (size_t k = 2; k + 2 < runs.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(runs[k].image, round[(k - 2) % 3]);
        if (k + 3 < runs.size()) {
            EXPECT_NEAR(runs[k].ms, 117, 25);
        }
    }
    EXPECT_EQ(runs[runs.size() - 2].image, 227);
    EXPECT_EQ(runs.back().image, 226);
}

// A loop that goes round while a sound plays rings its rows' sounds on every pass. It ends with
// the sounds that played when it was first reached, also when its rings are queued behind them on
// their channel, where they would keep the channel playing for ever.
TEST_F(ChimeTest, AVoiceBoundShowLoopRingsOnEveryPassAndEndsWithItsVoice) {
    using lumen::tools::ShowRow;
    const uint32_t before = timeGetTime();
    const int16_t channel = PlaySoundOnChannel(20, 0);
    while (IsSoundPlaying(channel))
        WaitTicks(0);
    const uint32_t voiceMs = timeGetTime() - before;
    ASSERT_GT(voiceMs, 1000u);
    constexpr int16_t kRing = 81;  // a pop, shorter than a pass of 12 ticks
    for (int16_t ringSlot : {0, 1}) {
        SCOPED_TRACE(ringSlot == 0 ? "rings behind the voice" : "rings on a picture of their own");
        const std::vector<ShowRow> rows = {{600, 200, 20, 0, 1, 20, -1},
                                           {601, 200, 10, ringSlot, 0, kRing, 6},
                                           {600, 200, 20, ringSlot, 0, kRing, 6},
                                           {2, 0, 0, 0, 0, -1, -1}};
        const std::vector<uint8_t> item = lumen::tools::MakeShowItem(0, 2, -1, rows);
        ASSERT_TRUE(Chime().show.Parse(item.data(), item.size(), kChimeShowPictures));
        Mark();
        const uint32_t start = timeGetTime();
        ChimeRunShow();
        const uint32_t took = timeGetTime() - start;
        const std::vector<TimedSound> sounds = TimedSoundsSinceMark();
        ASSERT_FALSE(sounds.empty());
        EXPECT_EQ(sounds[0].id, 3020);
        std::vector<uint32_t> rings;
        for (const TimedSound& sound : sounds)
            if (sound.id == 3000 + kRing) rings.push_back(sound.ms - sounds[0].ms);
        // A pass of two rows, 6 ticks each, rings twice: a ring at least every 200 ms for as long
        // as the voice plays, and no pass once it has ended.
        EXPECT_GE(rings.size(), size_t(voiceMs / 200)) << "every pass rings";
        ASSERT_FALSE(rings.empty());
        EXPECT_GE(rings.back(), voiceMs - 400);
        EXPECT_LE(rings.back(), voiceMs + 600);
        EXPECT_LT(took, voiceMs + 5000);
        EXPECT_EQ(GetAnimImage(Chime().showPictures[0]), 2);
    }
}

TEST_F(ChimeTest, ACountedShowLoopPlaysItsRowsAfterTheStartThatManyTimes) {
    using lumen::tools::ShowRow;
    // Rows 1 and 2 are the loop; play goes back to row 1 + 1 = 2, so row 1 plays once and row 2
    // three times.
    const std::vector<ShowRow> rows = {
        {-1, 0, 0, 0, 0, 140, -1}, {-1, 0, 0, 0, 0, 10, -1}, {-1, 0, 0, 0, 0, 15, -1}};
    const std::vector<uint8_t> item = lumen::tools::MakeShowItem(1, 2, 3, rows);
    ASSERT_TRUE(Chime().show.Parse(item.data(), item.size(), kChimeShowPictures));
    Mark();
    ChimeRunShow();
    EXPECT_EQ(SoundsSinceMark(), (std::vector<int>{3140, 3010, 3015, 3015, 3015}));
}

// Scanning switched on, the ring stands on each thing the scene scans in turn.
TEST_F(ChimeTest, TheScanRingStandsOnEachTarget) {
    lumen::test::ExpectScanRingOnEveryTarget(*module);
}

}  // namespace
