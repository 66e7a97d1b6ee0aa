// A box renders again after every change; when only its lit words change, it redraws only the
// words whose look or place changed and marks only them dirty. Each of those renders must look
// exactly as a render of the whole box would, in every face of the sample installation's font
// file; a change that moves words lays the box out again, and new colours paint it all.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine_api.h"
#include "engine/ext/text.h"
#include "engine/ext/text_api.h"
#include "engine/ext/text_fonts.h"
#include "engine/ext/text_list.h"
#include "engine/graphics/dirty_rect_list.h"
#include "tests/engine/text_fixture.h"

namespace {

using lumen::test::TextScene;

constexpr char kText[] = "Pippin and Tasker read a story, quietly, by the old tree!";
constexpr int kWidth = 300, kHeight = 110;

void CopySampleFont(const std::string& path) {
    std::filesystem::copy_file(std::string(LUMEN_SAMPLE_FOLDER) + "/CRVNFNT1.FON", path);
}

std::vector<uint8_t> PixelsOf(const CText& box) {
    std::vector<uint8_t> pixels;
    for (int y = 0; y < box.Picture().Height(); ++y)
        for (int x = 0; x < box.Picture().Width(); ++x)
            pixels.push_back(TextScene::At(&box, x, y));
    return pixels;
}

// The box as a render of the whole of it shows it: the same lines and pixels.
void ExpectSameAsFresh(const CText& box, const CText& fresh) {
    ASSERT_EQ(box.Lines().size(), fresh.Lines().size());
    for (size_t i = 0; i < box.Lines().size(); ++i) {
        EXPECT_EQ(box.Lines()[i].text, fresh.Lines()[i].text);
        EXPECT_EQ(box.Lines()[i].x, fresh.Lines()[i].x);
        EXPECT_EQ(box.Lines()[i].y, fresh.Lines()[i].y);
    }
    EXPECT_TRUE(PixelsOf(box) == PixelsOf(fresh));
}

// The line that holds word n (the marker, when there is one, is word 0 of line 0).
size_t LineOfWord(const CText& box, int n) {
    int number = box.HighlightEnabled() ? 0 : 1;
    for (size_t i = 0; i < box.Lines().size(); ++i) {
        const std::string& text = box.Lines()[i].text;
        number += int(std::count(text.begin(), text.end(), ' ')) + 1;
        if (n < number) return i;
    }
    return box.Lines().size();
}

TEST(TextRedraw, AMovingLitWordRedrawsOnlyItsLineAndLooksAsAWholeRender) {
    TextScene s(CopySampleFont);
    s.module.SetTextColours(0, 14, 0);  // black on white paper: the screen shows the picture
    CDibG& work = s.module.WorkSurface();
    for (int16_t font : {0, 10, 13, 15, 16, 17, 21, 22, 27, 28, 35, 36})
        for (int16_t marked : {0, 1}) {
            SCOPED_TRACE("font " + std::to_string(font) + " marker " + std::to_string(marked));
            // Lit words are as high as the font of the next number, where there is one.
            int litHeight = 0;
            if (IsFontNumber(font + 1)) {
                SetTextFont(int16_t(font + 1));
                litHeight = CText("x", kWidth, kHeight, 0, 0, 0).Lines()[0].height;
            }
            SetTextFont(font);
            CText* box = s.Box("", 0, 0, kWidth, kHeight);
            EnableTextBoxHighlight(box, marked);
            SetTextBoxText(box, kText);
            CText fresh("", kWidth, kHeight, 0, 0, 0);
            fresh.EnableHighlight(marked);
            UpdateScreenWith(0);
            const RECT area = box->Rect();
            const int words = box->CountWords();
            // Each word lit in turn, then none.
            for (int k = 1; k <= words + 1; ++k) {
                SCOPED_TRACE("word " + std::to_string(k));
                const int lit = k <= words ? k : 0;
                HighlightWords(box, int16_t(lit), int16_t(lit));
                ASSERT_TRUE(fresh.DrawTextBox(kText, SIZE{kWidth, kHeight}, lit, lit));
                ExpectSameAsFresh(*box, fresh);
                if (lit >= 2 && LineOfWord(*box, lit) == LineOfWord(*box, lit - 1)) {
                    // Within a line only that line is dirty.
                    const CText::Line& line = box->Lines()[LineOfWord(*box, lit)];
                    const RECT dirty = s.module.DirtyList()->GetIntersection(&area);
                    EXPECT_FALSE(IsRectEmpty(&dirty));
                    EXPECT_GE(dirty.top, area.top + line.y);
                    EXPECT_LE(dirty.bottom, area.top + line.y + std::max(line.height, litHeight));
                }
                // What was marked dirty is all that changed: the screen shows the new picture.
                UpdateScreenWith(0);
                for (int y = 0; y < kHeight; ++y)
                    for (int x = 0; x < kWidth; ++x)
                        ASSERT_EQ(work.GetPixelAt(area.left + x, area.top + y),
                                  TextScene::At(box, x, y))
                            << x << "," << y;
            }
            s.module.TextList()->Remove(box);
        }
}

TEST(TextRedraw, AnyOtherChangeRendersTheWholeBoxAgain) {
    struct Case {
        const char* name;
        std::function<void(CText*)> change;
        // The same state reached through a render of the whole box.
        std::function<void(CText&)> fresh;
    } cases[] = {
        {"text", [](CText* b) { SetTextBoxText(b, "Tasker sat by the river all day long"); },
         [](CText& f) {
             f.DrawTextBox("Tasker sat by the river all day long", SIZE{kWidth, kHeight}, 0, 0);
         }},
        {"size",
         [](CText* b) {
             int16_t rect[4];
             SetBoxRect(rect, 0, 0, kWidth / 2, kHeight);
             SetTextBoxRect(b, rect);
         },
         [](CText& f) {
             f.DrawTextBox(kText, SIZE{kWidth / 2, kHeight}, 0, 0);
         }},
        {"marker",
         [](CText* b) {
             EnableTextBoxHighlight(b, 0);
             HighlightWords(b, 3, 3);
         },
         [](CText& f) {
             f.EnableHighlight(0);
             f.DrawTextBox(kText, SIZE{kWidth, kHeight}, 3, 3);
         }},
        // Unlit first, so that only the colours differ from the render before.
        {"colours",
         [](CText* b) {
             HighlightWords(b, 0, 0);
             SetTextBoxColours(b, 2, 14);
         },
         [](CText& f) {
             f.SetColours(2, 14);
             f.DrawTextBox(kText, SIZE{kWidth, kHeight}, 0, 0);
         }},
    };
    TextScene s(CopySampleFont);
    s.module.SetTextColours(0, 14, 0);
    SetTextFont(21);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CText* box = s.Box("", 0, 0, kWidth, kHeight);
        EnableTextBoxHighlight(box, 1);
        SetTextBoxText(box, kText);
        HighlightWords(box, 2, 2);
        HighlightWords(box, 3, 3);
        c.change(box);
        CText fresh("", kWidth, kHeight, 0, 0, 0);
        fresh.EnableHighlight(1);
        c.fresh(fresh);
        ExpectSameAsFresh(*box, fresh);
        s.module.TextList()->Remove(box);
    }
}

}  // namespace
