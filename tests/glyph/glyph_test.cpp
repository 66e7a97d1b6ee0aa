// Glyph Mill on the sample installation's archives, in process on the headless backend: the
// option groups, typed letters, the keys' labels and their descender boxes from the grown-ups'
// settings, the questions and the keys blanked after wrong answers, and the word shows of every
// letter, the hammer's alone shaking the view.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "activities/Glyph/glyph_letters.h"
#include "activities/Glyph/glyph_module.h"
#include "activities/Glyph/glyph_option_group.h"
#include "activities/Glyph/glyph_scene.h"
#include "engine/core/engine_api.h"
#include "engine/core/res_mgr.h"
#include "engine/core/scanner.h"
#include "engine/core/spot_api.h"
#include "engine/ext/string_list.h"
#include "engine/ext/text.h"
#include "engine/graphics/lum_anim.h"
#include "engine/sound/sound_api.h"
#include "platform/afx/frame_wnd.h"
#include "platform/afx/view.h"
#include "platform/afx/win_app.h"
#include "tests/support/sample_activity.h"
#include "tests/support/scan_ring.h"
#include "tools/archive/scene_items.h"

namespace {

// Sound ids count from here: kBase + 10 is a key's click and kBase + 50 + 10 * letter a letter's
// name, so A is 5050 and Q, letter 16, is 5210.
constexpr int kBase = 5000;

// The engine's view, counting how often it is moved.
class CountingView : public CView {
public:
    // Raised by OnWindowPosChanged and read by the word show test; that test sets it back to zero
    // before each letter.
    int moves = 0;

protected:
    void OnDraw(CDC*) override {}
    // The base handler runs first so the move is still handled as usual, and only then is it
    // counted.
    void OnWindowPosChanged(WINDOWPOS* pos) override {
        CView::OnWindowPosChanged(pos);
        ++moves;
    }
};

class GlyphTest : public lumen::test::SampleActivityTest<CGlyphModule> {
protected:
    void SetUp() override { Prepare("Glyph", {"Glyph0.res", "Glyph5.res", "CRVNFNT1.FON"}); }
    // Enters the scene with the grown-ups' key case, key order and question case words.
    void Start(std::vector<int16_t> settings = {}) {
        // Filled in by GetModuleSettings with the block's length in bytes.
        int16_t size = 0;
        auto* block = static_cast<uint8_t*>(GetModuleSettings(&size));
        ASSERT_TRUE(block);
        // Six bytes hold the three 16-bit settings in order: key case, key order, question case.
        ASSERT_GE(size, 6);
        // Only the first settings.size() words are overwritten, low byte first; later words keep
        // what the block held, so an empty list enters with the stored choices.
        for (size_t i = 0; i < settings.size(); ++i) {
            block[2 * i] = uint8_t(settings[i] & 0xFF);
            block[2 * i + 1] = uint8_t(uint16_t(settings[i]) >> 8);
        }
        // The block is read again from the preferences file when the scene is entered.
        ASSERT_TRUE(SaveModuleSettings());
        Enter(GlyphSceneTable);
    }
    // The keys' labels, position by position, a blank key as '.'.
    static std::string Labels() {
        // One character per key position, so the result has one character for each of the scene's
        // letter boxes.
        std::string labels;
        for (CText* box : Glyph().letterBoxes)
            labels += box && !box->Text().empty() ? box->Text()[0] : '.';
        return labels;
    }
    // Only the id's last three digits are compared, so 5406 reads as 406; a null picture gives -1.
    static int Image(CLumAnim* anim) { return anim ? int(anim->GetImageId() % 1000) : -1; }
};

TEST_F(GlyphTest, AnOptionGroupSelectsAnotherChoiceOnlyAndHidesAndShowsItsSelection) {
    Start();
    // Two choices, each taking two packed values: the first holds its picture and id (405 with id
    // 1, 407 with id 2), followed by a second pair.
    const int32_t pairs[] = {GlyphOptionGroup::Pack(405, 1), GlyphOptionGroup::Pack(464, 368),
                             GlyphOptionGroup::Pack(407, 2), GlyphOptionGroup::Pack(517, 368)};
    auto group = GlyphOptionGroup::Create(2, pairs);
    ASSERT_TRUE(group);
    CLumAnim* first = group->Picture(0);
    CLumAnim* second = group->Picture(1);
    // Shown, the selected choice (id 1 at first) shows its picture plus one, 406, and the other
    // its own picture, 407.
    group->Show();
    EXPECT_EQ(Image(first), 406);
    EXPECT_EQ(Image(second), 407);

    // Hitting the selected choice, a picture of no choice or null returns 0 and leaves the
    // selection and pictures alone.
    EXPECT_EQ(group->HitTest(first, 406), 0) << "the selected choice";
    EXPECT_EQ(group->HitTest(Glyph().leave, 910), 0) << "a picture of no choice";
    EXPECT_EQ(group->HitTest(nullptr, 0), 0);
    EXPECT_EQ(group->SelectedId(), 1);
    EXPECT_EQ(Image(first), 406);
    EXPECT_EQ(Image(second), 407);

    // Hitting the other choice returns 1 and swaps the pictures: the first goes back to 405, the
    // second becomes 408.
    EXPECT_EQ(group->HitTest(second, 407), 1);
    EXPECT_EQ(group->SelectedId(), 2);
    EXPECT_EQ(Image(first), 405);
    EXPECT_EQ(Image(second), 408);

    // Hidden, both pictures show image 2; Show brings back the pictures of the current selection.
    group->Hide();
    EXPECT_EQ(Image(first), 2);
    EXPECT_EQ(Image(second), 2);
    group->Show();
    EXPECT_EQ(Image(first), 405);
    EXPECT_EQ(Image(second), 408);

    // A group holds ten choices at most.
    std::vector<int32_t> many;
    // Eleven choices with zero second values, 22 packed values in all; Create(10) reads only the
    // first 20.
    for (int i = 0; i < 11; ++i) {
        many.push_back(GlyphOptionGroup::Pack(int16_t(400 + 2 * i), int16_t(i)));
        many.push_back(GlyphOptionGroup::Pack(0, 0));
    }
    // Both more than ten choices and none are refused.
    EXPECT_FALSE(GlyphOptionGroup::Create(11, many.data()));
    EXPECT_FALSE(GlyphOptionGroup::Create(0, many.data()));
    EXPECT_TRUE(GlyphOptionGroup::Create(10, many.data()));
}

TEST_F(GlyphTest, TheSettingsChooseTheKeysAndTheSmallLettersBoxesFollowThemAtSetUp) {
    struct Case {
        std::vector<int16_t> settings;
        std::string labels;
        // In each order these are the positions of g, j, p, q and y: 6, 9, 15, 16 and 24 for abc,
        // and 14, 16, 9, 5 and 0 for qwerty.
        std::vector<int> raised;  // positions whose box is two pixels higher
        int16_t questionCase;
    };
    // The third setting maps as shown: absent gives 1, 1 gives 0, 2 gives 2, and 7 leaves 2.
    const Case cases[] = {
        {{}, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", {}, 1},
        {{0, 1, 1}, "QWERTYUIOPASDFGHJKLZXCVBNM", {}, 0},
        {{1, 0, 2}, "abcdefghijklmnopqrstuvwxyz", {6, 9, 15, 16, 24}, 2},
        // An unknown question case leaves the one in force.
        {{5, 1, 7}, "qwertyuiopasdfghjklzxcvbnm", {0, 5, 9, 14, 16}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.labels);
        // A fresh fixture for each case, so no case's settings or scene carry into the next.
        TearDown();
        SetUp();
        Start(c.settings);
        EXPECT_EQ(Labels(), c.labels);
        const bool small = c.labels[0] >= 'a';
        EXPECT_EQ(Glyph().questionCase, c.questionCase);
        // The groups show the choices in force.
        EXPECT_EQ(Glyph().keyCaseGroup->SelectedId(), small ? 2 : 1);
        EXPECT_EQ(Glyph().keyOrderGroup->SelectedId(),
                  c.labels[0] == 'Q' || c.labels[0] == 'q' ? 4 : 3);
        for (int16_t p = 0; p < kGlyphLetters; ++p) {
            int16_t left = 0, top = 0, right = 0, bottom = 0;
            GetSpotRect(int16_t(kGlyphFirstKeySpot + p), &left, &top, &right, &bottom);
            const RECT box = Glyph().letterBoxes[p]->Rect();
            const bool raised = std::count(c.raised.begin(), c.raised.end(), p) > 0;
            // Each box is two pixels wider than its key's spot.
            EXPECT_EQ(box.right - box.left, right - left + 2) << p;
            // Height is the spot's, two less for small letters, two more for a raised letter: a
            // small g keeps its spot's height.
            EXPECT_EQ(box.bottom - box.top, bottom - top - (small ? 2 : 0) + (raised ? 2 : 0)) << p;
        }
    }
    // A change of order later relabels the keys but leaves the boxes as they were made.
    const RECT before = Glyph().letterBoxes[0]->Rect();
    // After the last case (small qwerty), the order group's first picture switches to abc;
    // position 0 held q, which was raised, so a now keeps q's raised box.
    GlyphOnAnimClick(Glyph().keyOrderGroup->Picture(0), 400);
    EXPECT_EQ(Labels(), "abcdefghijklmnopqrstuvwxyz");
    const RECT after = Glyph().letterBoxes[0]->Rect();
    EXPECT_EQ(after.top, before.top);
    EXPECT_EQ(after.bottom, before.bottom);
}

TEST_F(GlyphTest, ATypedLetterPressesItsKeyInEitherOrderAndNothingElseDoes) {
    Start();
    struct Case {
        int order;
        UINT key;
        bool scanning;
        int nameSound;  // 0: nothing happens
    };
    const Case cases[] =
        {
            {0, 'A', false, 5050}, {1, 'A', false, 5050}, {1, 'Q', false, 5210},
            {0, 'Z', false, 5300}, {0, 'B', true, 0},     {0, '1', false, 0},
            {0, 0x61, false, 0},  // the number pad's 1, whose code is a small a's character
            {0, 0x70, false, 0},  // F1, a small p's
        };
    // Only the capital letter codes 'A' to 'Z' name a letter, in either order; while scanning, a
    // digit, the number pad's 1 and F1 nothing happens.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.order) + " " + std::to_string(c.key));
        // The order group's picture index equals the order, so clicking it switches order.
        if (Glyph().keyOrder != c.order)
            GlyphOnAnimClick(Glyph().keyOrderGroup->Picture(int16_t(c.order)), 0);
        ASSERT_EQ(Glyph().keyOrder, c.order);
        module->Scanner()->SetActive(c.scanning);
        // Reset so that a key doing nothing is seen as currentLetter staying -1.
        Glyph().currentLetter = -1;
        // The boxes' places before the key, to check that the press animation puts each one back.
        std::vector<RECT> boxes;
        for (CText* box : Glyph().letterBoxes)
            boxes.push_back(box->Rect());
        MarkSounds();
        GlyphOnKey(c.key);
        module->Scanner()->SetActive(false);
        const std::vector<int> sounds = SoundsSinceMark();
        if (!c.nameSound) {
            EXPECT_EQ(sounds, std::vector<int>{});
            EXPECT_EQ(Glyph().currentLetter, -1);
            continue;
        }
        // Turns the name sound back into its letter, as (5210 - 5050) / 10 = 16 for Q.
        const int letter = (c.nameSound - 5050) / 10;
        ASSERT_GE(sounds.size(), 2u);
        EXPECT_EQ(sounds[0], kBase + 10) << "the key's click";
        EXPECT_EQ(sounds[1], c.nameSound);
        EXPECT_EQ(sounds[2], c.nameSound + 1) << "the word's first word";
        EXPECT_EQ(Glyph().currentLetter, letter);
        EXPECT_EQ(Glyph().typedLetter, 0);
        // The pressed key's box is back in its place and colours.
        for (int p = 0; p < kGlyphLetters; ++p) {
            const RECT r = Glyph().letterBoxes[p]->Rect();
            EXPECT_TRUE(r.left == boxes[size_t(p)].left && r.top == boxes[size_t(p)].top) << p;
        }
        // GlyphPositionOf maps a letter and an order to its key's position, so the same letter
        // finds a different box in each order.
        CText* pressed = Glyph().letterBoxes[GlyphPositionOf(int16_t(letter), int16_t(c.order))];
        EXPECT_EQ(pressed->InkColour(), RGB(0, 0, 0));
    }
}

TEST_F(GlyphTest, QuestionsNeverStartWithAAndNeverRepeatTheLastTarget) {
    Start();
    // Letter A is 0, so a first target of nonzero shows A is never asked first, and previous
    // starts at 0.
    GlyphStartQuestion(kGlyphModeSpot);
    EXPECT_EQ(Glyph().mode, 1);
    EXPECT_NE(Glyph().question.target, 0);
    EXPECT_EQ(Glyph().question.previous, 0);
    // Forty more questions, each target inside 0 to 25 and never the one just asked.
    for (int i = 0; i < 40; ++i) {
        GlyphNextQuestion();
        EXPECT_NE(Glyph().question.target, Glyph().question.previous) << i;
        EXPECT_GE(Glyph().question.target, 0);
        EXPECT_LT(Glyph().question.target, kGlyphLetters);
    }
}

TEST_F(GlyphTest, WrongAnswersBlankTheOtherRowsThenEveryOtherKey) {
    struct Case {
        int order;
        std::string third, fourth;  // the labels after the third and the fourth wrong answer
    };
    // The third wrong answer blanks every row but the target's (ABC's middle row is positions 10
    // to 18); the fourth leaves only k.
    const Case cases[] = {
        // k is at position 10: the middle row stays.
        {0, "..........KLMNOPQRS.......", "..........K..............."},
        // k is at position 17.
        {1, "..........ASDFGHJKL.......", ".................K........"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        TearDown();
        SetUp();
        // Capital keys in the case's order; the question case keeps its stored value.
        Start({0, int16_t(c.order)});
        GlyphStartQuestion(kGlyphModeSpot);
        // The target is forced to k, its spots set to match, and the wrong count cleared so the
        // loop's answers are the first to the fourth.
        Glyph().question.target = 10;  // k
        GlyphSetQuestionSpots(10);
        Glyph().question.wrongTries = 0;
        // Every wrong answer is l's key, letter 11, found in the current order.
        const int16_t wrong = int16_t(kGlyphFirstKeySpot + GlyphPositionOf(11, int16_t(c.order)));
        for (int answer = 1; answer <= 4; ++answer) {
            MarkSounds();
            GlyphWrongAnswer(wrong);
            const std::vector<int> sounds = SoundsSinceMark();
            // l's name is 5050 + 110 = 5160, and the last sound, k's name 5150, asks again.
            EXPECT_NE(std::find(sounds.begin(), sounds.end(), 5160), sounds.end()) << "l named";
            EXPECT_EQ(sounds.back(), 5150) << "k asked again";
            if (answer < 3) {
                EXPECT_EQ(Labels().find('.'), std::string::npos);
            }
        }
        // Checked after both answers: the fourth blanks a superset of the third.
        EXPECT_EQ(Labels(), c.fourth);
        // The states are offset by two: only k's entry is marked as the right key, and every other
        // letter's is zero.
        for (int16_t letter = 0; letter < kGlyphLetters; ++letter)
            EXPECT_EQ(Glyph().letterStates[letter + 2], letter == 10 ? kGlyphRightKey : 0)
                << letter;
        // The next right answer brings every key back.
        GlyphRightAnswer(int16_t(kGlyphFirstKeySpot + GlyphPositionOf(10, int16_t(c.order))));
        EXPECT_EQ(Labels().find('.'), std::string::npos);
        EXPECT_NE(Glyph().question.target, 10);

        // The third answer on its own.
        Glyph().question.target = 10;
        GlyphSetQuestionSpots(10);
        // Two earlier wrong tries, so the next answer counts as the third.
        Glyph().question.wrongTries = 2;
        GlyphWrongAnswer(wrong);
        EXPECT_EQ(Labels(), c.third);
        EXPECT_EQ(Glyph().question.wrongTries, 3);
    }
}

TEST_F(GlyphTest, EveryLetterHasItsWordShowAndOnlyTheHammersShakesTheView) {
    Start();
    for (int16_t letter = 0; letter < kGlyphLetters; ++letter) {
        char word[32] = {};
        // Entry letter + 1 of list 0 is the letter's word.
        EXPECT_EQ(LoadListString(word, 0, int16_t(letter + 1), 32), 1) << letter;
        COanTable show;
        EXPECT_TRUE(show.Read(int16_t(letter + 1), kGlyphShowPictures)) << letter;
        EXPECT_GT(show.Count(), 1) << letter;
        EXPECT_TRUE(show.Row(0).HasPicture()) << letter;
    }

    // A real frame with the counting view, so the shake's moves of the view are seen.
    CWinApp app{"Glyph Test"};
    CFrameWnd* frame = new CFrameWnd;
    CountingView* view = new CountingView;
    ASSERT_TRUE(frame->CreateEx(0, nullptr, "Frame", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr,
                                nullptr));
    ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 640, 480), frame,
                             AFX_IDW_PANE_FIRST));
    frame->SetActiveView(view, FALSE);
    app.m_pMainWnd = frame;
    // Delivers the messages from creating the windows before any show runs.
    windowing.DispatchPending();
    struct Case {
        int16_t letter;
        int moves;
    } cases[] = {{7, 3}, {3, 0}, {0, 0}};  // h's bang, d's beat written alike, a
    for (const Case& c : cases) {
        view->moves = 0;
        MarkSounds();
        GlyphShowWord(c.letter);
        EXPECT_EQ(view->moves, c.moves) << c.letter;
        EXPECT_EQ(Glyph().currentLetter, c.letter);
        int16_t image = 0, x = 0, y = 0;
        ASSERT_GT(Glyph().wordStatic, 0);
        ASSERT_TRUE(GetStaticInfo(Glyph().wordStatic, &image, &x, &y));
        // The word picture is 100 plus the letter, 107 for h.
        EXPECT_EQ(image % 1000, 100 + c.letter) << "the word picture";
        const std::vector<int> sounds = SoundsSinceMark();
        ASSERT_GE(sounds.size(), 2u);
        // The letter's name and then its word's first sound, 5120 and 5121 for h.
        EXPECT_EQ(sounds[0], kBase + c.letter * 10 + 50);
        EXPECT_EQ(sounds[1], kBase + c.letter * 10 + 51);
    }
    // The app and frame drop the view and frame before the frame is destroyed, so neither points
    // at a destroyed window.
    app.m_pMainWnd = nullptr;
    frame->SetActiveView(nullptr, FALSE);
    frame->DestroyWindow();
}

TEST_F(GlyphTest, AShowWithoutRowsPlaysOnlyTheWord) {
    Start();
    GlyphShowWord(0);
    ASSERT_GT(Glyph().wordStatic, 0);
    // A show item with no rows replaces the parsed show of a, whose word picture is already up.
    const std::vector<uint8_t> empty = lumen::tools::MakeShowItem(0, 0, -1, {});
    ASSERT_TRUE(Glyph().show.Parse(empty.data(), empty.size(), kGlyphShowPictures));
    const int16_t statics = CountStatics();
    MarkSounds();
    GlyphPlayWord(0);
    // a's word sounds only, from 5051 on, without its name 5050.
    EXPECT_EQ(SoundsSinceMark(), (std::vector<int>{5051, 5052, 5053}));
    EXPECT_EQ(CountStatics(), statics) << "no word picture is put up again";
}

// Scanning switched on, the ring stands on each thing the scene scans in turn.
TEST_F(GlyphTest, TheScanRingStandsOnEachTarget) {
    Start();
    // Checks that the scan ring stands on each target the scene scans, in turn.
    lumen::test::ExpectScanRingOnEveryTarget(*module);
}

}  // namespace
