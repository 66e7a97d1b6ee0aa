// The switch scanner's targets on text boxes: passed over without words, highlighted at the
// centre of the text or, with highlighting enabled, of the marker; acting on one clicks the box
// as a whole; deleting a box drops its targets.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/core/scanner.h"
#include "engine/core/scene_table.h"
#include "engine/ext/scan_target_text.h"
#include "engine/ext/text_list.h"
#include "tests/engine/text_fixture.h"

namespace {

using lumen::test::TextScene;

std::vector<std::pair<CText*, int>> g_clicked;

TEST(TextScan, ABoxIsScannedAtItsTextOrItsMarkerAndActsAsAWhole) {
    TextScene s;
    lumen::test::g_archiveTestScene.onTextClick = [](CText* text, int16_t word) -> int16_t {
        g_clicked.emplace_back(text, word);
        return 1;
    };
    g_clicked.clear();
    CScanner& scanner = *s.module.Scanner();
    CText* blank = s.Box(" ", 0, 0, 50, 40);
    CText* box = s.Box("one two three", 10, 10, 60, 50);
    const int16_t first = AddScanTargetText(-1, blank, 0, 0, 0, 1);
    const int16_t second = AddScanTargetText(-1, box, 3, -2, 0, 1);
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    CScanTarget* target = scanner.GetTarget(second);
    EXPECT_EQ(target->GetKind(), 6);
    EXPECT_EQ(scanner.GetTarget(first)->IsEnabled(), 0);
    EXPECT_EQ(target->IsEnabled(), 1);
    scanner.Restart();
    EXPECT_EQ(scanner.Current(), second);  // the box without words is passed over

    // The text's bounds are (4, 3)-(45, 35) in the box at (40, 30): centre (24, 19), plus the
    // offset.
    EXPECT_EQ(target->GetPoint().x, 40 + 24 + 3);
    EXPECT_EQ(target->GetPoint().y, 30 + 19 - 2);
    // With the marker the text takes three lines from y = -5 ("\x1F one", "two", "three"): the
    // marker's cell (5, -5)-(13, 10) has the centre (9, 2).
    EnableTextBoxHighlight(box, 1);
    SetTextBoxText(box, "one two three");
    ASSERT_EQ(box->LineCount(), 3);
    EXPECT_EQ(target->GetPoint().x, 40 + 9 + 3);
    EXPECT_EQ(target->GetPoint().y, 30 + 2 - 2);

    scanner.SetActive(true);
    scanner.Activate();
    scanner.SetActive(false);
    EXPECT_EQ(g_clicked, (std::vector<std::pair<CText*, int>>{{box, 0}}));

    // Deleting the box drops its target only.
    s.module.TextList()->Remove(box);
    EXPECT_EQ(scanner.GetTarget(second), nullptr);
    EXPECT_NE(scanner.GetTarget(first), nullptr);
    EXPECT_EQ(AddScanTargetText(-1, nullptr, 0, 0, 0, 1), -1);
}

TEST(TextScan, AFullTableKeepsNoNewTarget) {
    TextScene s;
    CText* box = s.Box("word", 0, 0, 50, 40);
    for (int i = 0; i < CScanner::kCapacity; ++i)
        ASSERT_EQ(AddScanTargetText(-1, box, 0, 0, 0, 1), i);
    EXPECT_EQ(AddScanTargetText(-1, box, 0, 0, 0, 1), -1);
    // Leaving the scene empties the table and deletes the box.
    s.module.LeaveScene(false);
    EXPECT_EQ(s.module.Scanner()->GetTarget(0), nullptr);
}

}  // namespace
