// The menu's entries in the order the menu draws them and switch scanning visits them: by rows
// 40 pixels high, then from left to right.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "lobby/main_menu_scene.h"
#include "lobby/module_item.h"

namespace {

// Gives each point its own ModuleItem, with its input index as the third argument, and inserts
// them all into an ItemTree. It then returns the points in the order the tree iterates them. The
// items are deleted only after that walk, because the tree was handed their pointers.
std::vector<std::pair<int16_t, int16_t>> Placed(
    const std::vector<std::pair<int16_t, int16_t>>& at) {
    MainMenuSceneBase::ItemTree tree;
    std::vector<ModuleItem*> items;
    for (auto [x, y] : at) {
        ModuleDescriptor d;
        d.x = x;
        d.y = y;
        items.push_back(new ModuleItem(nullptr, d, int32_t(items.size())));
        tree.Insert(items.back());
    }
    std::vector<std::pair<int16_t, int16_t>> order;
    for (const ClickableNode* item : tree)
        order.push_back({item->Descriptor().x, item->Descriptor().y});
    for (ModuleItem* item : items)
        delete item;
    return order;
}

TEST(ModuleItem, ItemsGoByRowThenByX) {
    using Points = std::vector<std::pair<int16_t, int16_t>>;
    struct Case {
        const char* what;
        Points at, order;
    } cases[] = {
        {"rows of 40 pixels: 100 and 119 share row 2, 125 is row 3",
         {{300, 100}, {100, 119}, {50, 125}},
         {{100, 119}, {300, 100}, {50, 125}}},
        {"a point above the screen is row 0, not -1: after a smaller x of row 0",
         {{50, -30}, {10, 10}, {5, 40}},
         {{10, 10}, {50, -30}, {5, 40}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Placed(c.at), c.order);
    }
}

// 80 and 95 both fall in row 2 (80/40 and 95/40 are both 2), and both are at x 60. Inserting the
// second must not replace the first. The order between the two is not checked, only that both
// survive with different y.
TEST(ModuleItem, TwoItemsInTheSameRowAtTheSameXAreBothKept) {
    const auto order = Placed({{60, 80}, {60, 95}, {20, 300}});
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0].first, 60);
    EXPECT_EQ(order[1].first, 60);
    EXPECT_NE(order[0].second, order[1].second);
}

}  // namespace
