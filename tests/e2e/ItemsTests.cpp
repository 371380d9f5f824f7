// Producing items end to end, through the real map input and the embedded backend: a building
// paying for what it makes, an obstacle worn down through all its states, a house restored until
// it produces, a paid timer skip tapped twice, and a work that ends while the game is closed
// (the backend's clock moved forward between two runs).

#include "e2e/GameRuns.hpp"
#include "support/TestSupport.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>

namespace {

using nlohmann::json;

// The start field's building (20104 on (3, 3)) costs 3 coins a tap here and always gives 50001.
std::filesystem::path AssetsWithAPredictableBuilding(const testsupport::TempDir& temp) {
    return e2e::AssetsWithoutTutorials(temp, {{"Configs/Buildings.json", [](json& buildings) {
                                                  for (auto& building : buildings["Buildings"]) {
                                                      if (building["ID"] != "20104") continue;
                                                      building["GenerationPrice"] = 3;
                                                      for (auto& entry : building["ItemsGenerationRules"]["GenerationParams"])
                                                          entry["Guaranteed"] = entry["Id"] == "50001";
                                                  }
                                              }}});
}

// Runs to the end of the script (the map need not be reached first).
e2e::GameRun RunGame(const testsupport::TempDir& temp, const std::filesystem::path& assets, const std::string& name,
                     const std::string& script, std::vector<std::string> extra = {}) {
    return e2e::RunGame(temp, assets, name, script, {.untilMap = false, .extraArgs = std::move(extra)});
}

json ItemAt(const json& state, int x, int y) {
    for (const auto& item : state["field"]["items"])
        for (const auto& cell : item["cells"])
            if (cell == json::array({x, y})) return item;
    return nullptr;
}

json ItemById(const json& state, const std::string& runtimeId) {
    for (const auto& item : state["field"]["items"])
        if (item["runtimeId"] == runtimeId) return item;
    return nullptr;
}

json Components(const json& state, const std::string& runtimeId) {
    const auto& all = state["workers"]["components"];
    return all.contains(runtimeId) ? all[runtimeId] : json();
}

int CountDesign(const json& state, const std::string& designId) {
    int count = 0;
    for (const auto& item : state["field"]["items"]) count += item["designId"] == designId ? 1 : 0;
    return count;
}

TEST(HeadlessItems, ATapOnAProducingBuildingPaysAndSpawnsNextToItUntilItsCountRunsOut) {
    testsupport::TempDir temp;
    const auto assets = AssetsWithAPredictableBuilding(temp);
    // 20104: 3 coins a tap, one tap a cycle, then 10 s of waiting.
    const auto before = RunGame(temp, assets, "before", "wait-map\nwait 1.5\n");
    ASSERT_EQ(before.exitCode, 0) << before.output;
    const std::string id = ItemAt(before.state, 3, 3)["runtimeId"];
    EXPECT_TRUE(Components(before.state, id)["generation"]["ready"]);
    const int coins = before.state["player"]["wallet"]["soft"];

    const auto after = RunGame(temp, assets, "after", "wait-map\nwait 0.5\ntap-cell 3 3\nwait 1.5\ntap-cell 3 3\nwait 1.5\n");
    ASSERT_EQ(after.exitCode, 0) << after.output;
    EXPECT_EQ(after.state["player"]["wallet"]["soft"], coins - 3) << "one paid tap: the second found it waiting";
    EXPECT_EQ(after.state["field"]["items"].size(), before.state["field"]["items"].size() + 1);
    bool nextToIt = false;
    for (const auto& item : after.state["field"]["items"]) {
        if (ItemById(before.state, item["runtimeId"]).is_null()) {
            const int x = item["cells"][0][0], y = item["cells"][0][1];
            nextToIt = std::abs(x - 3) <= 1 && std::abs(y - 3) <= 1;
        }
    }
    EXPECT_TRUE(nextToIt);
    const auto generation = Components(after.state, id)["generation"];
    EXPECT_TRUE(generation["waiting"]);
    EXPECT_EQ(generation["tapsLeft"], 0);
    EXPECT_FALSE(generation["ready"]);
}

TEST(HeadlessItems, AnObstacleWornDownThroughAllItsStatesDisappearsAndPaysItsBatches) {
    testsupport::TempDir temp;
    const auto assets = AssetsWithAPredictableBuilding(temp);
    // 80002: 30 s and 2 energy for one item, then 60 s and 3 energy for two.
    const auto run = RunGame(temp, assets, "rock",
                             "wait-map\nspawn 80002 0 5\nwait 1.5\n"
                             "tap-cell 0 5\nitem press 0 5\nwait 31\ntap-cell 0 5\nwait 1\n"
                             // The second state's work: a tap within its last minute skips it for free.
                             "tap-cell 0 5\nitem press 0 5\nwait 1\ntap-cell 0 5\nwait 1\n"
                             "tap-cell 0 5\nwait 1.5\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(ItemAt(run.state, 0, 5).is_null() || ItemAt(run.state, 0, 5)["designId"] != "80002");
    EXPECT_EQ(CountDesign(run.state, "80002"), 2) << "only the start field's two are left";
    EXPECT_TRUE(run.state["workers"]["works"].empty());
    EXPECT_EQ(run.state["workers"]["freeWorkers"], run.state["workers"]["maxWorkers"]);
    EXPECT_NE(run.output.find("Spawn items on"), std::string::npos);
}

TEST(HeadlessItems, ARestoredHouseStartsProducing) {
    testsupport::TempDir temp;
    const auto assets = AssetsWithAPredictableBuilding(temp);
    // 90001: two restore stages (60 s for 10 coins, 180 s for 25), then 5 energy for a batch.
    const auto run = RunGame(temp, assets, "house",
                             "wait-map\nspawn 90001 0 4\nwait 1.5\n"
                             "tap-cell 0 4\nitem press 0 4\nwait 0.5\ntap-cell 0 4\nwait 1\n"
                             "tap-cell 0 4\nitem press 0 4\nwait 121\ntap-cell 0 4\nwait 1\n"
                             "item press 0 4\nwait 0.5\ntap-cell 0 4\nwait 1.5\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const json house = ItemAt(run.state, 0, 4);
    ASSERT_EQ(house["designId"], "90001");
    const auto generation = Components(run.state, house["runtimeId"])["houseGeneration"];
    EXPECT_TRUE(generation["active"]);
    EXPECT_EQ(generation["stage"], 1) << "the first generation stage was handed out";
    // The stage's rules: a guaranteed coin and one draw among no other entries (nothing).
    EXPECT_EQ(CountDesign(run.state, "60001"), 2) << "the start field's coin and the house's";
}

TEST(HeadlessItems, APaidSkipTappedTwiceChargesOnce) {
    testsupport::TempDir temp;
    const auto assets = AssetsWithAPredictableBuilding(temp);
    // 20204 takes 300 s to build: its skip costs 5 gems.
    const auto run = RunGame(temp, assets, "skip",
                             "wait-map\nspawn 20204 0 0\nwait 1.5\ntap-cell 0 0\nitem press 0 0\nwait 0.5\n"
                             "tap-cell 0 0\nwait 0.5\nitem skip 0 0\nitem skip 0 0\nwait 1.5\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.state["scenes"].dump().find("TimerSkip"), std::string::npos)
        << "a tap with more than a minute left opens the timer-skip window";
    EXPECT_NE(run.output.find("refused"), std::string::npos) << "the second skip is refused";
    const json building = ItemAt(run.state, 0, 0);
    EXPECT_FALSE(Components(run.state, building["runtimeId"])["build"]["buildRequired"]);
    EXPECT_TRUE(run.state["workers"]["works"].empty());
    const auto before = RunGame(temp, assets, "skip-balance", "wait-map\nwait 0.5\n");
    ASSERT_EQ(before.exitCode, 0) << before.output;
    EXPECT_EQ(run.state["player"]["wallet"]["hard"], 5);
    EXPECT_EQ(before.state["player"]["wallet"]["hard"], 5) << "the backend holds the one charge";
}

TEST(HeadlessItems, AWorkThatEndsWhileTheGameIsClosedIsFinishedAtTheNextStart) {
    testsupport::TempDir temp;
    const auto assets = AssetsWithAPredictableBuilding(temp);
    const auto first = RunGame(temp, assets, "start",
                               "wait-map\nspawn 80002 0 5\nwait 1.5\ntap-cell 0 5\nitem press 0 5\nwait 5\n");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const std::string id = ItemAt(first.state, 0, 5)["runtimeId"];
    ASSERT_EQ(first.state["workers"]["works"].size(), 1u);
    EXPECT_EQ(first.state["workers"]["works"][0]["item"], id);
    EXPECT_EQ(first.state["workers"]["works"][0]["kind"], "degrade");

    // An hour later by the backend's clock.
    const auto second = RunGame(temp, assets, "later", "wait-map\nwait 1\ntap-cell 0 5\nwait 1.5\n",
                                {"--server-time-offset", "3600"});
    ASSERT_EQ(second.exitCode, 0) << second.output;
    EXPECT_TRUE(second.state["workers"]["works"].empty()) << "finished at the start";
    EXPECT_EQ(Components(second.state, id)["degrade"]["stateIndex"], 1) << "its batch was collected with the tap";
    const auto third = RunGame(temp, assets, "again", "wait-map\nwait 0.5\n");
    ASSERT_EQ(third.exitCode, 0) << third.output;
    EXPECT_TRUE(third.state["workers"]["works"].empty()) << "the finished work stays finished";
}

}  // namespace
