// A purchase whose goods come with the backend's answer (an energy pack's energy, a market pack's
// items on the shop's drone) is one change: the game killed with SIGKILL at random moments while
// it buys such packs over and over leaves a player whose price paid and goods received match
// exactly at the next start, whatever moment each kill took.

#include "e2e/GameRuns.hpp"
#include "e2e/Process.hpp"
#include "support/TestSupport.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/wait.h>

#include <csignal>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using e2e::GameRun;
using nlohmann::json;

int Hard(const GameRun& run) { return run.state["player"]["wallet"]["hard"].get<int>(); }
int Energy(const GameRun& run) { return run.state["player"]["energy"]["current"].get<int>(); }

// The items of `design` the player has: on the field and on every drone.
int Owned(const GameRun& run, const std::string& design) {
    int count = 0;
    for (const auto& item : run.state["field"]["items"])
        if (item["designId"] == design) ++count;
    for (const auto& drone : run.state["field"]["drones"])
        for (const auto& reward : drone["items"])
            if (reward["itemId"] == design) count += reward["amount"].get<int>();
    return count;
}

struct KilledShopping {
    const char* name;
    const char* purchase;                   // the script lines of one purchase, repeated
    std::function<int(const GameRun&)> goods;  // what the packs deliver, counted
    int goodsPerGem;                        // numerator: goods × gemsPer = gems × goodsPer
    int gemsPer;
};

void ExpectWholeAfterKills(const KilledShopping& shopping) {
    testsupport::TempDir temp;
    // Plenty of gems, and a market that never sells out: the loop's purchases never run short.
    const auto assets = e2e::AssetsWithoutTutorials(
        temp, {{"Server/NewPlayer.json", [](json& player) { player["currency"]["HC"] = 100000; }},
               {"Server/Store.json", [](json& store) {
                    for (auto& pack : store["market"]["specials"]) pack["amount"] = 100000;
                }}});
    const auto data = temp.Path() / "data";
    const GameRun base = e2e::RunGame(temp, assets, "base", "wait-map\nwait 1\n", {.dataDir = data});
    ASSERT_EQ(base.exitCode, 0) << base.output;

    std::string script = "wait-map\n";
    for (int i = 0; i < 200; ++i) script += shopping.purchase;
    const auto file = temp.Path() / "shopping.txt";
    testsupport::WriteFile(file, script);
    std::mt19937 random(4242u);
    std::uniform_real_distribution<double> moment(0.0, 0.6);
    int kills = 0;
    for (int i = 0; i < 30; ++i) {
        const auto run = e2e::RunAndSignal(
            "merge-game",
            {"--headless", "--until-map", "--script", file.string(), "--data-dir", data.string(), "--assets", assets.string()},
            "the map is active", moment(random), SIGKILL);
        if (run.signalled && run.exitCode == 128 + SIGKILL) ++kills;
    }
    EXPECT_GE(kills, 25);

    const GameRun after = e2e::RunGame(temp, assets, "after", "wait-map\nwait 3\n", {.dataDir = data});
    ASSERT_EQ(after.exitCode, 0) << after.output;
    const int gemsSpent = Hard(base) - Hard(after);
    const int goods = shopping.goods(after) - shopping.goods(base);
    EXPECT_GT(gemsSpent, 0) << shopping.name;
    EXPECT_EQ(goods * shopping.gemsPer, gemsSpent * shopping.goodsPerGem)
        << shopping.name << ": gems " << Hard(base) << " -> " << Hard(after) << ", goods gained " << goods;
}

TEST(KilledPurchases, PriceAndGoodsAreWholeAfterEveryKill) {
    const KilledShopping cases[] = {
        // Energy pack 10101: 20 energy for 10 gems (the player starts at the energy maximum, where
        // nothing is restored over time).
        {"energy pack", "shop-tab energy\nwait 0.3\nshop-click 10101\nwait 0.3\n", Energy, 20, 10},
        // Market pack 10403: two 60302 on the shop's drone for 3 gems (the shop stays open, so the
        // drone is never opened onto the field; bought at a slower pace, so that the drone's
        // document stays far below the backend's limit).
        {"market pack", "shop-tab market\nwait 0.3\nshop-click 10403\nwait 1.3\n",
         [](const GameRun& run) { return Owned(run, "60302"); }, 2, 3},
    };
    for (const auto& shopping : cases) {
        SCOPED_TRACE(shopping.name);
        ExpectWholeAfterKills(shopping);
    }
}

}  // namespace
