/*
 * Takes a shop purchase from its price to its goods and undoes the price when delivery fails. A
 * pack request fills one slot, is paid by wallet, ad or store front, is delivered according to the
 * store list that holds it, and ends in CompletePurchase, which settles the price, tells the
 * caller and frees the slot. Real-money sales run through StoreFrontCheckout: buy at the store
 * front, let the backend judge the receipt, then close the sale at the store front. Backend, ad
 * and store-front answers come as callbacks, so those that touch an object first test its shared
 * liveness flag, and pack answers also test that their pack still holds the slot.
 */
#include "shop/store/StoreService.hpp"

#include "app/signals/EconomySignals.hpp"
#include "app/signals/ShopSignals.hpp"
#include "app/time/ITimeProvider.hpp"
#include "backend/store/StoreClientApi.hpp"
#include "data/economy/WalletService.hpp"
#include "engine/core/Log.hpp"
#include "engine/signals/SignalBus.hpp"
#include "platform/store/StoreFront.hpp"
#include "server/Receipts.hpp"
#include "shop/store/StoreDataProvider.hpp"
#include "shop/store/StoreDataWriter.hpp"

#include <algorithm>

namespace Services::Store {

namespace Packs = ConfigsData::Store::Packs;
using Models::Stores::StorePackList;
using Models::Stores::StorePackPtr;

// Answers within the call, so the caller's purchase ends before this returns.
void NoRealMoneyPurchases::Purchase(const std::string& packId, std::function<void(bool)> done) {
    engine::log::Warning("Real-money purchases are not available; pack {} is not bought", packId);
    if (done) done(false);
}

void StoreFrontCheckout::Sell(const std::string& productId, const std::string& what, Redeem redeem, Finished done) {
    // Both refusals come before running_ is set, so a refused call leaves a running sale and its
    // callback untouched.
    if (!storeFront_ || productId.empty()) {
        engine::log::Warning("Real-money purchases are not available; {} is not bought", what);
        if (done) done(false);
        return;
    }
    if (running_) {
        engine::log::Warning("A real-money purchase is running already; {} is not bought", what);
        if (done) done(false);
        return;
    }
    // Set before Buy: a store front that answers within the call would otherwise have its finish
    // clear the flag first, and the flag would then stay true and block later sales.
    running_ = true;
    // The callbacks hold the flag weakly, so they do not keep it alive. A failed lock means the
    // checkout is gone; a false value means its destructor has begun.
    std::weak_ptr<bool> alive = alive_;
    // Single exit of a started sale. The flag is cleared before `done` runs, so `done` may start
    // the next sale at once.
    auto finish = [this, alive, done](bool redeemed) {
        auto living = alive.lock();
        if (!living || !*living) return;
        running_ = false;
        if (done) done(redeemed);
    };
    storeFront_->Buy(productId, [this, alive, what, redeem = std::move(redeem), finish](std::optional<std::string> receipt) {
        auto living = alive.lock();
        if (!living || !*living) return;
        // No receipt means there is nothing for the backend to judge: the sale ends here and
        // Finish is not called at the store front.
        if (!receipt) {
            engine::log::Info("The purchase of {} was cancelled at the store front", what);
            finish(false);
            return;
        }
        // The verdict keeps its own copy of the receipt, because the backend's answer can come
        // after this callback and its argument are gone.
        redeem(*receipt, [this, alive, receipt = *receipt, finish](bool redeemed, bool settled) {
            auto still = alive.lock();
            if (!still || !*still) return;
            // The two flags are independent. (true, true) closes the sale and succeeds, (false,
            // true) closes a refused one, and (false, false) fails for the caller but leaves the
            // sale open at the store front. The store front is tested again because SetStoreFront
            // may have replaced it since Buy. Closing comes before `finish`, so a sale started
            // from `done` finds this one already closed.
            if (settled && storeFront_) storeFront_->Finish(receipt);
            finish(redeemed);
        });
    });
}

namespace {

// Drops amounts of zero or less, which matters because an empty map tells the caller to grant the
// pack's reward itself. {HC: 50, SC: 0} becomes {HC: 50}, while {HC: 0} becomes empty.
IRealMoneyPurchases::Paid PaidOf(const ClientApi::Models::Store::RedeemPurchaseResponse& answer) {
    IRealMoneyPurchases::Paid paid;
    for (const auto& [code, amount] : answer.Paid)
        if (amount > 0) paid[code] = amount;
    return paid;
}

}  // namespace

// The verdict carries just two booleans, so the paid amounts travel beside it in `paid`: the
// backend's answer fills the map and the closing callback reads it. `pay` goes to the backend
// unchanged and decides whether the redemption also pays the wallet reward.
void ReceiptPurchases::Sell(const std::string& packId, bool pay, PaidDone done) {
    auto paid = std::make_shared<Paid>();
    checkout_.Sell(
        packId, "pack " + packId,
        [this, packId, pay, paid](const std::string& receipt, StoreFrontCheckout::Verdict verdict) {
            api_.RedeemPurchase(
                receipt,
                [packId, paid, verdict](const ClientApi::Models::Store::RedeemPurchaseResponse& answer) {
                    *paid = PaidOf(answer);
                    if (answer.ProductId != packId) {
                        engine::log::Error("The backend redeemed a receipt for pack {} while {} was bought; nothing is granted",
                                           answer.ProductId, packId);
                        verdict(false, true);
                        return;
                    }
                    engine::log::Info("The backend redeemed the purchase of pack {}", packId);
                    verdict(true, true);
                },
                [packId, verdict](const ClientApi::RequestError& error) {
                    engine::log::Warning("The backend refused the receipt for pack {}: {}", packId, error.Message);
                    // Without an answer the sale stays unfinished and is offered again.
                    verdict(false, error.Refusal);
                },
                pay);
        },
        [this, done, paid](bool redeemed) {
            if (redeemed) ++redeemed_;
            // A failed sale reports an empty map even if the answer had filled `paid`, as it does
            // when the product ids differ.
            if (done) done(redeemed, redeemed ? *paid : Paid{});
        });
}

// Redeems with `pay` false and drops the amounts, so granting the reward is left to the caller.
void ReceiptPurchases::Purchase(const std::string& packId, std::function<void(bool)> done) {
    Sell(packId, false, [done = std::move(done)](bool redeemed, const Paid&) {
        if (done) done(redeemed);
    });
}

void ReceiptPurchases::PurchasePaid(const std::string& packId, PaidDone done) { Sell(packId, true, std::move(done)); }

// Goes around checkout_.Sell, since these sales are already bought: running_ is neither tested nor
// set, and several receipts can be in flight together.
void ReceiptPurchases::RedeemUnfinished(Recovered recovered) {
    platform::store::IStoreFront* store = checkout_.StoreFront();
    if (unfinishedOffered_ || store == nullptr) return;
    // Set before the first request, so a second call while answers are still due does not send the
    // same receipts again.
    unfinishedOffered_ = true;
    std::weak_ptr<bool> alive = alive_;
    for (const platform::store::StoreTransaction& sale : store->Unfinished()) {
        // Copied because the answers can arrive after the loop and its list are gone.
        const std::string productId = sale.ProductId;
        const std::string receipt = sale.Receipt;
        // Closes the sale at the store front just when the backend gave a verdict and this object
        // still lives; the plain `store` pointer is owned by checkout_ and must not be used after
        // it.
        auto finish = [alive, store, receipt](bool settled) {
            if (auto living = alive.lock(); living && *living && settled) store->Finish(receipt);
        };
        engine::log::Info("An unfinished sale of {} is offered to the backend again", productId);
        // The extra worker has a backend call of its own. Its success closes the sale without
        // calling `recovered` or raising redeemed_, as there is no pack to grant.
        if (productId == server::kExtraWorkerProductId) {
            api_.BuyExtraWorker(
                receipt, [finish](Core::DateTime) { finish(true); },
                [finish](const ClientApi::RequestError& error) {
                    engine::log::Warning("The backend refused the unfinished extra worker: {}", error.Message);
                    finish(error.Refusal);
                });
            continue;
        }
        api_.RedeemPurchase(
            receipt,
            [this, alive, productId, recovered, finish](const ClientApi::Models::Store::RedeemPurchaseResponse& answer) {
                // `finish` does its own liveness test, so it can come first; redeemed_ belongs to
                // this object and needs the test below.
                finish(true);
                if (auto living = alive.lock(); !living || !*living) return;
                ++redeemed_;
                engine::log::Info("The backend redeemed the unfinished purchase of pack {}", answer.ProductId);
                // The product named by the backend wins over the store front's, which serves when
                // the answer names none.
                if (recovered) recovered(answer.ProductId.empty() ? productId : answer.ProductId, PaidOf(answer));
            },
            [productId, finish](const ClientApi::RequestError& error) {
                // A receipt redeemed before was paid then, with its redemption.
                engine::log::Info("The unfinished sale of {} is not redeemed again: {}", productId, error.Message);
                finish(error.Refusal);
            },
            true);
    }
}

StoreService::StoreService(ClientApi::StoreClientApi& api, Wallet::IWalletService& wallet, IStoreDataWriter& writer,
                           IStoreDataProvider& provider, engine::SignalBus& signalBus, std::shared_ptr<IStoreAds> ads,
                           std::shared_ptr<IRealMoneyPurchases> realMoney)
    : api_(api),
      wallet_(wallet),
      writer_(writer),
      provider_(provider),
      signalBus_(signalBus),
      ads_(std::move(ads)),
      realMoney_(std::move(realMoney)) {}

// Clears the flag before the members are destroyed, so an answer arriving during teardown is
// dropped as well.
StoreService::~StoreService() { *alive_ = false; }

// Uses a checkout of its own and not the pack slot, so it can run beside a pack purchase and
// PurchaseRunning does not report it.
void StoreService::PurchaseExtraWorker(ExtraWorkerCallback done) {
    // The hire's end as the backend set it, kept for the report once the sale is over.
    auto expiration = std::make_shared<std::optional<Core::DateTime>>();
    extraWorkerCheckout_.Sell(
        server::kExtraWorkerProductId, "the extra worker",
        [this, expiration](const std::string& receipt, StoreFrontCheckout::Verdict verdict) {
            api_.BuyExtraWorker(
                receipt,
                [expiration, verdict](Core::DateTime end) {
                    *expiration = end;
                    // The end is stored before the verdict, because the verdict can run the
                    // closing callback at once, and that callback reads it.
                    verdict(true, true);
                },
                [verdict](const ClientApi::RequestError& error) {
                    engine::log::Warning("The backend refused the extra worker's receipt: {}", error.Message);
                    verdict(false, error.Refusal);
                });
        },
        [done, expiration](bool redeemed) {
            if (done) done(redeemed ? *expiration : std::nullopt);
        });
}

namespace {
// Null entries in a list are skipped.
bool Holds(const StorePackList& list, const std::string& id) {
    return std::any_of(list.begin(), list.end(), [&](const StorePackPtr& p) { return p && p->Id == id; });
}
}  // namespace

// Lists are searched in this order and the first match wins, so an id present in both the energy
// and the market list is delivered as energy. Both market lists share one delivery.
StoreService::Tab StoreService::ListOf(const std::string& id) const {
    if (Holds(provider_.GetEnergyPacksData(), id)) return Tab::Energy;
    if (Holds(provider_.GetSoftCurrencyPacksData(), id)) return Tab::Soft;
    if (Holds(provider_.GetHardCurrencyPacksData(), id)) return Tab::Hard;
    if (Holds(provider_.GetMarketPacksData(), id) || Holds(provider_.GetMarketBuildingsPacksData(), id))
        return Tab::Market;
    return Tab::None;
}

bool StoreService::PinataAvailability() const {
    for (const StorePackPtr& pack : provider_.GetMarketPacksData()) {
        // The cast yields null for a null entry as well as for a pack of another type, so both are
        // passed over. A pinata pack with LeftCount 0 does not count as for sale.
        const auto* market = dynamic_cast<const Packs::MarketPurchasePack*>(pack.get());
        if (market && market->Id == PinataId && market->LeftCount > 0) return true;
    }
    return false;
}

void StoreService::GetStoreModel() {
    // The answers are just logged; the handlers capture nothing and so need no liveness test.
    api_.GetStoreModel([](const auto&) { engine::log::Info("Get Store model success."); },
                       [](const ClientApi::RequestError& error) {
                           engine::log::Warning("Get Store model fail: {}", error.ServerError);
                       });
}

void StoreService::ResetMarket(std::function<void(bool)> done) {
    std::weak_ptr<bool> alive = alive_;
    api_.ResetMarket(
        [this, alive, done](const ClientApi::Models::Store::MarketStoreClientModel& market) {
            if (alive.expired() || !*alive.lock()) return;
            // Written before the event, so listeners that read the store on it see the new market.
            writer_.UpdateMarket(market);
            UpdateStoreEvent.Raise();
            if (done) done(true);
        },
        [alive, done](const ClientApi::RequestError& error) {
            engine::log::Error("Could not reset market: {}.", error.Message);
            if (!alive.expired() && *alive.lock() && done) done(false);
        });
}

// The busy slot is tested before the pack is looked up. An unknown id is answered with a null pack
// and leaves the slot free.
void StoreService::TryPurchasePack(const std::string& packId, PurchaseCallback callback) {
    if (pack_) {
        engine::log::Info("Purchase of pack {} dropped: another purchase is running", packId);
        return;
    }
    StorePackPtr pack = provider_.GetPackData(packId);
    if (!pack) {
        if (callback) callback(false, nullptr);
        return;
    }
    pack_ = pack;
    callback_ = std::move(callback);
    // Cleared for each purchase, because in-app and ad packs skip TakePrice and a leftover amount
    // would be refunded if they failed.
    heldAmount_ = 0;

    // Skips the wallet; BuyPack still picks the delivery by list.
    if (dynamic_cast<Packs::InAppPurchasePack*>(pack.get())) {
        BuyPack(true);
        return;
    }
    if (auto* ad = dynamic_cast<Packs::AdPurchasePack*>(pack.get())) {
        // A pack without a placement cannot show an ad: the purchase ends here and frees the
        // store for the next one.
        if (ad->Placement.empty()) {
            engine::log::Error("Ad pack {} names no ad placement; it cannot be bought", pack->Id);
            CompletePurchase(false);
            return;
        }
        try {
            if (!ads_ || !ads_->IsRewardedReady(ad->Placement)) {
                engine::log::Info("No rewarded ad ready for {}", ad->Placement);
                CompletePurchase(false);
                return;
            }
            std::weak_ptr<bool> alive = alive_;
            const std::string placement = ad->Placement;
            ads_->ShowRewarded(placement, [this, alive, pack, placement](IStoreAds::Outcome outcome) {
                // Once the purchase has completed, pack_ no longer equals `pack`, so a late or
                // repeated outcome cannot complete or pay for another purchase.
                if (alive.expired() || !*alive.lock() || pack_ != pack) return;
                if (outcome == IStoreAds::Outcome::Failed) engine::log::Info("Rewarded ad failed {}", placement);
                // Closed and Failed both arrive as false, which ends the purchase without
                // delivery.
                BuyPack(outcome == IStoreAds::Outcome::Rewarded);
            });
        } catch (const std::exception& error) {
            engine::log::Error("Ad pack {} could not show its ad: {}", pack->Id, error.what());
            // ShowRewarded may have reported its outcome before throwing. If that already
            // completed the purchase, the slot has moved on and must not be completed again.
            if (pack_ == pack) CompletePurchase(false);
        }
        return;
    }
    BuyPack(TakePrice());
}

// The cast drops the fraction: 99.9 costs 99, and 0.5 becomes 0 and is free. A free pack returns
// true with heldAmount_ still 0, so there is nothing to give back later.
bool StoreService::TakePrice() {
    const auto type = pack_->Price.CurrencyType;
    const int count = static_cast<int>(pack_->Price.Amount);
    if (count <= 0) return true;
    if (!wallet_.IsEnoughCurrency(type, count)) {
        engine::log::Info("Not enough {} to purchase pack with price {}", Wallet::CurrencyTypeName(type),
                          pack_->Price.Amount);
        return false;
    }
    // The hold must exist before the currency is used, or the deduction could be sent ahead of the
    // goods.
    priceHold_ = wallet_.HoldFlushes();
    wallet_.UseCurrency(type, count);
    // Kept for CompletePurchase, which returns exactly this amount of this currency on failure.
    heldCurrency_ = type;
    heldAmount_ = count;
    return true;
}

// Each path ends in CompletePurchase, either here or in the answer; answers that fail `live` are
// ignored. Calling it requires a filled slot, since pack_ is read at once.
void StoreService::BuyPack(bool available) {
    engine::log::Info("Purchase shop pack {} available = {}", pack_->Id, available ? "True" : "False");
    if (!available) {
        CompletePurchase(false);
        return;
    }
    StorePackPtr pack = pack_;
    std::weak_ptr<bool> alive = alive_;
    // True while the service lives and this very pack object holds the slot. Completion empties
    // the slot, so a second answer to the same request does nothing.
    auto live = [alive, this, pack] { return !alive.expired() && *alive.lock() && pack_ == pack; };
    // The list is looked up now, not at the request, because an ad may have run in between and the
    // lists may have changed.
    switch (ListOf(pack->Id)) {
        case Tab::Energy:
            api_.BuyEnergyPack(
                pack->Id,
                [this, live, pack](const ClientApi::Models::Store::EnergyStoreClientModel& energy) {
                    if (!live()) return;
                    // The reward signal goes out before CompletePurchase, so goods that its
                    // listeners record are there when the goods are flushed.
                    if (auto* rewardless = dynamic_cast<Packs::RewardlessPurchasePack*>(pack.get()))
                        signalBus_.Fire(Signals::RewardItemCollectedSignal(rewardless->RewardItem));
                    else
                        signalBus_.Fire(Signals::RewardCollectedSignal{pack->RewardId, std::nullopt});
                    writer_.UpdateEnergyStore(energy);
                    CompletePurchase(true);
                    // Raised after completion, so a listener finds the slot free and may start
                    // another purchase. The market branch raises it before completion, when the
                    // slot is still taken.
                    UpdateStoreEvent.Raise();
                },
                [this, live](const ClientApi::RequestError& error) {
                    if (!live()) return;
                    engine::log::Warning("buyEnergyPack failed: {}", error.Message);
                    CompletePurchase(false);
                });
            return;
        case Tab::Soft:
            // No answer to wait for: the slot is emptied before this call returns.
            signalBus_.Fire(Signals::RewardCollectedSignal{pack->RewardId, std::nullopt});
            CompletePurchase(true);
            return;
        case Tab::Hard:
            if (!realMoney_) {
                signalBus_.Fire(Signals::Store::StorePurchaseFailureSignal{});
                CompletePurchase(false);
                return;
            }
            realMoney_->PurchasePaid(pack->Id, [this, live, pack](bool success, const IRealMoneyPurchases::Paid& paid) {
                if (!live()) return;
                if (success) {
                    GrantRealMoneyPack(pack, paid);
                } else {
                    signalBus_.Fire(Signals::Store::StorePurchaseFailureSignal{});
                }
                CompletePurchase(success);
            });
            return;
        case Tab::Market:
            api_.BuyMarketPack(
                pack->Id,
                [this, live](const ClientApi::Models::Store::MarketStoreClientModel& market) {
                    if (!live()) return;
                    writer_.UpdateMarket(market);
                    UpdateStoreEvent.Raise();
                    CompletePurchase(true);
                },
                [this, live](const ClientApi::RequestError& error) {
                    if (!live()) return;
                    engine::log::Warning("buyMarketPack failed: {}", error.Message);
                    signalBus_.Fire(Signals::Store::StorePurchaseFailureSignal{});
                    CompletePurchase(false);
                });
            return;
        case Tab::None:
            engine::log::Warning("Pack {} is no longer in the store", pack->Id);
            // A price already taken is given back by this completion.
            CompletePurchase(false);
            return;
    }
}

// The order of steps matters: open the write, refund, release the price hold, run the callback,
// flush, signal, free the slot. `together` is declared first and so released last, after the other
// locals.
void StoreService::CompletePurchase(bool success) {
    // The price, the goods and their reports are kept on the device in one write, before the
    // purchase counts as done: a crash from here on loses neither, and one before it took nothing.
    const std::shared_ptr<void> together = recording_.holdWrites ? recording_.holdWrites() : nullptr;
    // A failed purchase costs nothing: what the wallet test took goes back first.
    if (!success && heldAmount_ > 0) wallet_.AddCurrency(heldCurrency_, heldAmount_);
    heldAmount_ = 0;
    priceHold_.reset();
    // pack_ stays set through the callback and the success signal, so a purchase requested from
    // inside either is dropped as busy; the slot opens at the end.
    StorePackPtr pack = pack_;
    PurchaseCallback callback = callback_;
    // The caller loads a market pack onto its drone here, inside the write.
    if (callback) callback(success, pack);
    // Flushed after the callback, so what the caller records there goes along with the price.
    if (success) {
        wallet_.FlushNow();
        if (recording_.flushGoods) recording_.flushGoods();
    }
    if (success) signalBus_.Fire(Signals::Store::StorePurchaseSuccessSignal{pack});
    pack_.reset();
    callback_ = nullptr;
}

// `pack` may be null when a recovered product is not in the store data. Amounts the backend paid
// are credited even then; with an empty map there is no reward id to signal, so nothing happens.
void StoreService::GrantRealMoneyPack(const StorePackPtr& pack, const IRealMoneyPurchases::Paid& paid) {
    if (paid.empty()) {
        if (pack) signalBus_.Fire(Signals::RewardCollectedSignal{pack->RewardId, std::nullopt});
        return;
    }
    for (const auto& [code, amount] : paid) {
        const auto type = code == "HC" ? std::optional(::Models::CurrencyType::Hard)
                          : code == "SC" ? std::optional(::Models::CurrencyType::Soft)
                          : code == "LC" ? std::optional(::Models::CurrencyType::Location)
                                         : std::nullopt;
        // An unknown code is logged and skipped while the rest is still credited: {HC: 50, XX: 3}
        // adds 50 hard currency and logs XX.
        if (!type) {
            engine::log::Error("The backend paid {} {}, which the wallet does not hold", amount, code);
            continue;
        }
        wallet_.AddConfirmedCurrency(*type, amount);
    }
}

// Recovered sales bypass the purchase slot: they can arrive during another purchase, and they run
// no purchase callback and fire no StorePurchaseSuccessSignal.
void StoreService::OfferUnfinishedSales() {
    if (!realMoney_) return;
    std::weak_ptr<bool> alive = alive_;
    realMoney_->RedeemUnfinished([this, alive](const std::string& productId, const IRealMoneyPurchases::Paid& paid) {
        if (alive.expired() || !*alive.lock()) return;
        GrantRealMoneyPack(provider_.GetPackData(productId), paid);
    });
}

// `onClaimComplete` also runs on failure and carries no result, so a caller cannot tell from it
// whether the bonus was granted.
void StoreService::ClaimEnergyBonus(std::function<void()> onClaimComplete) {
    std::weak_ptr<bool> alive = alive_;
    api_.ClaimEnergyBonus(
        [this, alive, onClaimComplete](const ClientApi::Models::Store::EnergyStoreClientModel& energy) {
            if (alive.expired() || !*alive.lock()) return;
            writer_.UpdateEnergyStore(energy);
            UpdateStoreEvent.Raise();
            if (onClaimComplete) onClaimComplete();
        },
        [onClaimComplete](const ClientApi::RequestError& error) {
            engine::log::Warning("Claim energy bonus fail: {}({})", error.Message, error.ServerError);
            if (onClaimComplete) onClaimComplete();
        });
}

bool EnergyBonusService::IsEnergyBonusAvailable() const {
    if (!IsEnergyBonusUnlocked()) return false;
    for (const StorePackPtr& pack : provider_.GetEnergyPacksData()) {
        // The first bonus pack found decides. The comparison includes the moment itself: with
        // NextResetDate at 12:00 the bonus is ready at 12:00 exactly. Without a bonus pack in the
        // list it is not available.
        if (const auto* bonus = dynamic_cast<const Packs::EnergyBonusShopPackData*>(pack.get()))
            return time_.CurrentTime() >= bonus->NextResetDate;
    }
    return false;
}

}  // namespace Services::Store
