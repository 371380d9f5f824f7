#pragma once
// The player's energy as the game uses it. Spending and granting apply to the energy model at
// once (granted energy is not capped by the maximum) and reach the backend as one batched
// difference every 0.5 s of frame time. While the energy is below the maximum it restores one
// portion each time the next restore moment (server-corrected time) has come; the check runs at
// most once per 0.05 s of real time. Nothing is sent or restored while the game is not loaded.
// Energy earned while the game was closed comes from the backend with the profile.
// Main thread only.

#include "app/infrastructure/GameStateProvider.hpp"
#include "app/time/DateTime.hpp"
#include "app/time/ITimeProvider.hpp"
#include "app/time/IntervalClock.hpp"
#include "data/config/SettingsConfigs.hpp"
#include "data/profile/EnergyDataModel.hpp"
#include "engine/di/Lifecycle.hpp"
#include "engine/signals/SignalBus.hpp"

#include <functional>
#include <memory>

namespace Services::Energy {

class IEnergyService {
public:
    virtual ~IEnergyService() = default;
    // Nothing for count <= 0; no upper limit.
    virtual void AddEnergy(int count) = 0;
    // Nothing for count <= 0; refused (logged, no change) when the energy is short.
    virtual void UseEnergy(int count) = 0;
    virtual bool IsEnoughEnergy(int count) const = 0;
    // Sends the pending difference now (a focus loss, a finished purchase).
    virtual void FlushNow() {}
};

class EnergyService final : public IEnergyService, public engine::di::ITickable {
public:
    static constexpr float kFlushPeriodSeconds = 0.5f;
    static constexpr double kRestoreCheckPeriodSeconds = 0.05;

    using EnergyConfigurationGetter = std::function<std::shared_ptr<const ::Models::Designs::EnergyConfiguration>()>;

    // `frameDeltaTime`: the current frame's duration in seconds; `realTimeSeconds`: the device's
    // real time since start-up; `energyConfiguration`: the loaded settings, or null.
    EnergyService(const Core::Services::ITimeProvider& timeProvider, const Core::GameStateProvider& gameState,
                  EnergyConfigurationGetter energyConfiguration, ::Models::IEnergyModel& energyModel,
                  engine::SignalBus& signalBus, std::function<float()> frameDeltaTime,
                  std::function<double()> realTimeSeconds);

    void AddEnergy(int count) override;
    void UseEnergy(int count) override;
    bool IsEnoughEnergy(int count) const override;

    void Tick() override;
    // Sends the pending difference now (a focus loss), once the game counts as loaded.
    void FlushNow() override;

private:
    void RestoreEnergy();
    // Moves the next restore moment, only while the energy is below the maximum.
    void ResetTime(Core::DateTime dateTime);
    Core::DateTime NextPeriodStart(const ::Models::Designs::EnergyConfiguration& config) const;

    const Core::Services::ITimeProvider& timeProvider_;
    const Core::GameStateProvider& gameState_;
    EnergyConfigurationGetter energyConfiguration_;
    ::Models::IEnergyModel& energyModel_;
    engine::SignalBus& signalBus_;
    std::function<float()> frameDeltaTime_;
    std::function<double()> realTimeSeconds_;
    Timers::IntervalClock flushClock_{kFlushPeriodSeconds};
    double nextRestoreCheck_ = 0.0;
};

}  // namespace Services::Energy
