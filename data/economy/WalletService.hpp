#pragma once
// The player's wallet as the game uses it: soft, hard and location currency. Every change applies
// to the wallet model at once and fires its signal; the model keeps the change as a pending
// difference, and twice a second (0.5 s of frame time, only while the game counts as loaded) the
// differences go to the backend, at most one call per currency. Spending beyond the balance is
// refused with a log line and changes nothing. Main thread only.

#include "app/infrastructure/GameStateProvider.hpp"
#include "app/time/IntervalClock.hpp"
#include "backend/profile/ICurrencyClientApi.hpp"
#include "data/CurrencyType.hpp"
#include "data/profile/WalletDataModel.hpp"
#include "engine/core/Event.hpp"
#include "engine/di/Lifecycle.hpp"
#include "engine/signals/SignalBus.hpp"

#include <functional>
#include <memory>
#include <string_view>

namespace Services::Wallet {

class IWalletService {
public:
    virtual ~IWalletService() = default;
    // Raised after every change of a balance (also when the profile fill replaces them).
    engine::Event<> WalletDataChanged;

    virtual int GetCurrencyCount(::Models::CurrencyType type) const = 0;
    virtual void AddCurrency(::Models::CurrencyType type, int count) = 0;
    // Refused (logged, no change, no signal) when the balance is short.
    virtual void UseCurrency(::Models::CurrencyType type, int count) = 0;
    virtual bool IsEnoughCurrency(::Models::CurrencyType type, int count) const = 0;
    // Sends the pending differences now instead of at the next half second (a finished purchase,
    // a focus loss), once the game counts as loaded.
    virtual void FlushNow() {}
    // An amount the backend has paid already (its answer said so): the balance rises and
    // CurrencyAddedSignal fires, and nothing is reported back.
    virtual void AddConfirmedCurrency(::Models::CurrencyType type, int count) { AddCurrency(type, count); }
    // While the returned token lives, the differences wait on the device (no flush sends them);
    // a purchase holds its price so until its goods are recorded with it.
    virtual std::shared_ptr<void> HoldFlushes() { return nullptr; }
};

// The name of a currency type ("Soft"); "Unknown" for a value outside the list.
std::string_view CurrencyTypeName(::Models::CurrencyType type);

class WalletService final : public IWalletService, public engine::di::ITickable, public engine::di::IDisposable {
public:
    static constexpr float kFlushPeriodSeconds = 0.5f;

    // `frameDeltaTime` gives the current frame's duration in seconds.
    WalletService(engine::SignalBus& signalBus, const Core::GameStateProvider& gameState,
                  ClientApi::ICurrencyClientApi& currencyClientApi, ::Models::IWalletModel& walletModel,
                  std::function<float()> frameDeltaTime);
    ~WalletService() override;
    WalletService(const WalletService&) = delete;
    WalletService& operator=(const WalletService&) = delete;

    int GetCurrencyCount(::Models::CurrencyType type) const override;
    void AddCurrency(::Models::CurrencyType type, int count) override;
    void UseCurrency(::Models::CurrencyType type, int count) override;
    bool IsEnoughCurrency(::Models::CurrencyType type, int count) const override;

    void FlushNow() override;
    void AddConfirmedCurrency(::Models::CurrencyType type, int count) override;
    std::shared_ptr<void> HoldFlushes() override { return walletModel_.HoldFlushes(); }
    // Sends the pending differences every 0.5 s while the game is loaded.
    void Tick() override;
    void Dispose() override;

private:
    static bool IsWalletType(::Models::CurrencyType type);

    engine::SignalBus& signalBus_;
    const Core::GameStateProvider& gameState_;
    ClientApi::ICurrencyClientApi& currencyClientApi_;
    ::Models::IWalletModel& walletModel_;
    std::function<float()> frameDeltaTime_;
    Timers::IntervalClock flushClock_{kFlushPeriodSeconds};
    engine::Event<>::Id modelChangedId_ = 0;
};

}  // namespace Services::Wallet
