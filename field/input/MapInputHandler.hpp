#pragma once
// Gives the map gestures their meaning: a tap is a click on the field cell under the item that
// was hit (or under the finger when no item was), a drag that starts on a movable item drags that
// item, and a zoom ends an item drag. Items are picked among the live item views by their pick
// areas; where views overlap, the one lowest on the map wins. Drones hovering over the map take
// taps and drags before the items.

#include "engine/core/Vector.hpp"
#include "engine/di/Lifecycle.hpp"

namespace engine {
class SignalBus;
class ViewObject;
}  // namespace engine

namespace Signals::Input {
struct InputClickSignal;
struct InputDragStartSignal;
struct InputDragSignal;
struct InputDragEndSignal;
struct InputZoomSignal;
}  // namespace Signals::Input

namespace Game::Map {
class IGridCoordinatesConverter;
namespace View {
class ItemMovementComponent;
class IMapHoverPicker;
}
}  // namespace Game::Map

namespace Game::Map::Input {

// The drag component of the item view hit at the world point; null when none.
View::ItemMovementComponent* PickItem(const engine::ViewObject& itemsRoot, engine::Vector2 world);

class MapInputHandler final : public engine::di::IInitializable, public engine::di::IDisposable {
public:
    // `hover` (may be null): what floats over the map (drones) is asked first.
    MapInputHandler(engine::SignalBus& signalBus, const IGridCoordinatesConverter& grid, const engine::ViewObject& itemsRoot,
                    View::IMapHoverPicker* hover = nullptr)
        : signalBus_(signalBus), grid_(grid), itemsRoot_(itemsRoot), hover_(hover) {}
    ~MapInputHandler() override { Dispose(); }

    void Initialize() override;
    void Dispose() override;

    View::ItemMovementComponent* CurrentDraggedItem() const { return current_; }

private:
    void OnClick(const Signals::Input::InputClickSignal& signal);
    void OnDragStart(const Signals::Input::InputDragStartSignal& signal);
    void OnDrag(const Signals::Input::InputDragSignal& signal);
    void OnDragEnd(const Signals::Input::InputDragEndSignal& signal);
    void OnZoom(const Signals::Input::InputZoomSignal& signal);

    engine::SignalBus& signalBus_;
    const IGridCoordinatesConverter& grid_;
    const engine::ViewObject& itemsRoot_;
    View::IMapHoverPicker* hover_;
    View::ItemMovementComponent* current_ = nullptr;
    bool hoverDragging_ = false;
    bool subscribed_ = false;
};

}  // namespace Game::Map::Input
