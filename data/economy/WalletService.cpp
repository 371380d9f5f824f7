/*
 * Guards the wallet model: checks type, sign and balance before a change, then fires a signal with
 * the amount and the new balance. Reads go straight to the model, so no balance is cached here.
 * Changes gather in the model until Tick or FlushNow hands it the client API, which happens only
 * while the game counts as loaded. Model changes are passed on to WalletDataChanged until Dispose.
 */
#include "data/economy/WalletService.hpp"

#include "app/signals/EconomySignals.hpp"
#include "engine/core/Log.hpp"

namespace Services::Wallet {

using ::Models::CurrencyType;

std::string_view CurrencyTypeName(CurrencyType type) {
    switch (type) {
        case CurrencyType::None: return "None";
        case CurrencyType::Soft: return "Soft";
        case CurrencyType::Hard: return "Hard";
        case CurrencyType::Location: return "Location";
        case CurrencyType::Real: return "Real";
        case CurrencyType::Ads: return "Ads";
    }
    // Reached only by a value that matches no enumerator, such as a number cast to the type; log
    // lines can therefore print whatever they are given.
    return "Unknown";
}

WalletService::WalletService(engine::SignalBus& signalBus, const Core::GameStateProvider& gameState,
                             ClientApi::ICurrencyClientApi& currencyClientApi, ::Models::IWalletModel& walletModel,
                             std::function<float()> frameDeltaTime)
    : signalBus_(signalBus),
      gameState_(gameState),
      currencyClientApi_(currencyClientApi),
      walletModel_(walletModel),
      frameDeltaTime_(std::move(frameDeltaTime)) {
    modelChangedId_ = walletModel_.ModelChangedEvent.Subscribe([this] { WalletDataChanged.Raise(); });
}

WalletService::~WalletService() { Dispose(); }

void WalletService::Dispose() {
    // Zero stands for no subscription, which lets the destructor run Dispose again after an
    // explicit call.
    if (modelChangedId_ != 0) {
        walletModel_.ModelChangedEvent.Unsubscribe(modelChangedId_);
        modelChangedId_ = 0;
    }
}

// None, Real and Ads are valid currency types but have no balance here, so adding or spending them
// is logged and ignored.
bool WalletService::IsWalletType(CurrencyType type) {
    return type == CurrencyType::Soft || type == CurrencyType::Hard || type == CurrencyType::Location;
}

int WalletService::GetCurrencyCount(CurrencyType type) const {
    const auto& balances = walletModel_.Currency();
    const auto it = balances.find(type);
    // A currency without an entry counts as 0, so reading it neither fails nor creates one.
    return it == balances.end() ? 0 : it->second;
}

bool WalletService::IsEnoughCurrency(CurrencyType type, int count) const { return GetCurrencyCount(type) >= count; }

void WalletService::AddCurrency(CurrencyType type, int count) {
    if (!IsWalletType(type)) {
        engine::log::Error("WalletService: no balance for currency <{}>; {} not added", CurrencyTypeName(type), count);
        return;
    }
    // Only negative amounts are refused: a count of 0 still reaches the model and fires the
    // signal.
    if (count < 0) {
        engine::log::Error("WalletService: refused to add a negative amount {} of <{}>", count, CurrencyTypeName(type));
        return;
    }
    walletModel_.AddCurrency(type, count);
    // Fired after the model call, because the third field is the balance after the change: 30
    // added to 120 soft sends 30 and 150.
    signalBus_.Fire(::Signals::UserProfile::CurrencyAddedSignal{type, count, GetCurrencyCount(type)});
}

void WalletService::UseCurrency(CurrencyType type, int count) {
    if (!IsWalletType(type)) {
        engine::log::Error("WalletService: no balance for currency <{}>; {} not spent", CurrencyTypeName(type), count);
        return;
    }
    if (count < 0) {
        engine::log::Error("WalletService: refused to spend a negative amount {} of <{}>", count, CurrencyTypeName(type));
        return;
    }
    // Comes after the sign check, since a negative count would pass this comparison. Spending
    // exactly the whole balance is allowed: 100 of 100 leaves 0.
    if (!IsEnoughCurrency(type, count)) {
        engine::log::Info("{}: Not enough currency <{}>: {}", "WalletService", CurrencyTypeName(type), count);
        return;
    }
    walletModel_.UseCurrency(type, count);
    signalBus_.Fire(::Signals::CurrencySubtractedSignal{type, count, GetCurrencyCount(type)});
}

void WalletService::AddConfirmedCurrency(CurrencyType type, int count) {
    // Stricter than AddCurrency, as 0 is refused too.
    if (!IsWalletType(type) || count <= 0) {
        engine::log::Error("WalletService: a confirmed amount {} of <{}> is not added", count, CurrencyTypeName(type));
        return;
    }
    walletModel_.AddConfirmedCurrency(type, count);
    signalBus_.Fire(::Signals::UserProfile::CurrencyAddedSignal{type, count, GetCurrencyCount(type)});
}

void WalletService::FlushNow() {
    // The clock is left alone, so the periodic flush keeps its own rhythm after an immediate one.
    if (gameState_.IsGameLoaded()) walletModel_.FlushBalanceUpdate(currencyClientApi_);
}

void WalletService::Tick() {
    if (!gameState_.IsGameLoaded()) return;
    // Read only once the game is loaded, so time spent loading does not count towards the first
    // flush. Without a frame time source the clock is given 0.
    const float delta = frameDeltaTime_ ? frameDeltaTime_() : 0.0f;
    if (flushClock_.CheckExpiration(delta)) walletModel_.FlushBalanceUpdate(currencyClientApi_);
}

}  // namespace Services::Wallet
