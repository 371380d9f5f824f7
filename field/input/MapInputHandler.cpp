/*
 * Routes the gesture signals to whatever lies under the finger, asking the hover picker first and
 * the item views second. A drag start settles the target, and either hoverDragging_ or current_
 * remembers it, so the later moves and the end of the drag need no second pick. A click that the
 * picker does not take leaves as a MapCellClickSignal. Handlers run between Initialize and
 * Dispose, and the drag state lives only in those two members.
 */
#include "field/input/MapInputHandler.hpp"

#include "app/signals/InputSignals.hpp"
#include "app/signals/MapSignals.hpp"
#include "engine/input/HitArea.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/view/ViewObject.hpp"
#include "field/view/GridCoordinatesConverter.hpp"
#include "field/view/FieldDrones.hpp"
#include "field/view/ItemMovementComponent.hpp"

namespace Game::Map::Input {

View::ItemMovementComponent* PickItem(const engine::ViewObject& itemsRoot, engine::Vector2 world) {
    View::ItemMovementComponent* best = nullptr;
    float bestY = 0.0f;
    for (std::size_t i = 0; i < itemsRoot.ChildCount(); ++i) {
        const engine::ViewObject& view = itemsRoot.GetChild(i);
        if (view.IsDestroyed() || !view.ActiveInHierarchy()) continue;
        const auto* hit = view.GetComponent<engine::HitArea>();
        // A view without an enabled hit area cannot be picked, even when it is drawn under the
        // finger.
        if (hit == nullptr || !hit->Enabled() || !hit->ContainsWorldPoint(world)) continue;
        auto* movement = view.GetComponentInParent<View::ItemMovementComponent>();
        if (movement == nullptr) continue;
        const float y = view.Position().y;
        // The strict comparison keeps the earlier child on a tie: with hit views at y 3, 1 and 1,
        // the second one is returned.
        if (best == nullptr || y < bestY) {
            best = movement;
            bestY = y;
        }
    }
    return best;
}

void MapInputHandler::Initialize() {
    // A second Initialize would otherwise register the handlers twice.
    if (subscribed_) return;
    using namespace Signals::Input;
    signalBus_.Subscribe<InputClickSignal>(this, &MapInputHandler::OnClick);
    signalBus_.Subscribe<InputDragStartSignal>(this, &MapInputHandler::OnDragStart);
    signalBus_.Subscribe<InputDragSignal>(this, &MapInputHandler::OnDrag);
    signalBus_.Subscribe<InputDragEndSignal>(this, &MapInputHandler::OnDragEnd);
    signalBus_.Subscribe<InputZoomSignal>(this, &MapInputHandler::OnZoom);
    subscribed_ = true;
}

void MapInputHandler::Dispose() {
    if (!subscribed_) return;
    using namespace Signals::Input;
    signalBus_.TryUnsubscribe<InputClickSignal>(this, &MapInputHandler::OnClick);
    signalBus_.TryUnsubscribe<InputDragStartSignal>(this, &MapInputHandler::OnDragStart);
    signalBus_.TryUnsubscribe<InputDragSignal>(this, &MapInputHandler::OnDrag);
    signalBus_.TryUnsubscribe<InputDragEndSignal>(this, &MapInputHandler::OnDragEnd);
    signalBus_.TryUnsubscribe<InputZoomSignal>(this, &MapInputHandler::OnZoom);
    subscribed_ = false;
}

void MapInputHandler::OnClick(const Signals::Input::InputClickSignal& signal) {
    engine::Vector3 point = signal.ClickPositionWorld;
    if (hover_ != nullptr && hover_->Tap({point.x, point.y})) return;
    // A hit area may reach beyond the item's cell, so the item's own position replaces the
    // finger's before the cell is looked up.
    if (auto* item = PickItem(itemsRoot_, {point.x, point.y})) point = item->Object().Position();
    point.z = 0.0f;
    signalBus_.Fire(Signals::Map::MapCellClickSignal{grid_.WorldToCellCoordinates(point)});
}

void MapInputHandler::OnDragStart(const Signals::Input::InputDragStartSignal& signal) {
    if (hover_ != nullptr && hover_->BeginDrag({signal.DragStartPosition.x, signal.DragStartPosition.y})) {
        hoverDragging_ = true;
        return;
    }
    auto* item = PickItem(itemsRoot_, {signal.DragStartPosition.x, signal.DragStartPosition.y});
    // The test follows the pick, so an immovable item in front shields a movable one behind it.
    if (item == nullptr || !item->ItemMovable()) return;
    current_ = item;
    item->StartItemDrag();
}

void MapInputHandler::OnDrag(const Signals::Input::InputDragSignal& signal) {
    if (hoverDragging_) {
        hover_->Drag({signal.PointerPosition.x, signal.PointerPosition.y});
        return;
    }
    // The model is asked for on each move because the item can lose it in mid-drag; the moves are
    // then skipped.
    if (current_ != nullptr && current_->Model()) current_->DragItem(signal.PointerPosition);
}

void MapInputHandler::OnDragEnd(const Signals::Input::InputDragEndSignal& signal) {
    if (hoverDragging_) {
        hoverDragging_ = false;
        hover_->EndDrag({signal.DragEndPosition.x, signal.DragEndPosition.y});
        return;
    }
    auto* item = current_;
    // Cleared before EndItemDrag, so code reacting to the end already sees no dragged item.
    current_ = nullptr;
    if (item != nullptr && item->Model()) item->EndItemDrag();
}

void MapInputHandler::OnZoom(const Signals::Input::InputZoomSignal&) {
    if (hoverDragging_) {
        hoverDragging_ = false;
        return;
    }
    auto* item = current_;
    // With the target forgotten, drag moves that still follow do nothing until another drag start
    // picks an item.
    current_ = nullptr;
    if (item != nullptr && item->Model()) item->OnZoom();
}

}  // namespace Game::Map::Input
