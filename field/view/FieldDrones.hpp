#pragma once
// The field drones on screen: each drone of the drone service hovers over the map with the items
// it carries hanging below it (at most five shown; the drone carries all). A tap unloads as many
// items as there are free cells (an item counts the cells of its footprint) onto the field below
// the drone; an emptied drone shrinks away. A drag moves the drone, and the service saves where it
// was left. The map input asks this presenter first, so a drone over an item takes the gesture.

#include "engine/core/Vector.hpp"
#include "engine/di/Lifecycle.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/view/SpriteAtlas.hpp"

#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class SignalBus;
class SpriteRenderer;
class ViewObject;
class ViewTree;
}  // namespace engine

namespace Models {
struct DroneModel;
}
namespace Game::Drones {
class DroneService;
}
namespace Game::Map {
class IFieldConfiguration;
class IFieldDataProvider;
class IGridCoordinatesConverter;
}  // namespace Game::Map

namespace Game::Map::View {

// Gestures on things that hover over the map, asked before the items.
class IMapHoverPicker {
public:
    virtual ~IMapHoverPicker() = default;
    virtual bool Tap(engine::Vector2 world) = 0;
    // Whether a tap at this point would be taken, without taking it.
    virtual bool Hits(engine::Vector2) const { return false; }
    virtual bool BeginDrag(engine::Vector2 world) = 0;
    virtual void Drag(engine::Vector2 world) = 0;
    virtual void EndDrag(engine::Vector2 world) = 0;
};

class FieldDronesPresenter final : public IMapHoverPicker, public engine::di::ILateTickable, public engine::di::IDisposable {
public:
    static constexpr int SortingLayer = 50;
    static constexpr int MovingLayer = 100;
    static constexpr float AnimationDuration = 0.25f;
    static constexpr float IdleDuration = 2.0f;
    static constexpr float TargetScale = 1.5f;
    static constexpr float PixelsPerUnit = 200.0f;
    static constexpr int MaxSprites = 5;

    // A picture of the Items atlas by name (null while the atlas is not there).
    using SpriteOf = std::function<std::shared_ptr<const engine::Sprite>(const std::string& name)>;

    FieldDronesPresenter(engine::ViewTree& views, engine::SignalBus& signalBus, engine::TweenManager& tweens,
                         const IGridCoordinatesConverter& grid, const IFieldDataProvider& field,
                         const IFieldConfiguration& configs, Drones::DroneService* service, SpriteOf sprites);
    ~FieldDronesPresenter() override;

    void LateTick() override;
    void Dispose() override;

    bool Tap(engine::Vector2 world) override;
    bool Hits(engine::Vector2 world) const override { return Hit(world) != nullptr; }
    bool BeginDrag(engine::Vector2 world) override;
    void Drag(engine::Vector2 world) override;
    void EndDrag(engine::Vector2 world) override;

    // Unloads the drone as a tap does.
    void OpenDrone(const std::shared_ptr<Models::DroneModel>& drone);
    // The design ids a tap would take now, and how the drone is left (the drone's list is changed).
    std::vector<std::string> FormItemsPack(Models::DroneModel& drone) const;

    std::size_t ViewCount() const { return views_.size(); }
    // The world position of the drone's view; none when it has no view.
    std::optional<engine::Vector2> DronePosition(const Models::DroneModel& drone) const;
    int ShownItems(const Models::DroneModel& drone) const;
    // The drone's view; null when it has none.
    engine::ViewObject* DroneObject(const Models::DroneModel& drone) const;

private:
    struct DroneView {
        std::shared_ptr<Models::DroneModel> model;
        engine::ViewObject* root = nullptr;
        engine::SpriteRenderer* body = nullptr;
        std::vector<engine::SpriteRenderer*> slots;
        std::size_t contentStamp = 0;
        bool hiding = false;
        engine::TweenHandle show, idle;
    };

    void Sync();
    void Build(const std::shared_ptr<Models::DroneModel>& drone);
    void UpdateView(DroneView& view);
    void Hide(DroneView& view);
    DroneView* Hit(engine::Vector2 world);
    const DroneView* Hit(engine::Vector2 world) const { return const_cast<FieldDronesPresenter*>(this)->Hit(world); }
    DroneView* Find(const Models::DroneModel& drone);
    static std::size_t Stamp(const Models::DroneModel& drone);

    engine::ViewTree& viewTree_;
    engine::SignalBus& signalBus_;
    engine::TweenManager& tweens_;
    const IGridCoordinatesConverter& grid_;
    const IFieldDataProvider& field_;
    const IFieldConfiguration& configs_;
    Drones::DroneService* service_;
    SpriteOf sprites_;
    engine::ViewObject* root_ = nullptr;
    std::vector<std::unique_ptr<DroneView>> views_;
    DroneView* dragged_ = nullptr;
};

}  // namespace Game::Map::View
