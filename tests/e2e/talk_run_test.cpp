// The talk probe as a real program on the headless backend, with the sample generator's spoken
// archive (speech and timing lists from the synthesiser) and the sample font file: a sentence is
// read aloud with its words lit in step with the speech, then a talking face narrates with its
// picture following the cues until a click stops it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/res_mgr.h"
#include "engine/ext/cue_list.h"
#include "platform/backend/png_writer.h"
#include "platform/win/windows_path.h"
#include "tests/e2e/probe/talk_probe.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_home.h"
#include "tools/archive/archive_writer.h"
#include "tools/archive/image_items.h"

namespace {

namespace fs = std::filesystem;
using lumen::test::ProgramFolder;
using lumen::test::ProgramRunner;
using lumen::test::TempFolder;
using lumen::test::TempHome;
using lumen::test::TraceLine;

// The probe with its scene archive and the sample font file, and an archive 0 of one palette.
std::string InstallTalkProbe(const TempFolder& folder) {
    const std::string program = folder.File("Talk");
    fs::copy_file(ProgramFolder() + "/Talk", program);
    fs::copy_file(ProgramFolder() + "/CRVNFNT1.FON", folder.File("CRVNFNT1.FON"));
    fs::copy_file(ProgramFolder() + "/Talk2.res", folder.File("Talk2.res"));
    std::vector<lumen::tools::Rgb> colours;
    for (int i = 0; i < 256; ++i)
        colours.push_back(lumen::tools::Rgb{uint8_t(i), uint8_t(255 - i), uint8_t(i / 2)});
    lumen::tools::ArchiveWriter archive0;
    archive0.Add("PAL", 0, *lumen::tools::MakePaletteItem(colours));
    EXPECT_TRUE(archive0.WriteFile(folder.File("Talk0.res")));
    return program;
}

// The cue times (ms) of the sound's timing list in the archive.
std::vector<int32_t> CueTimes(const std::string& archivePath, uint16_t id) {
    CResMgr archive;
    std::vector<int32_t> times;
    if (!archive.Open(lumen::platform::HostToWindowsPath(archivePath).c_str())) return times;
    ResEntry* entry = archive.FindEntry(MakeResTag("CUE"), id);
    if (!entry) return times;
    std::vector<uint8_t> item(size_t(entry->size));
    CCueList cues;
    if (!archive.Read(item.data(), entry, entry->size) || !cues.Parse(item.data(), item.size()))
        return times;
    for (size_t i = 0; i < cues.Count(); ++i)
        times.push_back(cues.At(i).timeMs);
    return times;
}

TEST(TalkRun, ASentenceIsReadWithItsWordsLitThenTheFaceNarratesUntilAClick) {
    TempHome home;
    TempFolder programs;
    const std::string program = InstallTalkProbe(programs);
    const std::vector<int32_t> wordCues = CueTimes(programs.File("Talk2.res"), 2010);
    ASSERT_EQ(wordCues.size(), 5u);  // six words, a cue for each after the first
    const std::vector<int32_t> faceCues = CueTimes(programs.File("Talk2.res"), 2011);
    ASSERT_GE(faceCues.size(), 10u);
    // The sentence lasts about two seconds from about 0.7 s on, the narration six from then on:
    // the screenshot falls within the sentence, the click within the narration.
    home.Write("script", "wait 1200\nscreenshot " + home.File("reading.png") +
                             "\nwait 5800\nclick 600 20\nwait 1000\nquit\n");
    ProgramRunner runner(home.Path());
    const int id = runner.StartScripted(program, home.File("script"));
    ASSERT_EQ(runner.Wait(id), 0);

    std::vector<TraceLine> lines;
    for (const TraceLine& line : runner.Trace())
        if (line.program == "Talk" &&
            (line.event.rfind("note", 0) == 0 || line.event.rfind("sound", 0) == 0))
            lines.push_back(line);
    auto at = [&](const std::string& event) -> long long {
        for (const TraceLine& line : lines)
            if (line.event.rfind(event, 0) == 0) return line.ms;
        ADD_FAILURE() << "no " << event << " in\n" << runner.TraceText();
        return 0;
    };
    // Each change shows at the first scene tick from its cue's tick on.
    auto near = [](long long shown, long long start, int32_t cueMs) {
        const long long due = start + CCueList::TicksOf(cueMs) * 1000LL / 60;
        return shown >= due - 1 && shown <= due + 20;
    };

    // Read aloud: word 1 with the sentence's start, then a word at each cue, then none.
    const long long sentence = at("sound 2010");
    EXPECT_LE(at("note word 1") - sentence, 20);
    for (size_t k = 0; k < wordCues.size(); ++k) {
        const std::string word = "note word " + std::to_string(k + 2);
        EXPECT_TRUE(near(at(word), sentence, wordCues[k])) << word << "\n" << runner.TraceText();
    }
    EXPECT_LT(at("note word 6"), at("note read 1"));
    EXPECT_LE(at("note read 1"), at("sound 2011"));
    EXPECT_GE(at("note word 0"), at("note read 1"));

    // Narration: the face follows its cues until the click, then rests with its mouth shut.
    const long long narration = at("sound 2011");
    const long long stopped = at("note narration 1");
    size_t cue = 0;
    for (const TraceLine& line : lines) {
        if (line.ms < narration || line.ms >= stopped || line.event.rfind("note face", 0) != 0)
            continue;
        ASSERT_LT(cue, faceCues.size());
        EXPECT_EQ(line.event, cue % 2 ? "note face 22" : "note face 21");
        EXPECT_TRUE(near(line.ms, narration, faceCues[cue])) << line.event << " at " << line.ms;
        ++cue;
    }
    EXPECT_GE(cue, 8u);                   // several pictures before the click
    EXPECT_LT(cue, faceCues.size() - 1);  // and the click came before the end
    EXPECT_GT(lines.back().ms, stopped);
    EXPECT_EQ(lines.back().event, "note face 20");

    // While the sentence is read, the box shows its text in black ink.
    lumen::backend::PngImage shot;
    std::string error;
    ASSERT_TRUE(lumen::backend::ReadPng(home.File("reading.png"), &shot, &error)) << error;
    ASSERT_TRUE(shot.indexed);
    const int originX = 64, originY = 69;  // the scene's picture centred as 512 x 342
    int ink = 0;
    for (int y = originY + kTalkRect[1]; y < originY + kTalkRect[3]; ++y)
        for (int x = originX + kTalkRect[0]; x < originX + kTalkRect[2]; ++x) {
            const auto& c = shot.palette[shot.pixels[size_t(y) * size_t(shot.width) + size_t(x)]];
            ink += c.red == 0 && c.green == 0 && c.blue == 0;
        }
    EXPECT_GT(ink, 200);
}

}  // namespace
