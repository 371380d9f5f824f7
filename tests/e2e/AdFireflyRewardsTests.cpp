// The ad firefly's cards on the shipped rewards (energy, coins, gems, a map item, location
// currency): a finger taps the ad firefly, a card is chosen, the ad is watched, and the firefly
// lands paying that card, every kind of it, once (a map item card pays its whole amount; what
// finds no room goes by drone). After a restart nothing is paid again.

#include "e2e/GameRuns.hpp"
#include "support/TestSupport.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

namespace {

using nlohmann::json;
using e2e::GameRun;

// The shipped data with fireflies (and the ad firefly) from the first level, a group every 5 s
// from a point on screen; the map item card gives three of its item. The backend draws three
// cards from its pool: here the shipped reward `offered` and two copies of it, so whichever card
// comes first pays the same.
std::filesystem::path FireflyAssets(const testsupport::TempDir& temp, const std::string& offered) {
    return e2e::AssetsWithoutTutorials(
        temp, {{"Server/Ads.json",
                [offered](json& ads) { ads["firefliesRewards"] = json::array({offered, offered + "_b", offered + "_c"}); }},
               {"Configs/AdPlacements.json",
                [](json& ads) {
                    for (auto& placement : ads["Placements"])
                        if (placement["PlacementId"] == "fireflies") placement["RequiredPlayerLevel"] = 1;
                }},
               {"Configs/FirefliesData.json",
                [](json& fireflies) {
                    fireflies["FirefliesSettings"]["SpawnIntervalInSeconds"] = 5;
                    fireflies["FirefliesSettings"]["RequiredLevel"] = 1;
                    fireflies["FirefliesSettings"]["SpawnPoint"] = {{"X", 0.5}, {"Y", 8}};
                }},
               {"Configs/GameRewards.json", [offered](json& rewards) {
                    json copies = json::array();
                    for (auto& reward : rewards["Rewards"]) {
                        if (reward["Id"] == "Firefly_4") reward["RewardsItems"][0]["Amount"] = 3;
                        if (reward["Id"] != offered) continue;
                        for (const char* suffix : {"_b", "_c"}) {
                            json copy = reward;
                            copy["Id"] = offered + suffix;
                            copies.push_back(std::move(copy));
                        }
                    }
                    for (auto& copy : copies) rewards["Rewards"].push_back(std::move(copy));
                }}},
        offered);
}

int Count(const GameRun& run, const std::string& design) {
    int count = 0;
    for (const auto& item : run.state["field"]["items"]) count += item["designId"] == design ? 1 : 0;
    for (const auto& drone : run.state["field"]["drones"])
        for (const auto& item : drone["items"]) count += item["itemId"] == design ? item["amount"].get<int>() : 0;
    return count;
}

int Balance(const GameRun& run, const std::string& kind) {
    if (kind == "energy") return run.state["player"]["energy"]["current"].get<int>();
    return run.state["player"]["wallet"][kind].get<int>();
}

TEST(AdFireflyByFinger, EveryCardPaysWhatItShowsOnceTheAdIsWatched) {
    struct Card {
        std::string reward;
        std::string kind;  // a wallet balance, "energy", or a map item's design
        int amount;
    };
    const std::vector<Card> cards = {{"Firefly_1", "energy", 5},
                                     {"Firefly_2", "soft", 15},
                                     {"Firefly_3", "hard", 1},
                                     {"Firefly_4", "70001", 3},
                                     {"Firefly_5", "location", 2}};
    for (const Card& card : cards) {
        SCOPED_TRACE(card.kind);
        testsupport::TempDir temp;
        const auto assets = FireflyAssets(temp, card.reward);
        const GameRun before = e2e::RunGame(temp, assets, "before", "wait-map\nwait 0.5\n");
        ASSERT_EQ(before.exitCode, 0) << before.output;
        const GameRun run = e2e::RunGame(temp, assets, "card",
                                         "wait-map\nwait 7\ntap-firefly ad\nwait 1\nad complete\nfirefly-reward 0\nwait 4\n");
        ASSERT_EQ(run.exitCode, 0) << run.output;
        if (card.kind == "70001") {
            EXPECT_EQ(Count(run, "70001"), Count(before, "70001") + 3) << run.state["field"].dump();
        } else if (card.kind == "energy") {
            EXPECT_GE(Balance(run, "energy"), Balance(before, "energy") + card.amount);
        } else {
            EXPECT_EQ(Balance(run, card.kind), Balance(before, card.kind) + card.amount) << run.state["player"].dump();
        }
        const GameRun again = e2e::RunGame(temp, assets, "again", "wait-map\nwait 1\n");
        ASSERT_EQ(again.exitCode, 0) << again.output;
        if (card.kind == "70001") {
            EXPECT_EQ(Count(again, "70001"), Count(run, "70001"));
        } else if (card.kind != "energy") {
            EXPECT_EQ(Balance(again, card.kind), Balance(run, card.kind)) << "paid once";
        }
    }
}

}  // namespace
