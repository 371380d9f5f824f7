// The Midas Touch mode by its HUD button and rules window: only what the backend's sale can pay
// (wallet currency) is offered; a conversion paying a map item is greyed and locked, so the sale
// of the rest goes through, paid once; a sale the backend refuses leaves the items and tells the
// player. The shipped data is played first (every conversion pays coins).

#include "e2e/GameRuns.hpp"
#include "support/TestSupport.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

namespace {

using nlohmann::json;
using e2e::GameRun;

const std::string kMidasButton = e2e::ClickUi(298.0f, -330.0f);
const std::string kStart = e2e::ClickUi(0.0f, -180.0f);
const std::string kExit = e2e::ClickUi(0.0f, -560.0f);
// Each fragment ends its own line, so they join by plain addition. These strings are built from
// top to bottom at start-up, so this one has to stay below the two it is made of.
const std::string kEnter = kMidasButton + "wait 1\n" + kStart + "wait 1\n";

// The mode from the first level; `mapItemConversion`: item 50104 sells for a map item.
std::filesystem::path MidasAssets(const testsupport::TempDir& temp, bool mapItemConversion) {
    return e2e::AssetsWithoutTutorials(temp,
                                       {{"Configs/MidasTouchData.json",
                                         [mapItemConversion](json& midas) {
                                             midas["UnlockLevel"] = 1;
                                             midas["UnlockQuestId"] = "";
                                             // Leaving here keeps the conversions as shipped,
                                             // which is what the first pass of the sale test
                                             // plays.
                                             if (!mapItemConversion) return;
                                             // Taken by reference, so that the new reward lands in
                                             // the document itself and not in a copy of the entry.
                                             for (auto& conversion : midas["ConversionsData"])
                                                 if (conversion["MapItemId"] == "50104") conversion["RewardId"] = "Firefly_4";
                                         }}},
                                       mapItemConversion ? "map-item-assets" : "assets");
}

// Looks only at the first cell an item lists. An empty cell gives a null json, which callers test
// with is_null(); reading a runtimeId from it as a string throws and so fails the test.
json ItemAt(const GameRun& run, int x, int y) {
    for (const auto& item : run.state["field"]["items"])
        if (item["cells"][0] == json::array({x, y})) return item;
    return nullptr;
}

int Soft(const GameRun& run) { return run.state["player"]["wallet"]["soft"].get<int>(); }

bool Contains(const json& list, const json& value) {
    for (const auto& entry : list)
        if (entry == value) return true;
    return false;
}

TEST(MidasByFinger, OnlyWhatTheSaleCanPayIsOfferedAndTheRestSellsOnce) {
    for (const bool mapItemConversion : {false, true}) {
        SCOPED_TRACE(mapItemConversion ? "a conversion paying a map item" : "the shipped conversions");
        testsupport::TempDir temp;
        const auto assets = MidasAssets(temp, mapItemConversion);
        // Later scripts spawn nothing: they build on the two items and the wallet this run leaves
        // behind, so it has to come first.
        const GameRun field = e2e::RunGame(temp, assets, "field", "wait-map\nspawn 50004 0 0\nspawn 50104 1 0\nwait 4\n");
        ASSERT_EQ(field.exitCode, 0) << field.output;
        // The runtime id names this very item, so a different item found in the same cell later is
        // not mistaken for it.
        const std::string coinItem = ItemAt(field, 0, 0)["runtimeId"];
        const std::string other = ItemAt(field, 1, 0)["runtimeId"];

        // The script ends with the mode still open and nothing confirmed. The sale is counted from
        // the field run's wallet, so a payment made here would show up there as well.
        const GameRun on = e2e::RunGame(temp, assets, "on", "wait-map\nwait 1\n" + kEnter + "tap-cell 1 0\nwait 0.5\n");
        ASSERT_EQ(on.exitCode, 0) << on.output;
        ASSERT_EQ(on.state["midas"]["active"], true) << "the HUD's button and the rules window's start";
        EXPECT_TRUE(Contains(on.state["midas"]["sellable"], coinItem));
        // With the shipped data the second item must be on offer; with the map item reward it must
        // not.
        EXPECT_EQ(Contains(on.state["midas"]["sellable"], other), !mapItemConversion) << on.state["midas"].dump();
        if (mapItemConversion) {
            EXPECT_NE(on.output.find("50104 cannot be sold"), std::string::npos) << "the data's fault is logged";
        }

        // The coin item is marked and the mode left by its exit button.
        const GameRun sold = e2e::RunGame(temp, assets, "sold", "wait-map\nwait 1\n" + kEnter + "tap-cell 0 0\nwait 0.5\nmidas mark 0 0\nframes 2\n" + kExit + "wait 3\n");
        ASSERT_EQ(sold.exitCode, 0) << sold.output;
        EXPECT_EQ(sold.state["midas"]["active"], false);
        EXPECT_EQ(sold.state["midas"]["lastSale"], "sold") << sold.output;
        // The cell may be empty or taken by something new; only the item that was sold has to be
        // gone.
        EXPECT_TRUE(ItemAt(sold, 0, 0).is_null() || ItemAt(sold, 0, 0)["runtimeId"] != coinItem);
        // The neighbour was never marked, so it stays in both passes, also where it could have
        // been sold.
        EXPECT_FALSE(ItemAt(sold, 1, 0).is_null());
        // An exact sum: a wallet of 100 after the field run must read 110 here, so neither a lost
        // nor a doubled payment passes.
        EXPECT_EQ(Soft(sold), Soft(field) + 10);
        // A plain restart that never enters the mode, so a difference in coins could only come
        // from the sale being paid again.
        const GameRun again = e2e::RunGame(temp, assets, "again", "wait-map\nwait 1\n");
        ASSERT_EQ(again.exitCode, 0) << again.output;
        EXPECT_EQ(Soft(again), Soft(sold)) << "paid once";
    }
}

TEST(MidasByFinger, ARefusedSaleLeavesTheItemsAndTellsThePlayer) {
    testsupport::TempDir temp;
    const auto assets = MidasAssets(temp, false);
    const GameRun field = e2e::RunGame(temp, assets, "field", "wait-map\nspawn 50004 0 0\nwait 4\n");
    ASSERT_EQ(field.exitCode, 0) << field.output;
    // The fault is set before the mode is entered, so it is already in place when the exit button
    // asks for the sale.
    const GameRun refused = e2e::RunGame(temp, assets, "refused",
                                         "wait-map\nwait 1\nfault fatal sellMidasItems\n" + kEnter +
                                             "midas mark 0 0\nframes 2\n" + kExit + "wait 1\n");
    ASSERT_EQ(refused.exitCode, 0) << refused.output;
    EXPECT_EQ(refused.state["midas"]["lastSale"], "failed");
    EXPECT_FALSE(ItemAt(refused, 0, 0).is_null());
    EXPECT_EQ(Soft(refused), Soft(field));
    bool told = false;
    // Other hints may be showing too, so one match anywhere in the list is enough.
    for (const auto& hint : refused.state["hints"]["onScreen"])
        told = told || hint["text"].get<std::string>().find("The sale did not go through") != std::string::npos;
    EXPECT_TRUE(told) << refused.state["hints"].dump();
}

}  // namespace
