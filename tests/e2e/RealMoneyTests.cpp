// Real-money packs end to end: a gem pack bought in the shop's gem tab and the starter offer
// bought in its window are paid at the test store front and granted once the backend has redeemed
// the receipt, once also when the backend's answer is lost and the call repeated; without a store
// front nothing real-money is sold and nothing changes. The runs and an offscreen frame of the gem
// tab are kept under build/.../real-money-screens.

#include "e2e/GameRuns.hpp"
#include "engine/sdl/PngImage.hpp"
#include "support/TestSupport.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

namespace {

using e2e::GameRun;
using nlohmann::json;

std::filesystem::path Artifacts() { return e2e::ArtifactDir("real-money-screens"); }

int Hard(const GameRun& run) { return run.state["player"]["wallet"]["hard"].get<int>(); }
const json& RealMoney(const GameRun& run) { return run.state["store"]["realMoney"]; }

const std::vector<std::string> kTestStore = {"--test-store"};
constexpr const char* kBuyGems = "shop-tab hard\nwait 1\nshop-click 10301\nwait 3\n";

TEST(RealMoneyEndToEnd, AGemPackIsSoldOnlyThroughAStoreFrontAndGrantedOnceForItsRedeemedReceipt) {
    testsupport::TempDir temp;
    const auto assets = e2e::AssetsWithoutTutorials(temp);
    const GameRun base = e2e::RunGame(temp, assets, "gems-base", "wait-map\nwait 1\n");
    ASSERT_EQ(base.exitCode, 0) << base.output;

    // Without a store front the pack is refused: nothing is charged or granted. The gem tab on
    // screen: the window's light panel between the pack cards.
    const GameRun refused = e2e::RunGame(temp, assets, "gems-refused",
                                         "wait-map\nshop-tab hard\nwait 0.5\nscreenshot @PNG\nshop-click 10301\nwait 1\n",
                                         {.offscreen = true, .keepIn = Artifacts()});
    ASSERT_EQ(refused.exitCode, 0) << refused.output;
    EXPECT_EQ(Hard(refused), Hard(base));
    EXPECT_EQ(RealMoney(refused)["onSale"], false);
    EXPECT_EQ(refused.state["store"]["purchaseRunning"], false);
    ASSERT_TRUE(refused.frame) << refused.output;
    const auto panel = refused.frame->AtScreen(refused.frame->width / 2 + refused.frame->width * 105 / 720, refused.frame->height / 2 - 100);
    EXPECT_GT(panel.g, 150);
    EXPECT_GT(panel.g, panel.r + 40);

    // Bought at the test store front: one sale, one redeemed receipt, 20 gems.
    const GameRun bought = e2e::RunGame(temp, assets, "gems-bought", std::string("wait-map\n") + kBuyGems,
                                        {.keepIn = Artifacts(), .extraArgs = kTestStore});
    ASSERT_EQ(bought.exitCode, 0) << bought.output;
    EXPECT_EQ(Hard(bought), Hard(base) + 20);
    EXPECT_EQ(RealMoney(bought)["testStoreSold"], 1);
    EXPECT_EQ(RealMoney(bought)["redeemed"], 1);
    EXPECT_EQ(e2e::Count(bought.output, "bought pack 10301"), 1) << bought.output;
    EXPECT_EQ(bought.state["store"]["purchaseRunning"], false);

    // The backend's answer lost once: the queue repeats the call, the backend replays its first
    // answer, and the pack is paid for and granted once.
    const GameRun lost = e2e::RunGame(temp, assets, "gems-lost",
                                      std::string("wait-map\nfault lost-reply redeemPurchase\n") + kBuyGems + "wait 5\n",
                                      {.keepIn = Artifacts(), .extraArgs = kTestStore});
    ASSERT_EQ(lost.exitCode, 0) << lost.output;
    EXPECT_EQ(Hard(lost), Hard(base) + 40);
    EXPECT_EQ(RealMoney(lost)["testStoreSold"], 1);
    EXPECT_EQ(RealMoney(lost)["redeemed"], 1);
    EXPECT_EQ(e2e::Count(lost.output, "redeemPurchase answered with an injected fault"), 1) << lost.output;
    EXPECT_EQ(e2e::Count(lost.output, "bought pack 10301"), 1) << lost.output;

    // What the backend kept.
    const GameRun reload = e2e::RunGame(temp, assets, "gems-reload", "wait-map\nwait 1\n");
    ASSERT_EQ(reload.exitCode, 0) << reload.output;
    EXPECT_EQ(Hard(reload), Hard(base) + 40);
}


TEST(RealMoneyEndToEnd, TheStarterOfferIsSoldInItsWindowOnceForItsRedeemedReceipt) {
    testsupport::TempDir temp;
    // The starter offer (50 gems, an item and energy for real money) is on sale from the start.
    const auto assets = e2e::AssetsWithoutTutorials(temp, {{"Server/TitleOnly/Offers.json", [](json& doc) {
                                                               for (auto& offer : doc["Offers"])
                                                                   if (offer["id"] == "offer_starter") offer["requirements"] = json::array();
                                                           }}});
    // The window opens a second after the map; its buy button.
    const std::string buy = "wait 2\n" + e2e::ClickUi(0.0f, -350.0f) + "wait 3\n";
    const auto special = [](const GameRun& run) { return run.state["store"]["offers"]["special"]; };

    // Without a store front the buy button does nothing: the offer stays on sale, nothing is paid.
    const GameRun refused = e2e::RunGame("offer-refused", "wait-map\n" + buy, assets,
                                         {.dataDir = temp.Path() / "refused", .keepIn = Artifacts()});
    ASSERT_EQ(refused.exitCode, 0) << refused.output;
    ASSERT_EQ(special(refused)["active"].size(), 1u) << special(refused).dump(1);
    EXPECT_EQ(special(refused)["active"][0]["id"], "offer_starter");
    EXPECT_TRUE(special(refused)["accepted"].empty());
    EXPECT_EQ(refused.state["store"]["offers"]["window"]["offer"], "offer_starter");

    // Bought with the backend's answer lost once: one sale, one redeemed receipt, 50 gems once.
    const auto player = temp.Path() / "bought";
    const GameRun bought = e2e::RunGame("offer-bought", "wait-map\nfault lost-reply redeemPurchase\n" + buy + "wait 5\n", assets,
                                        {.dataDir = player, .keepIn = Artifacts(), .extraArgs = kTestStore});
    ASSERT_EQ(bought.exitCode, 0) << bought.output;
    EXPECT_EQ(special(bought)["accepted"], json::array({"offer_starter"})) << special(bought).dump(1);
    EXPECT_TRUE(special(bought)["active"].empty());
    EXPECT_FALSE(bought.state["store"]["offers"].contains("window"));
    EXPECT_EQ(Hard(bought), Hard(refused) + 50);
    EXPECT_EQ(RealMoney(bought)["testStoreSold"], 1);
    EXPECT_EQ(RealMoney(bought)["redeemed"], 1);
    EXPECT_EQ(e2e::Count(bought.output, "redeemPurchase answered with an injected fault"), 1) << bought.output;
    EXPECT_EQ(e2e::Count(bought.output, "bought pack offer_starter"), 1) << bought.output;

    // The next start agrees with the backend: the gems kept, the offer no longer on sale.
    const GameRun again = e2e::RunGame("offer-again", "wait-map\nwait 3\n", assets,
                                       {.dataDir = player, .keepIn = Artifacts(), .extraArgs = kTestStore});
    ASSERT_EQ(again.exitCode, 0) << again.output;
    EXPECT_EQ(Hard(again), Hard(bought));
    EXPECT_TRUE(special(again)["active"].empty());
    EXPECT_FALSE(again.state["store"]["offers"].contains("window"));
}

}  // namespace
