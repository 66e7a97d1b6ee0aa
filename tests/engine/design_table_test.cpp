// The card program's design table: the writer's layout read back, and damaged tables that must
// give no pictures instead of reading outside the item.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/ext/design_table.h"
#include "tools/archive/design_items.h"

namespace {

using Ids = std::vector<int16_t>;

void Put16(std::vector<uint8_t>& item, size_t at, int16_t value) {
    item[at] = uint8_t(value);
    item[at + 1] = uint8_t(uint16_t(value) >> 8);
}

TEST(DesignTable, ReadsBackWhatTheWriterLaidOut) {
    std::vector<Ids> variants(24);
    variants[0] = {100, 101, 102};
    variants[7] = {};
    variants[23] = {-5, 32767};
    const auto item = lumen::tools::MakeDesignTableItem(variants);
    ASSERT_TRUE(item);
    EXPECT_EQ(DesignVariants(item->data(), item->size(), 1, 1), (Ids{100, 101, 102}));
    EXPECT_EQ(DesignVariants(item->data(), item->size(), 1, 8), Ids{});
    EXPECT_EQ(DesignVariants(item->data(), item->size(), 3, 8), (Ids{-5, 32767}));
    for (auto [kind, design] : {std::pair{0, 1}, {4, 1}, {1, 0}, {1, 9}, {-1, -1}})
        EXPECT_EQ(DesignVariants(item->data(), item->size(), kind, design), Ids{})
            << kind << " " << design;
    EXPECT_FALSE(lumen::tools::MakeDesignTableItem(std::vector<Ids>(25)));
}

TEST(DesignTable, DamagedRecordsHaveNoPictures) {
    // Only the last design has pictures; its record ends the item.
    std::vector<Ids> variants(24);
    variants[23] = {7, 8};
    const auto good = lumen::tools::MakeDesignTableItem(variants);
    ASSERT_TRUE(good);
    ASSERT_EQ(DesignVariants(good->data(), good->size(), 3, 8), (Ids{7, 8}));
    const size_t offsetAt = 46, countAt = good->size() - 6;
    struct Case {
        const char* what;
        size_t at;
        int16_t value;
        size_t cut;  // bytes cut off the end
    };
    const Case cases[] = {
        {"offset negative", offsetAt, -2, 0},
        {"offset at the last byte", offsetAt, int16_t(good->size() - 1), 0},
        {"offset past the end", offsetAt, 32000, 0},
        {"count beyond the item", countAt, 3, 0},
        {"count huge", countAt, 32767, 0},
        {"count negative", countAt, -1, 0},
        {"count zero", countAt, 0, 0},
        {"record cut short", countAt, 2, 2},
        {"offsets cut short", countAt, 2, good->size() - 40},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> item = *good;
        Put16(item, c.at, c.value);
        item.resize(item.size() - c.cut);
        // Exactly the item's size, so that the sanitizers see any read past it.
        std::vector<uint8_t> exact(item.begin(), item.end());
        EXPECT_EQ(DesignVariants(exact.data(), exact.size(), 3, 8), Ids{}) << c.what;
    }
    EXPECT_EQ(DesignVariants(nullptr, 0, 3, 8), Ids{});
}

}  // namespace
