// Critter Kit on the sample installation's archives, in process on the headless backend: numbers
// and slots in either order, the phrases and names, the face, the printing switch, and the game's
// cards, checks and levels with the engine's random generator seeded.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "activities/Critter/critter_game.h"
#include "activities/Critter/critter_module.h"
#include "activities/Critter/critter_scene.h"
#include "activities/Critter/part_slot.h"
#include "activities/Critter/record_sounds_dlg.h"
#include "engine/core/loaded_item_list.h"
#include "engine/core/scan_target.h"
#include "engine/core/scanner.h"
#include "engine/graphics/dib_g.h"
#include "engine/graphics/lum_anim.h"
#include "engine/graphics/static_list.h"
#include "engine/sound/sound_api.h"
#include "platform/backend/headless/headless_capture.h"
#include "platform/win/blits.h"
#include "platform/win/device_context.h"
#include "platform/win/dynamic_library.h"
#include "platform/win/message_queue.h"
#include "platform/win/process.h"
#include "platform/win/text_drawing.h"
#include "platform/win/window.h"
#include "tests/support/scan_ring.h"
#include "tests/support/windowing.h"

namespace {

namespace fs = std::filesystem;

// The sample installation's Critter Kit, copied beside a program in the test's home, started and
// in its scene; the grown-ups' settings as the test gives them.
class CritterTest : public ::testing::Test {
protected:
    explicit CritterTest(const std::string& script = "") : windowing(script) {}
    void Start(bool printing = true, const std::vector<int>& recordedFaces = {}) {
        TheLoadedItemList().RemoveAll();
        CDibG::ShutdownDisplay();
        CDibG::SetupDisplay(nullptr, 1, 0);
        const std::string prog = windowing.Home().File("prog");
        fs::create_directories(prog);
        for (const char* name : {"Critter0.res", "Critter2.res"})
            fs::copy_file(std::string(LUMEN_SAMPLE_FOLDER) + "/" + name, prog + "/" + name);
        lumen::platform::SetProcessForTest(prog + "/Critter", {});
        srand(7);
        module = std::make_unique<CCritterModule>();
        module->InitEngine();
        module->Settings().printingOn = printing ? 1 : 0;
        module->Settings().exitAllowed = 1;
        module->Settings().Save();
        for (int face : recordedFaces) {
            int16_t size = 0;
            auto* block = static_cast<uint8_t*>(module->GetModuleSettings(&size));
            block[12 + 2 * face] = 1;
        }
        if (!recordedFaces.empty()) module->Settings().SaveModuleBlock();
        module->StartEngine();
        ASSERT_EQ(module->CurrentSceneTable(), &CritterSceneTable);
    }
    ~CritterTest() override {
        if (module) module->Shutdown();
        module.reset();
        CDibG::ShutdownDisplay();
        lumen::platform::RestoreLibrariesForTest();
    }
    // The sound lines of the trace from here on.
    void MarkSounds() { m_mark = windowing.TraceEvents().size(); }
    std::vector<std::string> SoundsSinceMark() {
        std::vector<std::string> out;
        const auto events = windowing.TraceEvents();
        for (size_t i = m_mark; i < events.size(); ++i)
            if (events[i].rfind("sound ", 0) == 0)
                out.push_back(events[i].substr(0, events[i].rfind(' ')));
        return out;
    }
    static bool Has(const std::vector<std::string>& sounds, int id) {
        return std::find(sounds.begin(), sounds.end(), "sound " + std::to_string(id)) !=
               sounds.end();
    }
    // The item numbers the slot's ten places show (2 for none).
    static std::vector<int> Shown(int slot) {
        std::vector<int> out;
        for (int place = 0; place < CPartSlot::kPlaces; ++place) {
            CLumAnim* anim = Critter().slots[slot]->Picture(place);
            out.push_back(anim && anim->GetImage() ? anim->GetImageId() % 1000 : 2);
        }
        return out;
    }

    lumen::test::WindowingTest windowing;
    std::unique_ptr<CCritterModule> module;
    size_t m_mark = 0;
};

TEST_F(CritterTest, ANumberAndASlotInEitherOrderFillTheCentredPlaces) {
    Start();
    const std::vector<int> three{2, 2, 2, 20, 21, 22, 2, 2, 2, 2};  // slot 0: 17 + place
    for (bool numberFirst : {true, false}) {
        MarkSounds();
        if (numberFirst) {
            CritterOnNumberButton(4);  // the number 3
            CritterOnSlotButton(12);   // slot 0
        } else {
            CritterOnSlotButton(12);
            CritterOnNumberButton(4);
        }
        EXPECT_EQ(Shown(0), three) << numberFirst;
        const auto sounds = SoundsSinceMark();
        EXPECT_TRUE(Has(sounds, 2143)) << "the phrase for three of slot 0";
        EXPECT_TRUE(Has(sounds, 2301)) << "the slot's own sound";
        // The selection is cleared after a placement.
        for (int spot = 1; spot <= 17; ++spot)
            EXPECT_EQ(Critter().selected[spot], 0);
    }
    // Zero takes the pictures away without the slot's sound.
    MarkSounds();
    CritterOnNumberButton(1);
    CritterOnSlotButton(12);
    EXPECT_EQ(Shown(0), std::vector<int>(10, 2));
    EXPECT_FALSE(Has(SoundsSinceMark(), 2301));
}

TEST_F(CritterTest, ANumberOrASlotAloneSaysItsName) {
    Start();
    struct Case {
        int spot, sound;
    };
    for (const Case& c : {Case{1, 2400}, Case{11, 2410}, Case{12, 2420}, Case{17, 2425}}) {
        CritterClearSelection();
        MarkSounds();
        if (c.spot <= 11)
            CritterOnNumberButton(int16_t(c.spot));
        else
            CritterOnSlotButton(int16_t(c.spot));
        EXPECT_EQ(SoundsSinceMark(), std::vector<std::string>{"sound " + std::to_string(c.sound)})
            << c.spot;
    }
}

TEST_F(CritterTest, ClickingTheFacePlaysItsSoundOrTheChildsRecording) {
    Start(true, {0, 1, 2, 3, 4, 5});
    CLumStatic* face = module->StaticList()->GetStatic(Critter().faceStatic - 1);
    ASSERT_NE(face, nullptr);
    MarkSounds();
    EXPECT_EQ(CritterOnStaticClick(face, 0), 1);
    // The recordings are files of the child's folder, which has none: nothing plays, and above
    // all not the face's own words.
    EXPECT_FALSE(Has(SoundsSinceMark(), 2100 + Critter().faceIndex));
}

TEST_F(CritterTest, TheFaceSaysItsOwnWordsWithoutARecording) {
    Start();
    CLumStatic* face = module->StaticList()->GetStatic(Critter().faceStatic - 1);
    ASSERT_NE(face, nullptr);
    MarkSounds();
    EXPECT_EQ(CritterOnStaticClick(face, 0), 1);
    EXPECT_EQ(SoundsSinceMark(),
              std::vector<std::string>{"sound " + std::to_string(2100 + Critter().faceIndex)});
}

TEST_F(CritterTest, PrintingOffHidesThePrintButtonAndItsScanTarget) {
    for (bool printing : {true, false}) {
        Start(printing);
        CLumAnim* print = Critter().printButton;
        ASSERT_NE(print, nullptr);
        EXPECT_EQ(print->GetImage() != nullptr, printing);
        bool targeted = false;
        CScanner* scanner = module->Scanner();
        for (int slot = 0; slot < CScanner::kCapacity; ++slot)
            if (CScanTarget* t = scanner->GetTarget(slot))
                targeted = targeted || t->ScannedAnim() == print;
        EXPECT_EQ(targeted, printing);
        module->Shutdown();
        module.reset();
        fs::remove_all(windowing.Home().File("prog"));
    }
}

TEST_F(CritterTest, TheGameDealsDistinctSlotsAndNarrowsTheChoiceAfterWrongTries) {
    Start();
    CritterStartGame();
    CCritterGame* game = Critter().game;
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(game->LineCount(), 2);
    const auto first = game->Line(0), second = game->Line(1);
    EXPECT_NE(first.slot, second.slot);
    for (const auto& line : {first, second}) {
        EXPECT_GE(line.number, 1);
        EXPECT_LE(line.number, 5);
    }
    // A slot that is not on the card, with a number: refused for the turn.
    int offCard = 0;
    while (offCard + 1 == first.slot || offCard + 1 == second.slot)
        ++offCard;
    MarkSounds();
    CritterGameChoice(3, int16_t(offCard));
    EXPECT_EQ(game->Slot(offCard).target, -2);
    EXPECT_EQ(game->Slot(offCard).available, 0);
    EXPECT_TRUE(Has(SoundsSinceMark(), 2620));
    EXPECT_TRUE(Has(SoundsSinceMark(), 2549 + offCard));

    // Wrong numbers for the first line narrow the choice step by step.
    const int s = first.slot - 1, target = first.number;
    const int wrong = target == 5 ? 4 : target + 1;  // above the target: too many
    MarkSounds();
    CritterGameChoice(int16_t(wrong), int16_t(s));
    EXPECT_TRUE(Has(SoundsSinceMark(), wrong > target ? 2600 : 2610));
    EXPECT_EQ(game->Slot(second.slot - 1).available, 0);  // the other slots wait
    CritterGameChoice(int16_t(wrong), int16_t(s));
    const int low = target <= 3 ? 0 : 4, high = target <= 3 ? 3 : 7;
    for (int n = 0; n <= 10; ++n)
        EXPECT_EQ(game->NumberAvailable(n), n >= low && n <= high) << n;
    CritterGameChoice(int16_t(wrong), int16_t(s));
    for (int n = 0; n <= 10; ++n)
        EXPECT_EQ(game->NumberAvailable(n), n == target) << n;

    // The right number solves the line; the other slots come back.
    CritterGameChoice(int16_t(target), int16_t(s));
    EXPECT_EQ(game->Slot(s).solved, 1);
    EXPECT_EQ(game->SolvedCount(), 1);
    EXPECT_EQ(game->Slot(second.slot - 1).available, 1);
}

TEST_F(CritterTest, TwoCleanTurnsRaiseTheLevel) {
    Start();
    CritterStartGame();
    for (int turn = 0; turn < 2; ++turn) {
        CCritterGame* game = Critter().game;
        ASSERT_NE(game, nullptr);
        const int lines = game->LineCount();
        std::vector<CCritterGame::Target> targets;
        for (int i = 0; i < lines; ++i)
            targets.push_back(game->Line(i));
        for (const auto& t : targets)
            CritterGameChoice(t.number, int16_t(t.slot - 1));
    }
    EXPECT_EQ(Critter().level, 2);
    EXPECT_EQ(Critter().streak, 0);
}

// How much of each "Original Sound" label the record dialog showed: the width its ink takes right
// of the radio mark, and the width the text needs in the radio's font. Seen once while the
// dialog was open.
struct LabelSeen {
    bool seen = false;
    std::vector<int> inkWidths, textWidths;
};
LabelSeen g_labels;

void LookAtLabels(HWND, UINT, UINT_PTR, DWORD) {
    HWND dialog = GetActiveWindow();
    if (g_labels.seen || !dialog || !GetDlgItem(dialog, CRecordSoundsDlg::OriginalId(0))) return;
    g_labels.seen = true;
    HDC screen = GetDC(nullptr);
    for (int i = 0; i < 6; ++i) {
        HWND radio = GetDlgItem(dialog, CRecordSoundsDlg::OriginalId(i));
        RECT r;
        GetWindowRect(radio, &r);
        int first = -1, last = -1;
        // Right of the 12-pixel mark: the text's black pixels.
        for (int x = r.left + 13; x < r.right; ++x)
            for (int y = r.top; y < r.bottom; ++y)
                if (GetPixel(screen, x, y) == RGB(0, 0, 0)) {
                    if (first < 0) first = x;
                    last = x;
                    break;
                }
        g_labels.inkWidths.push_back(first < 0 ? 0 : last - first + 1);
        HDC dc = GetDC(radio);
        HGDIOBJ old = SelectObject(dc, HGDIOBJ(SendMessage(radio, WM_GETFONT, 0, 0)));
        SIZE text{};
        GetTextExtentPoint32(dc, "Original Sound", 14, &text);
        SelectObject(dc, old);
        ReleaseDC(radio, dc);
        g_labels.textWidths.push_back(text.cx);
    }
    ReleaseDC(nullptr, screen);
}

class CritterRecordLayoutTest : public CritterTest {
protected:
    CritterRecordLayoutTest() : CritterTest("wait 200\nanswer cancel\n") {}
};

// Every entry's "Original Sound" shows whole beside its radio mark: its ink is as wide as the
// text, less at most the few pixels of space the last letter leaves.
TEST_F(CritterRecordLayoutTest, EveryRadioShowsItsWholeText) {
    Start();
    module->Settings().recordingAllowed = 1;
    g_labels = LabelSeen();
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, LookAtLabels);
    CritterRecordSounds();
    KillTimer(nullptr, timer);
    ASSERT_TRUE(g_labels.seen);
    for (size_t i = 0; i < g_labels.inkWidths.size(); ++i) {
        EXPECT_GE(g_labels.inkWidths[i], g_labels.textWidths[i] - 3) << i;
        EXPECT_LE(g_labels.inkWidths[i], g_labels.textWidths[i]) << i;
    }
}

// The record-your-own-sounds dialog: Record runs the recording dialog for the first face; saved,
// its flag is set. OK keeps the recording and stores the flags; Cancel puts every file back.
struct RecordCase {
    const char* ending;
    bool kept;
};
void PrintTo(const RecordCase& c, std::ostream* out) {
    *out << c.ending;
}
class CritterRecordTest : public CritterTest, public ::testing::WithParamInterface<RecordCase> {
protected:
    CritterRecordTest()
        : CritterTest(std::string("wait 100\nanswer 242\nanswer 53252\nwait 1000\n"
                                  "answer 53253\nanswer ok\nanswer ") +
                      GetParam().ending + "\n") {}
};
TEST_P(CritterRecordTest, RecordingAFaceSoundIsKeptOnOkAndUndoneOnCancel) {
    // What the microphone hears: two seconds that differ from byte to byte.
    std::vector<uint8_t> heard(22050);
    for (size_t i = 0; i < heard.size(); ++i)
        heard[i] = uint8_t(20 + (i * 7 + i / 256) % 200);
    lumen::backend::TheHeadlessCapture().SetSource(lumen::backend::CaptureSource{heard, 11025});
    Start();
    module->Settings().recordingAllowed = 1;
    EXPECT_FALSE(RecordedSoundExists(106));
    CritterRecordSounds();
    lumen::backend::ReloadCaptureFromEnvironment();
    EXPECT_EQ(RecordedSoundExists(106), GetParam().kept);
    if (GetParam().kept) {
        // The second between Record and Stop (give or take the clock's busy-wait step), as heard.
        std::ifstream in(windowing.Home().File("prog/CRTFACE1.SND"), std::ios::binary);
        const std::vector<uint8_t> saved((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
        EXPECT_GE(saved.size(), 11000u);
        EXPECT_LE(saved.size(), 11050u);
        EXPECT_TRUE(std::equal(saved.begin(), saved.end(), heard.begin()));
    }
    int16_t size = 0;
    auto* block = static_cast<const uint8_t*>(module->GetModuleSettings(&size));
    ASSERT_GE(size, 24);
    EXPECT_EQ(block[12], GetParam().kept ? 1 : 0);
    for (int face = 1; face < 6; ++face)
        EXPECT_EQ(block[12 + 2 * face], 0) << face;
    std::vector<std::string> dialogs;
    for (const std::string& e : windowing.TraceEvents())
        if (e.rfind("dialog ", 0) == 0) dialogs.push_back(e.substr(0, 11));
    EXPECT_EQ(dialogs, (std::vector<std::string>{"dialog 2458", "dialog 241 "}));
}
INSTANTIATE_TEST_SUITE_P(, CritterRecordTest,
                         ::testing::Values(RecordCase{"ok", true}, RecordCase{"cancel", false}),
                         [](const auto& info) { return std::string(info.param.ending); });

// Scanning switched on, the ring stands on each thing the scene scans in turn.
TEST_F(CritterTest, TheScanRingStandsOnEachTarget) {
    Start();
    lumen::test::ExpectScanRingOnEveryTarget(*module);
}

}  // namespace
