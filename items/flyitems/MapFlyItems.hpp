#pragma once
// A map item created away from the cell that produced it jumps across the field to its own cell:
// it starts on the producing cell, is not interactable during the jump (one hop, linear, 0.75 s
// from four world units on, shorter below), trails an effect, and on landing takes its cell, is
// interactable again, bursts and runs the caller's callback.

#include "engine/core/Vector.hpp"
#include "engine/di/Lifecycle.hpp"
#include "engine/signals/ScopedConnection.hpp"
#include "engine/tasks/TaskScope.hpp"
#include "engine/tween/TweenManager.hpp"

#include <memory>
#include <string>

namespace engine {
class SignalBus;
}
namespace Signals::FlyItems {
struct FlyItemToPositionSignal;
}
namespace Game::Map {
class IGridCoordinatesConverter;
namespace View {
class IMapItemsCollectionService;
}
}  // namespace Game::Map

namespace Game::FlyItems {

class MapFlyItemService final : public engine::di::IInitializable, public engine::di::IDisposable {
public:
    static constexpr float JumpPower = 2.0f;
    static constexpr float LongestJump = 0.75f;

    MapFlyItemService(engine::SignalBus& signalBus, engine::TweenManager& tweens, const Map::IGridCoordinatesConverter& grid,
                      const Map::View::IMapItemsCollectionService& items);
    ~MapFlyItemService() override;

    void Initialize() override;
    void Dispose() override;

    // The jump's length for a flight over `distance` world units.
    static float JumpDuration(float distance);
    // The height above the straight line at share `t` of a jump of JumpPower.
    static float JumpHeight(float t);

    int Flying() const { return flying_; }
    int Landed() const { return landed_; }

private:
    void OnFly(const Signals::FlyItems::FlyItemToPositionSignal& signal);

    engine::SignalBus& signalBus_;
    engine::TweenManager& tweens_;
    const Map::IGridCoordinatesConverter& grid_;
    const Map::View::IMapItemsCollectionService& items_;
    engine::ScopedConnection connection_;
    // Its token tells the callbacks this owner started that it is gone.
    engine::TaskScope scope_{"MapFlyItems"};
    int flying_ = 0;
    int landed_ = 0;
};

}  // namespace Game::FlyItems
