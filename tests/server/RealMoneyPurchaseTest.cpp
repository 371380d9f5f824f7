// "redeemPurchase": the backend redeems a store receipt for a real-money pack of the store's
// design once, for the player it was bought for; everything else is refused and spends nothing.

#include <gtest/gtest.h>

#include "ServerTestSupport.hpp"
#include "server/Receipts.hpp"
#include "server/ShopDesign.hpp"

namespace servertest {
namespace {

// The tests sign receipts with this key and hand the same key to the backend through options_, so
// a receipt checks out only when both sides agree on it.
constexpr const char* kKey = "receipt-key-for-tests";

// A refusal arrives as {"error":{"error":"AlreadyCollected", ...}}; this gives the inner name. An
// answer without "error" gives "", which the tests read as success.
std::string ErrorName(const json& answer) { return answer.contains("error") ? answer["error"].value("error", "") : ""; }

TEST(RealMoneyPacks, AreTheInAppAndOfferPacksPricedInRealMoney) {
    const auto design = server::LoadShopDesign(testsupport::SourceDir() / "assets");
    // The whole set is compared, so a real-money pack added to or dropped from the shipped store
    // must be changed here too.
    EXPECT_EQ(design.realMoneyPacks, (std::set<std::string, std::less<>>{"10301", "10302", "10303", "offer_starter"}));
}

class RealMoneyPurchaseTest : public BackendFixture {
protected:
    // The base constructor has already opened a backend on a design without these packs. The files
    // are therefore written first and the backend reopened, and only then does the player log in.
    RealMoneyPurchaseTest() {
        testsupport::WriteFile(design_.Path() / "Configs/GameRewards.json",
                               R"({"Rewards":[{"Id":"R1","RewardsItems":[]},{"Id":"R2","RewardsItems":[]},{"Id":"R3","RewardsItems":[]},{"Id":"R4","RewardsItems":[]}]})");
        // Only "gems" and "offer_real" can be redeemed. The others each miss one condition:
        // "offer_gems" is an offer but has CurrencyType 1, "energy" has that currency and no
        // "$type", and "market" has CurrencyType 3 but is a market pack.
        testsupport::WriteFile(design_.Path() / "Configs/StoreData.json", R"({"Packs":[
            {"$type":"ConfigsData.Store.Packs.InAppPurchasePack, Game","Id":"gems","RewardId":"R1",
             "Price":{"CurrencyType":3,"Amount":0.99}},
            {"$type":"ConfigsData.Store.Packs.OfferPack, Game","Id":"offer_real","RewardId":"R1",
             "Price":{"CurrencyType":3,"Amount":1.99}},
            {"$type":"ConfigsData.Store.Packs.OfferPack, Game","Id":"offer_gems","RewardId":"R1",
             "Price":{"CurrencyType":1,"Amount":12}},
            {"Id":"energy","RewardId":"R1","Price":{"CurrencyType":1,"Amount":10}},
            {"$type":"ConfigsData.Store.Packs.MarketPurchasePack, Game","Id":"market","RewardId":"R1",
             "Price":{"CurrencyType":3,"Amount":1}}]})");
        // Options reach the backend only when it is built, so the key must be set before Reopen.
        options_.receiptKey = kKey;
        Reopen(options_);
        playerId_ = LoginOk().playerId;
    }

    // Signs for the logged-in player; the cases that need another player or another key call
    // MakeReceipt themselves.
    std::string Receipt(const std::string& product, const std::string& transaction) {
        return server::MakeReceipt(kKey, product, transaction, playerId_);
    }
    // Without a requestId the member is left out altogether, so every such call counts as a new
    // request and reaches the check for spent transactions.
    json Redeem(const std::string& receipt, const std::string& requestId = {}) {
        json args = {{"receipt", receipt}};
        if (!requestId.empty()) args["requestId"] = requestId;
        return CallOk("redeemPurchase", args);
    }

    // Taken once, in the constructor. Tests that reopen the backend log in with the same default
    // device id over the same data folder, so receipts made for this id still fit the player.
    std::string playerId_;
};

TEST_F(RealMoneyPurchaseTest, AGemPackOrARealMoneyOfferIsRedeemedOnceForItsPlayer) {
    const json answer = Redeem(Receipt("gems", "t1"));
    EXPECT_EQ(answer, (json{{"productId", "gems"}, {"transactionId", "t1"}}));
    EXPECT_EQ(Redeem(Receipt("offer_real", "t2")), (json{{"productId", "offer_real"}, {"transactionId", "t2"}}));

    // A transaction is spent once, whichever product or function names it.
    EXPECT_EQ(ErrorName(Redeem(Receipt("gems", "t1"))), "AlreadyCollected");
    // "t1" was spent on "gems"; a correctly signed receipt for another product does not revive it.
    EXPECT_EQ(ErrorName(Redeem(Receipt("offer_real", "t1"))), "AlreadyCollected");
    // "t2" was spent through redeemPurchase, so buyExtraWorker has to look at the same record of
    // spent transactions.
    EXPECT_EQ(ErrorName(CallOk("buyExtraWorker", {{"receipt", Receipt(server::kExtraWorkerProductId, "t2")}})),
              "AlreadyCollected");
}

TEST_F(RealMoneyPurchaseTest, ARepeatedRequestGetsTheFirstAnswerAndRedeemsOnce) {
    const json first = Redeem(Receipt("gems", "t1"), "req-1");
    // Stops here on a refusal; otherwise the next check could pass by comparing two equal errors.
    ASSERT_EQ(ErrorName(first), "") << first.dump();
    EXPECT_EQ(Redeem(Receipt("gems", "t1"), "req-1"), first);
    // The same receipt under a new request id is a new request, so it gets the refusal and not the
    // remembered answer.
    EXPECT_EQ(ErrorName(Redeem(Receipt("gems", "t1"), "req-2")), "AlreadyCollected");
}

TEST_F(RealMoneyPurchaseTest, ReceiptsThatDoNotCheckOutOrNameNoRealMoneyPackAreRefusedAndSpendNothing) {
    // A receipt is JSON text, so it can be parsed, altered in one member and dumped again while
    // the rest stays as signed.
    json forged = json::parse(Receipt("gems", "t1"));
    forged["signature"] = std::string(64, 'a');
    json renamed = json::parse(Receipt("energy", "t1"));
    renamed["productId"] = "gems";  // the signature was for the wallet-priced pack
    // Every case that carries a transaction uses "t1". If one of them spent it, the good receipt
    // redeemed after the loop would get "AlreadyCollected".
    const struct {
        const char* what;
        json args;
    } cases[] = {
        {"another player's receipt", {{"receipt", server::MakeReceipt(kKey, "gems", "t1", "someone-else")}}},
        {"signed with another key", {{"receipt", server::MakeReceipt("other-key", "gems", "t1", playerId_)}}},
        {"forged signature", {{"receipt", forged.dump()}}},
        {"product changed after signing", {{"receipt", renamed.dump()}}},
        {"a pack priced in gems", {{"receipt", Receipt("energy", "t1")}}},
        {"an offer priced in gems", {{"receipt", Receipt("offer_gems", "t1")}}},
        {"a market pack", {{"receipt", Receipt("market", "t1")}}},
        {"an unknown pack", {{"receipt", Receipt("nope", "t1")}}},
        {"the extra worker", {{"receipt", Receipt(server::kExtraWorkerProductId, "t1")}}},
        {"not a receipt", {{"receipt", "gems"}}},
        {"receipt not a text", {{"receipt", 5}}},
        {"no receipt", json::object()},
    };
    for (const auto& c : cases) {
        // CallOk fits refusals too: they are ordinary function results with an "error" member, not
        // transport failures.
        EXPECT_EQ(ErrorName(CallOk("redeemPurchase", c.args)), "InvalidArgument") << c.what;
    }
    // None of them spent the transaction.
    EXPECT_EQ(ErrorName(Redeem(Receipt("gems", "t1"))), "");
}

TEST_F(RealMoneyPurchaseTest, ABackendWithoutAKeyRedeemsNothing) {
    // Receipt() goes on signing with kKey, so the receipt is the one other tests redeem and only
    // the backend's setting differs.
    options_.receiptKey.clear();
    Reopen(options_);
    LoginOk();
    EXPECT_EQ(ErrorName(Redeem(Receipt("gems", "t1"))), "InvalidArgument");
}

// With "pay", the pack's wallet reward is paid in the same write as the redemption: once, also
// when the answer is asked for again; a reward that pays more than wallet currency is left to the
// game.
TEST_F(RealMoneyPurchaseTest, APaidRedemptionPaysTheWalletRewardInTheSameWriteOnce) {
    // Replaces the fixture's rewards: R1 pays 20 hard currency and nothing else, while R2 mixes 5
    // hard currency with 5 energy.
    testsupport::WriteFile(design_.Path() / "Configs/GameRewards.json", R"({"Rewards":[
        {"Id":"R1","RewardsItems":[{"$type":"Services.Rewards.RewardTypes.HardCurrencyReward, Game","Amount":20}]},
        {"Id":"R2","RewardsItems":[{"$type":"Services.Rewards.RewardTypes.HardCurrencyReward, Game","Amount":5},
                                   {"$type":"Services.Rewards.RewardTypes.EnergyCurrencyReward, Game","Amount":5}]},
        {"Id":"R3","RewardsItems":[]},{"Id":"R4","RewardsItems":[]}]})");
    testsupport::WriteFile(design_.Path() / "Configs/StoreData.json", R"({"Packs":[
        {"$type":"ConfigsData.Store.Packs.InAppPurchasePack, Game","Id":"gems","RewardId":"R1",
         "Price":{"CurrencyType":3,"Amount":0.99}},
        {"$type":"ConfigsData.Store.Packs.OfferPack, Game","Id":"offer_real","RewardId":"R2",
         "Price":{"CurrencyType":3,"Amount":1.99}}]})");
    // The new rewards and packs take effect only in a backend built after the files are written.
    Reopen(options_);
    LoginOk();
    // Reads the balance back through the profile, so the checks don't rest on what redeemPurchase
    // says it paid.
    auto hard = [&] { return CallOk("getUserProfile", json::object())["profile"]["currency"]["VirtualCurrency"]["HC"].get<int>(); };
    // The player may start with some currency, so later checks compare with this value and not
    // with a fixed sum.
    const int before = hard();

    const json paid = CallOk("redeemPurchase", {{"receipt", Receipt("gems", "t1")}, {"pay", true}, {"requestId", "r1"}});
    EXPECT_EQ(paid["paid"], (json{{"HC", 20}})) << paid.dump();
    EXPECT_EQ(paid["balances"]["HC"], before + 20);
    EXPECT_EQ(hard(), before + 20);
    // The lost answer asked for again, and the receipt redeemed again: nothing more is paid.
    EXPECT_EQ(CallOk("redeemPurchase", {{"receipt", Receipt("gems", "t1")}, {"pay", true}, {"requestId", "r1"}}), paid);
    EXPECT_EQ(ErrorName(CallOk("redeemPurchase", {{"receipt", Receipt("gems", "t1")}, {"pay", true}})), "AlreadyCollected");
    EXPECT_EQ(hard(), before + 20);

    // Energy is no wallet currency: the game grants that reward itself.
    const json mixed = CallOk("redeemPurchase", {{"receipt", Receipt("offer_real", "t2")}, {"pay", true}});
    // The reward is not split: R2's 5 hard currency stays unpaid along with the energy, and the
    // balance remains at before + 20.
    EXPECT_EQ(mixed["paid"], json::object()) << mixed.dump();
    EXPECT_EQ(hard(), before + 20);
    // "pay" that is no truth value spends nothing.
    EXPECT_EQ(ErrorName(CallOk("redeemPurchase", {{"receipt", Receipt("gems", "t3")}, {"pay", "yes"}})), "InvalidArgument");
    // "t3" can still be redeemed, which shows that the refused call did not use it up.
    EXPECT_EQ(ErrorName(Redeem(Receipt("gems", "t3"))), "");
}

}  // namespace
}  // namespace servertest
