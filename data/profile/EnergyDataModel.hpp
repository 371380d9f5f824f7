#pragma once
// The player's energy: the current amount, when the next restore is due (server clock) and the
// change not yet sent to the backend (as the code "EN"). Every change fires ModelChangedEvent.
// Sent differences are kept until their answer exactly as the wallet's (see WalletDataModel.hpp):
// a held amount goes out again under its first "requestId" after the next Initialize, which sets
// the energy to the server's amount plus the pending difference plus what is held.

#include "app/time/DateTime.hpp"
#include "backend/profile/ICurrencyClientApi.hpp"
#include "data/profile/HeldReports.hpp"
#include "data/profile/IDataModel.hpp"
#include "engine/core/Event.hpp"

#include <memory>

namespace Models {

class IEnergyModel {
public:
    virtual ~IEnergyModel() = default;
    engine::Event<> ModelChangedEvent;

    virtual int CurrentEnergy() const = 0;
    virtual Core::DateTime NextRestoreTime() const = 0;
    virtual void AddEnergy(int count) = 0;
    virtual void UseEnergy(int count) = 0;
    virtual void ResetTime(Core::DateTime dateTime) = 0;
    // A positive difference goes out as AddEnergy, a negative one as SubtractEnergy; then it is 0.
    // Nothing is sent without a currency client.
    virtual void FlushBalanceUpdate() = 0;
};

class EnergyDataModel final : public IEnergyModel, public IDataModel<EnergyDataModel> {
public:
    explicit EnergyDataModel(ClientApi::ICurrencyClientApi& currencyClientApi);
    // A model built from the profile; it has no currency client.
    EnergyDataModel(int currentEnergy, Core::DateTime nextRestoreTime);

    EnergyDataModel(const EnergyDataModel&) = delete;
    EnergyDataModel& operator=(const EnergyDataModel&) = delete;

    int CurrentEnergy() const override { return currentEnergy_; }
    Core::DateTime NextRestoreTime() const override { return nextRestoreTime_; }
    int BalanceUpdateDelta() const { return delta_; }
    int HeldBalanceUpdate() const { return held_.Total(); }

    void AddEnergy(int count) override;
    void UseEnergy(int count) override;
    void ResetTime(Core::DateTime dateTime) override;
    void FlushBalanceUpdate() override;
    // While held, flushes send nothing and the difference keeps waiting.
    void SetFlushesHeld(bool held) { flushesHeld_ = held; }

    // Energy = other's energy + pending difference (held amounts rejoin it first), restore time
    // from other; fires ModelChangedEvent.
    void Initialize(const EnergyDataModel& other) override;
    // Does nothing.
    void Reset() override {}

private:
    ClientApi::ICurrencyClientApi* client_ = nullptr;
    int currentEnergy_ = 0;
    Core::DateTime nextRestoreTime_;
    int delta_ = 0;
    HeldReports held_;
    bool flushesHeld_ = false;
    std::shared_ptr<char> alive_ = std::make_shared<char>(0);
};

}  // namespace Models
