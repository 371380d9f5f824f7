#pragma once
// Focus loss and return in the map scene. Once the map is ready and the start-up tutorial is
// done, a focus loss starts a forced field save and notes the time; a return after more than the
// configured delay ("DelayBeforeRefreshOnRefocus", read at each use) opens the in-game loading
// window that refreshes the player data. Absence is measured on the device's clock in UTC, so a
// daylight-saving change does not move it, while a player who moves the device's clock does (the
// server time plays no part). The developer action
// (SimulateFocusRegainSignal) saves and refreshes at once.

#include "engine/di/Lifecycle.hpp"
#include "engine/tasks/TaskScope.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace engine {
class SignalBus;
}
namespace Core {
class IMonoEvents;
}
namespace Core::Loading {
class ILoadingStep;
}

namespace Game::Map {

class FieldSaveService;

class GameStateManager final : public engine::di::IInitializable, public engine::di::IDisposable {
public:
    using StepsFactory = std::function<std::vector<std::shared_ptr<Core::Loading::ILoadingStep>>()>;

    GameStateManager(Core::IMonoEvents& monoEvents, engine::SignalBus& signalBus, FieldSaveService& fieldSave,
                     std::function<float()> delayBeforeRefresh, std::function<double()> deviceSeconds,
                     StepsFactory refreshSteps);
    ~GameStateManager() override;

    void Initialize() override;
    void Dispose() override;

    void OnApplicationFocus(bool hasFocus);
    // Opens the in-game loading window with the refresh steps.
    void RefreshUserProfileData();

    const std::optional<double>& LastFocusLostTime() const { return lastFocusLostTime_; }

private:
    void OnSimulateFocusRegain();
    void StartForcedSave();

    Core::IMonoEvents& monoEvents_;
    engine::SignalBus& signalBus_;
    FieldSaveService& fieldSave_;
    std::function<float()> delayBeforeRefresh_;
    std::function<double()> deviceSeconds_;
    StepsFactory refreshSteps_;
    std::optional<double> lastFocusLostTime_;
    std::uint64_t focusSubscription_ = 0;
    bool subscribed_ = false;
    engine::TaskScope scope_{"GameStateManager"};
};

}  // namespace Game::Map
