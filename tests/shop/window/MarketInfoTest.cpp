/*
 * Checks how Shop::GroupByType sorts generation entries into groups, with the type of each id
 * supplied by a callback.
 */
#include "shop/window/MarketInfoWindows.hpp"

#include <gtest/gtest.h>

namespace {

using Models::Locations::ItemType;

TEST(MarketChestInfoTest, ItemsAreGroupedByTypeInTheOrderTheirTypeFirstAppears) {
    // "b2" follows "c1" yet joins the group of "b1", behind it as in the input. The id without a
    // type is dropped, so four entries give two groups.
    const std::vector<ConfigsData::ItemGenerationParams> params = {
        {"b1", 40, false}, {"c1", 30, false}, {"b2", 20, true}, {"unknown", 10, false}};
    const auto groups = Shop::GroupByType(params, [](const std::string& id) -> std::optional<ItemType> {
        if (id[0] == 'b') return ItemType::Building;
        if (id[0] == 'c') return ItemType::Chest;
        return std::nullopt;
    });
    ASSERT_EQ(groups.size(), 2U);
    EXPECT_EQ(groups[0].first, ItemType::Building);
    ASSERT_EQ(groups[0].second.size(), 2U);
    EXPECT_EQ(groups[0].second[0].Id, "b1");
    EXPECT_EQ(groups[0].second[1].Id, "b2");
    EXPECT_EQ(groups[1].first, ItemType::Chest);
    EXPECT_EQ(groups[1].second[0].Probability, 30);
}

}  // namespace
