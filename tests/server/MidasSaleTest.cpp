// "sellMidasItems": the sale is one write of the field and the balances, or nothing at all.

#include <gtest/gtest.h>

#include "ServerTestSupport.hpp"

namespace servertest {
namespace {

// The start field holds element 50001 (runtime id 5, on two cells) and chest 60001 (id 7). 50001
// sells for 10 coins and a gem; 60001's reward is energy, which the sale cannot pay.
class MidasSaleTest : public BackendFixture {
protected:
    MidasSaleTest() {
        testsupport::WriteFile(design_.Path() / "Configs/MidasTouchData.json", R"({"BubblePrefabPath":"B","UnlockLevel":1,
            "UnlockQuestId":"","ConversionsData":[{"MapItemId":"50001","RewardId":"M1"},{"MapItemId":"60001","RewardId":"M2"}]})");
        testsupport::WriteFile(design_.Path() / "Configs/GameRewards.json", R"({"Rewards":[
            {"Id":"M1","RewardsItems":[{"$type":"Services.Rewards.RewardTypes.SoftCurrencyReward, Game","Amount":10},
                                       {"$type":"Services.Rewards.RewardTypes.HardCurrencyReward, Game","Amount":1}]},
            {"Id":"M2","RewardsItems":[{"$type":"Services.Rewards.RewardTypes.EnergyCurrencyReward, Game","Amount":5}]},
            {"Id":"R2","RewardsItems":[]},{"Id":"R3","RewardsItems":[]},{"Id":"R4","RewardsItems":[]}]})");
        Reopen(options_);
        LoginOk();
    }

    json Field() { return Profile()["field"]; }
};

bool HasItem(const json& field, const std::string& runtimeId) {
    for (const auto& cell : field["field"]["cells"])
        if (cell.value("r", "") == runtimeId) return true;
    for (const auto& [kind, list] : field["items"].items())
        for (const auto& entry : list)
            if (entry.value("r", "") == runtimeId) return true;
    return false;
}

TEST_F(MidasSaleTest, SoldItemsLeaveTheFieldAndTheirPriceIsAddedInOneWrite) {
    const json answer = CallOk("sellMidasItems", {{"items", {"5"}}});
    ASSERT_FALSE(answer.contains("error")) << answer.dump();
    EXPECT_EQ(answer["added"], json({{"HC", 1}, {"SC", 10}}));
    const json field = Field();
    EXPECT_FALSE(HasItem(field, "5"));
    EXPECT_TRUE(HasItem(field, "7"));
    EXPECT_EQ(answer["balances"]["SC"], 110);
    EXPECT_EQ(answer["balances"]["HC"], 11);
    // Sold once: the same item cannot be sold again.
    EXPECT_TRUE(CallOk("sellMidasItems", {{"items", {"5"}}}).contains("error"));
}

TEST_F(MidasSaleTest, ASaleWithAnyItemThatCannotBeSoldChangesNothing) {
    const json cases[] = {
        {{"items", {"5", "7"}}},  // 7 pays energy
        {{"items", {"5", "99"}}},  // 99 is not on the field
        {{"items", {"5", "5"}}},
        {{"items", json::array()}},
        {{"items", {5}}},
        json::object(),
    };
    for (const json& args : cases) {
        SCOPED_TRACE(args.dump());
        const json answer = CallOk("sellMidasItems", args);
        EXPECT_TRUE(answer.contains("error"));
        EXPECT_TRUE(HasItem(Field(), "5"));
    }
    // The balance is untouched: a later sale of 5 alone starts from the first balance.
    EXPECT_EQ(CallOk("sellMidasItems", {{"items", {"5"}}})["balances"]["SC"], 110);
}

}  // namespace
}  // namespace servertest
