// The shop's cards and the market's chest info window by finger, and the Midas hints' names: the
// energy bonus card counts down each second while the shop stays open; every tab shows its prices
// in the player's language (English and German frames kept under build/shop-cards); the market
// pack that calls for attention pulses its buy button; the chest info window groups what the
// chest may give under headers with pictures, lets a long row be dragged sideways and closes by
// its button; the Midas sell and undo hints name their item.

#include "e2e/GameRuns.hpp"
#include "engine/sdl/PngImage.hpp"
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

// The reference layout's points a finger taps: the HUD's shop button, the shop's tabs, its
// close button and the wheel's one button.
const std::string kShopButton = e2e::ClickUi(298.0f, 220.0f);
const std::string kCloseShop = e2e::ClickUi(300.0f, 470.0f);
const std::string kWheelButton = e2e::ClickUi(0.0f, -450.0f);
struct TabPoint {
    const char* name;
    float x, y;
};
constexpr TabPoint kTabs[] = {{"energy", -246.0f, 390.0f}, {"soft", -82.0f, 390.0f},      {"hard", 82.0f, 390.0f},
                              {"market", 246.0f, 390.0f},  {"buildings", -55.0f, 315.0f}};
std::string Tab(const char* name) {
    for (const TabPoint& tab : kTabs)
        if (std::string(tab.name) == name) return e2e::ClickUi(tab.x, tab.y);
    return "";
}

json Card(const GameRun& run, const std::string& id) { return run.state["store"]["window"]["cards"][id]; }

// The reference point of the buy button of shown pack `id` (three columns from the top).
std::pair<float, float> PackButton(const json& state, const std::string& id) {
    const auto& packs = state["store"]["window"]["packs"];
    for (std::size_t i = 0; i < packs.size(); ++i)
        if (packs[i] == id) return {-210.0f + 210.0f * static_cast<float>(i % 3), 50.0f - 250.0f * static_cast<float>(i / 3)};
    ADD_FAILURE() << "pack " << id << " is not shown: " << state["store"].dump();
    return {0.0f, 0.0f};
}

// How many pixels differ between two frames over a reference-layout rectangle.
int Differing(const engine::sdl::PixelImage& a, const engine::sdl::PixelImage& b, float x, float y, float w, float h) {
    int count = 0;
    for (float dy = -h / 2; dy <= h / 2; dy += 2.0f)
        for (float dx = -w / 2; dx <= w / 2; dx += 2.0f) {
            const auto p = e2e::AtUi(a, x + dx, y + dy), q = e2e::AtUi(b, x + dx, y + dy);
            count += (p.r != q.r || p.g != q.g || p.b != q.b) ? 1 : 0;
        }
    return count;
}

// After the wheel is spun from the shop and claimed, the bonus card counts down to the next spin:
// two frames three seconds apart with the shop left open show another time on its button, and the
// rest of the card is as it was.
TEST(ShopCardsByFinger, TheEnergyBonusCardCountsDownWhileTheShopStaysOpen) {
    testsupport::TempDir temp;
    const auto assets = e2e::AssetsWithoutTutorials(temp);
    const auto artifacts = e2e::ArtifactDir("shop-cards");
    const GameRun shop = e2e::RunGame(temp, assets, "shop", "wait-map\nwait 2\n" + kShopButton + "wait 1\n");
    ASSERT_EQ(shop.exitCode, 0) << shop.output;
    ASSERT_EQ(Card(shop, "10501")["price"], "spin") << shop.state["store"].dump();
    const auto [x, y] = PackButton(shop.state, "10501");
    const std::string before = (artifacts / "bonus-before.png").string(), after = (artifacts / "bonus-after.png").string();
    const GameRun ticking = e2e::RunGame(temp, assets, "ticking",
                                         "wait-map\nwait 2\n" + kShopButton + "wait 1\n" + e2e::ClickUi(x, y) + "wait 1\n" +
                                             kWheelButton + "wait 14\n" + kWheelButton + "wait 3\nscreenshot " + before +
                                             "\nwait 3\nscreenshot " + after + "\n",
                                         {.offscreen = true});
    ASSERT_EQ(ticking.exitCode, 0) << ticking.output;
    const std::string left = Card(ticking, "10501")["price"];
    EXPECT_NE(left.find(':'), std::string::npos) << "a time left, not the spin: " << left;
    EXPECT_FALSE(Card(ticking, "10501")["interactable"].get<bool>());
    const auto first = engine::sdl::LoadPng(before), second = engine::sdl::LoadPng(after);
    ASSERT_TRUE(first && second);
    EXPECT_GT(Differing(*first, *second, x, y, 150.0f, 40.0f), 0) << "the button's time changed";
    EXPECT_EQ(Differing(*first, *second, x, y + 150.0f, 170.0f, 30.0f), 0) << "the card's name stayed";
    // Left by its close button and come back: the bonus is not due again.
    const GameRun again = e2e::RunGame(temp, assets, "again", "wait-map\nwait 1\n" + kShopButton + "wait 1\n" + kCloseShop + "wait 1\n" +
                                                                   kShopButton + "wait 1\n");
    ASSERT_EQ(again.exitCode, 0) << again.output;
    EXPECT_NE(Card(again, "10501")["price"], "spin");
}

// Every tab by its button, in English and in German: the prices name the currency in the
// player's language, and the frames are kept to be looked at.
TEST(ShopCardsByFinger, EveryTabShowsItsPricesInThePlayersLanguage) {
    struct Language {
        const char* locale;
        const char* coins;
        const char* gems;
        const char* foreignCoins;
        const char* foreignGems;
    };
    const Language languages[] = {{"en_US.UTF-8", "coins", "gems", "Münzen", "Juwelen"},
                                  {"de_DE.UTF-8", "Münzen", "Juwelen", "coins", "gems"}};
    for (const Language& language : languages) {
        SCOPED_TRACE(language.locale);
        testsupport::TempDir temp;
        const auto assets = e2e::AssetsWithoutTutorials(temp);
        const auto artifacts = e2e::ArtifactDir("shop-cards");
        const std::string prefix = std::string(language.locale).substr(0, 2) + "-";
        std::string script = "wait-map\nwait 2\n" + kShopButton + "wait 1\n";
        for (const TabPoint& tab : kTabs)
            script += Tab(tab.name) + "wait 1\nscreenshot " + (artifacts / (prefix + tab.name + ".png")).string() + "\n";
        // The market's chest info window, opened and closed by its buttons.
        script += Tab("market") + "wait 1\ntap-ui 10401/InfoButton\nwait 1.5\nscreenshot " +
                  (artifacts / (prefix + "chest-info.png")).string() + "\ntap-ui ExitButton\nwait 1\n";
        script += Tab("soft") + "wait 1\n";
        const GameRun run = e2e::RunGame(temp, assets, "tabs", script, {.offscreen = true, .locale = language.locale});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        ASSERT_EQ(run.state["store"]["window"]["tab"], 2) << "the coins tab by its button";
        bool named = false;
        for (const auto& [id, card] : run.state["store"]["window"]["cards"].items()) {
            const std::string price = card["price"];
            named = named || price.find(language.gems) != std::string::npos || price.find(language.coins) != std::string::npos;
            EXPECT_EQ(price.find(language.foreignCoins), std::string::npos) << id << ": " << price;
            EXPECT_EQ(price.find(language.foreignGems), std::string::npos) << id << ": " << price;
        }
        EXPECT_TRUE(named) << run.state["store"]["window"].dump();
        for (const TabPoint& tab : kTabs) EXPECT_TRUE(std::filesystem::exists(artifacts / (prefix + tab.name + ".png"))) << tab.name;
        EXPECT_FALSE(run.state["store"].contains("chestInfo"));
    }
}

// The market pack "40307" (here the 25-coin pack under that id) pulses its buy button; the others
// stand still.
TEST(ShopCardsByFinger, TheMarketPackThatCallsForAttentionPulsesItsBuyButton) {
    testsupport::TempDir temp;
    const auto assets = e2e::AssetsWithoutTutorials(temp, {{"Configs/StoreData.json",
                                                             [](json& store) {
                                                                 for (auto& pack : store["Packs"])
                                                                     if (pack["Id"] == "10402") pack["Id"] = "40307";
                                                             }},
                                                            {"Server/Store.json", [](json& store) {
                                                                 for (auto& special : store["market"]["specials"])
                                                                     if (special["id"] == "10402") special["id"] = "40307";
                                                             }}});
    const GameRun run = e2e::RunGame(temp, assets, "market", "wait-map\nwait 2\n" + kShopButton + "wait 1\n" + Tab("market") + "wait 1.2\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_FALSE(Card(run, "40307").is_null()) << run.state["store"].dump();
    EXPECT_TRUE(Card(run, "40307")["animated"].get<bool>());
    EXPECT_FALSE(Card(run, "10401")["animated"].get<bool>());
}

// A shop pack view configuration without the ad card's row: the gap is reported once the shop
// shows the energy store, and the ad pack still has its card (its kind's own template).
TEST(ShopCardsByFinger, AKindMissingFromTheShopPackViewConfigurationIsReportedAndStillShown) {
    testsupport::TempDir temp;
    const auto assets = e2e::AssetsWithoutTutorials(temp, {{"Configs/ShopPackPrefabsData.json", [](json& config) {
                                                                json kept = json::array();
                                                                for (const auto& row : config["ShopPackPrefabsReferences"])
                                                                    if (row["Key"] != "AdPack") kept.push_back(row);
                                                                config["ShopPackPrefabsReferences"] = kept;
                                                            }}});
    const GameRun run = e2e::RunGame(temp, assets, "shop", "wait-map\nwait 2\n" + kShopButton + "wait 1\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("ShopPackPrefabsData.json lists no template for \"AdPack\""), std::string::npos) << run.output;
    EXPECT_FALSE(Card(run, "10105").is_null()) << run.state["store"]["window"].dump();
    EXPECT_FALSE(Card(run, "10101").is_null());
}

struct ChestCase {
    const char* name;
    std::vector<std::string> entries;  // chest 70002's generation entries (empty: as shipped)
    std::vector<std::string> headers;
    bool firstRowScrolls;
};

// The market's chest pack (10401 gives chest 70002): its info button opens the window; each item
// type has a group with its header picture; a row longer than the window shows four items and a
// drag brings the others into sight; the exit button closes it. Played on the shipped chest and
// on one listing six collectables and a chest (five of them the player can get now).
TEST(ShopCardsByFinger, TheChestInfoWindowGroupsScrollsAndClosesByItsButton) {
    const ChestCase cases[] = {
        {"shipped", {}, {"Resources"}, false},
        {"seven entries", {"60001", "60002", "60101", "70001", "60102", "60201", "60202"}, {"Resources", "Chests"}, true},
    };
    for (const ChestCase& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir temp;
        const auto entries = c.entries;
        const auto assets = e2e::AssetsWithoutTutorials(temp, {{"Configs/Chests.json", [entries](json& chests) {
                                                                    if (entries.empty()) return;
                                                                    for (auto& chest : chests["Chests"]) {
                                                                        if (chest["ID"] != "70002") continue;
                                                                        json params = json::array();
                                                                        for (const auto& id : entries)
                                                                            params.push_back({{"Id", id}, {"Probability", 10}, {"Guaranteed", false}});
                                                                        chest["ItemsGenerationRules"]["GenerationParams"] = params;
                                                                    }
                                                                }}});
        const auto artifacts = e2e::ArtifactDir("shop-cards");
        const std::string png = (artifacts / (std::string(c.entries.empty() ? "chest-info" : "chest-info-long") + ".png")).string();
        const std::string open = "wait-map\nwait 2\n" + kShopButton + "wait 1\n" + Tab("market") + "wait 1\ntap-ui 10401/InfoButton\nwait 1.5\n";
        const GameRun shown = e2e::RunGame(temp, assets, "shown", open + "screenshot " + png + "\n", {.offscreen = true});
        ASSERT_EQ(shown.exitCode, 0) << shown.output;
        const json info = shown.state["store"]["chestInfo"];
        ASSERT_TRUE(info.is_object()) << "the info button opened the window: " << shown.state["store"].dump();
        ASSERT_EQ(info["groups"].size(), c.headers.size()) << info.dump();
        for (std::size_t g = 0; g < c.headers.size(); ++g) {
            EXPECT_EQ(info["groups"][g]["header"], c.headers[g]) << info.dump();
            EXPECT_TRUE(info["groups"][g]["headerIcon"].get<bool>()) << "the type's picture loaded";
        }
        const json first = info["groups"][0];
        EXPECT_EQ(first["scrolls"].get<bool>(), c.firstRowScrolls);
        if (!c.firstRowScrolls) {
            EXPECT_EQ(info["items"].size(), shown.state["store"]["chestInfo"]["groups"][0]["visible"].size());
            const GameRun closed = e2e::RunGame(temp, assets, "closed", open + "tap-ui ExitButton\nwait 1\n");
            ASSERT_EQ(closed.exitCode, 0) << closed.output;
            EXPECT_FALSE(closed.state["store"].contains("chestInfo"));
            EXPECT_TRUE(closed.state["store"].contains("window")) << "the shop is still there";
            continue;
        }
        ASSERT_EQ(first["visible"].size(), 4u) << first.dump();
        EXPECT_EQ(first["visible"][0], "60001");
        // The first row (at y = 78 in the reference layout; 450 x 800 frame, scale 0.625) dragged
        // to the left by a finger.
        const int y = 400 + static_cast<int>(78.0f * 0.625f);
        const std::string drag = "press 330 " + std::to_string(y) + " 0\nframes 2\nmove 300 " + std::to_string(y) +
                                 " 0\nframes 2\nmove 200 " + std::to_string(y) + " 0\nframes 2\nmove 120 " +
                                 std::to_string(y) + " 0\nframes 2\nrelease 120 " + std::to_string(y) + " 0\nwait 0.5\n";
        const GameRun dragged = e2e::RunGame(temp, assets, "dragged", open + drag + "screenshot " + (artifacts / "chest-info-dragged.png").string() + "\n",
                                             {.offscreen = true});
        ASSERT_EQ(dragged.exitCode, 0) << dragged.output;
        const json row = dragged.state["store"]["chestInfo"]["groups"][0];
        ASSERT_FALSE(row["visible"].empty()) << row.dump();
        EXPECT_NE(row["visible"][0], "60001") << "the row moved: " << row.dump();
        EXPECT_EQ(row["visible"].back(), "60202") << row.dump();
        const GameRun closed = e2e::RunGame(temp, assets, "closed", open + drag + "tap-ui ExitButton\nwait 1\n" + kCloseShop + "wait 1\n");
        ASSERT_EQ(closed.exitCode, 0) << closed.output;
        EXPECT_FALSE(closed.state["store"].contains("chestInfo"));
        EXPECT_FALSE(closed.state["store"].contains("window")) << "the shop closed by its button too";
    }
}

// The analytics events named `name` the player's runs recorded.
int EventCount(const testsupport::TempDir& temp, const std::string& name, const std::string& text) {
    const auto file = temp.Path() / "data" / "Analytics" / "event_analytics.jsonl";
    if (!std::filesystem::exists(file)) return 0;
    int count = 0;
    std::istringstream lines(testsupport::ReadFile(file));
    for (std::string line; std::getline(lines, line);)
        count += line.find("\"" + name + "\"") != std::string::npos && line.find(text) != std::string::npos ? 1 : 0;
    return count;
}

// The market's paid reset by its button (10 gems): with a balance of exactly the price it takes
// it all and is reported once, and after a restart it is not paid again; a player short of gems
// is sent to the gem tab, pays nothing and no reset is reported.
TEST(ShopCardsByFinger, APaidResetIsReportedOnlyWhenItsPriceIsTaken) {
    testsupport::TempDir temp;
    const auto assets = e2e::AssetsWithoutTutorials(temp);
    const std::string market = "wait-map\nwait 2\n" + kShopButton + "wait 1\n" + Tab("market") + "wait 1\n";
    const GameRun shop = e2e::RunGame(temp, assets, "shop", market);
    ASSERT_EQ(shop.exitCode, 0) << shop.output;
    const int gems = shop.state["player"]["wallet"]["hard"];
    ASSERT_EQ(gems, shop.state["store"]["market"]["resetPrice"].get<int>()) << "a new player holds the price exactly";
    const GameRun reset = e2e::RunGame(temp, assets, "reset", market + "tap-ui MarketBar/ResetButton\nwait 2\n");
    ASSERT_EQ(reset.exitCode, 0) << reset.output;
    EXPECT_EQ(reset.state["player"]["wallet"]["hard"], 0);
    EXPECT_EQ(EventCount(temp, "game_update_shop", "reset_for_hard"), 1);
    const GameRun again = e2e::RunGame(temp, assets, "again", "wait-map\nwait 2\n");
    ASSERT_EQ(again.exitCode, 0) << again.output;
    EXPECT_EQ(again.state["player"]["wallet"]["hard"], 0) << "paid once";

    // Now short of gems: the gem tab opens and nothing is reported or taken.
    const int before = again.state["player"]["wallet"]["soft"];
    const GameRun shortRun = e2e::RunGame(temp, assets, "short", market + "tap-ui MarketBar/ResetButton\nwait 2\n");
    ASSERT_EQ(shortRun.exitCode, 0) << shortRun.output;
    EXPECT_EQ(shortRun.state["store"]["window"]["tab"], 3) << "the gem tab";
    EXPECT_EQ(EventCount(temp, "game_update_shop", "reset_for_hard"), 1) << "the short reset was not reported";
    EXPECT_EQ(shortRun.state["player"]["wallet"]["hard"], 0);
    EXPECT_GE(shortRun.state["player"]["wallet"]["soft"].get<int>(), before);
}

// The Midas mode by its HUD button and rules window: a tap on a sellable item shows the sell hint
// with the item's name; once the item is marked, a tap on its bubble shows the undo hint with the
// name; in English and German, with frames kept.
TEST(MidasHintsByFinger, TheSellAndUndoHintsNameTheirItem) {
    const std::string enter = e2e::ClickUi(298.0f, -330.0f) + "wait 1\n" + e2e::ClickUi(0.0f, -180.0f) + "wait 1\n";
    struct Language {
        const char* locale;
        const char* name;
    };
    for (const Language& language : {Language{"en_US.UTF-8", "Flowers 4"}, Language{"de_DE.UTF-8", "Blumen 4"}}) {
        SCOPED_TRACE(language.locale);
        testsupport::TempDir temp;
        const auto assets = e2e::AssetsWithoutTutorials(temp, {{"Configs/MidasTouchData.json", [](json& midas) {
                                                                    midas["UnlockLevel"] = 1;
                                                                    midas["UnlockQuestId"] = "";
                                                                }}});
        const auto artifacts = e2e::ArtifactDir("shop-cards");
        const std::string prefix = std::string(language.locale).substr(0, 2);
        const GameRun field = e2e::RunGame(temp, assets, "field", "wait-map\nspawn 50104 0 0\nwait 4\n", {.locale = language.locale});
        ASSERT_EQ(field.exitCode, 0) << field.output;
        const GameRun sell = e2e::RunGame(temp, assets, "sell",
                                          "wait-map\nwait 1\n" + enter + "tap-cell 0 0\nwait 0.5\nscreenshot " +
                                              (artifacts / (prefix + "-midas-sell.png")).string() + "\n",
                                          {.offscreen = true, .locale = language.locale});
        ASSERT_EQ(sell.exitCode, 0) << sell.output;
        const json hint = sell.state["midas"]["sellHint"];
        ASSERT_TRUE(hint["shown"].get<bool>()) << sell.state["midas"].dump();
        EXPECT_EQ(hint["label"], std::string(language.name)) << hint.dump();
        const GameRun undo = e2e::RunGame(temp, assets, "undo",
                                          "wait-map\nwait 1\n" + enter + "midas mark 0 0\nwait 0.5\ntap-cell 0 0\nwait 0.5\nscreenshot " +
                                              (artifacts / (prefix + "-midas-undo.png")).string() + "\n",
                                          {.offscreen = true, .locale = language.locale});
        ASSERT_EQ(undo.exitCode, 0) << undo.output;
        const json undoHint = undo.state["midas"]["undoHint"];
        ASSERT_TRUE(undoHint["shown"].get<bool>()) << undo.state["midas"].dump();
        EXPECT_EQ(undoHint["label"], std::string(language.name)) << undoHint.dump();
        EXPECT_FALSE(undo.state["midas"]["sellHint"]["shown"].get<bool>());
    }
}

}  // namespace
