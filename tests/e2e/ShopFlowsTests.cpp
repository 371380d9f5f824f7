// The shop's flows by finger on the shipped data: the HUD's shop button opens it, a tap on the
// energy bonus swaps it for the wheel, the wheel's stop and claim pay the backend's sector once
// and bring the shop back on its energy tab; an ad pack whose placement is not available is
// disabled and says so, one that is available pays after the ad and then counts down; a market pack rides the shop's
// interface drone, reported as bought in the shop at its price; and after a restart nothing is
// paid twice. Frames of the wheel and the shop's tabs are kept under build/shop-flows.

#include "e2e/GameRuns.hpp"
#include "support/TestSupport.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

using nlohmann::json;
using e2e::GameRun;

// The HUD's shop button, the shop's tabs and close button, the wheel's stop and claim buttons
// (one place), in the reference layout.
const std::string kShopButton = e2e::ClickUi(298.0f, 220.0f);
const std::string kMarketTab = e2e::ClickUi(246.0f, 390.0f);
const std::string kCloseShop = e2e::ClickUi(300.0f, 470.0f);
const std::string kWheelButton = e2e::ClickUi(0.0f, -450.0f);

// The buy button of the shown pack `id`: the cards stand in three columns from the top.
std::string TapPack(const json& state, const std::string& id) {
    const auto& packs = state["store"]["window"]["packs"];
    for (std::size_t i = 0; i < packs.size(); ++i) {
        if (packs[i] != id) continue;
        const float x = -210.0f + 210.0f * static_cast<float>(i % 3);
        const float y = 50.0f - 250.0f * static_cast<float>(i / 3);
        return e2e::ClickUi(x, y);
    }
    ADD_FAILURE() << "pack " << id << " is not shown: " << state["store"].dump();
    return "";
}

json Card(const GameRun& run, const std::string& id) { return run.state["store"]["window"]["cards"][id]; }

json Pack(const json& list, const std::string& id) {
    for (const auto& pack : list)
        if (pack["id"] == id) return pack;
    return nullptr;
}

bool Shows(const GameRun& run, const std::string& name) { return run.state["scenes"].dump().find(name) != std::string::npos; }
bool ShopOpen(const GameRun& run) { return run.state["store"].contains("window"); }

// The analytics events named `name` the player's runs recorded, oldest first.
std::vector<json> Events(const testsupport::TempDir& temp, const std::string& name) {
    std::vector<json> events;
    const auto file = temp.Path() / "data" / "Analytics" / "event_analytics.jsonl";
    if (!std::filesystem::exists(file)) return events;
    std::istringstream lines(testsupport::ReadFile(file));
    for (std::string line; std::getline(lines, line);) {
        if (line.empty()) continue;
        json event = json::parse(line, nullptr, false);
        if (!event.is_discarded() && event["event"] == name) events.push_back(std::move(event));
    }
    return events;
}

int Balance(const GameRun& run, const std::string& kind) {
    if (kind == "energy") return run.state["player"]["energy"]["current"].get<int>();
    return run.state["player"]["wallet"][kind].get<int>();
}

// What a reward's first item pays: its kind ("energy", "soft", "hard" or the map item's design)
// and amount.
std::pair<std::string, int> Paid(const std::filesystem::path& assets, const std::string& rewardId) {
    const auto rewards = json::parse(testsupport::ReadFile(assets / "Configs/GameRewards.json"));
    for (const auto& r : rewards["Rewards"]) {
        if (r["Id"] != rewardId) continue;
        const auto& item = r["RewardsItems"][0];
        const std::string type = item["$type"];
        const int amount = item["Amount"];
        if (type.find("Energy") != std::string::npos) return {"energy", amount};
        if (type.find("Soft") != std::string::npos) return {"soft", amount};
        if (type.find("Hard") != std::string::npos) return {"hard", amount};
        return {item.value("MapItemId", type), amount};
    }
    return {"", 0};
}

int CountOnTheMap(const GameRun& run, const std::string& design) {
    int count = 0;
    for (const auto& item : run.state["field"]["items"]) count += item["designId"] == design ? 1 : 0;
    for (const auto& drone : run.state["field"]["drones"])
        for (const auto& item : drone["items"]) count += item["itemId"] == design ? item["amount"].get<int>() : 0;
    return count;
}

TEST(ShopByFinger, TheEnergyBonusSwapsTheShopForTheWheelWhichPaysItsSectorOnceAndBringsTheShopBack) {
    testsupport::TempDir temp;
    const auto assets = e2e::AssetsWithoutTutorials(temp);
    const auto artifacts = e2e::ArtifactDir("shop-flows");
    // The shop by its HUD button, on its energy tab, with the bonus ready to spin. (A new
    // player's bonus is due from when the backend made the store: two seconds on, it is.)
    const GameRun shop = e2e::RunGame(temp, assets, "shop", "wait-map\nwait 2\n" + kShopButton + "wait 1\n");
    ASSERT_EQ(shop.exitCode, 0) << shop.output;
    ASSERT_TRUE(ShopOpen(shop)) << "the HUD's button opens the shop";
    EXPECT_EQ(shop.state["store"]["window"]["tab"], 1);
    EXPECT_EQ(Card(shop, "10501")["price"], "spin");
    EXPECT_TRUE(Card(shop, "10501")["interactable"].get<bool>());
    const json bonus = Pack(shop.state["store"]["energy"], "10501");
    const std::string sector = bonus["rewards"][bonus["stopSector"].get<int>()];
    const auto [kind, amount] = Paid(assets, sector);
    ASSERT_FALSE(kind.empty()) << sector;

    const std::string open = "wait-map\nwait 2\n" + kShopButton + "wait 1\n" + TapPack(shop.state, "10501") + "wait 1\n";
    // The tap: the shop goes and the wheel shows at once.
    const GameRun spinning = e2e::RunGame(temp, assets, "spinning", open + "screenshot " + (artifacts / "wheel-spinning.png").string() + "\n",
                                          {.offscreen = true});
    ASSERT_EQ(spinning.exitCode, 0) << spinning.output;
    EXPECT_FALSE(ShopOpen(spinning)) << "the shop closed";
    EXPECT_TRUE(Shows(spinning, "BonusWheelWindow")) << "the wheel opened";

    // Stop, the slow-down onto the sector, and the claim.
    const GameRun claimed = e2e::RunGame(
        temp, assets, "claimed",
        open + kWheelButton + "wait 14\nscreenshot " + (artifacts / "wheel-stopped.png").string() + "\n" + kWheelButton +
            "wait 2\nscreenshot " + (artifacts / "shop-after-wheel.png").string() + "\n",
        {.offscreen = true});
    ASSERT_EQ(claimed.exitCode, 0) << claimed.output;
    EXPECT_EQ(e2e::Count(claimed.output, "Shop: claimed the energy bonus \"" + sector + "\""), 1) << claimed.output;
    EXPECT_EQ(claimed.output.find("Cell for rewarded items generation should be set"), std::string::npos);
    EXPECT_FALSE(Shows(claimed, "BonusWheelWindow"));
    ASSERT_TRUE(ShopOpen(claimed)) << "the shop is back after the claim";
    EXPECT_EQ(claimed.state["store"]["window"]["tab"], 1) << "on its energy tab";
    EXPECT_NE(Card(claimed, "10501")["price"], "spin") << "the bonus counts down to the next one";
    EXPECT_FALSE(Card(claimed, "10501")["interactable"].get<bool>());
    const bool currency = kind == "energy" || kind == "soft" || kind == "hard";
    if (currency) {
        // Energy regenerates meanwhile: at least the sector's amount more than in the shop.
        if (kind == "energy") {
            EXPECT_GE(Balance(claimed, kind), Balance(shop, kind) + amount);
        } else {
            EXPECT_EQ(Balance(claimed, kind), Balance(shop, kind) + amount);
        }
    } else {
        EXPECT_EQ(CountOnTheMap(claimed, kind), CountOnTheMap(shop, kind) + amount) << "a map item sector comes by drone";
    }
    if (kind == "energy") {
        const auto wheel = Events(temp, "bonus_launch_wheel");
        ASSERT_EQ(wheel.size(), 1u);
        EXPECT_EQ(wheel[0]["params"]["energy_earned"], amount);
    }
    EXPECT_EQ(Events(temp, "game_open_shop").size(), 3u) << "the HUD's button, once in each of three runs";

    // After a restart: paid once, and the bonus is not due again.
    const GameRun again = e2e::RunGame(temp, assets, "again", "wait-map\nwait 1\n" + kShopButton + "wait 1\n");
    ASSERT_EQ(again.exitCode, 0) << again.output;
    if (currency && kind != "energy") {
        EXPECT_EQ(Balance(again, kind), Balance(claimed, kind));
    }
    if (!currency) {
        EXPECT_EQ(CountOnTheMap(again, kind), CountOnTheMap(claimed, kind));
    }
    EXPECT_NE(Card(again, "10501")["price"], "spin");
    EXPECT_EQ(Pack(again.state["store"]["energy"], "10501")["nextReset"], Pack(claimed.state["store"]["energy"], "10501")["nextReset"]);
}

// The shipped ad pack's placement asks for level 2 and a finished quest: a new player's card is
// disabled and does nothing.
TEST(ShopByFinger, AnAdPackWhosePlacementIsNotAvailableIsDisabled) {
    testsupport::TempDir temp;
    const auto assets = e2e::AssetsWithoutTutorials(temp);
    const GameRun shop = e2e::RunGame(temp, assets, "shop", "wait-map\nwait 2\n" + kShopButton + "wait 1\n");
    ASSERT_EQ(shop.exitCode, 0) << shop.output;
    EXPECT_FALSE(Card(shop, "10105")["interactable"].get<bool>()) << shop.state["store"]["window"].dump();
    EXPECT_NE(Card(shop, "10105")["price"], "watch");
    const GameRun tapped = e2e::RunGame(temp, assets, "tapped",
                                        "wait-map\nwait 2\n" + kShopButton + "wait 1\nad complete\n" + TapPack(shop.state, "10105") + "wait 2\n");
    ASSERT_EQ(tapped.exitCode, 0) << tapped.output;
    EXPECT_EQ(tapped.output.find("Purchase shop pack 10105"), std::string::npos) << "the tap reaches nothing";
    EXPECT_FALSE(tapped.state["store"]["purchaseRunning"].get<bool>());
}

// The shop's ad placement from the first level, without the quest it asks for.
std::filesystem::path AssetsWithTheShopAd(const testsupport::TempDir& temp) {
    return e2e::AssetsWithoutTutorials(temp, {{"Configs/AdPlacements.json", [](json& ads) {
                                                   for (auto& placement : ads["Placements"]) {
                                                       if (placement["PlacementId"] != "storeEnergy") continue;
                                                       placement["RequiredPlayerLevel"] = 1;
                                                       placement["RequiredFinishedQuestId"] = "";
                                                   }
                                               }}},
                                       "ad-assets");
}

TEST(ShopByFinger, AnAvailableAdPackPaysAfterTheAdThenCountsDownAndPaysOnce) {
    testsupport::TempDir temp;
    const auto assets = AssetsWithTheShopAd(temp);
    const auto artifacts = e2e::ArtifactDir("shop-flows");
    const GameRun shop = e2e::RunGame(temp, assets, "shop", "wait-map\nwait 2\n" + kShopButton + "wait 1\n");
    ASSERT_EQ(shop.exitCode, 0) << shop.output;
    EXPECT_EQ(Card(shop, "10105")["price"], "watch") << shop.state["store"]["window"].dump();
    EXPECT_TRUE(Card(shop, "10105")["interactable"].get<bool>());
    const auto [kind, amount] = Paid(assets, "Store_10105");
    ASSERT_EQ(kind, "energy");

    const GameRun watched = e2e::RunGame(
        temp, assets, "watched",
        "wait-map\nwait 2\n" + kShopButton + "wait 1\nad complete\n" + TapPack(shop.state, "10105") + "wait 3\nscreenshot " +
            (artifacts / "shop-ad-countdown.png").string() + "\n",
        {.offscreen = true});
    ASSERT_EQ(watched.exitCode, 0) << watched.output;
    EXPECT_EQ(e2e::Count(watched.output, "Purchase shop pack 10105 available = True"), 1) << watched.output;
    EXPECT_GE(Balance(watched, "energy"), Balance(shop, "energy") + amount);
    EXPECT_FALSE(watched.state["store"]["purchaseRunning"].get<bool>());
    // The placement's cooldown: the card is disabled and counts down ("mm:ss").
    EXPECT_FALSE(Card(watched, "10105")["interactable"].get<bool>());
    EXPECT_NE(Card(watched, "10105")["price"].get<std::string>().find(':'), std::string::npos) << Card(watched, "10105").dump();
    const auto shown = Events(temp, "ad_rewarded_show");
    ASSERT_EQ(shown.size(), 1u) << "the ad reached analytics";
    EXPECT_EQ(shown[0]["params"]["placement"], "storeEnergy");

    const GameRun again = e2e::RunGame(temp, assets, "again", "wait-map\nwait 1\n" + kShopButton + "wait 1\n");
    ASSERT_EQ(again.exitCode, 0) << again.output;
    EXPECT_LE(Balance(again, "energy"), Balance(watched, "energy") + 1) << "paid once";
    EXPECT_FALSE(Card(again, "10105")["interactable"].get<bool>()) << "still cooling down after the restart";
}

TEST(ShopByFinger, AMarketPackRidesTheShopsDroneAndIsReportedAsBoughtThere) {
    testsupport::TempDir temp;
    const auto assets = e2e::AssetsWithoutTutorials(temp);
    const auto artifacts = e2e::ArtifactDir("shop-flows");
    const std::string market = "wait-map\nwait 2\n" + kShopButton + "wait 1\n" + kMarketTab + "wait 1\n";
    const GameRun shop = e2e::RunGame(temp, assets, "market", market);
    ASSERT_EQ(shop.exitCode, 0) << shop.output;
    ASSERT_EQ(shop.state["store"]["window"]["tab"], 4);
    // 10401: 40 coins for a 70002.
    const GameRun bought = e2e::RunGame(temp, assets, "bought",
                                        market + TapPack(shop.state, "10401") + "wait 2\nscreenshot " +
                                            (artifacts / "shop-market-drone.png").string() + "\n",
                                        {.offscreen = true});
    ASSERT_EQ(bought.exitCode, 0) << bought.output;
    EXPECT_EQ(Balance(bought, "soft"), Balance(shop, "soft") - 40);
    ASSERT_TRUE(ShopOpen(bought));
    EXPECT_TRUE(Shows(bought, "UiDrone")) << "the shop shows its interface drone while open";
    // The analytics event of the item put on the drone: the pack's currency and price, the shop.
    json event;
    for (const auto& e : Events(temp, "game_get_item"))
        if (e["params"].dump().find("70002") != std::string::npos) event = e;
    ASSERT_FALSE(event.is_null()) << testsupport::ReadFile(temp.Path() / "data" / "Analytics" / "event_analytics.jsonl");
    EXPECT_EQ(event["params"]["placement"], "Shop") << event.dump();
    EXPECT_EQ(event["params"]["coins_minus"], 40) << event.dump();
    EXPECT_EQ(event["params"]["currency_type"], "Soft") << event.dump();

    // Closed by its button: the drone flies out over the map, and stays after a restart.
    const GameRun left = e2e::RunGame(temp, assets, "left", market + TapPack(shop.state, "10401") + "wait 2\n" + kCloseShop + "wait 2\n");
    ASSERT_EQ(left.exitCode, 0) << left.output;
    EXPECT_FALSE(ShopOpen(left));
    EXPECT_GE(CountOnTheMap(left, "70002"), CountOnTheMap(bought, "70002"));
    const GameRun again = e2e::RunGame(temp, assets, "again", "wait-map\nwait 1\n");
    ASSERT_EQ(again.exitCode, 0) << again.output;
    EXPECT_EQ(Balance(again, "soft"), Balance(left, "soft")) << "paid once per purchase";
    EXPECT_EQ(CountOnTheMap(again, "70002"), CountOnTheMap(left, "70002"));
}

}  // namespace
