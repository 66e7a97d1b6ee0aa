// A text box in each of the twelve faces of the sample installation's font file, compared pixel
// for pixel with its golden picture: the read-aloud marker, the lines, and the second word
// highlighted (in the font of the next number where the table names one, else emboldened).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/ext/text.h"
#include "engine/ext/text_api.h"
#include "tests/engine/text_fixture.h"
#include "tests/support/golden.h"

namespace {

using lumen::test::TextScene;

void CopySampleFont(const std::string& path) {
    std::filesystem::copy_file(std::string(LUMEN_SAMPLE_FOLDER) + "/CRVNFNT1.FON", path);
}

lumen::backend::PngImage PictureOf(const CText* box) {
    lumen::backend::PngImage image;
    const CSprite& picture = box->Picture();
    image.width = picture.Width();
    image.height = picture.Height();
    image.indexed = true;
    for (const lumen::tools::Rgb& c : lumen::test::TextColours())
        image.palette.push_back({c.red, c.green, c.blue, 0});
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
            image.pixels.push_back(TextScene::At(box, x, y));
    return image;
}

TEST(TextGolden, ABoxInEachFaceOfTheSampleFontFile) {
    TextScene s(CopySampleFont);
    s.module.SetTextColours(0, 14, 0);  // black on white paper
    for (int16_t font : {0, 10, 13, 15, 16, 17, 21, 22, 27, 28, 35, 36}) {
        SCOPED_TRACE(font);
        SetTextFont(font);
        CText* box = s.Box("", 0, 0, 300, 110);
        EnableTextBoxHighlight(box, 1);
        SetTextBoxText(box, "Pippin and Tasker read a story, quietly!");
        HighlightWords(box, 2, 2);
        EXPECT_GT(box->LineCount(), 0);
        EXPECT_TRUE(
            lumen::test::MatchesGolden(PictureOf(box), "text_box_font_" + std::to_string(font)));
    }
}

}  // namespace
