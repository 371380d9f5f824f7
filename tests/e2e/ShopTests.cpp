// The shop end to end: a pack bought in each tab changes the wallet by its price and delivers
// what it gives (a market pack's items on a drone over the map); a purchase whose answer is lost
// is repeated and delivers and charges once, also as the backend saved it; and offscreen frames
// of the shop's tabs, kept under build/shop-screens.

#include "e2e/GameRuns.hpp"
#include "e2e/Process.hpp"
#include "engine/sdl/PngImage.hpp"
#include "support/TestSupport.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>

namespace {

using nlohmann::json;

using e2e::AssetsWithoutTutorials;
using e2e::GameRun;
using e2e::RunGame;

json Wallet(const GameRun& run) { return run.state["player"]["wallet"]; }
int Energy(const GameRun& run) { return run.state["player"]["energy"]["current"].get<int>(); }

json FindPack(const json& list, const std::string& id) {
    for (const auto& pack : list)
        if (pack["id"] == id) return pack;
    return nullptr;
}

// Every item the drones carry, as "design x amount".
std::vector<std::string> DroneItems(const GameRun& run) {
    std::vector<std::string> items;
    for (const auto& drone : run.state["field"]["drones"])
        for (const auto& item : drone["items"])
            items.push_back(item["itemId"].get<std::string>() + "x" + std::to_string(item["amount"].get<int>()));
    return items;
}

// Hard currency first (a reward of 20 gems), so that every tab can be paid.
constexpr const char* kStart = "wait-map\nreward Store_10301\nwait 1\n";

TEST(HeadlessShop, APackFromEachTabCostsItsPriceAndDeliversItsContents) {
    testsupport::TempDir temp;
    const auto assets = AssetsWithoutTutorials(temp);
    const GameRun before = RunGame(temp, assets, "before", kStart);
    ASSERT_EQ(before.exitCode, 0) << before.output;
    ASSERT_FALSE(before.state["store"].is_null());
    const json store = before.state["store"];
    for (const char* list : {"energy", "soft", "hard"}) EXPECT_FALSE(store[list].empty()) << list;
    EXPECT_FALSE(store["market"]["specials"].empty());
    EXPECT_FALSE(store["market"]["buildings"].empty());
    EXPECT_EQ(FindPack(store["market"]["specials"], "10401")["left"], 2);

    testsupport::TempDir other;
    const auto otherAssets = AssetsWithoutTutorials(other);
    const GameRun after = RunGame(other, otherAssets, "after",
                              std::string(kStart) +
                                  "buy 10101\nwait 2\n"   // energy: 10 gems for 20 energy
                                  "buy 10201\nwait 1\n"   // coins: 5 gems for 100 coins
                                  "buy 10401\nwait 2\n"   // market special: 40 coins for 70002
                                  "buy 10411\nwait 2\n"   // market building: 60 coins for 20201
                                  "buy 10301\nwait 1\n"); // real money: refused, nothing changes
    ASSERT_EQ(after.exitCode, 0) << after.output;
    const json b = Wallet(before), a = Wallet(after);
    EXPECT_EQ(a["hard"].get<int>(), b["hard"].get<int>() - 10 - 5);
    EXPECT_EQ(a["soft"].get<int>(), b["soft"].get<int>() + 100 - 40 - 60);
    EXPECT_EQ(Energy(after), Energy(before) + 20);
    EXPECT_EQ(DroneItems(after), (std::vector<std::string>{"70002x1", "20201x1"}));
    EXPECT_EQ(FindPack(after.state["store"]["market"]["specials"], "10401")["left"], 1);
    EXPECT_EQ(FindPack(after.state["store"]["market"]["buildings"], "10411")["left"], 0);
    EXPECT_EQ(after.state["store"]["lastPurchase"]["outcome"], "failed");
    EXPECT_FALSE(after.state["store"]["purchaseRunning"].get<bool>());

    // What the backend kept: the same balances and stock after a restart.
    const GameRun reload = RunGame(other, otherAssets, "reload", "wait-map\nwait 1\n");
    ASSERT_EQ(reload.exitCode, 0) << reload.output;
    EXPECT_EQ(Wallet(reload), a);
    EXPECT_EQ(FindPack(reload.state["store"]["market"]["specials"], "10401")["left"], 1);
}

TEST(HeadlessShop, APurchaseWhoseAnswerIsLostDeliversAndChargesOnce) {
    testsupport::TempDir temp;
    const auto assets = AssetsWithoutTutorials(temp);
    const GameRun run = RunGame(temp, assets, "lost",
                            std::string(kStart) +
                                "fault lost-reply buyMarketPack\nbuy 10401\nwait 6\n"
                                "fault timeout buyEnergyPack\nbuy 10101\nwait 6\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const GameRun base = RunGame(temp, assets, "base", "wait-map\nwait 1\n");  // the same player, reloaded
    ASSERT_EQ(base.exitCode, 0) << base.output;
    EXPECT_EQ(DroneItems(run), (std::vector<std::string>{"70002x1"}));
    EXPECT_EQ(FindPack(run.state["store"]["market"]["specials"], "10401")["left"], 1);
    EXPECT_EQ(FindPack(base.state["store"]["market"]["specials"], "10401")["left"], 1);
    EXPECT_EQ(Wallet(base), Wallet(run));
    EXPECT_EQ(run.state["store"]["lastPurchase"]["outcome"], "bought");

    testsupport::TempDir fresh;
    const auto freshAssets = AssetsWithoutTutorials(fresh);
    const GameRun clean = RunGame(fresh, freshAssets, "clean", kStart);
    ASSERT_EQ(clean.exitCode, 0) << clean.output;
    EXPECT_EQ(Wallet(run)["soft"].get<int>(), Wallet(clean)["soft"].get<int>() - 40);
    EXPECT_EQ(Wallet(run)["hard"].get<int>(), Wallet(clean)["hard"].get<int>() - 10);
    EXPECT_EQ(Energy(run), Energy(clean) + 20);
}

TEST(HeadlessShop, TheScriptRefusesAPackThatDoesNotExistAndAShortPaidReset) {
    testsupport::TempDir temp;
    const auto assets = AssetsWithoutTutorials(temp);
    const GameRun unknown = RunGame(temp, assets, "unknown", "wait-map\nbuy nope\n");
    EXPECT_NE(unknown.exitCode, 0);
    EXPECT_NE(unknown.output.find("pack nope could not be bought"), std::string::npos) << unknown.output;

    // A paid reset takes the reset price in gems and restocks the market.
    const GameRun reset = RunGame(temp, assets, "reset",
                              std::string(kStart) + "buy 10401\nwait 2\nmarket-reset paid\nwait 2\n");
    ASSERT_EQ(reset.exitCode, 0) << reset.output;
    EXPECT_EQ(FindPack(reset.state["store"]["market"]["specials"], "10401")["left"], 2);
}

// The shop's tabs on screen: the window opens on the energy tab; clicks on the tab buttons switch.
TEST(HeadlessShop, TheShopsTabsAreDrawn) {
    testsupport::TempDir temp;
    const auto assets = AssetsWithoutTutorials(temp);
    const auto artifacts = std::filesystem::current_path() / "shop-screens";
    std::filesystem::create_directories(artifacts);
    const auto png = [&](const char* name) { return (artifacts / (std::string(name) + ".png")).string(); };
    const GameRun run = RunGame(temp, assets, "screens",
                            "wait-map\nwait 1\nshop-tab energy\nwait 1\nscreenshot " + png("energy") +
                                "\nshop-tab soft\nwait 0.5\nscreenshot " + png("soft") +
                                "\nshop-tab hard\nwait 0.5\nscreenshot " + png("hard") +
                                "\nshop-tab market\nwait 0.5\nscreenshot " + png("market") +
                                "\nshop-tab buildings\nwait 0.5\nscreenshot " + png("buildings") +
                                // A click on a market pack in the window puts its items on the interface drone.
                                "\nshop-tab market\nwait 0.5\nshop-click 10402\nwait 2\n",
                            {.offscreen = true});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const char* name : {"energy", "soft", "hard", "market", "buildings"}) {
        SCOPED_TRACE(name);
        const auto frame = engine::sdl::LoadPng(png(name));
        ASSERT_TRUE(frame.has_value());
        // The window's light panel shows between the pack cards (the map behind is dimmed).
        const auto panel = frame->AtScreen(frame->width / 2 + frame->width * 105 / 720, frame->height / 2 - 100);
        EXPECT_GT(panel.g, 150);
        EXPECT_GT(panel.g, panel.r + 40);
    }
    EXPECT_EQ(run.state["store"]["window"]["tab"], 4);
    EXPECT_EQ(DroneItems(run), (std::vector<std::string>{"60003x2"}));
    EXPECT_EQ(FindPack(run.state["store"]["market"]["specials"], "10402")["left"], 2);
}

}  // namespace

namespace {

// The item promo window opened by name shows the first promo item (70003 for 15 gems); its buy
// button (at the bottom of the panel on the 450x800 offscreen frame) takes the gems and puts the
// item on the field.
TEST(HeadlessShop, TheItemPromoWindowSellsItsItemForGems) {
    testsupport::TempDir temp;
    const auto assets = AssetsWithoutTutorials(temp);
    const auto artifacts = std::filesystem::current_path() / "shop-screens";
    std::filesystem::create_directories(artifacts);
    const std::string png = (artifacts / "item-promo.png").string();
    const GameRun before = RunGame(temp, assets, "promo-before", kStart);
    ASSERT_EQ(before.exitCode, 0) << before.output;
    testsupport::TempDir other;
    const auto otherAssets = AssetsWithoutTutorials(other);
    const GameRun run = RunGame(other, otherAssets, "promo",
                            std::string(kStart) + "window ItemPromoOfferWindowPresenter\nwait 1.5\nscreenshot " + png +
                                "\nclick 225 281\nwait 2\n",
                            {.offscreen = true});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto frame = engine::sdl::LoadPng(png);
    ASSERT_TRUE(frame.has_value());
    const auto panel = frame->AtScreen(frame->width / 2 + frame->width * 180 / 720, frame->height / 2);
    EXPECT_GT(panel.g, panel.r + 40);  // the window's panel
    EXPECT_GT(panel.g, 150);
    EXPECT_EQ(Wallet(run)["hard"].get<int>(), Wallet(before)["hard"].get<int>() - 15);
    int promoted = 0;
    for (const auto& item : run.state["field"]["items"]) promoted += item["designId"] == "70003" ? 1 : 0;
    int promotedBefore = 0;
    for (const auto& item : before.state["field"]["items"]) promotedBefore += item["designId"] == "70003" ? 1 : 0;
    EXPECT_EQ(promoted, promotedBefore + 1);
}

}  // namespace

namespace {

// A pack the wallet cannot pay sends the player to the tab of its currency and buys nothing.
TEST(HeadlessShop, APackTooDearForTheWalletOpensItsCurrencyTab) {
    testsupport::TempDir temp;
    const auto assets = AssetsWithoutTutorials(temp);
    // The ten starting gems go on an energy pack; the market's 3-gem pack is then too dear.
    const GameRun run = RunGame(temp, assets, "short",
                                "wait-map\nbuy 10101\nwait 2\nwindow ShopWindow\nwait 1\nshop-tab market\nwait 1\nshop-click 10403\nwait 1\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(Wallet(run)["hard"], 0);
    EXPECT_EQ(run.state["store"]["window"]["tab"], 3);
    EXPECT_EQ(FindPack(run.state["store"]["market"]["specials"], "10403")["left"], 2);
    EXPECT_TRUE(DroneItems(run).empty());
}

}  // namespace
