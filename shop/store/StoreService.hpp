#pragma once
// Shop purchases, one at a time. A pack is paid with the wallet (its price without the fraction;
// the wallet reports the change to the backend with its own currency delta, the backend never
// charges) or with a watched rewarded ad; energy and market packs are then delivered by the
// backend ("buyEnergyPack", "buyMarketPack") and the store model is rewritten from its answer.
//
//   energy pack   wallet, "buyEnergyPack"; on success the reward signal, the energy store
//                 written, callback, StorePurchaseSuccessSignal, UpdateStoreEvent
//   soft pack     wallet, then the reward at once (no backend call)
//   hard pack     the real-money purchase step (IRealMoneyPurchases: with a store front, its
//                 receipt redeemed by the backend's "redeemPurchase"), then the reward
//   market pack   wallet, "buyMarketPack"; the market written, UpdateStoreEvent, callback,
//                 StorePurchaseSuccessSignal; the caller hands the pack to the drone
//   ad pack       IStoreAds shows a rewarded ad on the pack's placement; a paid ad delivers as
//                 an energy pack does
//
// The price taken waits on the device (the wallet sends no difference) until the purchase ends;
// then the price, the goods (the energy report, the drone that carries a market pack) and their
// reports are kept in one write of the held reports before anything is sent, so a run killed at
// any moment leaves the purchase whole or not made at all.
//
// A purchase that fails after the wallet took the price gives the amount back, so a refused or
// failed delivery never costs anything; a lost answer is repeated by the request queue under the
// same request id and the backend replays its first answer, so a repeat neither delivers nor
// charges twice. Every way a purchase can end (unknown pack, no ad ready, the ad closed without
// a reward, the pack gone from the lists at delivery) completes it, so the slot never stays
// busy. A request while a purchase runs is dropped and its callback never called.
//
// Main thread only.

#include "app/time/DateTime.hpp"
#include "backend/BackendErrors.hpp"
#include "engine/core/Event.hpp"
#include "shop/store/StoreModels.hpp"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace ClientApi {
class StoreClientApi;
}
namespace engine {
class SignalBus;
}
namespace Services::Wallet {
class IWalletService;
}
namespace Core::Services {
class ITimeProvider;
}
namespace platform::store {
class IStoreFront;
}

namespace Services::Store {

class IStoreDataProvider;
class IStoreDataWriter;

// Rewarded ads as the store uses them (the ads facade stands behind it).
class IStoreAds {
public:
    enum class Outcome { Rewarded, Closed, Failed };
    virtual ~IStoreAds() = default;
    virtual bool IsRewardedReady(const std::string& placement) const = 0;
    // Shows one rewarded ad; `done` is called exactly once with how it ended.
    virtual void ShowRewarded(const std::string& placement, std::function<void(Outcome)> done) = 0;
};

// The outside purchase step of real-money packs: exactly one report per call.
class IRealMoneyPurchases {
public:
    // What the backend paid with the redemption, per currency code; empty: the caller grants.
    using Paid = std::map<std::string, int>;
    using PaidDone = std::function<void(bool success, Paid paid)>;
    // A sale finished at this start that an earlier run left unfinished (the product's id and what
    // the backend paid with it, empty when the caller is to grant the product's reward).
    using Recovered = std::function<void(const std::string& productId, Paid paid)>;

    virtual ~IRealMoneyPurchases() = default;
    virtual void Purchase(const std::string& packId, std::function<void(bool success)> done) = 0;
    // The same, the backend paying the pack's wallet reward in the redemption's own write.
    virtual void PurchasePaid(const std::string& packId, PaidDone done) {
        Purchase(packId, [done = std::move(done)](bool success) {
            if (done) done(success, {});
        });
    }
    // Offers the store front's unfinished sales to the backend again (once per run).
    virtual void RedeemUnfinished(Recovered recovered) { (void)recovered; }
};

// Refuses every real-money purchase: the run has no store front, and nothing real-money is ever
// granted on the client's word.
class NoRealMoneyPurchases final : public IRealMoneyPurchases {
public:
    void Purchase(const std::string& packId, std::function<void(bool)> done) override;
};

// One real-money sale at a time at the store front: the product is bought there, and its receipt
// handed to `redeem` (the backend's check), whose verdict is the sale's. Without a store front,
// while a sale runs, or when the store front cancels, the sale fails at once (logged) and `redeem`
// is not called. Reports that arrive after the checkout is gone are dropped.
class StoreFrontCheckout {
public:
    using Finished = std::function<void(bool redeemed)>;
    // `settled`: the backend gave its verdict (redeemed or refused), so the store front forgets
    // the sale; otherwise (no answer seen) it stays unfinished and is offered again at the next
    // start.
    using Verdict = std::function<void(bool redeemed, bool settled)>;
    using Redeem = std::function<void(const std::string& receipt, Verdict verdict)>;

    explicit StoreFrontCheckout(std::shared_ptr<platform::store::IStoreFront> storeFront = nullptr)
        : storeFront_(std::move(storeFront)) {}
    ~StoreFrontCheckout() { *alive_ = false; }
    StoreFrontCheckout(const StoreFrontCheckout&) = delete;
    StoreFrontCheckout& operator=(const StoreFrontCheckout&) = delete;

    void SetStoreFront(std::shared_ptr<platform::store::IStoreFront> storeFront) { storeFront_ = std::move(storeFront); }
    bool HasStoreFront() const { return storeFront_ != nullptr; }
    platform::store::IStoreFront* StoreFront() const { return storeFront_.get(); }
    // `what` names the product in the log lines.
    void Sell(const std::string& productId, const std::string& what, Redeem redeem, Finished done);
    bool Running() const { return running_; }

private:
    std::shared_ptr<platform::store::IStoreFront> storeFront_;
    bool running_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Real-money purchases at a store front, granted only on the backend's word: the store front's
// receipt goes to the backend ("redeemPurchase"), which redeems it once, and the purchase succeeds
// only on its answer naming the pack asked for. Cancelled at the store front, refused by the
// backend (forged, foreign or spent receipt) or failed: false, and nothing is granted. One
// purchase at a time; a second while one runs is refused at once. A lost answer is repeated by
// the request queue under the same request id and the backend replays its first answer, so a
// purchase is redeemed (and paid for) once.
class ReceiptPurchases final : public IRealMoneyPurchases {
public:
    ReceiptPurchases(ClientApi::StoreClientApi& api, std::shared_ptr<platform::store::IStoreFront> storeFront)
        : api_(api), checkout_(std::move(storeFront)) {}

    void Purchase(const std::string& packId, std::function<void(bool)> done) override;
    void PurchasePaid(const std::string& packId, PaidDone done) override;
    // Each unfinished sale: a pack's receipt is redeemed with payment, the extra worker's is
    // bought; a verdict finishes it at the store front (a receipt redeemed before was paid then),
    // no answer leaves it for the next start.
    void RedeemUnfinished(Recovered recovered) override;
    bool Running() const { return checkout_.Running(); }
    // Purchases the backend confirmed in this run.
    int Redeemed() const { return redeemed_; }

private:
    void Sell(const std::string& packId, bool pay, PaidDone done);

    ClientApi::StoreClientApi& api_;
    int redeemed_ = 0;
    bool unfinishedOffered_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    StoreFrontCheckout checkout_;  // last: its reports reach the members above
};

class IStoreService {
public:
    using PurchaseCallback = std::function<void(bool success, Models::Stores::StorePackPtr pack)>;
    virtual ~IStoreService() = default;

    // Raised after every change of the store model that the service makes.
    engine::Event<> UpdateStoreEvent;

    // Whether the market's pinata pack is for sale.
    virtual bool PinataAvailability() const = 0;
    virtual void GetStoreModel() = 0;
    // Asks for a new market assortment; `done` (optional) learns whether it came.
    virtual void ResetMarket(std::function<void(bool success)> done = {}) = 0;
    virtual void TryPurchasePack(const std::string& packId, PurchaseCallback callback) = 0;
    virtual void ClaimEnergyBonus(std::function<void()> onClaimComplete) = 0;
    // Whether a purchase is running.
    virtual bool PurchaseRunning() const = 0;

    // The extra worker, bought for real money: the store front's receipt goes to the backend,
    // which redeems it and sets the hire's end. `done` gets that end, or none when the purchase
    // was cancelled, refused or failed (then nothing changed).
    using ExtraWorkerCallback = std::function<void(std::optional<Core::DateTime> expiration)>;
    virtual void PurchaseExtraWorker(ExtraWorkerCallback done) {
        if (done) done(std::nullopt);
    }
};

class StoreService final : public IStoreService {
public:
    static constexpr const char* PinataId = "40307";

    StoreService(ClientApi::StoreClientApi& api, Wallet::IWalletService& wallet, IStoreDataWriter& writer,
                 IStoreDataProvider& provider, engine::SignalBus& signalBus, std::shared_ptr<IStoreAds> ads,
                 std::shared_ptr<IRealMoneyPurchases> realMoney);
    ~StoreService() override;

    bool PinataAvailability() const override;
    void GetStoreModel() override;
    void ResetMarket(std::function<void(bool success)> done = {}) override;
    void TryPurchasePack(const std::string& packId, PurchaseCallback callback) override;
    void ClaimEnergyBonus(std::function<void()> onClaimComplete) override;
    bool PurchaseRunning() const override { return pack_ != nullptr; }

    // One extra-worker purchase at a time; a second request while one runs is refused at once.
    void PurchaseExtraWorker(ExtraWorkerCallback done) override;
    void SetStoreFront(std::shared_ptr<platform::store::IStoreFront> storeFront) {
        extraWorkerCheckout_.SetStoreFront(std::move(storeFront));
    }
    // The store front's sales an earlier run left unfinished go to the backend again (once per
    // run; the game calls it when the first map of the run is active): a pack redeemed now is
    // granted (what the backend paid with it, or its reward), one redeemed before is not paid again.
    void OfferUnfinishedSales();

    // How a purchase's goods are kept with its price on the device: `holdWrites` keeps every held
    // report made while its token lives in one write, `flushGoods` sends the goods' own reports
    // (energy). Without them the price and the goods are written as they come.
    struct PurchaseRecording {
        std::function<std::shared_ptr<void>()> holdWrites;
        std::function<void()> flushGoods;
    };
    void SetPurchaseRecording(PurchaseRecording recording) { recording_ = std::move(recording); }

private:
    enum class Tab { None, Energy, Soft, Hard, Market };
    Tab ListOf(const std::string& id) const;
    // The wallet test; the price taken is kept until the purchase ends.
    bool TakePrice();
    void BuyPack(bool available);
    void CompletePurchase(bool success);
    // Pays what the backend paid already (no report), or the pack's reward when it paid nothing.
    void GrantRealMoneyPack(const Models::Stores::StorePackPtr& pack, const IRealMoneyPurchases::Paid& paid);

    ClientApi::StoreClientApi& api_;
    Wallet::IWalletService& wallet_;
    IStoreDataWriter& writer_;
    IStoreDataProvider& provider_;
    engine::SignalBus& signalBus_;
    std::shared_ptr<IStoreAds> ads_;
    std::shared_ptr<IRealMoneyPurchases> realMoney_;

    // The purchase slot.
    Models::Stores::StorePackPtr pack_;
    PurchaseCallback callback_;
    int heldAmount_ = 0;
    ::Models::CurrencyType heldCurrency_{};
    // Keeps the price from leaving the device until the goods are there to go with it.
    std::shared_ptr<void> priceHold_;
    PurchaseRecording recording_;
    StoreFrontCheckout extraWorkerCheckout_;
    // Shared with the answers in flight: false once the service is gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Whether the energy bonus wheel is unlocked and ready.
class IEnergyBonusService {
public:
    virtual ~IEnergyBonusService() = default;
    virtual bool IsEnergyBonusUnlocked() const = 0;
    virtual bool IsEnergyBonusAvailable() const = 0;
};

class EnergyBonusService final : public IEnergyBonusService {
public:
    // `unlocked` answers whether the energy bonus tutorial has started or is complete.
    EnergyBonusService(std::function<bool()> unlocked, const IStoreDataProvider& provider,
                       const Core::Services::ITimeProvider& time)
        : unlocked_(std::move(unlocked)), provider_(provider), time_(time) {}

    bool IsEnergyBonusUnlocked() const override { return unlocked_ && unlocked_(); }
    bool IsEnergyBonusAvailable() const override;

private:
    std::function<bool()> unlocked_;
    const IStoreDataProvider& provider_;
    const Core::Services::ITimeProvider& time_;
};

}  // namespace Services::Store
