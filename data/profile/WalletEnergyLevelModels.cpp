/*
 * Keeps the player's wallet, energy and level figures, and reports wallet and energy changes to
 * the currency backend. A local change is applied at once to the shown balance and added to a
 * delta; a later flush sends the net delta under a new request id and clears it. A report that
 * comes back through the Held callback waits in the model's held reports and is sent again by a
 * flush once due. Initialize takes new figures from another model and puts the unsent and held
 * amounts back on top.
 */
#include "data/profile/EnergyDataModel.hpp"
#include "data/profile/LevelDataModel.hpp"
#include "data/profile/WalletDataModel.hpp"

#include "engine/core/Log.hpp"

#include <array>
#include <utility>

namespace Models {

namespace {

// The flush walks the currencies in this order, so hard currency goes out ahead of soft and
// location.
constexpr std::array<CurrencyType, 3> kFlushOrder{CurrencyType::Hard, CurrencyType::Soft, CurrencyType::Location};

// All three wallet currencies get an entry from the start, and Initialize relies on that because
// it walks the entries of currency_.
CurrencyMap ZeroWallet() {
    return {{CurrencyType::Soft, 0}, {CurrencyType::Hard, 0}, {CurrencyType::Location, 0}};
}

// Sends one signed amount as an add or a subtract of the given code.
void SendSigned(ClientApi::ICurrencyClientApi& client, const std::string& code, int amount,
                ClientApi::CurrencyReportCallbacks callbacks) {
    // The client takes positive amounts with the direction in the method, so -20 goes out as
    // SubtractCurrency(20). Zero would fall into the subtract branch; both flushes skip a zero
    // difference before calling.
    if (amount > 0) {
        client.AddCurrency(amount, code, std::move(callbacks));
    } else {
        client.SubtractCurrency(-amount, code, std::move(callbacks));
    }
}

std::string CurrencyCode(CurrencyType type) {
    switch (type) {
        case CurrencyType::Hard: return std::string(ClientApi::kHardCurrencyCode);
        case CurrencyType::Soft: return std::string(ClientApi::kSoftCurrencyCode);
        default: return std::string(ClientApi::kLocationCurrencyCode);
    }
}

}  // namespace

// Ties one sent report to the model that sent it. The reports reference points into that model, so
// the callbacks also carry a weak pointer to tell whether the model still exists when the answer
// comes.
ClientApi::CurrencyReportCallbacks HeldReportCallbacks(std::weak_ptr<char> alive, HeldReports& reports,
                                                       HeldReport report, std::string what) {
    ClientApi::CurrencyReportCallbacks callbacks;
    // A resent report passes through here with the id it already had, and a new one with a fresh
    // id, so both kinds are sent the same way.
    callbacks.RequestId = report.RequestId;
    // The lambda is mutable because it moves its captured report out, which means it can hand that
    // report over only once. If the model is gone, nothing is stored and the dead reference is not
    // touched.
    callbacks.Held = [alive, &reports, report]() mutable {
        if (!alive.expired()) reports.Hold(std::move(report));
    };
    // A refusal is only logged: the report is not held, so it is not sent again from here.
    callbacks.Refused = [what = std::move(what)](const ClientApi::RequestError& error) {
        engine::log::Error("{}: the backend refused the report: {}", what, error.Message);
    };
    return callbacks;
}

// ---- WalletDataModel ----

WalletDataModel::WalletDataModel() : currency_(ZeroWallet()), delta_(ZeroWallet()) {}

// Delegates first so that currencies missing from the input stay at 0. The given balances do not
// enter delta_, so they are never reported as changes.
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

// Example: from a balance of 100, adding 30 and using 50 leaves 80 and a delta of -20, which one
// flush sends as a single subtract of 20.
void WalletDataModel::AddCurrency(CurrencyType type, int count) {
    if (!IsWalletCurrency(type)) {
        engine::log::Error("WalletDataModel: the wallet holds no currency {}", static_cast<int>(type));
        return;
    }
    currency_[type] += count;
    delta_[type] += count;
    ModelChangedEvent.Raise();
}

// Leaves delta_ alone, so this amount shows in the balance but no flush reports it.
void WalletDataModel::AddConfirmedCurrency(CurrencyType type, int count) {
    if (!IsWalletCurrency(type)) {
        engine::log::Error("WalletDataModel: the wallet holds no currency {}", static_cast<int>(type));
        return;
    }
    currency_[type] += count;
    ModelChangedEvent.Raise();
}

// Does not compare the count with the balance; a caller that must not overspend has to check
// GetBalance first.
void WalletDataModel::UseCurrency(CurrencyType type, int count) {
    if (!IsWalletCurrency(type)) {
        engine::log::Error("WalletDataModel: the wallet holds no currency {}", static_cast<int>(type));
        return;
    }
    currency_[type] -= count;
    delta_[type] -= count;
    ModelChangedEvent.Raise();
}

// Holds are counted, so overlapping ones work and flushing resumes when the last is released.
// Releasing a hold sends nothing by itself.
std::shared_ptr<void> WalletDataModel::HoldFlushes() {
    ++purchaseHolds_;
    // A shared_ptr built with a deleter runs it even for a null pointer, when the last copy goes.
    // The weak pointer covers a hold that outlives the wallet.
    return std::shared_ptr<void>(nullptr, [this, alive = std::weak_ptr<char>(alive_)](void*) {
        if (!alive.expired()) --purchaseHolds_;
    });
}

void WalletDataModel::FlushBalanceUpdate(ClientApi::ICurrencyClientApi& client) {
    if (flushesHeld_ || purchaseHolds_ > 0) return;
    // Most flushes have nothing to send: they touch neither the device nor the heap.
    bool any = false;
    // Looks up with find, since operator[] would insert missing entries during a check that should
    // change nothing.
    for (CurrencyType type : kFlushOrder) {
        const auto difference = delta_.find(type);
        const auto held = held_.find(type);
        any = any || (difference != delta_.end() && difference->second != 0) || (held != held_.end() && held->second.HasDue());
    }
    if (!any) return;
    // Every difference of this flush is kept on the device in one write (a price and its reward).
    const auto together = client.HoldWrites();
    for (CurrencyType type : kFlushOrder) {
        HeldReports& held = held_[type];
        // Reports held since a lost answer go out again first, each under its first id.
        for (HeldReport& report : held.TakeDue()) {
            const int amount = report.Amount;
            SendSigned(client, CurrencyCode(type), amount,
                       HeldReportCallbacks(alive_, held, std::move(report), "WalletDataModel"));
        }
        const int difference = delta_[type];
        if (difference == 0) continue;
        SendSigned(client, CurrencyCode(type), difference,
                   HeldReportCallbacks(alive_, held, {difference, client.NewRequestId()}, "WalletDataModel"));
        // Cleared only after the send. From here a lost answer is carried by the held reports, so
        // the amount is not counted twice.
        delta_[type] = 0;
    }
}

CurrencyMap WalletDataModel::HeldBalanceUpdate() const {
    CurrencyMap held = ZeroWallet();
    for (const auto& [type, reports] : held_) held[type] = reports.Total();
    return held;
}

// Example: a new balance of 100 with -20 unsent and +5 held becomes 85, so a refresh does not undo
// what the player has just done.
void WalletDataModel::Initialize(const WalletDataModel& other) {
    for (auto& [type, balance] : currency_) {
        HeldReports& held = held_[type];
        held.MakeDue();
        balance = other.GetBalance(type) + delta_[type] + held.Total();
    }
    ModelChangedEvent.Raise();
}

// ---- EnergyDataModel ----

EnergyDataModel::EnergyDataModel(ClientApi::ICurrencyClientApi& currencyClientApi) : client_(&currencyClientApi) {}

// Sets no client, and FlushBalanceUpdate tests for a null client before anything else.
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
    if (client_ == nullptr || flushesHeld_ || (delta_ == 0 && !held_.HasDue())) return;
    const auto together = client_->HoldWrites();
    const std::string code(ClientApi::kEnergyCode);
    for (HeldReport& report : held_.TakeDue()) {
        const int amount = report.Amount;
        SendSigned(*client_, code, amount, HeldReportCallbacks(alive_, held_, std::move(report), "EnergyDataModel"));
    }
    // Reached with a zero delta when only held reports were due.
    if (delta_ == 0) return;
    const int difference = delta_;
    SendSigned(*client_, code, difference,
               HeldReportCallbacks(alive_, held_, {difference, client_->NewRequestId()}, "EnergyDataModel"));
    delta_ = 0;
}

// The restore time is taken as it is, while energy keeps local changes: 10 with -3 unsent and -2
// held gives 5.
void EnergyDataModel::Initialize(const EnergyDataModel& other) {
    held_.MakeDue();
    currentEnergy_ = other.currentEnergy_ + delta_ + held_.Total();
    nextRestoreTime_ = other.nextRestoreTime_;
    ModelChangedEvent.Raise();
}

// ---- LevelDataModel ----

void LevelDataModel::SetLevel(int level) {
    level_ = level;
    ModelChangedEvent.Raise();
}

// Does not touch the level; a caller that crosses a level boundary sets both.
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
