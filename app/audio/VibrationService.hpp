#pragma once
// Haptic feedback.
//   VibrationService  plays a haptic through the device's haptics service while the player's
//                     haptics switch (VibrationDataModel.IsVibrationActive) is on; it keeps no
//                     flag of its own, and saving the switch is the save handler's work.
//   VibrationHandler  turns game events into haptics: a fixed kind per signal, item spawns
//                     limited to one medium impact per TimeBetweenGeneration of real time.

#include "data/profile/DeviceSettingsModels.hpp"
#include "engine/di/Lifecycle.hpp"
#include "engine/signals/ScopedConnection.hpp"
#include "engine/signals/SignalBus.hpp"
#include "platform/haptics/Haptics.hpp"

#include <functional>
#include <vector>

namespace Services::Vibration {

enum class HapticKind { Selection, Success, Warning, Failure, LightImpact, MediumImpact, HeavyImpact, None };

class IVibrationService {
public:
    virtual ~IVibrationService() = default;
    virtual void Haptic(HapticKind kind) = 0;
    virtual void SetActive(bool value) = 0;
    virtual bool IsActive() const = 0;
};

class VibrationService final : public IVibrationService {
public:
    // `vibration`: the player's model (UserProfileModel.VibrationDataModel).
    VibrationService(Models::VibrationDataModel& vibration, platform::haptics::IHaptics& haptics)
        : vibration_(vibration), haptics_(haptics) {}

    void Haptic(HapticKind kind) override;
    void SetActive(bool value) override { vibration_.IsVibrationActive = value; }
    bool IsActive() const override { return vibration_.IsVibrationActive; }

private:
    Models::VibrationDataModel& vibration_;
    platform::haptics::IHaptics& haptics_;
};

class VibrationHandler final : public engine::di::IInitializable, public engine::di::IDisposable {
public:
    static constexpr double TimeBetweenGeneration = 0.2;
    // Seconds of real time since the application started.
    using RealtimeSource = std::function<double()>;

    VibrationHandler(engine::SignalBus& signalBus, IVibrationService& vibration, RealtimeSource realtime);

    void Initialize() override;
    void Dispose() override { connections_.clear(); }

private:
    template <typename S>
    void On(HapticKind kind);
    void OnItemGeneration();

    engine::SignalBus& signalBus_;
    IVibrationService& vibration_;
    RealtimeSource realtime_;
    double lastGenerationTime_ = 0.0;
    std::vector<engine::ScopedConnection> connections_;
};

}  // namespace Services::Vibration
