// Special offers outside their own window, end to end: the HUD's offer button (its countdown, a
// press that opens the offer's window, and its end that expires the offer), the offer among the
// hard-currency packs of the shop (it stands first and a click leads to the offer's window, which
// sells it once), and the no-ads window that a tap closes. Offscreen frames are kept under
// build/.../hud-offer-screens and checked at a few pixels.

#include "e2e/GameRuns.hpp"
#include "engine/sdl/PngImage.hpp"
#include "support/TestSupport.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

namespace {

using nlohmann::json;

std::filesystem::path Artifacts() { return e2e::ArtifactDir("hud-offer-screens"); }

// The shipped assets without the hard tutorials, with the welcome offer active from the start
// and running for `duration` seconds.
std::filesystem::path WelcomeOfferAtOnce(const testsupport::TempDir& temp, int duration) {
    const auto assets = e2e::AssetsWithoutTutorials(temp);
    const auto file = assets / "Server/TitleOnly/Offers.json";
    auto doc = json::parse(testsupport::ReadFile(file));
    for (auto& offer : doc["Offers"]) {
        if (offer["id"] != "offer_welcome") continue;
        offer["requirements"] = json::array();
        offer["duration"] = duration;
    }
    testsupport::WriteFile(file, doc.dump(2));
    return assets;
}

// A run offscreen whose script may hold "@PNG": the frame is kept with the artifacts and read back.
e2e::GameRun Play(const testsupport::TempDir& temp, const std::filesystem::path& assets, const std::string& name,
                  const std::string& script) {
    return e2e::RunGame(temp, assets, name, script, {.offscreen = true, .keepIn = Artifacts()});
}


const json& Special(const e2e::GameRun& run) { return run.state["store"]["offers"]["special"]; }
int Wallet(const e2e::GameRun& run, const char* kind) { return run.state["player"]["wallet"][kind].get<int>(); }

// The welcome window opens a second after the map; its close button, then the map with the HUD.
const std::string kCloseOfferWindow = "wait 2\n" + e2e::ClickUi(270.0f, 420.0f) + "wait 1\n";
const std::string kBuyInOfferWindow = e2e::ClickUi(0.0f, -350.0f);

TEST(HudOffersEndToEnd, AnActiveOfferHasAHudButtonThatOpensItsWindowAndGoesWhenTheOfferEnds) {
    {
        testsupport::TempDir temp;
        const auto assets = WelcomeOfferAtOnce(temp, 600);
        const auto shot = Play(temp, assets, "hud-offer",
                               "wait-map\n" + kCloseOfferWindow + "screenshot @PNG\noffer hud-click offer_welcome\nwait 2\n");
        ASSERT_EQ(shot.exitCode, 0) << shot.output;
        const json& buttons = shot.state["hud"]["offers"];
        ASSERT_EQ(buttons.size(), 1u) << shot.state["hud"].dump(1);
        EXPECT_EQ(buttons[0]["offerId"], "offer_welcome");
        EXPECT_GT(buttons[0]["remainingSeconds"].get<int>(), 580);
        EXPECT_LE(buttons[0]["remainingSeconds"].get<int>(), 600);
        // The press opened the offer's window again.
        EXPECT_EQ(shot.state["store"]["offers"]["window"]["offer"], "offer_welcome") << shot.state["store"]["offers"].dump(1);

        // The button on the map: a red tile with the yellow gift, left of the field's middle.
        ASSERT_TRUE(shot.frame) << shot.output;
        const auto tile = e2e::AtUi(*shot.frame, -330.0f, -94.0f);
        EXPECT_GT(tile.r, tile.g + 80) << "red offer tile";
        const auto gift = e2e::AtUi(*shot.frame, -305.0f, -90.0f);
        EXPECT_GT(gift.r, 180) << "yellow gift";
        EXPECT_GT(gift.g, 150) << "yellow gift";
        EXPECT_LT(gift.b, 120) << "yellow gift";
    }
    {
        // Nobody looks at it: the offer ends with its countdown, and its button with it.
        testsupport::TempDir temp;
        const auto assets = WelcomeOfferAtOnce(temp, 20);
        const auto ended = e2e::RunGame(temp, assets, "hud-offer-ended", "wait-map\n" + kCloseOfferWindow + "wait 25\n");
        ASSERT_EQ(ended.exitCode, 0) << ended.output;
        EXPECT_EQ(ended.state["hud"]["offers"], json::array()) << ended.state["hud"].dump(1);
        EXPECT_TRUE(Special(ended)["active"].empty()) << Special(ended).dump(1);
        ASSERT_EQ(Special(ended)["expired"].size(), 1u);
        EXPECT_EQ(Special(ended)["expired"][0]["id"], "offer_welcome");
    }
}

TEST(HudOffersEndToEnd, AnOfferStandsFirstAmongTheGemPacksAndIsSoldOnceThroughItsWindow) {
    const std::string start = "wait-map\nreward Store_10301\n" + kCloseOfferWindow + "shop-tab hard\nwait 1\n";
    testsupport::TempDir shownTemp;
    const auto shown = Play(shownTemp, WelcomeOfferAtOnce(shownTemp, 600), "shop-offer", start + "screenshot @PNG\n");
    ASSERT_EQ(shown.exitCode, 0) << shown.output;
    const json& window = shown.state["store"]["window"];
    ASSERT_FALSE(window["packs"].empty()) << window.dump(1);
    EXPECT_EQ(window["packs"][0], "offer_welcome");
    ASSERT_EQ(window["offers"].size(), 1u);
    EXPECT_EQ(window["offers"][0]["id"], "offer_welcome");
    // The shop shows it: it stays on sale while the shop is open.
    EXPECT_TRUE(Special(shown)["active"][0]["windowOpen"].get<bool>());
    // The offer's red card first in the grid's top row; the next pack's card is not red.
    ASSERT_TRUE(shown.frame) << shown.output;
    const auto card = e2e::AtUi(*shown.frame, -280.0f, 190.0f);
    EXPECT_GT(card.r, card.g + 80) << "red offer card";
    const auto next = e2e::AtUi(*shown.frame, -70.0f, 190.0f);
    EXPECT_LT(next.r, next.g) << "a gem pack's card";

    // Built again on each visit of the tab, it is still marked shown once: closing the shop gives
    // the offer back to its countdown.
    testsupport::TempDir closedTemp;
    const auto closed = e2e::RunGame(closedTemp, WelcomeOfferAtOnce(closedTemp, 600), "shop-offer-closed",
                                     start + "shop-tab energy\nshop-tab hard\nshop-tab hard\nwait 1\n" + e2e::ClickUi(300.0f, 470.0f) + "wait 1\n");
    ASSERT_EQ(closed.exitCode, 0) << closed.output;
    EXPECT_FALSE(closed.state["store"].contains("window")) << "the shop is closed";
    ASSERT_EQ(Special(closed)["active"].size(), 1u) << Special(closed).dump(1);
    EXPECT_FALSE(Special(closed)["active"][0]["windowOpen"].get<bool>());

    // A click on it: the shop closes and the offer's window opens; bought there, it costs its
    // 12 gems once and pays 150 coins and 25 energy once; it is no longer among the packs.
    testsupport::TempDir boughtTemp;
    const auto bought = e2e::RunGame(boughtTemp, WelcomeOfferAtOnce(boughtTemp, 600), "shop-offer-bought",
                                     start + "shop-click offer_welcome\nwait 2\n" + kBuyInOfferWindow + "wait 2\nshop-tab hard\nwait 1\n");
    ASSERT_EQ(bought.exitCode, 0) << bought.output;
    EXPECT_EQ(Special(bought)["accepted"], json::array({"offer_welcome"})) << Special(bought).dump(1);
    EXPECT_EQ(Wallet(bought, "hard"), Wallet(shown, "hard") - 12);
    EXPECT_EQ(Wallet(bought, "soft"), Wallet(shown, "soft") + 150);
    EXPECT_EQ(bought.state["store"]["window"]["offers"], json::array());
    for (const auto& id : bought.state["store"]["window"]["packs"]) EXPECT_NE(id, "offer_welcome");
}

TEST(HudOffersEndToEnd, TheNoAdsWindowShowsAsAModalWindowAndATapClosesIt) {
    testsupport::TempDir temp;
    const auto assets = e2e::AssetsWithoutTutorials(temp);
    const auto shown = Play(temp, assets, "no-ads", "wait-map\nwindow open-modal NoAds\nwait 1\nscreenshot @PNG\n");
    ASSERT_EQ(shown.exitCode, 0) << shown.output;
    EXPECT_EQ(shown.state["windowsController"]["active"], "UI::Windows::NoAds::NoAdsWindowController")
        << shown.state["windowsController"].dump();
    ASSERT_TRUE(shown.frame) << shown.output;
    const auto strike = e2e::AtUi(*shown.frame, 0.0f, 130.0f);
    EXPECT_GT(strike.r, strike.g + 80) << "the red stroke over the ad screen";
    const auto header = e2e::AtUi(*shown.frame, 0.0f, 340.0f);
    EXPECT_GT(header.b, header.g + 60) << "the card's purple header";

    const auto closed = Play(temp, assets, "no-ads-closed", "wait-map\nwindow open-modal NoAds\nwait 1\nclick 225 400\nwait 1\nscreenshot @PNG\n");
    ASSERT_EQ(closed.exitCode, 0) << closed.output;
    EXPECT_TRUE(closed.state["windowsController"]["active"].is_null()) << closed.state["windowsController"].dump();
    ASSERT_TRUE(closed.frame);
    const auto after = e2e::AtUi(*closed.frame, 0.0f, 340.0f);
    EXPECT_LT(after.b, after.g + 60) << "the card is gone";

    const auto unknown = e2e::RunGame(temp, assets, "no-such-modal", "wait-map\nwindow open-modal NoSuchWindow\n");
    EXPECT_NE(unknown.exitCode, 0);
}

}  // namespace
