// The store data writer, provider and pack converters over a small store configuration.

#include <gtest/gtest.h>

#include "data/config/RewardConfigs.hpp"
#include "engine/core/Log.hpp"
#include "shop/store/PackConverters.hpp"
#include "shop/store/StoreDataProvider.hpp"
#include "shop/store/StoreDataWriter.hpp"

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace ConfigsData::Store;
using namespace ConfigsData::Store::Packs;
using engine::log::Level;
using Models::Stores::StorePackList;
namespace Wire = ClientApi::Models::Store;
using MarketPack = Wire::MarketStoreClientModel::MarketStorePack;

Core::DateTime Date(const char* text) { return Core::DateTime::Parse(text).value(); }

// The kind matters as much as the id: a converter accepts a record only if it has the type the
// answer entry calls for, so the tests build mismatches by naming another kind's id.
template <typename Kind>
std::shared_ptr<Kind> Pack(std::string id, int order) {
    auto pack = std::make_shared<Kind>();
    pack->Id = std::move(id);
    pack->Order = order;
    return pack;
}

// Hands out whatever config holds at the time of the call. Resetting that field makes
// GetStoreConfig return null, which is how the missing-configuration test gets its state after the
// writer is already built.
class FakeStoreConfigProvider final : public TitleData::IStoreConfigProvider {
public:
    std::shared_ptr<StoreConfiguration> GetStoreConfig() const override { return config; }
    std::shared_ptr<StoreConfiguration> config;
};

Wire::StorePack Plain(std::string id) { return Wire::StorePack{std::move(id)}; }
MarketPack Market(std::string id, int amount) {
    MarketPack pack;
    pack.Id = std::move(id);
    pack.LeftCount = amount;
    return pack;
}
Wire::LastMoneyEnergyPack LastMoney(std::string id, int count, int price) {
    Wire::LastMoneyEnergyPack pack;
    pack.Id = std::move(id);
    pack.Count = count;
    pack.Price = price;
    return pack;
}

// Keeps the list order, so one comparison checks both which packs are listed and how they are
// sorted. Each entry is dereferenced, so the list must hold no null pointers.
std::vector<std::string> Ids(const StorePackList& packs) {
    std::vector<std::string> ids;
    for (const auto& pack : packs) ids.push_back(pack->Id);
    return ids;
}

// Writer and provider share model_, so what an update writes is read back through the provider.
// Members are initialised in declaration order: the four store models must stay above model_, and
// configs_ and model_ above writer_ and provider_.
class StoreDataTest : public ::testing::Test {
protected:
    StoreDataTest() {
        auto config = std::make_shared<StoreConfiguration>();
        // The records stand out of their Order here, e3 (3) before e1 (1) and soft_b (20) before
        // soft_a (10), so a sorted result cannot simply be the configuration's own sequence.
        config->Packs = {Pack<StorePack>("e3", 3),
                         Pack<StorePack>("e1", 1),
                         last_,
                         wheel_,
                         ad_,
                         Pack<StorePack>("soft_b", 20),
                         Pack<StorePack>("soft_a", 10),
                         Pack<InAppPurchasePack>("hard", 1),
                         special_,
                         Pack<MarketPurchasePack>("build_2", 2),
                         Pack<MarketPurchasePack>("build_1", 1)};
        // No answer in these tests carries 99, so reading 99 later means that nothing was written,
        // and 12 that the answer's price arrived.
        last_->Price.Amount = 99.0F;
        configs_.config = config;
    }

    // These four are the same objects as in the configuration's list, kept under their concrete
    // types so that fields such as StopSector or LeftCount can be read without a cast.
    std::shared_ptr<RewardlessPurchasePack> last_ = Pack<RewardlessPurchasePack>("last", 2);
    std::shared_ptr<EnergyBonusShopPackData> wheel_ = Pack<EnergyBonusShopPackData>("wheel", 0);
    std::shared_ptr<AdPurchasePack> ad_ = Pack<AdPurchasePack>("ad", 4);
    std::shared_ptr<MarketPurchasePack> special_ = Pack<MarketPurchasePack>("special", 5);

    FakeStoreConfigProvider configs_;
    Models::Stores::EnergyStoreModel energy_;
    Models::Stores::SoftStoreModel soft_;
    Models::Stores::HardStoreModel hard_;
    Models::Stores::ItemsStoreModel items_;
    Models::Stores::StoreModel model_{energy_, soft_, hard_, items_};
    Services::Store::StoreDataWriter writer_{configs_, model_};
    Services::Store::StoreDataProvider provider_{model_};
};

TEST_F(StoreDataTest, TheEnergyStoreIsSortedByOrderWithTheLastMoneyValuesWrittenIn) {
    Wire::EnergyStoreClientModel answer;
    // Order decides the result, not the answer: e1 is 1, last is 2 and e3 is 3, so the last-money
    // pack lands between two default packs that came in as e3, e1.
    answer.DefaultPacks = {Plain("e3"), Plain("e1")};
    answer.LastMoneyPack = LastMoney("last", 25, 12);
    writer_.UpdateEnergyStore(answer);

    EXPECT_EQ(Ids(provider_.GetEnergyPacksData()), (std::vector<std::string>{"e1", "last", "e3"}));
    EXPECT_EQ(provider_.GetEnergyPacksData()[1], last_);  // the configuration's own record
    // The cast also checks that the writer created an energy reward. This local pointer keeps the
    // first reward alive, so the inequality check after the second answer cannot be upset by a new
    // object at the same address.
    auto reward = std::dynamic_pointer_cast<Services::Rewards::RewardTypes::EnergyCurrencyReward>(last_->RewardItem);
    ASSERT_TRUE(reward);
    EXPECT_EQ(reward->Amount, 25);
    EXPECT_FLOAT_EQ(last_->Price.Amount, 12.0F);

    // A second answer replaces the reward object and rebuilds the list.
    answer.DefaultPacks = {Plain("e1")};
    answer.LastMoneyPack = LastMoney("last", 30, 12);
    writer_.UpdateEnergyStore(answer);
    EXPECT_NE(last_->RewardItem, reward);
    EXPECT_EQ(last_->RewardItem->Amount, 30);
    EXPECT_EQ(Ids(provider_.GetEnergyPacksData()), (std::vector<std::string>{"e1", "last"}));
}

TEST_F(StoreDataTest, TheWheelAndTheAdPackTakeTheirLiveValuesWhenPresent) {
    Wire::EnergyStoreClientModel answer;
    Wire::EnergyBonusPack wheel;
    wheel.Id = "wheel";
    wheel.NextResetDate = Date("2024-05-02T00:00:00Z");
    wheel.Rewards = {"r1", "r2", "r3"};
    wheel.StopSector = 2;
    Wire::AdsEnergyPack ad;
    ad.Id = "ad";
    ad.NextAvailable = Date("2024-05-01T10:05:00Z");
    answer.EnergyBonus = wheel;
    answer.AdsPack = ad;
    writer_.UpdateEnergyStore(answer);

    // No default packs were sent, so the list holds just the two optional ones: wheel has Order 0
    // and ad has Order 4.
    EXPECT_EQ(Ids(provider_.GetEnergyPacksData()), (std::vector<std::string>{"wheel", "ad"}));
    EXPECT_EQ(wheel_->NextResetDate, wheel.NextResetDate);
    EXPECT_EQ(wheel_->Rewards, wheel.Rewards);
    EXPECT_EQ(wheel_->StopSector, 2);
    EXPECT_EQ(ad_->NextAvailable, ad.NextAvailable);

    // A claim answer with a new wheel state replaces it on the same record; without the
    // optional packs only the defaults remain.
    wheel.StopSector = 0;
    wheel.NextResetDate = Date("2024-05-03T00:00:00Z");
    answer.AdsPack.reset();
    answer.EnergyBonus = wheel;
    writer_.UpdateEnergyStore(answer);
    EXPECT_EQ(wheel_->StopSector, 0);
    EXPECT_EQ(wheel_->NextResetDate, Date("2024-05-03T00:00:00Z"));
    answer.EnergyBonus.reset();
    answer.DefaultPacks = {Plain("e1")};
    writer_.UpdateEnergyStore(answer);
    EXPECT_EQ(Ids(provider_.GetEnergyPacksData()), std::vector<std::string>{"e1"});
}

TEST_F(StoreDataTest, SoftAndHardStoresAreEmptiedRefilledAndSorted) {
    Wire::SoftStoreClientModel softAnswer;
    softAnswer.DefaultPacks = {Plain("soft_b"), Plain("soft_a")};
    writer_.UpdateSoftStore(softAnswer);
    EXPECT_EQ(Ids(provider_.GetSoftCurrencyPacksData()), (std::vector<std::string>{"soft_a", "soft_b"}));
    softAnswer.DefaultPacks = {Plain("soft_b")};
    writer_.UpdateSoftStore(softAnswer);
    EXPECT_EQ(Ids(provider_.GetSoftCurrencyPacksData()), std::vector<std::string>{"soft_b"});

    Wire::HardStoreClientModel hardAnswer;
    hardAnswer.DefaultPacks = {Plain("hard")};
    writer_.UpdateHardStore(hardAnswer);
    EXPECT_EQ(Ids(provider_.GetHardCurrencyPacksData()), std::vector<std::string>{"hard"});
    writer_.UpdateHardStore(Wire::HardStoreClientModel{});  // an absent list leaves the store empty
    EXPECT_TRUE(provider_.GetHardCurrencyPacksData().empty());
}

TEST_F(StoreDataTest, TheMarketTakesItsPriceResetTimeAndLeftCounts) {
    // Both variables start with values the model does not begin with, so the checks pass only if
    // GetMarketTimerData assigns them even before an answer has come.
    Core::DateTime endTime = Date("2030-01-01T00:00:00Z");
    int price = -1;
    provider_.GetMarketTimerData(endTime, price);  // before the first answer: the initial values
    EXPECT_EQ(endTime, Core::DateTime());
    EXPECT_EQ(price, 0);

    Wire::MarketStoreClientModel answer;
    answer.ResetPrice = 15;
    answer.NextResetTime = Date("2024-05-01T18:00:00Z");
    answer.SpecialsPacks = {Market("special", 0)};
    // The Orders are 2, 1 and 5, which puts build_1 first and special last. special repeats its
    // entry from the other list with the same count, so its LeftCount does not depend on which
    // list is written first.
    answer.BuildingsPacks = {Market("build_2", 4), Market("build_1", 1), Market("special", 0)};
    writer_.UpdateMarket(answer);

    provider_.GetMarketTimerData(endTime, price);
    EXPECT_EQ(endTime, answer.NextResetTime);
    EXPECT_EQ(price, 15);
    // A sold-out pack stays listed; an id under both lists is the same record in both.
    EXPECT_EQ(Ids(provider_.GetMarketPacksData()), std::vector<std::string>{"special"});
    EXPECT_EQ(Ids(provider_.GetMarketBuildingsPacksData()),
              (std::vector<std::string>{"build_1", "build_2", "special"}));
    // A pointer comparison, because equal ids would not show that both lists share one record and
    // so one LeftCount.
    EXPECT_EQ(provider_.GetMarketBuildingsPacksData()[2], provider_.GetMarketPacksData()[0]);
    EXPECT_EQ(special_->LeftCount, 0);
    EXPECT_EQ(std::static_pointer_cast<MarketPurchasePack>(provider_.GetMarketBuildingsPacksData()[1])->LeftCount, 4);

    // A reset answer replaces both lists.
    answer.SpecialsPacks = {Market("special", 3)};
    answer.BuildingsPacks.clear();
    writer_.UpdateMarket(answer);
    EXPECT_EQ(special_->LeftCount, 3);
    EXPECT_TRUE(provider_.GetMarketBuildingsPacksData().empty());
}

// Ids without a record, or naming a record of the wrong kind, are logged and left out; the rest
// of the answer is still written.
TEST_F(StoreDataTest, UnknownAndMismatchedIdsAreLoggedAndLeftOut) {
    // One capture spans both updates below. Each count of 1 means that the entry was reported
    // once, under the name of its store and with its id.
    engine::log::LogCapture capture;
    Wire::EnergyStoreClientModel energy;
    energy.DefaultPacks = {Plain("nope"), Plain("e1")};
    energy.LastMoneyPack = LastMoney("e3", 10, 1);  // a plain pack
    Wire::AdsEnergyPack ad;
    ad.Id = "wheel";  // a wheel, not an ad pack
    energy.AdsPack = ad;
    writer_.UpdateEnergyStore(energy);
    // Three of the four entries drop out, one for an unknown id and two for the wrong kind, and e1
    // still gets through although it follows 'nope' in the list.
    EXPECT_EQ(Ids(provider_.GetEnergyPacksData()), std::vector<std::string>{"e1"});
    EXPECT_EQ(capture.Count(Level::Warning, "energy store pack 'nope'"), 1);
    EXPECT_EQ(capture.Count(Level::Warning, "energy store pack 'e3'"), 1);
    EXPECT_EQ(capture.Count(Level::Warning, "energy store pack 'wheel'"), 1);

    Wire::MarketStoreClientModel market;
    market.SpecialsPacks = {Market("e1", 1), Market("special", 1)};
    writer_.UpdateMarket(market);
    EXPECT_EQ(Ids(provider_.GetMarketPacksData()), std::vector<std::string>{"special"});
    EXPECT_EQ(capture.Count(Level::Warning, "market specials pack 'e1'"), 1);
}

TEST_F(StoreDataTest, WithoutAStoreConfigurationNothingChanges) {
    Wire::SoftStoreClientModel soft;
    soft.DefaultPacks = {Plain("soft_a")};
    writer_.UpdateSoftStore(soft);
    Wire::MarketStoreClientModel market;
    market.ResetPrice = 7;
    writer_.UpdateMarket(market);

    // The writer asks for the configuration on each update, so clearing it here takes effect at
    // once. With a configuration the empty soft answer would empty the store; without one soft_a
    // must stay, and the price must remain 7 rather than turn to 50.
    configs_.config.reset();
    engine::log::LogCapture capture;
    writer_.UpdateSoftStore(Wire::SoftStoreClientModel{});
    market.ResetPrice = 50;
    writer_.UpdateMarket(market);
    writer_.UpdateEnergyStore(Wire::EnergyStoreClientModel{});
    writer_.UpdateHardStore(Wire::HardStoreClientModel{});
    EXPECT_EQ(capture.Count(Level::Error, "no store configuration"), 4);
    EXPECT_EQ(Ids(provider_.GetSoftCurrencyPacksData()), std::vector<std::string>{"soft_a"});
    Core::DateTime end;
    int price = 0;
    provider_.GetMarketTimerData(end, price);
    EXPECT_EQ(price, 7);
}

TEST_F(StoreDataTest, ConvertersReturnNullAndLogForAMissingOrMismatchedRecord) {
    using Services::Store::PackConverters;
    const StoreConfiguration& config = *configs_.config;
    Wire::EnergyBonusPack wheel;
    wheel.Id = "ad";
    Wire::AdsEnergyPack ad;
    ad.Id = "missing";
    struct Case {
        const char* what;
        // A stored call rather than a stored result, so the conversion runs inside the loop while
        // that case's capture is active.
        std::function<PackConverters::PackPtr()> convert;
        const char* line;  // null: no line
    };
    // The wire type picks the Convert overload and with it the kind of record required. In the
    // first case e1 exists, but as a plain StorePack, so the result is null and the line names the
    // reward type. The lambdas hold wheel, ad and config by reference, so those locals must
    // outlive the table.
    const std::vector<Case> cases = {
        {"last money on a plain pack", [&] { return PackConverters::Convert(LastMoney("e1", 5, 1), config); },
         "Could not find EnergyCurrencyReward."},
        {"wheel on an ad pack", [&] { return PackConverters::Convert(wheel, config); },
         "Could not find EnergyBonusShopPackData."},
        {"ad pack without a record", [&] { return PackConverters::Convert(ad, config); },
         "Could not find AdPurchasePack."},
        {"market pack on a wheel", [&] { return PackConverters::Convert(Market("wheel", 1), config); },
         "Could not find MarketPurchasePack."},
        {"plain entry without a record", [&] { return PackConverters::Convert(Plain("missing"), config); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::log::LogCapture capture;
        EXPECT_EQ(c.convert(), nullptr);
        if (c.line) {
            EXPECT_EQ(capture.Count(Level::Info, c.line), 1);
        } else {
            EXPECT_TRUE(capture.Lines().empty());
        }
    }
    EXPECT_EQ(wheel_->StopSector, 0);  // records of another kind are left as they were
}

TEST_F(StoreDataTest, ValuesARecordMustNotTakeAreRefused) {
    engine::log::LogCapture capture;
    using Services::Store::PackConverters;
    // One bad value is enough for a refusal: first a count of 0 with a valid price, then a valid
    // count with a price of -1. The null RewardItem and the price of 99 show that the acceptable
    // half is not stored either.
    EXPECT_EQ(PackConverters::Convert(LastMoney("last", 0, 5), *configs_.config), nullptr);
    EXPECT_EQ(PackConverters::Convert(LastMoney("last", 5, -1), *configs_.config), nullptr);
    EXPECT_EQ(last_->RewardItem, nullptr);
    EXPECT_FLOAT_EQ(last_->Price.Amount, 99.0F);
    EXPECT_EQ(capture.Count(Level::Error, "last-money pack 'last'"), 2);

    // A negative left count is no reason for a refusal: the record is still returned, with a count
    // of 0 in place of -2.
    EXPECT_EQ(PackConverters::Convert(Market("special", -2), *configs_.config), special_);
    EXPECT_EQ(special_->LeftCount, 0);
}

TEST_F(StoreDataTest, GetPackDataSearchesTheListsInOrder) {
    Wire::EnergyStoreClientModel energy;
    energy.DefaultPacks = {Plain("e1")};
    writer_.UpdateEnergyStore(energy);
    // Put a different record with the same id into the market: the energy list wins.
    items_.BuildingsPack().push_back(Pack<MarketPurchasePack>("e1", 0));
    Wire::HardStoreClientModel hard;
    hard.DefaultPacks = {Plain("hard")};
    writer_.UpdateHardStore(hard);

    // Pointer equality with the configuration's e1 tells it from the record pushed into the market
    // list, which has the same id.
    EXPECT_EQ(provider_.GetPackData("e1"), configs_.config->GetPackData("e1"));
    EXPECT_EQ(provider_.GetPackData("hard")->Id, "hard");
    engine::log::LogCapture capture;
    EXPECT_EQ(provider_.GetPackData("E1"), nullptr);  // exact comparison
    EXPECT_EQ(capture.Count(Level::Error, "Pack with id E1 was not found in the shop config"), 1);
}

}  // namespace
