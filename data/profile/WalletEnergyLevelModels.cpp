#include "data/profile/EnergyDataModel.hpp"
#include "data/profile/LevelDataModel.hpp"
#include "data/profile/WalletDataModel.hpp"

#include "engine/core/Log.hpp"

#include <array>
#include <utility>

namespace Models {

namespace {

constexpr std::array<CurrencyType, 3> kFlushOrder{CurrencyType::Hard, CurrencyType::Soft, CurrencyType::Location};

CurrencyMap ZeroWallet() {
    return {{CurrencyType::Soft, 0}, {CurrencyType::Hard, 0}, {CurrencyType::Location, 0}};
}

// The report's outcome: the amount is held when it did not reach the backend, logged when refused.
ClientApi::CurrencyReportCallbacks ReportCallbacks(std::weak_ptr<char> alive, std::function<void()> hold,
                                                   std::string what) {
    ClientApi::CurrencyReportCallbacks callbacks;
    callbacks.Held = [alive, hold = std::move(hold)] {
        if (!alive.expired()) hold();
    };
    callbacks.Refused = [what = std::move(what)](const ClientApi::RequestError& error) {
        engine::log::Error("{}: the backend refused the report: {}", what, error.Message);
    };
    return callbacks;
}

}  // namespace

// ---- WalletDataModel ----

WalletDataModel::WalletDataModel() : currency_(ZeroWallet()), delta_(ZeroWallet()), held_(ZeroWallet()) {}

WalletDataModel::WalletDataModel(CurrencyMap balances) : WalletDataModel() {
    for (const auto& [type, amount] : balances) {
        if (IsWalletCurrency(type)) currency_[type] = amount;
    }
}

bool WalletDataModel::IsWalletCurrency(CurrencyType type) {
    return type == CurrencyType::Soft || type == CurrencyType::Hard || type == CurrencyType::Location;
}

int WalletDataModel::GetBalance(CurrencyType type) const {
    auto it = currency_.find(type);
    return it == currency_.end() ? 0 : it->second;
}

void WalletDataModel::AddCurrency(CurrencyType type, int count) {
    if (!IsWalletCurrency(type)) {
        engine::log::Error("WalletDataModel: the wallet holds no currency {}", static_cast<int>(type));
        return;
    }
    currency_[type] += count;
    delta_[type] += count;
    ModelChangedEvent.Raise();
}

void WalletDataModel::UseCurrency(CurrencyType type, int count) {
    if (!IsWalletCurrency(type)) {
        engine::log::Error("WalletDataModel: the wallet holds no currency {}", static_cast<int>(type));
        return;
    }
    currency_[type] -= count;
    delta_[type] -= count;
    ModelChangedEvent.Raise();
}

void WalletDataModel::FlushBalanceUpdate(ClientApi::ICurrencyClientApi& client) {
    if (flushesHeld_) return;
    for (CurrencyType type : kFlushOrder) {
        const int difference = delta_[type];
        if (difference == 0) continue;
        auto callbacks = ReportCallbacks(alive_, [this, type, difference] { held_[type] += difference; },
                                         "WalletDataModel");
        const int magnitude = difference > 0 ? difference : -difference;
        switch (type) {
            case CurrencyType::Hard:
                difference > 0 ? client.AddHardCurrency(magnitude, std::move(callbacks))
                               : client.SubtractHardCurrency(magnitude, std::move(callbacks));
                break;
            case CurrencyType::Soft:
                difference > 0 ? client.AddSoftCurrency(magnitude, std::move(callbacks))
                               : client.SubtractSoftCurrency(magnitude, std::move(callbacks));
                break;
            default:
                difference > 0 ? client.AddLocationCurrency(magnitude, std::move(callbacks))
                               : client.SubtractLocationCurrency(magnitude, std::move(callbacks));
                break;
        }
        delta_[type] = 0;
    }
}

void WalletDataModel::Initialize(const WalletDataModel& other) {
    for (auto& [type, held] : held_) {
        delta_[type] += held;
        held = 0;
    }
    for (auto& [type, balance] : currency_) balance = other.GetBalance(type) + delta_[type];
    ModelChangedEvent.Raise();
}

// ---- EnergyDataModel ----

EnergyDataModel::EnergyDataModel(ClientApi::ICurrencyClientApi& currencyClientApi) : client_(&currencyClientApi) {}

EnergyDataModel::EnergyDataModel(int currentEnergy, Core::DateTime nextRestoreTime)
    : currentEnergy_(currentEnergy), nextRestoreTime_(nextRestoreTime) {}

void EnergyDataModel::AddEnergy(int count) {
    currentEnergy_ += count;
    delta_ += count;
    ModelChangedEvent.Raise();
}

void EnergyDataModel::UseEnergy(int count) {
    currentEnergy_ -= count;
    delta_ -= count;
    ModelChangedEvent.Raise();
}

void EnergyDataModel::ResetTime(Core::DateTime dateTime) {
    nextRestoreTime_ = dateTime;
    ModelChangedEvent.Raise();
}

void EnergyDataModel::FlushBalanceUpdate() {
    if (delta_ == 0 || client_ == nullptr || flushesHeld_) return;
    const int difference = delta_;
    auto callbacks = ReportCallbacks(alive_, [this, difference] { held_ += difference; }, "EnergyDataModel");
    if (difference > 0) {
        client_->AddEnergy(difference, std::move(callbacks));
    } else {
        client_->SubtractEnergy(-difference, std::move(callbacks));
    }
    delta_ = 0;
}

void EnergyDataModel::Initialize(const EnergyDataModel& other) {
    delta_ += held_;
    held_ = 0;
    currentEnergy_ = other.currentEnergy_ + delta_;
    nextRestoreTime_ = other.nextRestoreTime_;
    ModelChangedEvent.Raise();
}

// ---- LevelDataModel ----

void LevelDataModel::SetLevel(int level) {
    level_ = level;
    ModelChangedEvent.Raise();
}

void LevelDataModel::SetExperience(int experience) {
    experience_ = experience;
    ModelChangedEvent.Raise();
}

void LevelDataModel::Initialize(const LevelDataModel& other) {
    level_ = other.level_;
    experience_ = other.experience_;
    currentLevelExperience_ = other.currentLevelExperience_;
    nextLevelExperience_ = other.nextLevelExperience_;
}

}  // namespace Models
