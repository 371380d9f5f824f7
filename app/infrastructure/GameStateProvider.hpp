#pragma once
// Project-wide application state: whether the game is loaded (false from the start of every
// loading run until the map is active) and the backend's id of the logged-in player.

#include "engine/di/Lifecycle.hpp"
#include "engine/signals/SignalBus.hpp"

#include <string>

namespace Core {

class GameStateProvider final : public engine::di::IInitializable, public engine::di::IDisposable {
public:
    explicit GameStateProvider(engine::SignalBus& signalBus);

    bool IsGameLoaded() const { return isGameLoaded_; }
    const std::string& BackendPlayerId() const { return backendPlayerId_; }
    void UpdateBackendPlayerId(std::string id) { backendPlayerId_ = std::move(id); }

    void Initialize() override;
    void Dispose() override;

private:
    void OnInitialLoadingFinished();
    void OnGameLoadingStarted();

    engine::SignalBus& signalBus_;
    bool isGameLoaded_ = false;
    std::string backendPlayerId_;
};

}  // namespace Core
