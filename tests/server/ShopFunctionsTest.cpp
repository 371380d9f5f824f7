/*
 * Checks the shop from its design files up to the functions a client calls. The design tests write
 * a small shop into a temporary folder, load it, and break one file at a time to see the load
 * refused. The function tests run a backend on the same small shop and buy, claim, watch ads and
 * store drones through it. Time moves only when a test advances the clock, so cooldowns, restocks
 * and day changes are compared to the exact second. The random draws are checked over many rounds
 * instead.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "ServerTestSupport.hpp"
#include "server/ShopDesign.hpp"

namespace servertest {
namespace {

using namespace std::chrono_literals;
using server::FormatDate;

// Energy packs E1, E2, last-money pack LM (10 energy for 30), ads pack AD (600 s), bonus wheel
// BONUS with sectors W1 (3), W2 (0), W3 (1) every 7200 s; soft S1, hard H1; market specials
// M1 (2), M2 (1) and building B1 (1), reset price 10, period 3600 s. Ads: "storeEnergy" 600 s and
// 2 a day, "timeSkip" with Ads.json's defaults, "fireflies" known only to the game's placements;
// the fireflies pool F1..F5.
void WriteShopDesign(const std::filesystem::path& dir) {
    // The rewards have no items: the design only needs their ids to exist, because these tests
    // never look at what a pack pays.
    json rewards = json::array();
    for (const char* id : {"R1", "R2", "R3", "R4", "W1", "W2", "W3", "F1", "F2", "F3", "F4", "F5"}) {
        rewards.push_back({{"Id", id}, {"RewardsItems", json::array()}});
    }
    testsupport::WriteFile(dir / "Configs/GameRewards.json", json({{"Rewards", rewards}}).dump());
    // The "$type" decides where a pack may be used. M1, M2 and B1 are market packs, so naming one
    // as an energy pack is a fault in the design, and so is E1 in the market.
    testsupport::WriteFile(dir / "Configs/StoreData.json", R"({"Packs":[
        {"Id":"E1","RewardId":"R1"},{"Id":"E2","RewardId":"R1"},
        {"$type":"ConfigsData.Store.Packs.RewardlessPurchasePack, Game","Id":"LM"},
        {"$type":"ConfigsData.Store.Packs.AdPurchasePack, Game","Id":"AD","RewardId":"R1","Placement":"storeEnergy"},
        {"$type":"ConfigsData.Store.Packs.EnergyBonusShopPackData, Game","Id":"BONUS"},
        {"Id":"S1","RewardId":"R1"},
        {"$type":"ConfigsData.Store.Packs.InAppPurchasePack, Game","Id":"H1","RewardId":"R1"},
        {"$type":"ConfigsData.Store.Packs.MarketPurchasePack, Game","Id":"M1","RewardId":"R1"},
        {"$type":"ConfigsData.Store.Packs.MarketPurchasePack, Game","Id":"M2","RewardId":"R1"},
        {"$type":"ConfigsData.Store.Packs.MarketPurchasePack, Game","Id":"B1","RewardId":"R1"}]})");
    // The sectors keep this order in the store model, and "stopSector" is an index into it: 0 is
    // W1, 1 is W2 and 2 is W3.
    testsupport::WriteFile(dir / "Configs/EnergyBonus.json", R"({"EnergyBonusRewards":[
        {"Id":"1","RewardId":"W1","Probability":3},{"Id":"2","RewardId":"W2","Probability":0},
        {"Id":"3","RewardId":"W3","Probability":1}],"RewardInterval":7200})");
    testsupport::WriteFile(dir / "Configs/AdPlacements.json", R"({"Placements":[
        {"PlacementId":"storeEnergy"},{"PlacementId":"timeSkip"},{"PlacementId":"fireflies"}]})");
    // Each id here must be a pack of StoreData.json, so the two files have to be changed together.
    testsupport::WriteFile(dir / "Server/Store.json", R"({
        "energy":{"defaultPacks":["E1","E2"],"lastMoneyPack":{"id":"LM","count":10,"price":30},
                  "adsPack":{"id":"AD","cooldownSeconds":600},"energyBonusPack":"BONUS"},
        "soft":{"defaultPacks":["S1"]},"hard":{"defaultPacks":["H1"]},
        "market":{"specials":[{"id":"M1","amount":2},{"id":"M2","amount":1}],"buildings":[{"id":"B1","amount":1}],
                  "resetPrice":10,"resetPeriodSeconds":3600}})");
    // "timeSkip" is listed without settings and "fireflies" is not listed at all; both end up with
    // a cooldown of 300 s and 10 ads a day.
    testsupport::WriteFile(dir / "Server/Ads.json", R"({
        "placements":{"storeEnergy":{"cooldownSeconds":600,"dailyCap":2},"timeSkip":{}},
        "firefliesRewards":["F1","F2","F3","F4","F5"]})");
}

std::string ErrorOf(const json& answer) {
    // CallOk gives null when a call fails, hence the check for an object before looking inside.
    return answer.is_object() && answer.contains("error") ? answer["error"].value("error", "") : "";
}

// ---- Design ----

TEST(ShopDesignTest, ShippedDesignLoads) {
    // Runs on the real assets and checks only that the parts are there, so changing prices or
    // amounts does not break it.
    const auto design = server::LoadShopDesign(testsupport::SourceDir() / "assets");
    EXPECT_FALSE(design.energyPacks.empty());
    EXPECT_TRUE(design.HasEnergyBonus());
    EXPECT_FALSE(design.energyBonusSectors.empty());
    // One answer hands out this many different rewards, so the pool must hold at least that many.
    EXPECT_GE(design.firefliesRewards.size(), server::kFirefliesRewardCount);
    EXPECT_NE(design.FindPlacement("fireflies"), nullptr);
}

TEST(ShopDesignTest, ReadsTermsAndDefaults) {
    testsupport::TempDir dir;
    WriteDesign(dir.Path());
    WriteShopDesign(dir.Path());
    // Replaces the wheel written just before with one whose interval is 0, to reach the default.
    testsupport::WriteFile(dir.Path() / "Configs/EnergyBonus.json",
                           R"({"EnergyBonusRewards":[{"Id":"1","RewardId":"W1","Probability":0.5}],"RewardInterval":0})");
    const auto design = server::LoadShopDesign(dir.Path());
    EXPECT_EQ(design.energyBonusIntervalSeconds, 86400);  // 0 means a day
    ASSERT_TRUE(design.lastMoneyPack.has_value());
    EXPECT_EQ(design.lastMoneyPack->count, 10);
    EXPECT_EQ(design.marketResetPeriodSeconds, 3600);
    // Stops the test if the placement is missing, as the next line dereferences the pointer.
    ASSERT_NE(design.FindPlacement("storeEnergy"), nullptr);
    EXPECT_EQ(design.FindPlacement("storeEnergy")->dailyCap, 2);
    // Only the game knows "fireflies": it gets the default settings.
    ASSERT_NE(design.FindPlacement("fireflies"), nullptr);
    EXPECT_EQ(design.FindPlacement("fireflies")->cooldownSeconds, 300);
    EXPECT_EQ(design.FindPlacement("fireflies")->dailyCap, 10);
    EXPECT_EQ(design.FindPlacement("other"), nullptr);

    // Without the server files nothing is offered, and that is no fault.
    testsupport::TempDir bare;
    // Only the small base design is written here, so the folder has none of the shop's files.
    WriteDesign(bare.Path());
    const auto empty = server::LoadShopDesign(bare.Path());
    EXPECT_TRUE(empty.energyPacks.empty());
    EXPECT_FALSE(empty.HasEnergyBonus());
    EXPECT_TRUE(empty.firefliesRewards.empty());
}

TEST(ShopDesignTest, BrokenDesignStopsTheStartNamingTheFile) {
    // "file" is what the case alters and "file_named" is what the message must name. They differ
    // when a file is removed: without StoreData.json the load complains about Server/Store.json,
    // which refers to it.
    struct Case {
        const char* what;
        const char* file;
        const char* text;  // null: the file is removed
        const char* file_named;
        const char* message;
    };
    // Each text replaces its whole file, so a case must keep the rest of that file valid. The
    // cases for a bad placement id and a zero daily cap therefore still list three fireflies
    // rewards.
    const std::vector<Case> cases = {
        {"unknown energy pack", "Server/Store.json", R"({"energy":{"defaultPacks":["X9"]}})", "Server/Store.json",
         "\"X9\""},
        {"market pack sold as energy", "Server/Store.json", R"({"energy":{"defaultPacks":["M1"]}})",
         "Server/Store.json", "MarketPurchasePack"},
        {"energy pack in the market", "Server/Store.json", R"({"market":{"specials":[{"id":"E1","amount":1}]}})",
         "Server/Store.json", "\"E1\""},
        {"pack used twice", "Server/Store.json",
         R"({"market":{"specials":[{"id":"M1","amount":1}],"buildings":[{"id":"M1","amount":1}]}})",
         "Server/Store.json", "used twice"},
        {"negative stock", "Server/Store.json", R"({"market":{"specials":[{"id":"M1","amount":-1}]}})",
         "Server/Store.json", "amount"},
        {"zero period", "Server/Store.json", R"({"market":{"resetPeriodSeconds":0}})", "Server/Store.json",
         "resetPeriodSeconds"},
        {"store without its packs file", "Configs/StoreData.json", nullptr, "Server/Store.json", "StoreData.json"},
        {"bonus without sectors file", "Configs/EnergyBonus.json", nullptr, "Server/Store.json", "EnergyBonus.json"},
        {"negative probability", "Configs/EnergyBonus.json",
         R"({"EnergyBonusRewards":[{"Id":"1","RewardId":"W1","Probability":-1}],"RewardInterval":60})",
         "Configs/EnergyBonus.json", "\"EnergyBonusRewards\" is empty"},  // the entry is dropped, as the game drops it
        {"probabilities all zero", "Configs/EnergyBonus.json",
         R"({"EnergyBonusRewards":[{"Id":"1","RewardId":"W1","Probability":0}],"RewardInterval":60})",
         "Configs/EnergyBonus.json", "add up to 0"},
        {"sector reward unknown", "Configs/EnergyBonus.json",
         R"({"EnergyBonusRewards":[{"Id":"1","RewardId":"Nope","Probability":1}]})", "Configs/EnergyBonus.json",
         "\"Nope\""},
        {"fireflies reward unknown", "Server/Ads.json", R"({"firefliesRewards":["F1","F2","Nope"]})",
         "Server/Ads.json", "\"Nope\""},
        {"fireflies reward twice", "Server/Ads.json", R"({"firefliesRewards":["F1","F2","F2","F3"]})",
         "Server/Ads.json", "twice"},
        {"fireflies pool too small", "Server/Ads.json", R"({"firefliesRewards":["F1","F2"]})", "Server/Ads.json",
         "at least 3"},
        {"bad placement id", "Server/Ads.json", R"({"placements":{"a b":{}},"firefliesRewards":["F1","F2","F3"]})",
         "Server/Ads.json", "\"a b\""},
        {"zero daily cap", "Server/Ads.json",
         R"({"placements":{"timeSkip":{"dailyCap":0}},"firefliesRewards":["F1","F2","F3"]})", "Server/Ads.json",
         "dailyCap"},
        {"not JSON", "Server/Ads.json", "{", "Server/Ads.json", "not a JSON object"},
    };
    for (const auto& c : cases) {
        // Every case starts from a fresh, complete design, so the altered file is its only fault
        // and cases cannot affect each other.
        testsupport::TempDir dir;
        WriteDesign(dir.Path());
        WriteShopDesign(dir.Path());
        if (c.text) {
            testsupport::WriteFile(dir.Path() / c.file, c.text);
        } else {
            std::filesystem::remove(dir.Path() / c.file);
        }
        try {
            (void)server::LoadShopDesign(dir.Path());
            // Reached only when the broken design loads. ADD_FAILURE records the failure without
            // throwing, so the remaining cases still run.
            ADD_FAILURE() << c.what << ": loaded";
        } catch (const std::runtime_error& e) {
            const std::string message = e.what();
            // Both parts are needed: the file tells a designer where to look, and the message
            // shows that the intended check fired and not another one.
            EXPECT_NE(message.find(c.file_named), std::string::npos) << c.what << ": " << message;
            EXPECT_NE(message.find(c.message), std::string::npos) << c.what << ": " << message;
        }
    }
}

// ---- Functions ----

class ShopFunctionsTest : public BackendFixture {
protected:
    // The base class has opened a backend before the shop files exist, so they are written and the
    // backend reopened before the login.
    ShopFunctionsTest() {
        WriteShopDesign(design_.Path());
        Reopen(options_);
        LoginOk();
    }
    json Store() { return CallOk("getStoreModel")["storeModel"]; }
    json Placement(const std::string& id) { return CallOk("getAdsPlacement", {{"placement", id}}); }
    // Gives the exact text the backend should answer for a time counted from now; this works
    // because the clock stands still between calls to Advance.
    std::string At(std::chrono::seconds from_now) { return FormatDate(clock_.Now() + from_now); }
    // Returns -1 for a pack that is not listed, so a missing pack is not mistaken for one that is
    // sold out at 0.
    static int Amount(const json& market, const std::string& list, const std::string& id) {
        for (const auto& pack : market[list]) {
            if (pack["id"] == id) return pack["amount"].get<int>();
        }
        return -1;
    }
};

TEST_F(ShopFunctionsTest, StoreModelIsMadeOnFirstUse) {
    const json store = Store();
    const std::string now = At(0s);
    // The energy store resets at the next UTC midnight: the clock reads 10:00 on 1 March, so that
    // is the start of 2 March.
    EXPECT_EQ(store["energyStore"]["nextReset"], "2024-03-02T00:00:00.000Z");
    EXPECT_EQ(store["energyStore"]["defaultPacks"], json::parse(R"([{"id":"E1"},{"id":"E2"}])"));
    EXPECT_EQ(store["energyStore"]["lastMoneyPack"], json::parse(R"({"id":"LM","count":10,"price":30})"));
    // A new player has no cooldown to wait for, so the ads pack is available from this very
    // moment.
    EXPECT_EQ(store["energyStore"]["adsPack"], json({{"id", "AD"}, {"nextAvailable", now}}));
    const json& bonus = store["energyStore"]["energyBonusPack"];
    EXPECT_EQ(bonus["id"], "BONUS");
    // The wheel can be claimed at once too; its 7200 s count only from the first claim.
    EXPECT_EQ(bonus["nextReset"], now);
    EXPECT_EQ(bonus["rewards"], json::parse(R"(["W1","W2","W3"])"));
    EXPECT_NE(bonus["stopSector"], 1);  // probability 0
    EXPECT_EQ(store["softStore"], json::parse(R"({"defaultPacks":[{"id":"S1"}]})"));
    EXPECT_EQ(store["hardStore"], json::parse(R"({"defaultPacks":[{"id":"H1"}]})"));
    // The first restock falls on the next hour boundary of the day (the clock reads 10:00).
    EXPECT_EQ(store["marketStore"], json::parse(R"({"nextReset":"2024-03-01T11:00:00.000Z","resetPrice":10,
        "specials":[{"id":"M1","amount":2},{"id":"M2","amount":1}],"buildings":[{"id":"B1","amount":1}]})"));
    // The state is kept: the wheel keeps its drawn sector.
    clock_.Advance(5s);
    // "bonus" still refers into the first answer, so this compares the sector drawn then with the
    // one read five seconds later.
    EXPECT_EQ(Store()["energyStore"]["energyBonusPack"]["stopSector"], bonus["stopSector"]);
}

TEST_F(ShopFunctionsTest, BadArgumentsAreRefusedAndChangeNothing) {
    // Some state first, so that "unchanged" means something.
    CallOk("buyMarketPack", {{"packId", "M1"}});
    // Starts a cooldown and counts one ad, so a refused watchAd that still counted would show in
    // the snapshot.
    CallOk("watchAd", {{"placement", "storeEnergy"}});
    CallOk("updateDrones", {{"fieldDrones", R"({"fieldDrones":[{"RewardList":[],"Position":{"x":1,"y":2}}]})"}});
    // Gathers the state that the refused calls could touch: the whole store, the placement already
    // in use and the drones.
    auto snapshot = [&] {
        return json{{"store", Store()}, {"ads", Placement("storeEnergy")}, {"drones", Profile()["drones"]}};
    };
    const json before = snapshot();

    struct Case {
        const char* function;
        json args;
        const char* error;
    };
    // "InvalidArgument" is for a missing or malformed value, "NotFound" for a well-formed id that
    // the function does not handle. M1 and BONUS do exist, but M1 is sold by buyMarketPack and the
    // wheel goes through claimEnergyBonus. The drones must come as text that holds an object with
    // a list of objects; the same JSON sent as a plain object is refused.
    const std::vector<Case> cases = {
        {"buyEnergyPack", json::object(), "InvalidArgument"},
        {"buyEnergyPack", {{"packId", 5}}, "InvalidArgument"},
        {"buyEnergyPack", {{"packId", ""}}, "InvalidArgument"},
        {"buyEnergyPack", {{"packId", std::string(129, 'E')}}, "InvalidArgument"},
        {"buyEnergyPack", {{"packId", "X9"}}, "NotFound"},
        {"buyEnergyPack", {{"packId", "M1"}}, "NotFound"},
        {"buyEnergyPack", {{"packId", "BONUS"}}, "NotFound"},
        {"buyMarketPack", {{"packId", nullptr}}, "InvalidArgument"},
        {"buyMarketPack", {{"packId", "E1"}}, "NotFound"},
        {"getAdsPlacement", json::object(), "InvalidArgument"},
        {"getAdsPlacement", {{"placement", 7}}, "InvalidArgument"},
        {"getAdsPlacement", {{"placement", ""}}, "InvalidArgument"},
        {"getAdsPlacement", {{"placement", "store Energy"}}, "InvalidArgument"},
        {"getAdsPlacement", {{"placement", std::string(65, 'a')}}, "InvalidArgument"},
        {"getAdsPlacement", {{"placement", "unknownPlacement"}}, "NotFound"},
        {"watchAd", {{"placement", "../storeEnergy"}}, "InvalidArgument"},
        {"watchAd", {{"placement", "nope"}}, "NotFound"},
        {"updateDrones", json::object(), "InvalidArgument"},
        {"updateDrones", {{"fieldDrones", json::parse(R"({"fieldDrones":[]})")}}, "InvalidArgument"},
        {"updateDrones", {{"fieldDrones", "{"}}, "InvalidArgument"},
        {"updateDrones", {{"fieldDrones", "[]"}}, "InvalidArgument"},
        {"updateDrones", {{"fieldDrones", R"({"fieldDrones":5})"}}, "InvalidArgument"},
        {"updateDrones", {{"fieldDrones", R"({"fieldDrones":[1]})"}}, "InvalidArgument"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ErrorOf(CallOk(c.function, c.args)), c.error) << c.function << " " << c.args.dump();
    }
    // Sixty-four characters of the allowed set is a valid id (here of no placement).
    EXPECT_EQ(ErrorOf(Placement(std::string(63, 'a') + "-")), "NotFound");
    // The clock has not moved since the first snapshot, so the times in it must be equal as well.
    EXPECT_EQ(snapshot(), before);
}

TEST_F(ShopFunctionsTest, MarketSellsOutAndRestocksAtThePeriodBoundary) {
    // M2 starts with a stock of 1, so one purchase brings it to 0 and the next is refused.
    EXPECT_EQ(Amount(CallOk("buyMarketPack", {{"packId", "M2"}})["marketStore"], "specials", "M2"), 0);
    EXPECT_EQ(ErrorOf(CallOk("buyMarketPack", {{"packId", "M2"}})), "OutOfStock");
    EXPECT_EQ(Amount(CallOk("buyMarketPack", {{"packId", "B1"}})["marketStore"], "buildings", "B1"), 0);

    clock_.Advance(1h - 1s);  // 10:59:59
    // One second before the boundary the shelf is still empty; reading the store does not restock
    // it early.
    EXPECT_EQ(Amount(Store()["marketStore"], "specials", "M2"), 0);
    clock_.Advance(1s);  // 11:00:00, the boundary
    json market = Store()["marketStore"];
    EXPECT_EQ(Amount(market, "specials", "M2"), 1);
    EXPECT_EQ(Amount(market, "buildings", "B1"), 1);
    // The restock sets the next boundary one period on, from 11:00 to 12:00.
    EXPECT_EQ(market["nextReset"], "2024-03-01T12:00:00.000Z");

    // After a long absence the next restock keeps its phase.
    clock_.Advance(3h + 30min);  // 14:30
    // The boundaries at 12:00, 13:00 and 14:00 have passed unseen, and this purchase is the first
    // call to notice.
    CallOk("buyMarketPack", {{"packId", "M1"}});
    market = Store()["marketStore"];
    // Counted on from the old boundaries in whole hours, this is 15:00; counted from the call it
    // would be 15:30.
    EXPECT_EQ(market["nextReset"], "2024-03-01T15:00:00.000Z");
    // The restock comes before the sale: M1 is filled to 2 and then loses one. The later read must
    // not fill it again.
    EXPECT_EQ(Amount(market, "specials", "M1"), 1);

    // An immediate reset restocks and starts a new period from now.
    market = CallOk("resetMarket")["marketStore"];
    EXPECT_EQ(Amount(market, "specials", "M1"), 2);
    // Unlike a restock at a boundary, a reset moves the phase: at 14:30 the next one falls at
    // 15:30.
    EXPECT_EQ(market["nextReset"], At(1h));
    EXPECT_EQ(market["resetPrice"], 10);
    // Reads the market again to show that the reset was stored and not only answered.
    EXPECT_EQ(Store()["marketStore"], market);
}

TEST_F(ShopFunctionsTest, AdsPackHasACooldownAndOtherEnergyPacksAreFree) {
    const json first = CallOk("buyEnergyPack", {{"packId", "AD"}});
    // The cooldown runs from the purchase: bought at 10:00:00, the pack is back at 10:10:00.
    EXPECT_EQ(first["energyStore"]["adsPack"]["nextAvailable"], At(600s));
    clock_.Advance(599s);
    EXPECT_EQ(ErrorOf(CallOk("buyEnergyPack", {{"packId", "AD"}})), "NotAvailableYet");
    // Ordinary and last-money packs change nothing on the server.
    for (const char* id : {"E1", "E2", "LM"}) {
        // The whole energy store is compared, so these purchases must also leave the ads pack's
        // running cooldown alone.
        EXPECT_EQ(CallOk("buyEnergyPack", {{"packId", id}})["energyStore"], first["energyStore"]) << id;
    }
    clock_.Advance(1s);
    // At exactly 600 s the pack is available again, so the limit itself counts as reached, and a
    // new cooldown starts from this purchase.
    EXPECT_EQ(CallOk("buyEnergyPack", {{"packId", "AD"}})["energyStore"]["adsPack"]["nextAvailable"], At(600s));
}

TEST_F(ShopFunctionsTest, EnergyBonusClaimWaitsForItsIntervalAndDrawsByProbability) {
    // No waiting is needed, because a new wheel is available from the moment it is made.
    const json claimed = CallOk("claimEnergyBonus");
    EXPECT_EQ(claimed["energyStore"]["energyBonusPack"]["nextReset"], At(2h));
    clock_.Advance(2h - 1s);
    // At 1 h 59 min 59 s the claim is still refused.
    EXPECT_EQ(ErrorOf(CallOk("claimEnergyBonus")), "NotAvailableYet");
    clock_.Advance(1s);

    // Weights 3 : 0 : 1.
    std::map<int, int> drawn;
    // With weights 3 and 1 out of 4, 200 claims should give about 150 and 50, with a standard
    // deviation of about 6. The limits below lie 30 away from those means, nearly five deviations,
    // so a chance failure is very unlikely.
    constexpr int kClaims = 200;
    for (int i = 0; i < kClaims; ++i) {
        const json bonus = CallOk("claimEnergyBonus")["energyStore"]["energyBonusPack"];
        ASSERT_EQ(bonus["nextReset"], At(2h));
        ++drawn[bonus["stopSector"].get<int>()];
        // Moves on by exactly one interval, so the next claim falls on the first moment it is
        // allowed.
        clock_.Advance(2h);
    }
    EXPECT_EQ(drawn[1], 0);
    // Together with the check above, this shows that no index outside the three sectors was drawn.
    EXPECT_EQ(drawn[0] + drawn[2], kClaims);
    EXPECT_GT(drawn[0], 120);  // about 150
    EXPECT_GT(drawn[2], 20);   // about 50
}

TEST_F(ShopFunctionsTest, AdPlacementsCountPerDayUpToTheirCap) {
    // Asking about a placement does not count as an ad: the total is 0 and it is available now.
    EXPECT_EQ(Placement("storeEnergy"), json({{"placement", {{"totalCount", 0}, {"nextAvailable", At(0s)}}}}));
    EXPECT_EQ(CallOk("watchAd", {{"placement", "storeEnergy"}}), json({{"nextAvailable", At(600s)}}));
    // Exactly the cooldown, so the second ad is accepted at 10:10:00.
    clock_.Advance(600s);
    // The second ad reaches the cap of 2: next available at the next day start.
    EXPECT_EQ(CallOk("watchAd", {{"placement", "storeEnergy"}})["nextAvailable"], "2024-03-02T00:00:00.000Z");
    // Both ads are counted on the same day, which is what reached the cap.
    EXPECT_EQ(Placement("storeEnergy")["placement"]["totalCount"], 2);
    // Placements count apart; one without own settings has 300 s and 10 a day.
    EXPECT_EQ(CallOk("watchAd", {{"placement", "fireflies"}})["nextAvailable"], At(300s));
    EXPECT_EQ(CallOk("watchAd", {{"placement", "timeSkip"}})["nextAvailable"], At(300s));

    // From 10:10 on 1 March this leads to 00:10 on 2 March, past the midnight the capped placement
    // was waiting for.
    clock_.Advance(14h);  // the next day
    // The count is 0 on the new day, while the next time stays at the stored midnight, now in the
    // past, and is not moved up to the present.
    EXPECT_EQ(Placement("storeEnergy"),
              json({{"placement", {{"totalCount", 0}, {"nextAvailable", "2024-03-02T00:00:00.000Z"}}}}));
    // The ordinary cooldown applies again: watched at 00:10, available at 00:20.
    EXPECT_EQ(CallOk("watchAd", {{"placement", "storeEnergy"}})["nextAvailable"], At(600s));
    EXPECT_EQ(Placement("storeEnergy")["placement"]["totalCount"], 1);
}

TEST_F(ShopFunctionsTest, FirefliesRewardsAreDistinctIdsOfThePool) {
    const std::set<std::string> pool = {"F1", "F2", "F3", "F4", "F5"};
    std::set<std::string> seen;
    // One draw leaves out two of the five ids. With even draws a given id would be missing from
    // all 20 with a chance of 0.4 to the 20th power, about one in a hundred million, so the final
    // comparison with the pool is dependable.
    for (int i = 0; i < 20; ++i) {
        const json rewards = CallOk("getAdsFirefliesReward")["rewards"];
        ASSERT_EQ(rewards.size(), 3u);
        std::set<std::string> ids;
        for (const auto& id : rewards) {
            EXPECT_TRUE(pool.count(id.get<std::string>())) << id;
            ids.insert(id.get<std::string>());
        }
        // A set drops duplicates, so a size of 3 means that the three ids differ.
        EXPECT_EQ(ids.size(), 3u) << rewards.dump();
        seen.insert(ids.begin(), ids.end());
        clock_.Advance(1s);
    }
    EXPECT_EQ(seen, pool);  // not always the same three
}

TEST_F(ShopFunctionsTest, DronesAreStoredAndReturnedWithTheProfile) {
    // A player who has never sent drones gets an empty list and not a missing member.
    EXPECT_EQ(Profile()["drones"], json::parse(R"({"fieldDrones":[]})"));
    const json drones = json::parse(R"({"fieldDrones":[
        {"RewardList":[{"MapItemId":"50001","Amount":2},{"MapItemId":"50002","Amount":0}],"Position":{"x":1.5,"y":-2.0}}]})");
    // The drones are sent as JSON text inside a string, but the profile returns them as JSON.
    EXPECT_EQ(CallOk("updateDrones", {{"fieldDrones", drones.dump()}}), json::object());
    // They come back unchanged, including the entry with Amount 0 and the fractional and negative
    // positions.
    EXPECT_EQ(Profile()["drones"], drones);
    // An update replaces the stored list and does not add to it, so an empty list removes the
    // drones.
    CallOk("updateDrones", {{"fieldDrones", R"({"fieldDrones":[]})"}});
    EXPECT_EQ(Profile()["drones"]["fieldDrones"], json::array());
}

}  // namespace
}  // namespace servertest
