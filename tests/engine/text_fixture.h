// Shared ground of the text box tests: an engine started in scene 2 over generated archives, its
// palette holding pure black, white and red among the free entries, its scene origin at (30, 20),
// and a font file in its resource path (the test's block faces unless a test brings its own).
// New boxes take font 15 (its bold twin is 16) and the scene's default colours.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/loaded_item_list.h"
#include "engine/ext/text.h"
#include "engine/ext/text_api.h"
#include "platform/win/process.h"
#include "tests/engine/drawing_fixture.h"
#include "tests/engine/test_fonts.h"

namespace lumen::test {

inline constexpr uint8_t kTextBlack = 100, kTextWhite = 101, kTextRed = 102;
inline constexpr int kTextOriginX = 30, kTextOriginY = 20;

inline uint8_t TextBackground(int x, int y) {
    return uint8_t(10 + (x * 3 + y * 7) % 80);
}

inline std::vector<tools::Rgb> TextColours() {
    std::vector<tools::Rgb> colours = TestColours();
    colours[kTextBlack] = {0, 0, 0};
    colours[kTextWhite] = {255, 255, 255};
    colours[kTextRed] = {255, 0, 0};
    return colours;
}

class TextScene {
public:
    // writeFont puts the font file at the host path it is given.
    explicit TextScene(const std::function<void(const std::string&)>& writeFont = WriteTestFontFile,
                       tools::ArchiveWriter scene = tools::ArchiveWriter()) {
        TheLoadedItemList().RemoveAll();
        g_archiveTestScene = SceneTable{};
        const std::string prog = t.Windowing().Home().File("prog");
        std::filesystem::create_directories(prog);
        platform::SetProcessForTest(prog + "/Critter", {});
        writeFont(prog + "/CRVNFNT1.FON");
        tools::ArchiveWriter zero;
        zero.Add("PAL", 0, PaletteItem(TextColours()));
        WriteArchive(prog + "/Critter0.res", zero);
        scene.Add("PAL", 2000, PaletteItem(TextColours()));
        scene.Add("SPR", 2000,
                  SpriteItem(Picture(640, 480, TextBackground), tools::SpriteForm::Compressed));
        scene.Add("PNT", 2000, {uint8_t(kTextOriginX), 0, uint8_t(kTextOriginY), 0});
        WriteArchive(prog + "/Critter2.res", scene);
        window = t.MakeWindow(100, 100);
        module.InitEngine();
        module.StartEngine();
        SetTextFont(15);
    }
    ~TextScene() {
        SetTextFont(0);
        module.Shutdown();
        TheLoadedItemList().RemoveAll();
        g_archiveTestScene = SceneTable{};
    }

    // A box over the scene rectangle.
    CText* Box(const char* text, int left, int top, int right, int bottom, int32_t flags = 0) {
        const int16_t rect[] = {int16_t(left), int16_t(top), int16_t(right), int16_t(bottom)};
        return CreateTextBox(text, rect, flags);
    }
    // The box's picture pixel at (x, y) of the box.
    static uint8_t At(const CText* box, int x, int y) {
        const CSprite& p = box->Picture();
        return p.Bits()[size_t(y) * size_t(p.Stride()) + size_t(x)];
    }
    // The screen point of (x, y) in the box.
    static POINT On(const CText* box, int x, int y) {
        return POINT{box->Position().x + x, box->Position().y + y};
    }

    DrawingTest t;
    DrawingModule module;
    HWND window = nullptr;
};

}  // namespace lumen::test
