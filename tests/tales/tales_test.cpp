// Tale Weaver on the sample installation's archives, in process on the headless backend: the
// sentences and their per-word sounds, the pages' choices, reading back, the hiding game, the
// option row and the printed panels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "activities/Tales/option_row.h"
#include "activities/Tales/tales_module.h"
#include "activities/Tales/tales_page.h"
#include "activities/Tales/tales_pages.h"
#include "activities/Tales/tales_scene.h"
#include "engine/core/engine_api.h"
#include "engine/core/engine_core.h"
#include "engine/core/spot_api.h"
#include "engine/ext/text.h"
#include "engine/graphics/lum_anim.h"
#include "engine/graphics/lum_anim_list.h"
#include "engine/graphics/lum_static.h"
#include "engine/graphics/spot.h"
#include "engine/graphics/sprite.h"
#include "engine/graphics/static_list.h"
#include "platform/backend/screen.h"
#include "platform/win/dynamic_library.h"
#include "tests/support/sample_activity.h"
#include "tests/support/scan_ring.h"

namespace {

// The pictures of page 2's choices 1 to 4.
constexpr int16_t kPlaceChoicePictures[4] = {25, 26, 28, 27};

class TalesTest : public lumen::test::SampleActivityTest<CTalesModule> {
protected:
    void SetUp() override {
        lumen::test::PrepareSampleActivity(windowing, "Tales", {"Tales0.res", "Tales2.res"});
        srand(11);
        CreateModule();
        module->Settings().printingOn = 1;
        module->Settings().Save();
        Enter(TalesSceneTable);
        ASSERT_TRUE(Tales().page);
    }
    void TearDown() override {
        SampleActivityTest::TearDown();
        lumen::platform::RestoreLibrariesForTest();
    }
    static std::vector<int16_t> Narration() {
        std::vector<int16_t> list;
        for (int16_t id : Tales().narration) {
            if (id == 0) break;
            list.push_back(id);
        }
        return list;
    }
    static int16_t FindStatic(int16_t image) {
        int16_t id = 0, x = 0, y = 0, number = 0;
        for (int16_t more = GetStaticInfo(1, &id, &x, &y); more;
             more = GetStaticInfo(2, &id, &x, &y)) {
            ++number;
            if (id % 1000 == image) return number;
        }
        return 0;
    }
    static std::vector<int> StaticImages() {
        std::vector<int> images;
        int16_t id = 0, x = 0, y = 0;
        for (int16_t more = GetStaticInfo(1, &id, &x, &y); more;
             more = GetStaticInfo(2, &id, &x, &y))
            images.push_back(id % 1000);
        return images;
    }
    static bool Shows(int image) {
        const auto images = StaticImages();
        return std::find(images.begin(), images.end(), image) != images.end();
    }
    // Every picture of the page, the still ones bottom to top, then the animated ones: its image
    // and where the screen shows it.
    static std::vector<std::pair<int, RECT>> Pictures() {
        std::vector<std::pair<int, RECT>> pictures;
        CStaticList* list = g_engine->StaticList();
        for (int slot = list->BottomIndex(); slot >= 0; slot = list->NextAbove(slot))
            if (CLumStatic* picture = list->GetStatic(slot); picture && picture->GetImage())
                pictures.emplace_back(int(picture->GetImage()->ResourceId()) % 1000,
                                      picture->PictureRect());
        for (CLumAnim* anim : g_engine->AnimList()->Anims())
            if (anim->GetImage() && anim != Tales().leave)
                pictures.emplace_back(int(anim->GetImageId()) % 1000, anim->PictureRect());
        return pictures;
    }
    static std::vector<uint8_t> ScreenPixels() {
        const lumen::backend::Screen& screen = lumen::backend::TheScreen();
        return std::vector<uint8_t>(screen.Indices(),
                                    screen.Indices() + screen.Pitch() * screen.Height());
    }
    // The box around the pixels that differ, empty when none do.
    static std::string Differences(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        const int pitch = lumen::backend::TheScreen().Pitch();
        int left = pitch, top = 1 << 30, right = -1, bottom = -1;
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i] != b[i]) {
                const int x = int(i) % pitch, y = int(i) / pitch;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        if (right < 0) return "";
        return "(" + std::to_string(left) + ", " + std::to_string(top) + ") to (" +
               std::to_string(right) + ", " + std::to_string(bottom) + ")";
    }
};

TEST_F(TalesTest, PageOneBeforeAChoiceShowsTheBlankAndKeepsTheMarker) {
    EXPECT_EQ(Tales().page->Number(), 1);
    EXPECT_EQ(Tales().text->FontNumber(), 0);
    EXPECT_NE(Tales().text->Text().find("This is a story about _____."), std::string::npos)
        << Tales().text->Text();
    EXPECT_EQ(Narration(), (std::vector<int16_t>{1, 2, 3, 4, 5, -1}));
    // The blank is word 6: it begins with an underscore and is not read, nor is a word past the
    // list; a word of the sentence is.
    for (int16_t word : {int16_t(6), int16_t(7), int16_t(40)}) {
        MarkSounds();
        EXPECT_EQ(TalesOnTextClick(Tales().text, word), 1);
        EXPECT_TRUE(SoundsSinceMark().empty()) << word;
    }
    MarkSounds();
    TalesOnTextClick(Tales().text, 4);
    EXPECT_EQ(SoundsSinceMark(), (std::vector<int>{2004}));
}

TEST_F(TalesTest, AClickOnTheTextFrameIsHandledAndDoesNothing) {
    const auto before = StaticImages();
    MarkSounds();
    EXPECT_EQ(TalesOnStaticClick(nullptr, Tales().frameId), 1);
    EXPECT_EQ(StaticImages(), before);
    EXPECT_TRUE(SoundsSinceMark().empty());
    EXPECT_EQ(Tales().character, 0);
}

TEST_F(TalesTest, NarrationSplicesEveryChoiceIntoItsPage) {
    TalesState& s = Tales();
    struct Case {
        int16_t page, character, place, event, option;
        std::vector<int16_t> expected;
    };
    const Case cases[] = {
        {1, 2, 0, 0, 0, {1, 2, 3, 4, 5, 51}},
        {2, 1, 2, 0, 0, {54, 10, 11, 12, 73, 74, 75, 76}},
        {2, 4, 0, 0, 0, {57, 10, 11, 12, -2}},
        {3, 3, 1, 4, 0, {20, 21, 60, 23, 24, 116, 117}},
        {4, 1, 1, 1, 3, {30, 62, 31, 32, 90, 127, 128}},
        {4, 3, 1, 1, 0, {30, 64, 31, 32, 91, -5}},
        {4, 2, 1, 1, 5, {30, 63, 31, 32, 93, 134, 135, 136, 137}},
        {4, 4, 1, 1, 4, {30, 65, 31, 32, 94, 129, 130, 131, 132, 133}},
    };
    for (const Case& c : cases) {
        s.character = c.character;
        s.place = c.place;
        s.event = c.event;
        s.option = c.option;
        TalesBuildNarration(c.page);
        EXPECT_EQ(Narration(), c.expected) << c.page << " " << c.character;
    }
}

TEST_F(TalesTest, ChoosingACharacterSaysItAndBuildsTheSentence) {
    MarkSounds();
    CTalesPage* page = Tales().page;
    EXPECT_EQ(page->OnStaticClick(FindStatic(12), 12), 1);
    EXPECT_EQ(Tales().character, 2);
    const auto sounds = SoundsSinceMark();
    ASSERT_GE(sounds.size(), 2u);
    EXPECT_EQ(sounds.front(), 2051);
    EXPECT_EQ(sounds.back(), 2421);
    EXPECT_NE(Tales().text->Text().find("about Tasker."), std::string::npos);
    EXPECT_TRUE(Shows(20));  // the next arrow
}

// The whole sentences of pages 1 to 3 by character and choice (0 for none). The place and event
// tables are written as the story's design lists them, five rows of the sentence without a choice
// and with choices 1 to 4: character c takes row c - 1, so character 1 with no place says 500
// and at place 1 520, character 4 with no place 503. The fifth row is no character's: it holds
// the choice words and the next page's first sentence (504, 505, 507, 506, 600), data that
// follows the table. Without a character pages 2 and 3 have no sentence.
TEST_F(TalesTest, EachPagesSentenceFollowsTheCharacterAndTheChoice) {
    using Table = std::vector<std::vector<int16_t>>;
    const Table places = {{500, 520, 521, 523, 522},
                          {501, 524, 525, 527, 526},
                          {502, 528, 529, 531, 530},
                          {503, 532, 533, 535, 534},
                          {504, 505, 507, 506, 600}};
    const Table events = {{600, 620, 621, 622, 623},
                          {601, 624, 625, 626, 627},
                          {602, 628, 629, 630, 631},
                          {603, 632, 633, 634, 635},
                          {604, 605, 606, 607, 700}};
    const int16_t characters[5] = {400, 420, 421, 422, 423};
    TalesState& s = Tales();
    for (int16_t page = 1; page <= 3; ++page) {
        s.character = 1;
        TalesSwitchPage(true, false, MakeTalesPage(page));
        for (int16_t c = 0; c <= 4; ++c)
            for (int16_t choice = 0; choice <= 4; ++choice) {
                s.character = c;
                s.place = page == 2 ? choice : 1;
                s.event = page == 3 ? choice : 1;
                int16_t said = characters[c];
                if (page > 1) {
                    const Table& table = page == 2 ? places : events;
                    said = c == 0 ? 0 : table[size_t(c - 1)][size_t(choice)];
                }
                EXPECT_EQ(s.page->SentenceSound(), said)
                    << "page " << page << ", character " << c << ", choice " << choice;
            }
    }
    // The ends of the tables, as a child meets them.
    s.character = 1;
    s.place = 0;
    TalesSwitchPage(true, false, MakeTalesPage(2));
    EXPECT_EQ(s.page->SentenceSound(), 500);
    s.place = 1;
    EXPECT_EQ(s.page->SentenceSound(), 520);
    s.character = 4;
    s.place = 0;
    EXPECT_EQ(s.page->SentenceSound(), 503);
}

TEST_F(TalesTest, PageTwosThirdAndFourthChoicesGivePlacesFourAndThree) {
    Tales().character = 1;
    for (auto [choice, place] : {std::pair{3, 4}, std::pair{4, 3}, std::pair{1, 1}}) {
        TalesSwitchPage(true, false, MakeTalesPage(2));
        const int16_t picture = kPlaceChoicePictures[choice - 1];
        EXPECT_EQ(Tales().page->OnStaticClick(FindStatic(picture), picture), 1);
        EXPECT_EQ(Tales().place, place) << choice;
    }
}

// Choosing a place moves the character beside it: the screen then shows what the page shows when
// it is entered with that place already chosen, with no second character left in the middle.
TEST_F(TalesTest, ChoosingAPlaceMovesTheCharacterThere) {
    Tales().character = 1;
    for (int16_t picture : kPlaceChoicePictures) {
        SCOPED_TRACE(picture);
        Tales().place = 0;
        TalesSwitchPage(true, true, MakeTalesPage(2));
        ASSERT_EQ(Tales().page->OnStaticClick(FindStatic(picture), picture), 1);
        WaitTicks(1);  // the tick after the choice draws the next arrow
        const std::vector<uint8_t> chosen = ScreenPixels();
        TalesSwitchPage(true, true, MakeTalesPage(2));
        WaitTicks(1);
        const std::vector<uint8_t> entered = ScreenPixels();
        ASSERT_EQ(chosen.size(), entered.size());
        EXPECT_EQ(Differences(chosen, entered), "") << "where the choice's screen differs";
    }
}

TEST_F(TalesTest, ReadingBackShowsOnlyTheChosenCharacter) {
    TalesState& s = Tales();
    for (int16_t c : {int16_t(2), int16_t(3)}) {
        s.character = c;
        s.playMode = kTalesReadBack;
        TalesSwitchPage(true, false, MakeTalesPage(1));
        for (int16_t other = 11; other <= 14; ++other)
            EXPECT_EQ(Shows(other), other == c + 10) << c << " " << other;
        auto* page = static_cast<CTalesCharacterPage*>(s.page);
        // Only the cat keeps its hiding game.
        EXPECT_EQ(page->HiddenCover() >= 0, c == 3);
    }
}

TEST_F(TalesTest, TheHidingPlaceNeverRepeats) {
    auto* page = static_cast<CTalesCharacterPage*>(Tales().page);
    int16_t last = page->HiddenCover();
    ASSERT_GE(last, 0);
    for (int i = 0; i < 60; ++i) {
        page->Hide(-1);
        EXPECT_NE(page->HiddenCover(), last);
        EXPECT_GE(page->HiddenCover(), 0);
        EXPECT_LE(page->HiddenCover(), 3);
        last = page->HiddenCover();
    }
}

TEST_F(TalesTest, TheEndPageGoesOnToPageOneInReadBack) {
    TalesState& s = Tales();
    s.character = 1;
    s.place = 1;
    s.event = 1;
    TalesSwitchPage(true, false, MakeTalesPage(5));
    EXPECT_EQ(s.playMode, kTalesReadBack);
    EXPECT_EQ(s.page->OnSpot(kEndSpot), 1);
    EXPECT_EQ(s.page->Number(), 1);
    EXPECT_TRUE(Shows(11));
    EXPECT_FALSE(Shows(12));
}

TEST_F(TalesTest, PrintStyleZeroTurnsPagesOneAndFourAndTheOtherStyleNone) {
    TalesState& s = Tales();
    s.character = 1;
    s.place = 2;
    s.event = 3;
    s.option = 1;
    s.optionIndex = 4;
    s.column = 2;
    s.playMode = kTalesPrint;  // as the print button sets it around the panels
    int16_t size = 0;
    auto* block = static_cast<uint8_t*>(GetModuleSettings(&size));
    for (int16_t style : {int16_t(0), int16_t(1)}) {
        block[6] = uint8_t(style);
        block[7] = 0;
        for (int16_t panel = 1; panel <= 5; ++panel) {
            int16_t spot = -1, angle = 0;
            const int16_t printed = TalesPrintPanel(panel, &spot, &angle);
            EXPECT_EQ(printed, panel <= 4 ? 1 : 0) << panel;
            if (panel > 4) continue;
            EXPECT_EQ(spot, 1);
            EXPECT_EQ(angle, style == 0 && (panel == 1 || panel == 4) ? 180 : 0) << panel;
            EXPECT_EQ(s.page->Number(), panel);
            EXPECT_TRUE(Shows(300 + panel)) << panel;  // the page's number
        }
    }
}

// Forced columns of the four options in order; -1 stands for a draw of the shuffle.
int16_t g_forced[4];
int16_t Forced(int16_t option) {
    return g_forced[option];
}
int16_t g_draws[20];
int g_draw = 0;
int16_t Draw(int16_t) {
    return g_draws[g_draw++ % 20];
}

TEST(OptionRow, ForcedColumnsAreHonouredAndAConflictFallsBackToTheUnshuffledOrder) {
    struct Case {
        const char* what;
        int16_t forced[4];
        bool settled;
        int16_t row[3];
    };
    // The draws swap positions (0, 1) ten times: an even count, so the shuffle keeps 0 1 2 3.
    const Case cases[] = {
        {"none forced", {0, 0, 0, 0}, true, {0, 1, 2}},
        {"option 0 forced right", {3, 0, 0, 0}, true, {2, 1, 0}},
        {"already in its column", {0, 2, 0, 0}, true, {0, 1, 2}},
        {"two force the same column", {1, 1, 0, 0}, false, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        std::copy(std::begin(c.forced), std::end(c.forced), g_forced);
        for (int i = 0; i < 20; ++i)
            g_draws[i] = int16_t(i % 2);
        g_draw = 0;
        int16_t order[4];
        EXPECT_EQ(ArrangeOptionRow(order, Draw, Forced), c.settled) << c.what;
        EXPECT_EQ(std::vector<int16_t>(order, order + 3), std::vector<int16_t>(c.row, c.row + 3))
            << c.what;
    }
}

// Scanning switched on, the ring stands on each thing the scene scans in turn.
TEST_F(TalesTest, TheScanRingStandsOnEachTarget) {
    lumen::test::ExpectScanRingOnEveryTarget(*module);
}

// The places page keeps each place's sign in sight and its pictures off the sentence's frame;
// pages 1 and 2 keep every picture, their arrows too, within the page's border (the area a
// printed panel shows, spot 1).
TEST_F(TalesTest, ThePlacesPageKeepsItsSignsInSightAndEveryPictureWithinThePage) {
    const RECT page = FindSceneSpot(1)->Rect();
    auto describe = [](int image, const RECT& r) {
        return std::to_string(image) + " at (" + std::to_string(r.left) + ", " +
               std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
               std::to_string(r.bottom) + ")";
    };
    auto expectWithinPage = [&] {
        for (const auto& [image, r] : Pictures())
            EXPECT_TRUE(r.left >= page.left && r.top >= page.top && r.right <= page.right &&
                        r.bottom <= page.bottom)
                << describe(image, r);
    };
    ASSERT_EQ(Tales().page->OnStaticClick(FindStatic(11), 11), 1);
    ASSERT_TRUE(Shows(20)) << "page 1's next arrow";
    expectWithinPage();

    TalesSwitchPage(true, false, MakeTalesPage(2));
    expectWithinPage();
    const auto pictures = Pictures();
    for (size_t a = 0; a < pictures.size(); ++a)
        for (size_t b = a + 1; b < pictures.size(); ++b) {
            RECT both;
            EXPECT_FALSE(IntersectRect(&both, &pictures[a].second, &pictures[b].second))
                << describe(pictures[a].first, pictures[a].second) << " and "
                << describe(pictures[b].first, pictures[b].second);
        }
}

}  // namespace
