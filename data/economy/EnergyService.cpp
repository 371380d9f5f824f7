/*
 * Applies spending, granting and timed restoring to the energy model and fires signals for grants
 * and spends. Tick drives the periodic work: it flushes the pending balance when the flush clock
 * expires, then lets RestoreEnergy decide whether a portion is due. UseEnergy starts a restore
 * period when the energy leaves the maximum, and RestoreEnergy starts the next one after each
 * portion. Both set the moment through ResetTime, which relies on the model already holding the
 * new amount.
 */
#include "data/economy/EnergyService.hpp"

#include "app/signals/EconomySignals.hpp"
#include "engine/core/Log.hpp"

#include <chrono>

namespace Services::Energy {

EnergyService::EnergyService(const Core::Services::ITimeProvider& timeProvider, const Core::GameStateProvider& gameState,
                             EnergyConfigurationGetter energyConfiguration, ::Models::IEnergyModel& energyModel,
                             engine::SignalBus& signalBus, std::function<float()> frameDeltaTime,
                             std::function<double()> realTimeSeconds)
    : timeProvider_(timeProvider),
      gameState_(gameState),
      energyConfiguration_(std::move(energyConfiguration)),
      energyModel_(energyModel),
      signalBus_(signalBus),
      frameDeltaTime_(std::move(frameDeltaTime)),
      realTimeSeconds_(std::move(realTimeSeconds)) {}

bool EnergyService::IsEnoughEnergy(int count) const { return energyModel_.CurrentEnergy() >= count; }

void EnergyService::AddEnergy(int count) {
    if (count <= 0) return;
    engine::log::Info("Energy: add energy {}.", count);
    energyModel_.AddEnergy(count);
    signalBus_.Fire(::Signals::UserProfile::EnergyAddedSignal{count});
}

void EnergyService::UseEnergy(int count) {
    if (count <= 0) return;
    if (!IsEnoughEnergy(count)) {
        engine::log::Info("Energy: not enough energy.");
        return;
    }
    const auto config = energyConfiguration_ ? energyConfiguration_() : nullptr;
    const int current = energyModel_.CurrentEnergy();
    // Only the spend that crosses the maximum starts a new period. With a maximum of 100, going
    // from 105 to 95 starts one, while going from 95 to 85 leaves the running period alone, so
    // repeated spending does not postpone the restore.
    const bool dropsBelowMaximum =
        config != nullptr && current >= config->MaxEnergy && current - count < config->MaxEnergy;

    engine::log::Info("Energy: use energy {}.", count);
    energyModel_.UseEnergy(count);
    // Must follow the model's UseEnergy: ResetTime reads the energy again and returns without a
    // change while it is still at the maximum.
    if (dropsBelowMaximum) ResetTime(NextPeriodStart(*config));
    signalBus_.Fire(::Signals::UserProfile::EnergySubtractedSignal{count});
}

Core::DateTime EnergyService::NextPeriodStart(const ::Models::Designs::EnergyConfiguration& config) const {
    return timeProvider_.CurrentTime() + std::chrono::seconds(config.RestoreTime);
}

void EnergyService::ResetTime(Core::DateTime dateTime) {
    const auto config = energyConfiguration_ ? energyConfiguration_() : nullptr;
    if (config == nullptr || energyModel_.CurrentEnergy() >= config->MaxEnergy) return;
    engine::log::Info("Energy: reset restore time.");
    energyModel_.ResetTime(dateTime);
}

void EnergyService::FlushNow() {
    if (gameState_.IsGameLoaded()) energyModel_.FlushBalanceUpdate();
}

void EnergyService::Tick() {
    if (!gameState_.IsGameLoaded()) return;
    const float delta = frameDeltaTime_ ? frameDeltaTime_() : 0.0f;
    if (flushClock_.CheckExpiration(delta)) energyModel_.FlushBalanceUpdate();
    RestoreEnergy();
}

void EnergyService::RestoreEnergy() {
    const double realNow = realTimeSeconds_ ? realTimeSeconds_() : 0.0;
    if (realNow < nextRestoreCheck_) return;
    // Set before the checks below, so a check that finds nothing to restore also waits out the
    // full period.
    nextRestoreCheck_ = realNow + kRestoreCheckPeriodSeconds;

    if (energyModel_.NextRestoreTime() > timeProvider_.CurrentTime()) return;
    const auto config = energyConfiguration_ ? energyConfiguration_() : nullptr;
    if (config == nullptr) return;
    const int current = energyModel_.CurrentEnergy();
    if (current >= config->MaxEnergy) return;

    // Summed as long long so that a large portion cannot overflow int. With 98 of 100 and a
    // portion of 5, 103 overshoots and only 2 are added.
    const bool overshoots = static_cast<long long>(current) + config->RestoreEnergyCount > config->MaxEnergy;
    const int amount = overshoots ? config->MaxEnergy - current : config->RestoreEnergyCount;
    engine::log::Info("Energy: restore energy {}.", amount);
    energyModel_.AddEnergy(amount);
    // Counted from now, not from the moment that has passed, so a long delay yields one portion.
    // When this portion filled the energy up, ResetTime changes nothing and the next spend below
    // the maximum starts the period.
    ResetTime(NextPeriodStart(*config));
}

}  // namespace Services::Energy
