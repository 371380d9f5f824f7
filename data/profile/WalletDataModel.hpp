#pragma once
// The player's balances of the three wallet currencies (Soft, Hard, Location) and the change of
// each not yet sent to the backend. Every change fires ModelChangedEvent. Main thread only.
//
// A sent difference is kept until its answer: when none is seen (a transport failure, a script
// error, or the request was dropped) it is held with its "requestId", and after the next
// Initialize (the profile fill) the next flush sends it again under that same id (HeldReports.hpp).
// Initialize sets each balance to the server's balance plus the pending difference plus what is
// held, so changes not yet known to the backend stay visible. A refused report (the backend
// answered with an "error" member) is logged and not resent.

#include "backend/profile/ICurrencyClientApi.hpp"
#include "data/CurrencyType.hpp"
#include "data/profile/HeldReports.hpp"
#include "data/profile/IDataModel.hpp"
#include "engine/core/Event.hpp"

#include <map>
#include <memory>

namespace Models {

using CurrencyMap = std::map<CurrencyType, int>;

class IWalletModel {
public:
    virtual ~IWalletModel() = default;
    engine::Event<> ModelChangedEvent;

    virtual const CurrencyMap& Currency() const = 0;
    virtual void AddCurrency(CurrencyType type, int count) = 0;
    // No test of the balance here; the wallet service refuses spending beyond it.
    virtual void UseCurrency(CurrencyType type, int count) = 0;
    // An amount the backend has added already: the balance rises, nothing is reported.
    virtual void AddConfirmedCurrency(CurrencyType type, int count) { AddCurrency(type, count); }
    // Sends each pending difference, in the order Hard, Soft, Location; zero sends nothing.
    virtual void FlushBalanceUpdate(ClientApi::ICurrencyClientApi& currencyClientApi) = 0;
    // While the returned token lives, flushes send nothing: a purchase whose goods come with a
    // backend answer keeps its price here until the goods are recorded with it in one write.
    virtual std::shared_ptr<void> HoldFlushes() { return nullptr; }
    // Lets go of the profile refresh's hold (a quit sends what waits; holds of purchases stay).
    virtual void ReleaseRefreshHold() {}
};

class WalletDataModel final : public IWalletModel, public IDataModel<WalletDataModel> {
public:
    WalletDataModel();
    // A model holding the given balances (the profile fill builds one from "SC", "HC", "LC").
    explicit WalletDataModel(CurrencyMap balances);

    WalletDataModel(const WalletDataModel&) = delete;
    WalletDataModel& operator=(const WalletDataModel&) = delete;

    const CurrencyMap& Currency() const override { return currency_; }
    // 0 for a type the wallet does not hold.
    int GetBalance(CurrencyType type) const;
    const CurrencyMap& BalanceUpdateDelta() const { return delta_; }
    // Amounts that failed to reach the backend, waiting for the next Initialize.
    CurrencyMap HeldBalanceUpdate() const;

    void AddCurrency(CurrencyType type, int count) override;
    void UseCurrency(CurrencyType type, int count) override;
    // An amount the backend has added already (its answer to a call that paid it): the balance
    // rises, and nothing is reported back.
    void AddConfirmedCurrency(CurrencyType type, int count) override;
    void FlushBalanceUpdate(ClientApi::ICurrencyClientApi& currencyClientApi) override;
    // While held, flushes send nothing and the differences keep waiting (a profile refresh holds
    // them between its own flush and its fill, so none goes out unseen by the answer).
    void SetFlushesHeld(bool held) { flushesHeld_ = held; }
    void ReleaseRefreshHold() override { flushesHeld_ = false; }
    std::shared_ptr<void> HoldFlushes() override;

    // Balance = other's balance + pending difference (held amounts rejoin it first); fires
    // ModelChangedEvent.
    void Initialize(const WalletDataModel& other) override;
    // Does nothing: balances and pending differences survive a reload.
    void Reset() override {}

    static bool IsWalletCurrency(CurrencyType type);

private:
    CurrencyMap currency_;
    CurrencyMap delta_;
    std::map<CurrencyType, HeldReports> held_;
    bool flushesHeld_ = false;
    int purchaseHolds_ = 0;
    std::shared_ptr<char> alive_ = std::make_shared<char>(0);
};

}  // namespace Models
