// The store service over a scripted backend: what each kind of pack costs and delivers, in which
// order the store is rewritten and the callers told, that a failed purchase gives its price back,
// and that the one purchase slot is never left busy.

#include "backend/BackendClientTestSupport.hpp"

#include "app/signals/EconomySignals.hpp"
#include "app/signals/ShopSignals.hpp"
#include "app/time/ITimeProvider.hpp"
#include "backend/store/StoreClientApi.hpp"
#include "data/economy/WalletService.hpp"
#include "engine/core/Log.hpp"
#include "shop/ShopDelivery.hpp"
#include "shop/store/StoreDataProvider.hpp"
#include "shop/store/StoreDataWriter.hpp"
#include "platform/store/StoreFront.hpp"
#include "shop/store/StoreService.hpp"

#include <map>
#include <utility>

namespace backendtest {
namespace {

using namespace ConfigsData::Store;
using namespace ConfigsData::Store::Packs;
using Models::CurrencyType;
using Models::Stores::StorePackPtr;
using Services::Store::IStoreAds;

// RewardId is the id with R_ in front, which is why a granted energy pack shows up as 'reward
// R_energy'. The id is copied rather than moved because the next assignment reads it again.
template <typename Kind>
std::shared_ptr<Kind> Pack(std::string id, int order, CurrencyType currency, float price) {
    auto pack = std::make_shared<Kind>();
    pack->Id = id;
    pack->RewardId = "R_" + id;
    pack->Order = order;
    pack->Price.CurrencyType = currency;
    pack->Price.Amount = price;
    return pack;
}

// A currency missing from balance counts as zero. UseCurrency does nothing when the balance is
// short, so a purchase that skipped the affordability check would show as goods delivered with no
// money taken.
class FakeWallet final : public Services::Wallet::IWalletService {
public:
    int GetCurrencyCount(CurrencyType type) const override {
        auto it = balance.find(type);
        return it == balance.end() ? 0 : it->second;
    }
    void AddCurrency(CurrencyType type, int count) override { balance[type] += count; }
    void UseCurrency(CurrencyType type, int count) override {
        if (IsEnoughCurrency(type, count)) balance[type] -= count;
    }
    bool IsEnoughCurrency(CurrencyType type, int count) const override { return GetCurrencyCount(type) >= count; }
    // With a log: what the purchase asks of the wallet's reports, in order.
    void FlushNow() override {
        if (log) log->push_back("wallet sent");
    }
    // The returned handle holds a null pointer but still owns a deleter, which runs when the last
    // copy is dropped. 'price let go' therefore marks the exact moment of release.
    std::shared_ptr<void> HoldFlushes() override {
        if (!log) return nullptr;
        log->push_back("price held");
        return std::shared_ptr<void>(nullptr, [log = log](void*) { log->push_back("price let go"); });
    }
    std::map<CurrencyType, int> balance;
    // Not owned. While it is null the wallet records nothing, so tests that compare events_
    // without the holding steps see no extra entries.
    std::vector<std::string>* log = nullptr;
};

class FakeConfigs final : public TitleData::IStoreConfigProvider {
public:
    std::shared_ptr<StoreConfiguration> GetStoreConfig() const override { return config; }
    std::shared_ptr<StoreConfiguration> config = std::make_shared<StoreConfiguration>();
};

// ShowRewarded just stores the callback; the ad counts as still playing until the test calls
// pending with an outcome. That leaves room to check or change the store in between.
class FakeAds final : public IStoreAds {
public:
    bool IsRewardedReady(const std::string& placement) const override {
        // As the placements do: an empty placement id is refused outright.
        if (placement.empty()) throw std::invalid_argument("Placement ID can't be NULL or empty string!");
        return ready && placement == "shop";
    }
    void ShowRewarded(const std::string&, std::function<void(Outcome)> done) override { pending = std::move(done); }
    bool ready = true;
    std::function<void(Outcome)> pending;
};

class FakeTime final : public Core::Services::ITimeProvider {
public:
    Core::DateTime CurrentTime() const override { return now; }
    Core::DateTime now;
};

// Both packs named here have records in the configuration, so an energy update leaves two entries,
// the first number in 'update 2/1'. This json type reads a list of key-value pairs as an object
// and other lists as arrays, so the extra braces around the defaultPacks entry make an array of
// one object.
json EnergyAnswer() {
    return {{"energyStore",
             {{"nextReset", "2024-05-02T00:00:00Z"},
              {"defaultPacks", {{{"id", "energy"}}}},
              {"adsPack", {{"id", "ad"}, {"nextAvailable", "2024-05-01T10:00:00Z"}}}}}};
}
// left becomes the LeftCount of special. The two specials give the second number in 'update 2/2',
// against 1 before any answer. The empty buildings list is spelled json::array() because empty
// braces would not produce an array.
json MarketAnswer(int left) {
    return {{"marketStore",
             {{"nextReset", "2024-05-01T18:00:00Z"},
              {"resetPrice", 7},
              {"specials", {{{"id", "special"}, {"amount", left}}, {{"id", "40307"}, {"amount", 1}}}},
              {"buildings", json::array()}}}};
}

// The signal handlers, the update handler and the purchase callbacks all append to the one events_
// vector, so comparing it checks the order across all of them. The model is filled directly, as if
// a store answer had already been written.
class StoreServiceTest : public LoopFixture {
protected:
    StoreServiceTest() : backend_(loop_) {
        MakeQueue(backend_);
        api_ = std::make_unique<ClientApi::StoreClientApi>(*queue_);
        // 40307 is in the configuration but in none of the loaded lists, so it enters the market
        // when an answer names it.
        configs_.config->Packs = {energy_, soft_, hard_, special_, ad_, Pack<MarketPurchasePack>("40307", 9, CurrencyType::Soft, 1)};
        bus_.DeclareSignal<Signals::RewardCollectedSignal>();
        bus_.DeclareSignal<Signals::RewardItemCollectedSignal>();
        bus_.DeclareSignal<Signals::Store::StorePurchaseSuccessSignal>();
        bus_.DeclareSignal<Signals::Store::StorePurchaseFailureSignal>();
        connections_.push_back(bus_.Connect<Signals::RewardCollectedSignal>(
            [this](const Signals::RewardCollectedSignal& s) { events_.push_back("reward " + s.RewardId); }));
        connections_.push_back(bus_.Connect<Signals::Store::StorePurchaseSuccessSignal>(
            [this](const Signals::Store::StorePurchaseSuccessSignal& s) { events_.push_back("success " + s.StorePack->Id); }));
        connections_.push_back(bus_.Connect<Signals::Store::StorePurchaseFailureSignal>(
            [this](const Signals::Store::StorePurchaseFailureSignal&) { events_.push_back("failure signal"); }));
        // The loaded store: every pack in its list.
        model_.EnergyStoreModel().Packs() = {energy_, ad_};
        model_.SoftStoreModel().Packs() = {soft_};
        model_.HardStoreModel().Packs() = {hard_};
        model_.ItemsStoreModel().Packs() = {special_};
        service_ = std::make_unique<Services::Store::StoreService>(*api_, wallet_, writer_, provider_, bus_, ads_,
                                                                   std::make_shared<Services::Store::NoRealMoneyPurchases>());
        // The sizes are read when the event fires, energy packs first and market specials second,
        // so the numbers show whether the lists were already rewritten by then.
        service_->UpdateStoreEvent.Subscribe([this] {
            events_.push_back("update " + std::to_string(provider_.GetEnergyPacksData().size()) + "/" +
                              std::to_string(provider_.GetMarketPacksData().size()));
        });
        wallet_.balance = {{CurrencyType::Soft, 100}, {CurrencyType::Hard, 50}};
    }
    // Taken down from the user to the used: service, then api, then queue. queue_ belongs to the
    // base class and would otherwise outlive backend_, the member of this class it was made with.
    ~StoreServiceTest() override {
        service_.reset();
        api_.reset();
        queue_.reset();
    }

    Services::Store::IStoreService::PurchaseCallback Record() {
        return [this](bool success, StorePackPtr pack) {
            events_.push_back(std::string(success ? "done " : "failed ") + (pack ? pack->Id : "none"));
        };
    }
    // The first Step lets the queued call reach the backend, which must then hold exactly one; the
    // later steps carry the answer back. An ASSERT that fails here leaves this helper, not the
    // calling test.
    void Answer(json result) {
        Step();
        ASSERT_EQ(backend_.calls.size(), 1u);
        backend_.Succeed(std::move(result));
        Step(2);
    }
    // A refusal travels as a completed call whose result holds an error object, so it goes through
    // Succeed as well.
    void Refuse(std::string name) {
        Step();
        ASSERT_EQ(backend_.calls.size(), 1u);
        backend_.Succeed({{"error", {{"code", 409}, {"error", name}, {"message", name}}}});
        Step(2);
    }

    ScriptedBackend backend_;
    std::unique_ptr<ClientApi::StoreClientApi> api_;
    FakeWallet wallet_;
    FakeConfigs configs_;
    std::shared_ptr<FakeAds> ads_ = std::make_shared<FakeAds>();
    Models::Stores::EnergyStoreModel energyModel_;
    Models::Stores::SoftStoreModel softModel_;
    Models::Stores::HardStoreModel hardModel_;
    Models::Stores::ItemsStoreModel itemsModel_;
    Models::Stores::StoreModel model_{energyModel_, softModel_, hardModel_, itemsModel_};
    Services::Store::StoreDataWriter writer_{configs_, model_};
    Services::Store::StoreDataProvider provider_{model_};
    // The fraction makes the rounding visible: 12 is taken, where rounding to the nearest would
    // take 13.
    std::shared_ptr<StorePack> energy_ = Pack<StorePack>("energy", 1, CurrencyType::Hard, 12.7f);
    std::shared_ptr<StorePack> soft_ = Pack<StorePack>("soft", 1, CurrencyType::Hard, 5);
    std::shared_ptr<InAppPurchasePack> hard_ = Pack<InAppPurchasePack>("hard", 1, CurrencyType::Real, 0.99f);
    std::shared_ptr<MarketPurchasePack> special_ = Pack<MarketPurchasePack>("special", 1, CurrencyType::Soft, 40);
    // Built in a lambda because Pack does not set Placement. 'shop' is the one placement FakeAds
    // can report as ready.
    std::shared_ptr<AdPurchasePack> ad_ = [] {
        auto pack = Pack<AdPurchasePack>("ad", 2, CurrencyType::Ads, 0);
        pack->Placement = "shop";
        return pack;
    }();
    std::unique_ptr<Services::Store::StoreService> service_;
    std::vector<std::string> events_;
    // Declared after events_ and so destroyed before it; the handlers write to that vector through
    // this.
    std::vector<engine::ScopedConnection> connections_;
};

TEST_F(StoreServiceTest, AnEnergyPackTakesItsWholePriceAndIsDeliveredByTheBackendInOrder) {
    service_->TryPurchasePack("energy", Record());
    EXPECT_EQ(wallet_.balance[CurrencyType::Hard], 38);  // 12.7 takes 12
    Answer(EnergyAnswer());

    ASSERT_FALSE(backend_.sent.empty());
    EXPECT_EQ(backend_.sent[0].FunctionName, "buyEnergyPack");
    EXPECT_EQ(backend_.sent[0].FunctionParameter["packId"], "energy");
    // The update comes last here, after the callback and the success signal; for a market pack it
    // comes first.
    EXPECT_EQ(events_, (std::vector<std::string>{"reward R_energy", "done energy", "success energy", "update 2/1"}));
    EXPECT_EQ(wallet_.balance[CurrencyType::Hard], 38);
    EXPECT_FALSE(service_->PurchaseRunning());
}

TEST_F(StoreServiceTest, AMarketPackRewritesTheMarketAndGrantsNothingItself) {
    service_->TryPurchasePack("special", Record());
    Answer(MarketAnswer(1));

    EXPECT_EQ(backend_.sent[0].FunctionName, "buyMarketPack");
    // The market is rewritten before the callback, so the caller already sees both specials and
    // the new LeftCount. Unlike with an energy pack, no reward signal is raised.
    EXPECT_EQ(events_, (std::vector<std::string>{"update 2/2", "done special", "success special"}));
    EXPECT_EQ(special_->LeftCount, 1);
    EXPECT_EQ(wallet_.balance[CurrencyType::Soft], 60);
}

TEST_F(StoreServiceTest, ASoftPackIsGrantedAtOnceWithoutTheBackend) {
    service_->TryPurchasePack("soft", Record());
    EXPECT_TRUE(backend_.calls.empty());
    // No update entry, and no Step was needed: all three events have happened by the time
    // TryPurchasePack returns.
    EXPECT_EQ(events_, (std::vector<std::string>{"reward R_soft", "done soft", "success soft"}));
    EXPECT_EQ(wallet_.balance[CurrencyType::Hard], 45);
}

TEST_F(StoreServiceTest, AFailedDeliveryGivesThePriceBack) {
    struct Case {
        const char* pack;
        CurrencyType currency;
        std::vector<std::string> events;
    };
    // The two kinds report a failure differently: a market pack also sends the failure signal,
    // ahead of the callback, while an energy pack uses the callback alone.
    const Case cases[] = {
        {"energy", CurrencyType::Hard, {"failed energy"}},
        {"special", CurrencyType::Soft, {"failure signal", "failed special"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pack);
        events_.clear();
        backend_.sent.clear();
        const int before = wallet_.balance[c.currency];
        service_->TryPurchasePack(c.pack, Record());
        // Without this check a purchase that never charged would pass the equality check further
        // down as if it had refunded.
        EXPECT_LT(wallet_.balance[c.currency], before);
        Refuse("OutOfStock");
        EXPECT_EQ(events_, c.events);
        EXPECT_EQ(wallet_.balance[c.currency], before);
        EXPECT_FALSE(service_->PurchaseRunning());
    }
}

TEST_F(StoreServiceTest, AShortWalletRealMoneyAndUnknownPacksEndAtOnceWithoutCharging) {
    wallet_.balance[CurrencyType::Hard] = 3;
    service_->TryPurchasePack("energy", Record());
    service_->TryPurchasePack("hard", Record());
    service_->TryPurchasePack("nope", Record());
    // Gives a call queued by mistake the time to reach the backend, so that the empty sent list
    // means something.
    Step(3);
    EXPECT_TRUE(backend_.sent.empty());
    // The real-money pack alone raises the failure signal. The unknown id reaches the callback
    // with a null pack, recorded as 'none'.
    EXPECT_EQ(events_, (std::vector<std::string>{"failed energy", "failure signal", "failed hard", "failed none"}));
    EXPECT_EQ(wallet_.balance[CurrencyType::Hard], 3);
    EXPECT_FALSE(service_->PurchaseRunning());
}

TEST_F(StoreServiceTest, OnePurchaseAtATime) {
    service_->TryPurchasePack("energy", Record());
    service_->TryPurchasePack("soft", Record());  // dropped: its callback never runs
    EXPECT_EQ(wallet_.balance[CurrencyType::Hard], 38);
    // A purchase started from the finished callback is dropped too: the slot clears after it.
    bool nestedCalled = false;
    events_.clear();
    Answer(EnergyAnswer());
    EXPECT_EQ(events_.front(), "reward R_energy");
    // The soft pack ends inside TryPurchasePack, so the outer callback runs while the slot is
    // still taken and the inner purchase is ignored. 38 - 5 = 33 shows one charge; two would leave
    // 28.
    service_->TryPurchasePack("soft", [&](bool, StorePackPtr) {
        service_->TryPurchasePack("soft", [&](bool, StorePackPtr) { nestedCalled = true; });
    });
    EXPECT_FALSE(nestedCalled);
    EXPECT_EQ(wallet_.balance[CurrencyType::Hard], 33);
    EXPECT_FALSE(service_->PurchaseRunning());
}

TEST_F(StoreServiceTest, AnAdPackIsPaidOnlyByAnAdWatchedToTheEnd) {
    ads_->ready = false;
    service_->TryPurchasePack("ad", Record());
    EXPECT_EQ(events_, (std::vector<std::string>{"failed ad"}));

    ads_->ready = true;
    for (auto outcome : {IStoreAds::Outcome::Closed, IStoreAds::Outcome::Failed}) {
        events_.clear();
        service_->TryPurchasePack("ad", Record());
        ASSERT_TRUE(ads_->pending);
        EXPECT_TRUE(service_->PurchaseRunning());
        // std::exchange empties pending before the callback runs, so on the next pass the ASSERT
        // on it can be met only by a newly shown ad.
        std::exchange(ads_->pending, nullptr)(outcome);
        EXPECT_EQ(events_, (std::vector<std::string>{"failed ad"}));
    }
    EXPECT_TRUE(backend_.sent.empty());

    events_.clear();
    service_->TryPurchasePack("ad", Record());
    std::exchange(ads_->pending, nullptr)(IStoreAds::Outcome::Rewarded);
    Answer(EnergyAnswer());
    EXPECT_EQ(backend_.sent.back().FunctionParameter["packId"], "ad");
    EXPECT_EQ(events_, (std::vector<std::string>{"reward R_ad", "done ad", "success ad", "update 2/1"}));
    // The whole map is compared, so even a zero entry for Ads would fail the test.
    EXPECT_EQ(wallet_.balance, (std::map<CurrencyType, int>{{CurrencyType::Soft, 100}, {CurrencyType::Hard, 50}}));
}

TEST_F(StoreServiceTest, AnAdPackWithoutAPlacementFailsAndLeavesTheSlotFree) {
    // FakeAds throws on an empty placement instead of answering false. The purchase must still
    // reach its failure callback and free the slot, since a slot left taken would drop later
    // purchases without a word.
    ad_->Placement.clear();
    service_->TryPurchasePack("ad", Record());
    EXPECT_EQ(events_, (std::vector<std::string>{"failed ad"}));
    EXPECT_FALSE(service_->PurchaseRunning());
    EXPECT_FALSE(ads_->pending);
    // The next purchase is not refused as if one still ran.
    events_.clear();
    service_->TryPurchasePack("energy", Record());
    EXPECT_TRUE(service_->PurchaseRunning());
    Answer(EnergyAnswer());
    EXPECT_EQ(events_.front(), "reward R_energy");
}

TEST_F(StoreServiceTest, APackGoneFromTheListsWhileTheAdPlayedEndsAsAFailure) {
    service_->TryPurchasePack("ad", Record());
    model_.EnergyStoreModel().Packs().clear();
    std::exchange(ads_->pending, nullptr)(IStoreAds::Outcome::Rewarded);
    // The callback still gets the pack although it is no longer in the energy list, but nothing is
    // granted or sent on, even for an ad watched to the end.
    EXPECT_EQ(events_, (std::vector<std::string>{"failed ad"}));
    EXPECT_FALSE(service_->PurchaseRunning());
}

TEST_F(StoreServiceTest, APaidMarketResetTakesItsPriceAndGivesItBackWhenTheResetFails) {
    // Set directly, as no market answer has come yet. With 6 against a price of 7 the request
    // returns false and sends nothing.
    model_.ItemsStoreModel().SetResetPrice(7);
    wallet_.balance[CurrencyType::Hard] = 6;
    EXPECT_FALSE(Services::Store::RequestMarketReset(true, *service_, provider_, wallet_));
    Step(2);
    EXPECT_TRUE(backend_.sent.empty());

    wallet_.balance[CurrencyType::Hard] = 7;
    std::vector<bool> outcomes;
    // True means that the reset was started; how it ended comes through the callback, first false
    // and then true. The balance goes from 7 to 0 at the start, back to 7 on the refusal, and
    // stays at 0 after the reset that succeeds.
    ASSERT_TRUE(Services::Store::RequestMarketReset(true, *service_, provider_, wallet_,
                                                    [&](bool ok) { outcomes.push_back(ok); }));
    EXPECT_EQ(wallet_.balance[CurrencyType::Hard], 0);
    Refuse("InvalidState");
    EXPECT_EQ(wallet_.balance[CurrencyType::Hard], 7);

    ASSERT_TRUE(Services::Store::RequestMarketReset(true, *service_, provider_, wallet_,
                                                    [&](bool ok) { outcomes.push_back(ok); }));
    Answer(MarketAnswer(2));
    EXPECT_EQ(wallet_.balance[CurrencyType::Hard], 0);
    EXPECT_EQ(outcomes, (std::vector<bool>{false, true}));
    EXPECT_EQ(backend_.sent.back().FunctionName, "resetMarket");
    // A single update: the refused reset rewrote no list, and neither reset raises the purchase
    // signals.
    EXPECT_EQ(events_, (std::vector<std::string>{"update 2/2"}));
}

TEST_F(StoreServiceTest, PinataAndEnergyBonusAvailability) {
    EXPECT_FALSE(service_->PinataAvailability());
    service_->TryPurchasePack("special", Record());
    Answer(MarketAnswer(0));
    EXPECT_TRUE(service_->PinataAvailability());

    auto wheel = Pack<EnergyBonusShopPackData>("wheel", 3, CurrencyType::Soft, 0);
    wheel->NextResetDate = Core::DateTime::Parse("2024-05-01T12:00:00Z").value();
    model_.EnergyStoreModel().Packs().push_back(wheel);
    FakeTime time;
    bool unlocked = false;
    // The lock is passed as a function and the time as a provider, so the test can change both
    // between calls without rebuilding bonus.
    Services::Store::EnergyBonusService bonus([&] { return unlocked; }, provider_, time);
    // The reset date itself counts as available and one second earlier does not. Since the date
    // has been reached here, the first false can come only from the lock.
    time.now = wheel->NextResetDate;
    EXPECT_FALSE(bonus.IsEnergyBonusAvailable());
    unlocked = true;
    EXPECT_TRUE(bonus.IsEnergyBonusAvailable());
    time.now = wheel->NextResetDate - std::chrono::seconds(1);
    EXPECT_FALSE(bonus.IsEnergyBonusAvailable());
}

// A store front whose purchase the test completes.
class FakeStoreFront final : public platform::store::IStoreFront {
public:
    // Completes nothing itself: the test plays the store front's part by calling pending with a
    // receipt, or with nullopt for a cancelled purchase.
    void Buy(const std::string& productId, Done done) override {
        products.push_back(productId);
        pending = std::move(done);
    }
    std::vector<std::string> products;
    Done pending;
};

TEST_F(StoreServiceTest, TheExtraWorkerIsHiredOnlyWithTheEndTheBackendSetForItsReceipt) {
    std::vector<std::string> outcomes;
    auto record = [&](std::optional<Core::DateTime> end) { outcomes.push_back(end ? end->ToIsoString() : "none"); };

    // No store front: nothing is sent.
    service_->PurchaseExtraWorker(record);
    EXPECT_EQ(outcomes, std::vector<std::string>{"none"});

    auto front = std::make_shared<FakeStoreFront>();
    service_->SetStoreFront(front);
    // Cancelled at the store front: nothing is sent.
    service_->PurchaseExtraWorker(record);
    front->pending(std::nullopt);
    Step(2);
    EXPECT_TRUE(backend_.sent.empty());

    // Refused by the backend: no end, and the slot is free again.
    service_->PurchaseExtraWorker(record);
    front->pending(std::string("receipt-1"));
    Refuse("AlreadyCollected");
    EXPECT_EQ(backend_.sent.back().FunctionName, "buyExtraWorker");
    EXPECT_EQ(backend_.sent.back().FunctionParameter["receipt"], "receipt-1");

    // One purchase at a time; the redeemed one brings the backend's end.
    service_->PurchaseExtraWorker(record);
    // This second call gets its 'none' at once, unlike a dropped TryPurchasePack, whose callback
    // never runs. It also never reaches the store front, so products lists three purchases, not
    // four.
    service_->PurchaseExtraWorker(record);
    front->pending(std::string("receipt-2"));
    Answer({{"extraWorkerExpirationDate", "2024-05-02T10:00:00.000Z"}});
    EXPECT_EQ(front->products, (std::vector<std::string>{"extra_worker", "extra_worker", "extra_worker"}));
    // The four 'none' entries are, in order: no store front, cancelled, refused, and the call made
    // while another was open.
    EXPECT_EQ(outcomes, (std::vector<std::string>{"none", "none", "none", "none",
                                                  Core::DateTime::Parse("2024-05-02T10:00:00Z")->ToIsoString()}));
}

// A gem pack through the store front and the backend's receipt check: granted only on the
// backend's answer naming the pack; cancelled, refused or redeemed for another pack, it fails
// with nothing granted and the slot free.
TEST_F(StoreServiceTest, AGemPackIsGrantedOnlyWhenTheBackendRedeemsItsReceipt) {
    auto front = std::make_shared<FakeStoreFront>();
    auto purchases = std::make_shared<Services::Store::ReceiptPurchases>(*api_, front);
    // Shares the wallet, model and bus with service_, so its signals reach events_ too. The update
    // handler is attached to service_ alone, so no update entry can come from this one.
    Services::Store::StoreService store(*api_, wallet_, writer_, provider_, bus_, ads_, purchases);
    const std::vector<std::string> failed = {"failure signal", "failed hard"};
    const struct {
        const char* what;
        std::optional<std::string> receipt;  // none: cancelled at the store front
        json answer;
        std::vector<std::string> events;
    } cases[] = {
        {"cancelled", std::nullopt, nullptr, failed},
        {"refused", "receipt-1", {{"error", {{"code", 409}, {"error", "AlreadyCollected"}, {"message", "spent"}}}}, failed},
        {"another pack", "receipt-2", {{"productId", "other"}, {"transactionId", "t2"}}, failed},
        {"redeemed", "receipt-3", {{"productId", "hard"}, {"transactionId", "t3"}},
         {"reward R_hard", "done hard", "success hard"}},
    };
    int redeemed = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        events_.clear();
        backend_.sent.clear();
        store.TryPurchasePack("hard", Record());
        ASSERT_EQ(front->products.back(), "hard");
        EXPECT_TRUE(store.PurchaseRunning());
        front->pending(c.receipt);
        if (c.receipt) {
            Answer(c.answer);
            ASSERT_EQ(backend_.sent.size(), 1u);
            EXPECT_EQ(backend_.sent[0].FunctionName, "redeemPurchase");
            EXPECT_EQ(backend_.sent[0].FunctionParameter["receipt"], *c.receipt);
        } else {
            Step(2);
            EXPECT_TRUE(backend_.sent.empty());
        }
        EXPECT_EQ(events_, c.events);
        EXPECT_FALSE(store.PurchaseRunning());
        EXPECT_FALSE(purchases->Running());
        // Rises in the last case alone, so Redeemed must read 0, 0, 0 and then 1.
        if (c.events != failed) ++redeemed;
        EXPECT_EQ(purchases->Redeemed(), redeemed);
        // Nothing real-money touches the wallet.
        EXPECT_EQ(wallet_.balance[CurrencyType::Hard], 50);
    }

    // One real-money purchase at a time, whoever asks (the offer window asks it directly).
    std::vector<bool> outcomes;
    purchases->Purchase("hard", [&](bool ok) { outcomes.push_back(ok); });
    // Refused at once while 'hard' is still open at the store front, so the first false in
    // outcomes belongs to 'offer'. Cancelling then brings the second one, for 'hard'.
    purchases->Purchase("offer", [&](bool ok) { outcomes.push_back(ok); });
    EXPECT_EQ(outcomes, std::vector<bool>{false});
    front->pending(std::nullopt);
    Step(2);
    EXPECT_EQ(outcomes, (std::vector<bool>{false, false}));
}

// An energy or a market pack's price waits on the device while the backend's answer is on its
// way; then the price, the goods the caller loads and the goods' own reports are kept in one
// write of the held reports. A refused delivery gives the price back in that write and sends
// nothing.
TEST_F(StoreServiceTest, APacksPriceWaitsForItsGoodsAndLeavesWithThemInOneWrite) {
    wallet_.log = &events_;
    Services::Store::StoreService::PurchaseRecording recording;
    // The handle logs 'written' when its last copy is dropped, so everything between 'writes held'
    // and 'written' happened while the write was held back.
    recording.holdWrites = [this] {
        events_.push_back("writes held");
        return std::shared_ptr<void>(nullptr, [this](void*) { events_.push_back("written"); });
    };
    recording.flushGoods = [this] { events_.push_back("goods sent"); };
    service_->SetPurchaseRecording(std::move(recording));
    struct Case {
        const char* pack;
        json answer;  // null: refused
        std::vector<std::string> events;
    };
    // In each row the write hold is taken before the price is let go, so there is no moment at
    // which the price could leave without its goods. The market pack's update falls before the
    // hold, the energy pack's after the write. In the refused row neither 'wallet sent' nor 'goods
    // sent' appears.
    const Case cases[] = {
        {"energy", EnergyAnswer(),
         {"price held", "reward R_energy", "writes held", "price let go", "done energy", "wallet sent", "goods sent",
          "success energy", "written", "update 2/1"}},
        {"special", MarketAnswer(1),
         {"price held", "update 2/2", "writes held", "price let go", "done special", "wallet sent", "goods sent",
          "success special", "written"}},
        {"energy", nullptr, {"price held", "writes held", "price let go", "failed energy", "written"}},
    };
    // The wallet carries over between cases: Hard goes from 50 to 38 in the first, and the third
    // takes 12 more and returns it; Soft goes from 100 to 60 in the second.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pack);
        events_.clear();
        backend_.sent.clear();
        service_->TryPurchasePack(c.pack, Record());
        EXPECT_EQ(events_, std::vector<std::string>{"price held"}) << "nothing leaves before the answer";
        if (c.answer.is_null()) {
            Refuse("OutOfStock");
        } else {
            Answer(c.answer);
        }
        EXPECT_EQ(events_, c.events);
    }
    // events_ is destroyed before wallet_, so the wallet must not be left pointing at it.
    wallet_.log = nullptr;
}

}  // namespace
}  // namespace backendtest
