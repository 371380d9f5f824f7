// Offers end to end: a special offer that becomes active opens its window, which sells it once
// (the price taken once and the reward paid once, also when the answers are lost and repeated);
// an ad pack delivers only for an ad watched to its end; an item promo balloon rises from where
// its item was discovered and a tap opens its window. Offscreen frames of the windows are kept
// under build/offer-screens and checked at a few pixels.

#include "e2e/GameRuns.hpp"
#include "engine/sdl/PngImage.hpp"
#include "support/TestSupport.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <cmath>
#include <functional>

namespace {

using nlohmann::json;

using Run = e2e::GameRun;

std::filesystem::path Artifacts() { return e2e::ArtifactDir("offer-screens"); }

// The shipped assets without the hard tutorials, changed by `edit` (relative path, document).
std::filesystem::path Assets(const testsupport::TempDir& temp, const std::function<void(const std::string&, json&)>& edit) {
    const auto assets = temp.Path() / "assets";
    std::filesystem::copy(testsupport::SourceDir() / "assets", assets, std::filesystem::copy_options::recursive);
    for (const char* file : {"Server/server.json", "Server/TitleOnly/Offers.json", "Configs/AdPlacements.json"}) {
        auto doc = json::parse(testsupport::ReadFile(assets / file));
        if (std::string(file) == "Server/server.json") doc["skipHardTutorials"] = true;
        if (edit) edit(file, doc);
        testsupport::WriteFile(assets / file, doc.dump(2));
    }
    return assets;
}

// The welcome offer asks for nothing: it is active from the start.
void OfferAtOnce(const std::string& file, json& doc) {
    if (file != "Server/TitleOnly/Offers.json") return;
    for (auto& offer : doc["Offers"])
        if (offer["id"] == "offer_welcome") offer["requirements"] = json::array();
}

// A run offscreen over `dataDir`; the script, dump and "@PNG" frame are kept with the artifacts.
Run Play(const std::string& name, const std::string& script, const std::filesystem::path& dataDir,
         const std::filesystem::path& assets) {
    return e2e::RunGame(name, script, assets, {.offscreen = true, .dataDir = dataDir, .keepIn = Artifacts()});
}


int Wallet(const Run& run, const char* kind) { return run.state["player"]["wallet"][kind].get<int>(); }
int Energy(const Run& run) { return run.state["player"]["energy"]["current"].get<int>(); }
const json& Offers(const Run& run) { return run.state["store"]["offers"]; }

// 20 gems first, so that the 12-gem offer can be paid; the window opens a second after the map.
constexpr const char* kStart = "wait-map\nreward Store_10301\nwait 2\n";
const std::string kBuy = e2e::ClickUi(0.0f, -350.0f);

TEST(OffersEndToEnd, ASpecialOfferOpensItsWindowAndIsSoldOnce) {
    testsupport::TempDir temp;
    const auto assets = Assets(temp, OfferAtOnce);
    const auto shown = Play("special-offer", std::string(kStart) + "screenshot @PNG\n", temp.Path() / "shown", assets);
    ASSERT_EQ(shown.exitCode, 0) << shown.output;
    const auto& active = Offers(shown)["special"]["active"];
    ASSERT_EQ(active.size(), 1U) << Offers(shown).dump(1);
    EXPECT_EQ(active[0]["id"], "offer_welcome");
    EXPECT_TRUE(active[0]["windowOpen"].get<bool>());
    EXPECT_FALSE(active[0]["endTime"].get<std::string>().empty());
    EXPECT_EQ(Offers(shown)["window"]["offer"], "offer_welcome");
    EXPECT_EQ(Offers(shown)["window"]["price"], "12 gems");
    EXPECT_TRUE(Offers(shown)["window"]["timer"].get<bool>());

    // The window over the dimmed map: the panel, the green buy button, the red discount badge.
    ASSERT_TRUE(shown.frame) << shown.output;
    const auto buy = e2e::AtUi(*shown.frame, -120.0f, -350.0f);
    EXPECT_GT(buy.b, buy.g + 60) << "the buy button";
    const auto badge = e2e::AtUi(*shown.frame, 230.0f, 290.0f);
    EXPECT_GT(badge.r, badge.g + 80) << "red discount badge";
    // Closed without buying: the offer stays on sale, the map shows undimmed.
    const auto closed = Play("special-offer-closed", std::string(kStart) + e2e::ClickUi(270.0f, 420.0f) + "wait 1\nscreenshot @PNG\n",
                             temp.Path() / "closed", assets);
    ASSERT_EQ(closed.exitCode, 0) << closed.output;
    ASSERT_EQ(Offers(closed)["special"]["active"].size(), 1U) << Offers(closed).dump(1);
    EXPECT_FALSE(Offers(closed)["special"]["active"][0]["windowOpen"].get<bool>());
    EXPECT_FALSE(Offers(closed).contains("window"));
    ASSERT_TRUE(closed.frame);
    const auto dimmed = e2e::AtUi(*shown.frame, -330.0f, 0.0f), clear = e2e::AtUi(*closed.frame, -330.0f, 0.0f);
    EXPECT_LT(dimmed.r + dimmed.g + dimmed.b, (clear.r + clear.g + clear.b) * 7 / 10) << "the map is dimmed behind the window";

    // Bought: 12 gems once, 150 coins and 25 energy once; the window closes; the next start
    // agrees with what the backend kept and shows the offer no more.
    const auto data = temp.Path() / "bought";
    const auto bought = Play("special-offer-bought", std::string(kStart) + kBuy + "wait 2\n", data, assets);
    ASSERT_EQ(bought.exitCode, 0) << bought.output;
    EXPECT_EQ(Offers(bought)["special"]["accepted"], json::array({"offer_welcome"}));
    EXPECT_TRUE(Offers(bought)["special"]["active"].empty());
    EXPECT_FALSE(Offers(bought).contains("window"));
    EXPECT_EQ(Wallet(bought, "hard"), Wallet(shown, "hard") - 12);
    EXPECT_EQ(Wallet(bought, "soft"), Wallet(shown, "soft") + 150);
    EXPECT_EQ(Energy(bought), Energy(shown) + 25);
    const auto again = Play("special-offer-again", "wait-map\nwait 3\n", data, assets);
    ASSERT_EQ(again.exitCode, 0) << again.output;
    EXPECT_EQ(Wallet(again, "hard"), Wallet(bought, "hard"));
    EXPECT_EQ(Wallet(again, "soft"), Wallet(bought, "soft"));
    EXPECT_EQ(Offers(again)["special"]["accepted"], json::array({"offer_welcome"}));
    EXPECT_TRUE(Offers(again)["special"]["active"].empty());
    EXPECT_FALSE(Offers(again).contains("window"));
}

TEST(OffersEndToEnd, ASpecialOfferWhoseAnswersAreLostIsChargedAndPaidOnce) {
    testsupport::TempDir temp;
    const auto assets = Assets(temp, OfferAtOnce);
    const auto shown = Play("special-offer-probe", kStart, temp.Path() / "probe", assets);
    ASSERT_EQ(shown.exitCode, 0) << shown.output;
    for (const char* function : {"subtractCurrency", "addCurrency"}) {
        const auto data = temp.Path() / function;
        const auto lost = Play(std::string("special-offer-lost-") + function,
                               std::string(kStart) + "fault lost-reply " + function + "\n" + kBuy + "wait 8\n", data, assets);
        ASSERT_EQ(lost.exitCode, 0) << lost.output;
        EXPECT_EQ(Wallet(lost, "hard"), Wallet(shown, "hard") - 12) << function;
        EXPECT_EQ(Wallet(lost, "soft"), Wallet(shown, "soft") + 150) << function;
        // The backend's own balance, read by the next run.
        const auto again = Play(std::string("special-offer-lost-again-") + function, "wait-map\nwait 1\n", data, assets);
        ASSERT_EQ(again.exitCode, 0) << again.output;
        EXPECT_EQ(Wallet(again, "hard"), Wallet(shown, "hard") - 12) << function;
        EXPECT_EQ(Wallet(again, "soft"), Wallet(shown, "soft") + 150) << function;
    }
}

// The store's ad pack (10 energy for an ad on "storeEnergy", open to every level here).
void AdsForEveryone(const std::string& file, json& doc) {
    if (file != "Configs/AdPlacements.json") return;
    for (auto& placement : doc["Placements"]) {
        if (placement["PlacementId"] != "storeEnergy") continue;
        placement["RequiredPlayerLevel"] = 1;
        placement["RequiredFinishedQuestId"] = "";
    }
}

TEST(OffersEndToEnd, AnAdPackDeliversForAWatchedAdOnlyAndOnce) {
    testsupport::TempDir temp;
    const auto assets = Assets(temp, AdsForEveryone);
    const auto skipped = Play("ad-pack-skipped", "wait-map\nwait 3\nad skip\nbuy 10105\nwait 2\n", temp.Path() / "skipped", assets);
    ASSERT_EQ(skipped.exitCode, 0) << skipped.output;
    const auto watched = Play("ad-pack-watched", "wait-map\nwait 3\nad complete\nbuy 10105\nwait 3\n", temp.Path() / "watched", assets);
    ASSERT_EQ(watched.exitCode, 0) << watched.output;
    EXPECT_EQ(skipped.state["store"]["lastPurchase"]["pack"], "10105");
    EXPECT_EQ(skipped.state["store"]["lastPurchase"]["outcome"], "failed") << skipped.state["store"].dump(1);
    EXPECT_EQ(watched.state["store"]["lastPurchase"]["outcome"], "bought") << watched.state["store"].dump(1);
    EXPECT_EQ(Energy(watched), Energy(skipped) + 10);
    EXPECT_FALSE(watched.state["store"]["purchaseRunning"].get<bool>());
    EXPECT_FALSE(skipped.state["store"]["purchaseRunning"].get<bool>());
    EXPECT_EQ(watched.state["ads"]["lastAds"].back()["outcome"], "rewarded");
    EXPECT_EQ(skipped.state["ads"]["lastAds"].back()["outcome"], "closed");
}

TEST(OffersEndToEnd, AnItemPromoBalloonRisesFromItsDiscoveryAndATapOpensItsWindow) {
    testsupport::TempDir temp;
    const auto assets = Assets(temp, nullptr);
    const auto run = Play("item-promo-balloon",
                          "wait-map\nwait 1\noffer discover 50004 0 0\nwait 0.5\nscreenshot @PNG\n"
                          "offer tap-balloon 50004\nwait 1.5\n",
                          temp.Path() / "tapped", assets);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto& promos = Offers(run)["itemPromos"];
    EXPECT_EQ(promos["saved"], json::array({"50004"}));
    ASSERT_EQ(promos["balloons"].size(), 1U) << promos.dump(1);
    EXPECT_EQ(promos["balloons"][0]["designId"], "50004");
    EXPECT_NE(run.state["scenes"].dump().find("ItemPromoOfferWindow"), std::string::npos) << "the tap opens the window";
    ASSERT_TRUE(run.frame);

    // Bought from its window: 8 gems, the item on the field, the balloon and its saved entry gone.
    const auto bought = Play("item-promo-bought",
                             "wait-map\nwait 1\noffer discover 50004 0 0\nwait 0.5\noffer tap-balloon 50004\nwait 1.5\n" +
                                 e2e::ClickUi(0.0f, -190.0f) + "wait 2\n",
                             temp.Path() / "bought", assets);
    ASSERT_EQ(bought.exitCode, 0) << bought.output;
    EXPECT_TRUE(Offers(bought)["itemPromos"]["saved"].empty()) << Offers(bought).dump(1);
    EXPECT_TRUE(Offers(bought)["itemPromos"]["balloons"].empty());
    EXPECT_EQ(Wallet(bought, "hard"), Wallet(run, "hard") - 8);

    // Not bought, it rises again near (2, 2) after a restart.
    const auto data = temp.Path() / "restart";
    const auto first = Play("item-promo-first", "wait-map\nwait 1\noffer discover 50004 0 0\nwait 1\n", data, assets);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const auto again = Play("item-promo-again", "wait-map\nwait 1\n", data, assets);
    ASSERT_EQ(again.exitCode, 0) << again.output;
    const auto& balloons = Offers(again)["itemPromos"]["balloons"];
    ASSERT_EQ(balloons.size(), 1U) << Offers(again).dump(1);
    EXPECT_LE(std::hypot(balloons[0]["x"].get<float>() - 2.0f, balloons[0]["y"].get<float>() - 2.0f), 3.01f);
}

// The energy wheel's dim covers the map and the HUD behind it.
TEST(OffersEndToEnd, TheWheelDimsWhatIsBehindIt) {
    testsupport::TempDir temp;
    const auto assets = Assets(temp, nullptr);
    // The bonus is due a few seconds after the player is made: the wheel opens once it is.
    const auto plain = Play("wheel-behind", "wait-map\nwait 6.5\nscreenshot @PNG\n", temp.Path() / "plain", assets);
    const auto wheel = Play("wheel-dimmed", "wait-map\nwait 5\nwindow EnergyWheelWindow\nwait 1.5\nscreenshot @PNG\n",
                            temp.Path() / "wheel", assets);
    ASSERT_NE(wheel.state["scenes"].dump().find("BonusWheelWindow"), std::string::npos) << wheel.output;
    ASSERT_TRUE(plain.frame && wheel.frame) << wheel.output;
    for (const auto& [x, y] : {std::pair{-330.0f, 0.0f}, std::pair{-330.0f, -500.0f}}) {
        const auto before = e2e::AtUi(*plain.frame, x, y), after = e2e::AtUi(*wheel.frame, x, y);
        EXPECT_LT(after.r + after.g + after.b, (before.r + before.g + before.b) * 7 / 10) << x << "," << y;
    }
}

// The market's chest pack shows what its chest may give; the pack info window shows a description.
TEST(OffersEndToEnd, TheMarketsChestPackListsWhatItsChestMayGive) {
    testsupport::TempDir temp;
    const auto assets = Assets(temp, nullptr);
    const auto run = Play("market-chest-info",
                          "wait-map\nwindow ShopWindow\nwait 1\nshop-tab market\nwait 1\nshop-info 10401\nwait 1.5\n"
                          "screenshot @PNG\n",
                          temp.Path() / "data", assets);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string scenes = run.state["scenes"].dump();
    EXPECT_NE(scenes.find("MarketChestInfoWindowItemsGroup"), std::string::npos);
    EXPECT_NE(scenes.find("MarketChestInfoWindowItemView"), std::string::npos);
    ASSERT_TRUE(run.frame);
    const auto shortPack = Play("market-pack-info", "wait-map\nwindow ShopWindow\nwait 1\nshop-tab market\nwait 1\nshop-info 10402\n",
                                temp.Path() / "other", assets);
    EXPECT_NE(shortPack.exitCode, 0) << "no info button on a pack without a chest";
    const auto pack = Play("market-pack-info-window", "wait-map\nwindow MarketPackInfoWindow\nwait 1.5\nscreenshot @PNG\n",
                           temp.Path() / "pack", assets);
    ASSERT_EQ(pack.exitCode, 0) << pack.output;
    EXPECT_NE(pack.state["scenes"].dump().find("OkButton"), std::string::npos);
}

}  // namespace
