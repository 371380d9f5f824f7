#pragma once
// Rewards fly to the HUD: when currency or energy is earned (a field cell, a window) or experience
// (a merge, an obstacle), a few icons burst out where it was earned and fly to the matching HUD
// counter, which counts up as each icon lands. Feedback only: the balances were changed by the
// code that granted the reward.
//
// The flights live on the HUD's runtime node in the interface scene, in screen pixels (the UI's
// world space). A field cell's screen point comes from the map scene (MapCellScreenQuery).

#include "engine/core/Vector.hpp"
#include "engine/di/Lifecycle.hpp"
#include "engine/signals/ScopedConnection.hpp"
#include "engine/tasks/Cancellation.hpp"
#include "engine/tasks/Task.hpp"
#include "engine/tasks/TaskScope.hpp"
#include "engine/tween/TweenManager.hpp"
#include "field/CellCoordinates.hpp"
#include "items/FlyItemType.hpp"
#include "items/VfxType.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class SignalBus;
class ViewObject;
}  // namespace engine
namespace Services::Rewards {
class IRewardDataProvider;
namespace RewardTypes {
class IRewardItem;
}
}  // namespace Services::Rewards
namespace Guidance::Hud {
class IAnimatedCounter;
class IHudPresenter;
}  // namespace Guidance::Hud

namespace Signals::FlyItems {

// Asks the map for the screen point of a field cell (or of an item's pivot cell when RuntimeId is
// set), and its world point on the map; both stay empty without a map.
struct MapCellScreenQuery {
    ::Game::Map::CellCoordinates Cell;
    std::string RuntimeId;
    std::optional<engine::Vector3> Screen;
    std::optional<engine::Vector3> World;
};

}  // namespace Signals::FlyItems

namespace Game::FlyItems {

// The kind and effect a reward item flies as; None for items that do not fly.
struct FlyKind {
    FlyItemType Type = FlyItemType::None;
    ::Game::Vfx::VfxType Vfx = ::Game::Vfx::VfxType::None;
};
FlyKind KindOf(const ::Services::Rewards::RewardTypes::IRewardItem& item);

class IUIFlyItemService {
public:
    virtual ~IUIFlyItemService() = default;
    // Completes once the icons have started flying (not when they land).
    virtual engine::Task<void> LaunchUICollectableFlyItemsAsync(FlyItemType flyItemType, engine::Vector3 screenPosition,
                                                                int amount, ::Guidance::Hud::IAnimatedCounter* targetCounter,
                                                                engine::CancellationToken cancellationToken) = 0;
};

class UIFlyItemService final : public IUIFlyItemService, public engine::di::IDisposable {
public:
    struct Settings {
        int FlyItemAmount = 5;
        float FlyItemMaxSpeed = 1.0f;  // seconds the farthest icon takes
    };
    // `parent` gives the node the icons fly under (the HUD's runtime node); `random` a value in
    // [-1, 1] for the scatter.
    UIFlyItemService(engine::TweenManager& tweens, std::function<engine::ViewObject*()> parent, Settings settings,
                     std::function<float()> random);
    ~UIFlyItemService() override;

    engine::Task<void> LaunchUICollectableFlyItemsAsync(FlyItemType flyItemType, engine::Vector3 screenPosition, int amount,
                                                        ::Guidance::Hud::IAnimatedCounter* targetCounter,
                                                        engine::CancellationToken cancellationToken) override;
    void Dispose() override;

    // Icons in the air now.
    int IconsInFlight() const { return inFlight_; }
    int IconsLanded() const { return landed_; }
    // The flight time of an icon at `distance` when the farthest is at `largest`.
    static float FlightTime(float distance, float largest, float maxSpeed);

private:
    static engine::Task<void> Fly(UIFlyItemService* self, FlyItemType type, engine::Vector3 start, int amount,
                                  ::Guidance::Hud::IAnimatedCounter* counter, engine::CancellationToken token);

    engine::TweenManager& tweens_;
    std::function<engine::ViewObject*()> parent_;
    Settings settings_;
    std::function<float()> random_;
    engine::TaskScope tasks_{"UIFlyItemService"};
    // Its token tells the callbacks this owner started that it is gone.
    engine::TaskScope scope_{"UIFlyItems"};
    int inFlight_ = 0;
    int landed_ = 0;
};

// Turns rewards, merges and obstacle experience into flights.
class UIFlyItemsHandler final : public engine::di::IInitializable, public engine::di::IDisposable {
public:
    UIFlyItemsHandler(engine::SignalBus& signalBus, IUIFlyItemService& service, ::Guidance::Hud::IHudPresenter& hud,
                      std::shared_ptr<const ::Services::Rewards::IRewardDataProvider> rewards);
    ~UIFlyItemsHandler() override { Dispose(); }
    void Initialize() override;
    void Dispose() override;

private:
    std::optional<engine::Vector3> CellScreen(const ::Game::Map::CellCoordinates& cell, const std::string& runtimeId);
    void Launch(FlyItemType type, engine::Vector3 screen, int amount, ::Guidance::Hud::IAnimatedCounter* counter,
                engine::CancellationToken token);

    engine::SignalBus& signalBus_;
    IUIFlyItemService& service_;
    ::Guidance::Hud::IHudPresenter& hud_;
    std::shared_ptr<const ::Services::Rewards::IRewardDataProvider> rewards_;
    engine::TaskScope tasks_{"UIFlyItemsHandler"};
    std::vector<engine::ScopedConnection> connections_;
};

}  // namespace Game::FlyItems
