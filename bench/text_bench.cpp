// Text boxes in the sample installation's fonts: rendering a full 400 x 100 box of 40 words in
// font 21 with the marker and one highlighted word (the highlight moving on each time), and
// laying out and rendering a 200-word text in font 15 in a 640 x 240 box (a new text each time).
// One 640 x 480 frame copy between two surfaces is the reference.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/activity_module.h"
#include "engine/ext/text.h"
#include "engine/ext/text_api.h"
#include "engine/graphics/dib_surface.h"
#include "engine/graphics/palette_item.h"
#include "platform/win/config_home.h"
#include "platform/win/fonts.h"
#include "platform/win/windows_path.h"
#include "tools/archive/archive_writer.h"
#include "tools/archive/image_items.h"

namespace {

SceneTable g_benchScene;

// The engine with a scene palette (archive 0's) and the sample font file added, without a scene.
class BenchModule : public CActivityModule {
public:
    BenchModule() : CActivityModule("Bench", "Bench", 1, &g_benchScene) {}
    void LoadPalette() {
        m_scenePalette = new CPaletteItem(0);
        m_scenePalette->Load();
        SetTextColours(0, 14, 4);
    }
};

const char* const kWords[] = {"Pippin", "and",    "Tasker", "read", "a",     "story", "about",
                              "a",      "little", "fox",    "who",  "lived", "by",    "the",
                              "river,", "under",  "the",    "big",  "old",   "tree."};

std::string Text(int words) {
    std::string text;
    for (int i = 0; i < words; ++i)
        text += std::string(i ? " " : "") + kWords[i % std::size(kWords)];
    return text;
}

struct World {
    std::string folder;
    BenchModule module;

    World() {
        folder = (std::filesystem::temp_directory_path() / "lumen-text-bench").string();
        std::filesystem::create_directories(folder + "/home");
        ::setenv("LUMEN_HOME", (folder + "/home").c_str(), 1);
        ::setenv("LUMEN_BACKEND", "headless", 1);
        lumen::platform::ReloadConfiguration();
        std::vector<lumen::tools::Rgb> colours;
        for (int i = 0; i < 256; ++i)
            colours.push_back(lumen::tools::Rgb{uint8_t(i), uint8_t(i * 7), uint8_t(255 - i)});
        lumen::tools::ArchiveWriter writer;
        writer.Add("PAL", 0, *lumen::tools::MakePaletteItem(colours));
        writer.WriteFile(folder + "/Bench0.res");
        module.GetResourceFile(0)->Open(
            lumen::platform::HostToWindowsPath(folder + "/Bench0.res").c_str());
        module.LoadPalette();
        const std::string font =
            lumen::platform::HostToWindowsPath(std::string(LUMEN_SAMPLE_FOLDER) + "/CRVNFNT1.FON");
        AddFontResource(font.c_str());
        SetTextFont(15);
    }
    ~World() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

World& TheWorld() {
    static World world;
    return world;
}

void BM_FrameCopy640x480(benchmark::State& state) {
    CDibSurface from, to;
    from.Create(640, 480, nullptr);
    to.Create(640, 480, nullptr);
    from.FillIndex(7);
    for (auto _ : state) {
        to.CopyAllFrom(&from);
        benchmark::DoNotOptimize(to.GetBits());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FrameCopy640x480);

void BM_TextBox40WordsHighlighted(benchmark::State& state) {
    TheWorld();
    // Font 21 (21 + 2 a line, its bold twin 22 for the highlight) fills the box.
    SetTextFont(21);
    CText box("", 400, 100, 0, 0, 0);
    SetTextFont(15);
    box.EnableHighlight(1);
    box.SetText(Text(40).c_str());
    int word = 1;
    for (auto _ : state) {
        box.SetHighlight(word, word);
        word = word % 40 + 1;
        benchmark::DoNotOptimize(box.Picture().Bits());
    }
    state.counters["lines"] = box.LineCount();
}
BENCHMARK(BM_TextBox40WordsHighlighted);

void BM_TextLayout200Words(benchmark::State& state) {
    TheWorld();
    // Two texts of one length in turn, so that each one is laid out anew.
    const std::string texts[] = {Text(200), "T" + Text(200).substr(1)};
    CText box("", 640, 240, 0, 0, 0);
    int turn = 0;
    for (auto _ : state) {
        box.SetText(texts[turn].c_str());
        turn ^= 1;
        benchmark::DoNotOptimize(box.Picture().Bits());
    }
    state.counters["lines"] = box.LineCount();
}
BENCHMARK(BM_TextLayout200Words);

}  // namespace
