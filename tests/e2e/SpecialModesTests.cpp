// The Midas Touch mode and the fireflies end to end: a sale through the driver's `midas` commands
// (and a sale the backend fails), and fireflies tapped on a field with room and on a full field.

#include "e2e/Process.hpp"
#include "support/TestSupport.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <string>

namespace {

using nlohmann::json;

// The shipped assets with the hard tutorials marked done; the ad firefly's rewards are map items
// only (two added rewards and one shipped), so that every card of its window gives an item, and
// it comes from the first level.
std::filesystem::path TestAssets(const testsupport::TempDir& temp) {
    const auto assets = temp.Path() / "assets";
    std::filesystem::copy(testsupport::SourceDir() / "assets", assets, std::filesystem::copy_options::recursive);
    auto server = json::parse(testsupport::ReadFile(assets / "Server/server.json"));
    server["skipHardTutorials"] = true;
    testsupport::WriteFile(assets / "Server/server.json", server.dump());
    auto rewards = json::parse(testsupport::ReadFile(assets / "Configs/GameRewards.json"));
    for (const char* id : {"Firefly_Test_1", "Firefly_Test_2"}) {
        rewards["Rewards"].push_back(
            {{"Id", id},
             {"RewardsItems", {{{"$type", "Services.Rewards.RewardTypes.MapItemReward, Game"}, {"MapItemId", "50104"}, {"Amount", 2}}}}});
    }
    testsupport::WriteFile(assets / "Configs/GameRewards.json", rewards.dump());
    auto ads = json::parse(testsupport::ReadFile(assets / "Server/Ads.json"));
    ads["firefliesRewards"] = {"Firefly_4", "Firefly_Test_1", "Firefly_Test_2"};
    testsupport::WriteFile(assets / "Server/Ads.json", ads.dump());
    // Fireflies and the ad firefly from the first level; groups every 5 s from a point on screen.
    auto placements = json::parse(testsupport::ReadFile(assets / "Configs/AdPlacements.json"));
    for (auto& placement : placements["Placements"])
        if (placement["PlacementId"] == "fireflies") placement["RequiredPlayerLevel"] = 1;
    testsupport::WriteFile(assets / "Configs/AdPlacements.json", placements.dump());
    auto fireflies = json::parse(testsupport::ReadFile(assets / "Configs/FirefliesData.json"));
    fireflies["FirefliesSettings"]["SpawnIntervalInSeconds"] = 5;
    fireflies["FirefliesSettings"]["RequiredLevel"] = 1;
    fireflies["FirefliesSettings"]["SpawnPoint"] = {{"X", 0.5}, {"Y", 8}};
    testsupport::WriteFile(assets / "Configs/FirefliesData.json", fireflies.dump());
    return assets;
}

class SpecialModes : public ::testing::Test {
protected:
    SpecialModes() : assets_(TestAssets(temp_)) {}

    // Runs the game on data folder `data` and returns its dump.
    json Run(const std::string& name, const std::string& script, const std::string& data = "data") {
        const auto file = temp_.Path() / (name + ".txt");
        testsupport::WriteFile(file, script);
        const auto dump = temp_.Path() / (name + ".json");
        const auto result = e2e::RunProgram(
            "merge-game", {"--headless", "--script", file.string(), "--data-dir", (temp_.Path() / data).string(),
                           "--dump-state", dump.string(), "--assets", assets_.string()});
        output_ = result.output;
        EXPECT_EQ(result.exitCode, 0) << result.output;
        return std::filesystem::exists(dump) ? json::parse(testsupport::ReadFile(dump)) : json();
    }

    static std::vector<json> ItemsOf(const json& dump, const std::string& design) {
        std::vector<json> out;
        for (const auto& item : dump["field"]["items"])
            if (item["designId"] == design) out.push_back(item);
        return out;
    }
    static int Soft(const json& dump) { return dump["player"]["wallet"]["soft"].get<int>(); }

    testsupport::TempDir temp_;
    std::filesystem::path assets_;
    std::string output_;
};

// Two sellable items (10 coins each) on the field, saved by the first run.
constexpr const char* kTwoSellable = "wait-map\nspawn 50004 0 0\nspawn 50004 1 0\nwait 4\n";

std::string MarkBoth(const std::vector<json>& items) {
    std::string script;
    for (const auto& item : items) {
        const auto& cell = item["cells"][0];
        script += "midas mark " + std::to_string(cell[0].get<int>()) + " " + std::to_string(cell[1].get<int>()) + "\n";
    }
    return script;
}

TEST_F(SpecialModes, LeavingTheMidasModeSellsTheMarkedItemsForTheirPrice) {
    const json before = Run("spawn", kTwoSellable);
    const auto sellable = ItemsOf(before, "50004");
    ASSERT_EQ(sellable.size(), 2u) << before["field"].dump();

    const json sold = Run("sell", "wait-map\nmidas enter\n" + MarkBoth(sellable) + "frames 2\nmidas leave\nwait 3\n");
    EXPECT_TRUE(ItemsOf(sold, "50004").empty()) << sold["field"]["items"].dump();
    EXPECT_EQ(Soft(sold), Soft(before) + 20);
    EXPECT_EQ(sold["midas"]["active"], false);
    EXPECT_EQ(sold["midas"]["lastSale"], "sold");
    EXPECT_NE(output_.find("MidasTouchService 50004 sold."), std::string::npos);

    // The backend holds the same: the next start has neither the items nor lost coins.
    const json reload = Run("reload", "wait-map\nwait 1\n");
    EXPECT_TRUE(ItemsOf(reload, "50004").empty());
    EXPECT_EQ(Soft(reload), Soft(before) + 20);
}

TEST_F(SpecialModes, AFailedSaleLeavesTheItemsAndTheWalletAsBefore) {
    const json before = Run("spawn", kTwoSellable);
    const auto sellable = ItemsOf(before, "50004");
    ASSERT_EQ(sellable.size(), 2u);

    const json failed = Run("fail", "wait-map\nfault fatal sellMidasItems\nmidas enter\n" + MarkBoth(sellable) +
                                        "midas leave\nwait 3\n");
    EXPECT_EQ(ItemsOf(failed, "50004").size(), 2u);
    EXPECT_EQ(Soft(failed), Soft(before));
    EXPECT_EQ(failed["midas"]["lastSale"], "failed");

    const json reload = Run("reload", "wait-map\nwait 1\n");
    EXPECT_EQ(ItemsOf(reload, "50004").size(), 2u);
    EXPECT_EQ(Soft(reload), Soft(before));
}

// While the mode is on, the gull takes no taps, the lock markers (with their buy panels) are
// hidden and so are the pointer arrows (the energy tutorial's, on a new energy item); leaving
// brings them all back.
TEST_F(SpecialModes, TheGullTheLockMarkersAndTheArrowsStandAsideWhileTheMidasModeIsOn) {
    const std::string start = "wait-map\nwait 1\nspawn 60002 0 0\nwait 1\nmidas enter\nframes 2\n";
    const std::string taps = "tap-gull\nwait 0.4\ntap-gull\nwait 0.4\n";
    auto arrowsShown = [](const json& dump) {
        int shown = 0;
        for (const auto& arrow : dump["pointerArrows"]) shown += arrow["visible"] == true ? 1 : 0;
        return shown;
    };
    const json on = Run("on", start + taps, "on");
    EXPECT_EQ(on["midas"]["active"], true);
    EXPECT_EQ(on["field"]["gull"]["taps"], 0) << on["field"]["gull"].dump();
    EXPECT_EQ(on["midas"]["lockMarkersShown"], 0);
    EXPECT_FALSE(on["pointerArrows"].empty());
    EXPECT_EQ(arrowsShown(on), 0) << on["pointerArrows"].dump();

    const json off = Run("off", start + "midas leave\nframes 2\n" + taps, "off");
    EXPECT_EQ(off["midas"]["active"], false);
    EXPECT_EQ(off["field"]["gull"]["taps"], 2) << off["field"]["gull"].dump();
    EXPECT_GT(off["midas"]["lockMarkersShown"].get<int>(), 0);
    EXPECT_GT(arrowsShown(off), 0) << off["pointerArrows"].dump();
}

TEST_F(SpecialModes, ATappedFireflyLeavesItsItemOnAFreeCell) {
    const json start = Run("start", "wait-map\nwait 0.5\n", "baseline");
    const std::size_t coins = ItemsOf(start, "60001").size() + ItemsOf(start, "60101").size();

    const json caught = Run("catch", "wait-map\nwait 2\ntap-firefly 0\nwait 3\n");
    EXPECT_EQ(caught["fireflies"]["caughtToday"], 1) << caught["fireflies"].dump();
    EXPECT_EQ(ItemsOf(caught, "60001").size() + ItemsOf(caught, "60101").size(), coins + 1);
    EXPECT_EQ(caught["field"]["freeCells"].get<int>(), start["field"]["freeCells"].get<int>() - 1);
    // The catch was reported: the next start loads the day's count from the backend.
    const json next = Run("next", "wait-map\nwait 0.5\n");
    EXPECT_EQ(next["player"]["fireflies"]["day"], 1);
    EXPECT_EQ(next["player"]["fireflies"]["session"], 0);
}

// The sample's firefly tutorial: the first firefly unlocks it, its arrow stands on the firefly,
// and the tap ends it for good.
TEST_F(SpecialModes, TheFireflyTutorialUnlocksWithTheFirstFireflyAndEndsWithItsTap) {
    auto active = [](const json& dump) -> json {
        for (const auto& entry : dump["softTutorials"]["active"])
            if (entry["id"] == "fireflies") return entry;
        return nullptr;
    };
    auto completed = [](const json& dump) {
        const auto& done = dump["softTutorials"]["completed"];
        return std::find(done.begin(), done.end(), "fireflies") != done.end();
    };
    const json flying = Run("flying", "wait-map\nwait 2\n", "shown");
    const json entry = active(flying);
    ASSERT_TRUE(entry.is_object()) << flying["softTutorials"].dump();
    EXPECT_EQ(entry["handler"]["kind"], "ClickOnFirefly");
    EXPECT_FALSE(entry["handler"]["arrows"].empty());

    const json tapped = Run("tapped", "wait-map\nwait 2\ntap-firefly 0\nwait 3\n");
    EXPECT_EQ(tapped["fireflies"]["caughtToday"], 1);
    EXPECT_TRUE(completed(tapped)) << tapped["softTutorials"].dump();
    EXPECT_TRUE(active(tapped).is_null());
    // Not shown again after a restart, with fireflies flying again.
    const json again = Run("again", "wait-map\nwait 2\n");
    EXPECT_TRUE(completed(again));
    EXPECT_TRUE(active(again).is_null());
}

TEST_F(SpecialModes, TheAdFireflysRewardComesByDroneWhenTheFieldIsFull) {
    const json start = Run("start", "wait-map\nwait 0.5\n", "baseline");
    const int free = start["field"]["freeCells"].get<int>();
    ASSERT_GT(free, 0);
    // The first group (with its ad firefly) sets off while there is room; then the field fills.
    std::string script = "wait-map\nwait 7\n";
    for (int i = 0; i < free; ++i) script += "spawn 60001 0 0\n";
    script += "frames 3\ntap-firefly ad\nwait 1\nad complete\nfirefly-reward 0\nwait 3\n";
    const json full = Run("full", script);
    EXPECT_EQ(full["field"]["freeCells"], 0);
    bool carried = false;
    for (const auto& drone : full["field"]["drones"]) {
        if (drone["kind"] != "field") continue;
        for (const auto& item : drone["items"]) carried = carried || (item["itemId"] == "50104" || item["itemId"] == "70001");
    }
    EXPECT_TRUE(carried) << full["field"]["drones"].dump() << full["fireflies"].dump();
}

}  // namespace
