// Critter Kit played through as a real program on the headless backend: a critter built with
// three choices, printed, then the game's card answered once right and once wrong, and the leave
// button. The run is repeatable on the virtual clock, so a first run that stops at the card tells
// the second what the card asks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/backend/png_writer.h"
#include "tests/support/program_runner.h"
#include "tests/support/run_checks.h"
#include "tests/support/temp_home.h"

namespace {

namespace fs = std::filesystem;
using lumen::test::CopyFromProgramFolder;
using lumen::test::ProgramRunner;
using lumen::test::SoundIds;
using lumen::test::TempFolder;
using lumen::test::TempHome;

// Screen points of the scene's buttons (the scene's origin is (64, 69)).
std::string Number(int n) {
    return "click " + std::to_string(39 * (n + 1) + 52 + 64) + " 37\n";
}
std::string Slot(int s) {
    return "click 42 " + std::to_string(43 * (12 + s) - 367) + "\n";
}
const char* const kPrint = "click 600 455\n";
const char* const kGame = "click 45 35\n";
const char* const kLeave = "click 30 455\n";

struct Line {
    int number = 0, slot = 0;  // slot 0-based
};

// The card's lines as the prompt read them: a number word (2510 + n), then the slot's name from
// one of four series (slot 1-based).
std::vector<Line> CardFromSounds(const std::vector<int>& sounds) {
    std::vector<Line> lines;
    for (size_t i = 0; i + 1 < sounds.size(); ++i) {
        const int word = sounds[i] - 2510, name = sounds[i + 1];
        if (word < 1 || word > 10) continue;
        for (int series : {2530, 2540, 2548, 2558})
            if (name > series && name <= series + 6) {
                lines.push_back(Line{word, name - series - 1});
                break;
            }
    }
    return lines;
}

class CritterRun : public ::testing::Test {
protected:
    CritterRun() { CopyFromProgramFolder(programs, {"Critter", "Critter0.res", "Critter2.res"}); }
    std::vector<std::string> Run(TempHome& home, const std::string& script) {
        home.Write("script", script);
        ProgramRunner runner(home.Path());
        const int id = runner.StartScripted(programs.File("Critter"), home.File("script"));
        EXPECT_EQ(runner.Wait(id), 0);
        return runner.EventsOf("Critter");
    }
    TempFolder programs;
};

TEST_F(CritterRun, BuildPrintAndPlayOneCard) {
    // Three feelers, two eyes and five legs, a picture of them, then the game.
    const std::string build = "wait 2500\n" + Number(3) + "wait 2000\n" + Slot(0) + "wait 6000\n" +
                              Slot(1) + "wait 2000\n" + Number(2) + "wait 6000\n" + Number(5) +
                              "wait 2000\n" + Slot(4) + "wait 6000\n";
    TempHome first;
    const std::string start = build + "screenshot " + first.File("built.png") + "\n" + kPrint +
                              "wait 4000\n" + kGame + "wait 20000\n";
    const std::vector<std::string> looked = Run(first, start + "quit\n");
    std::vector<int> sounds = SoundIds(looked);
    const auto game = std::find(sounds.begin(), sounds.end(), 903);
    ASSERT_NE(game, sounds.end()) << ::testing::PrintToString(looked);
    const std::vector<Line> card = CardFromSounds(std::vector<int>(game, sounds.end()));
    ASSERT_EQ(card.size(), 2u) << ::testing::PrintToString(looked);

    // The same run again, answering: the first line right, the second with a wrong number.
    TempHome home;
    const int wrong = card[1].number == 1 ? 2 : card[1].number - 1;  // too few, or too many
    const std::string script =
        build + "screenshot " + home.File("built.png") + "\n" + kPrint + "wait 4000\n" + kGame +
        "wait 20000\n" + "screenshot " + home.File("game.png") + "\n" + Number(card[0].number) +
        "wait 2000\n" + Slot(card[0].slot) + "wait 12000\n" + Number(wrong) + "wait 2000\n" +
        Slot(card[1].slot) + "wait 20000\n" + kLeave + "wait 3000\n";
    const std::vector<std::string> events = Run(home, script);

    std::vector<std::string> scenes, prints;
    for (const std::string& e : events) {
        if (e.rfind("scene ", 0) == 0) scenes.push_back(e);
        if (e.rfind("print ", 0) == 0) prints.push_back(e);
    }
    EXPECT_EQ(scenes, std::vector<std::string>{"scene 2"});
    ASSERT_EQ(prints.size(), 1u) << ::testing::PrintToString(events);
    std::vector<fs::path> pdfs;
    for (const auto& entry : fs::directory_iterator(home.File("print")))
        if (entry.path().extension() == ".pdf") pdfs.push_back(entry.path());
    EXPECT_EQ(pdfs.size(), 1u);
    EXPECT_EQ(events.back(), "exit 0");

    sounds = SoundIds(events);
    auto has = [&](int id) { return std::find(sounds.begin(), sounds.end(), id) != sounds.end(); };
    // The build: each phrase and each slot's sound.
    for (int id : {2143, 2301, 2162, 2302, 2225, 2582})
        EXPECT_TRUE(has(id)) << id;
    // The right answer says its phrase; the wrong one is answered with a reaction, too few or too
    // many, and the slot's name.
    EXPECT_TRUE(has(2140 + 20 * card[0].slot + card[0].number));
    EXPECT_TRUE(has(2140 + 20 * card[1].slot + wrong));
    EXPECT_TRUE(has(wrong > card[1].number ? 2600 : 2610));
    EXPECT_TRUE(has(2549 + card[1].slot));

    // The critter on screen, then the game's panel over the top of the scene.
    lumen::backend::PngImage built, playing;
    std::string error;
    ASSERT_TRUE(lumen::backend::ReadPng(home.File("built.png"), &built, &error)) << error;
    ASSERT_TRUE(lumen::backend::ReadPng(home.File("game.png"), &playing, &error)) << error;
    ASSERT_EQ(built.pixels.size(), playing.pixels.size());
    int changed = 0;
    const int stride = built.indexed ? 1 : 3;
    for (int y = 69 + 10; y < 69 + 60; ++y)
        for (int x = 64 + 61; x < 64 + 261; ++x) {
            const size_t i = (size_t(y) * size_t(built.width) + size_t(x)) * size_t(stride);
            changed += built.pixels[i] != playing.pixels[i];
        }
    EXPECT_GT(changed, 1000) << "the game's panel shows where the number buttons were";
}

// The record button opens the record-your-own-sounds dialog; the face shown gets a recording made
// from a WAV file and saved over the recording it had, its flag is set, and a click on the face
// then plays the recording.
TEST_F(CritterRun, AFaceSpeaksWithTheChildsRecording) {
    const std::string face = "click 530 255\n";
    // A first run learns which face is shown (the same in every run on the virtual clock).
    TempHome first;
    std::vector<int> sounds = SoundIds(Run(first, "wait 2500\n" + face + "wait 3000\nquit\n"));
    int shown = -1;
    for (int id : sounds)
        if (id >= 2100 && id < 2106) shown = id - 2100;
    ASSERT_GE(shown, 0) << ::testing::PrintToString(sounds);

    // A second of a 440 Hz tone as the child's voice.
    TempHome home;
    std::string wav = "RIFF" + std::string(4, '\0') + "WAVEfmt ";
    auto le = [&](uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            wav.push_back(char((v >> (8 * i)) & 0xFF));
    };
    le(16, 4), le(1, 2), le(1, 2), le(11025, 4), le(11025, 4), le(1, 2), le(8, 2);
    wav += "data";
    le(11025, 4);
    std::string voice;
    for (int i = 0; i < 11025; ++i)
        voice.push_back(char((i / 12) % 2 ? 200 : 56));
    wav += voice;
    home.Write("voice.wav", wav);
    // The face's earlier recording, in the folder of the program.
    const std::string recording = programs.File("CRTFACE" + std::to_string(shown + 1) + ".SND");
    { std::ofstream(recording, std::ios::binary) << std::string(20000, char(90)); }
    // The face's entry of the dialog becomes current through its picture button (it also plays
    // the face's words, and the dialog waits for them); Record; in the recording dialog, record
    // until the five seconds' limit stops it, and save; OK. A wait starts when the script reaches
    // it, which may be before the answers ahead of it are used: the waits leave time for the
    // words and for the recording dialog to open, so that Save comes after the limit.
    const std::string picture = std::to_string(190 - 3 * shown);
    const std::string script = "wait 2500\nclick 161 448\nwait 1000\nanswer " + picture +
                               "\nwait 4000\nanswer 242\nwait 500\nanswer 53252\nwait 6000\n"
                               "answer ok\nanswer ok\nwait 2000\n" +
                               face + "wait 3000\nquit\n";
    home.Write("script", script);
    ProgramRunner runner(home.Path());
    const int id = runner.Start(
        programs.File("Critter"), {},
        {{"LUMEN_SCRIPT", home.File("script")}, {"LUMEN_CAPTURE", home.File("voice.wav")}});
    ASSERT_EQ(runner.Wait(id), 0);
    const std::vector<std::string> events = runner.EventsOf("Critter");
    std::vector<std::string> dialogs;
    for (const std::string& e : events)
        if (e.rfind("dialog ", 0) == 0) dialogs.push_back(e.substr(0, e.find(' ', 7)));
    EXPECT_EQ(dialogs, (std::vector<std::string>{"dialog 24580", "dialog 241"}))
        << ::testing::PrintToString(events);
    // Five seconds recorded: the voice, then the silence after it.
    std::string saved;
    {
        std::ifstream in(recording, std::ios::binary);
        saved.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::string expected = voice + std::string(5 * 11025 - voice.size(), char(128));
    EXPECT_EQ(saved.size(), expected.size());
    EXPECT_TRUE(saved == expected) << "the saved recording is not what the microphone heard";
    sounds = SoundIds(events);
    ASSERT_FALSE(sounds.empty());
    EXPECT_EQ(sounds.back(), 2106 + shown) << ::testing::PrintToString(events);
    // The flag is in the preferences file beside the program.
    std::string prefs;
    {
        std::ifstream in(programs.File("Nursry.PRF"), std::ios::binary);
        prefs.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_EQ(prefs.size(), 284u + 44u);
    EXPECT_EQ(prefs[284 + 12 + 2 * shown], 1);
}

// A face of the record dialog clicked takes the focus; the key that then ends the dialog is let
// go after the face's button is gone with it, and the program goes on: the dialog opens again.
TEST_F(CritterRun, AKeyThatEndsTheRecordDialogFromAFaceIsLetGoSafely) {
    const char* const kRecordButton = "click 161 448\n";
    const char* const kSecondFace = "click 322 148\n";  // its sound is 2101
    const struct {
        const char* key;
        const char* how;
    } cases[] = {{"enter", "ok"}, {"escape", "cancel"}};
    for (const auto& c : cases) {
        TempHome home;
        const std::vector<std::string> events =
            Run(home, std::string("wait 2500\n") + kRecordButton + "wait 1000\n" + kSecondFace +
                          "wait 3000\nkey " + c.key + "\nwait 1000\n" + kRecordButton +
                          "wait 1000\nanswer cancel\nwait 500\nquit\n");
        std::vector<std::string> dialogs;
        for (const std::string& e : events)
            if (e.rfind("dialog 241", 0) == 0) dialogs.push_back(e.substr(e.rfind(' ') + 1));
        EXPECT_EQ(dialogs, (std::vector<std::string>{c.how, "cancel"}))
            << c.key << ": " << ::testing::PrintToString(events);
        const std::vector<int> sounds = SoundIds(events);
        EXPECT_NE(std::find(sounds.begin(), sounds.end(), 2101), sounds.end())
            << "the click hit the second face";
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.back(), "exit 0") << c.key;
    }
}

// The window closes while the record dialog, opened from the record button's click, is up: the
// engine shuts down inside the dialog's loop, and the click's handling must not go on with the
// scene's deleted objects once the loop returns. The program ends as a normal close does.
TEST_F(CritterRun, ClosingTheWindowUnderTheRecordDialogEndsTheProgram) {
    TempHome home;
    const std::vector<std::string> events =
        Run(home, "wait 2500\nclick 161 448\nwait 1000\nquit\n");
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), "exit 0") << ::testing::PrintToString(events);
}

// The grown-ups switch printing off in their options: the print button goes at once, the
// preferences file holds the change, and the next start of the program reads it.
TEST_F(CritterRun, PrintingSwitchedOffInTheOptionsStaysOff) {
    // The print button's middle, and the scene's background beside it.
    auto pixel = [](const lumen::backend::PngImage& shot, int x, int y) {
        const int stride = shot.indexed ? 1 : 3;
        const size_t i = (size_t(y) * size_t(shot.width) + size_t(x)) * size_t(stride);
        return shot.indexed
                   ? uint32_t(shot.pixels[i])
                   : uint32_t(shot.pixels[i] << 16 | shot.pixels[i + 1] << 8 | shot.pixels[i + 2]);
    };
    TempHome home;
    const std::vector<std::string> events =
        Run(home, "wait 2500\nscreenshot " + home.File("before.png") +
                      "\nkey G +ctrl +shift\nwait 500\nset 213 1\nanswer ok\nwait 3000\n"
                      "screenshot " +
                      home.File("after.png") + "\nquit\n");
    std::vector<std::string> dialogs;
    for (const std::string& e : events)
        if (e.rfind("dialog 206", 0) == 0) dialogs.push_back(e.substr(e.rfind(' ') + 1));
    EXPECT_EQ(dialogs, std::vector<std::string>{"ok"}) << ::testing::PrintToString(events);
    std::string prefs;
    {
        std::ifstream in(programs.File("Nursry.PRF"), std::ios::binary);
        prefs.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_EQ(prefs.size(), 284u + 44u);
    EXPECT_EQ(prefs[8], 0) << "printing is off in the record";

    TempHome next;
    Run(next, "wait 2500\nscreenshot " + next.File("next.png") + "\nquit\n");
    lumen::backend::PngImage before, after, again;
    std::string error;
    ASSERT_TRUE(lumen::backend::ReadPng(home.File("before.png"), &before, &error)) << error;
    ASSERT_TRUE(lumen::backend::ReadPng(home.File("after.png"), &after, &error)) << error;
    ASSERT_TRUE(lumen::backend::ReadPng(next.File("next.png"), &again, &error)) << error;
    const int x = 600, y = 455, bx = 600, by = 420;  // on the button; above it, the scene
    EXPECT_NE(pixel(before, x, y), pixel(before, bx, by));
    EXPECT_EQ(pixel(after, x, y), pixel(after, bx, by));
    EXPECT_EQ(pixel(again, x, y), pixel(again, bx, by));
}

}  // namespace
