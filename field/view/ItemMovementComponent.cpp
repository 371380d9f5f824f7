/*
 * Moves one item view between grid cells, both during a drag and when the model's events report a
 * move or a merge. A drag runs through StartItemDrag, DragItem and EndItemDrag; each fires a
 * signal whose handlers may unbind the view, so model_ is tested again afterwards. Drags and model
 * events share targetCell_, the cell where move glides end. Initialize has to bind a model before
 * a drag does anything, and Reset lets it go.
 */
#include "field/view/ItemMovementComponent.hpp"

#include "app/signals/MapItemSignals.hpp"
#include "app/signals/MapSignals.hpp"
#include "engine/input/HitArea.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tween/ViewTweens.hpp"
#include "engine/view/SpriteRenderer.hpp"
#include "engine/view/ViewObject.hpp"
#include "field/FieldDataProvider.hpp"
#include "field/MapItems/BaseMapItemModel.hpp"
#include "field/view/GridCoordinatesConverter.hpp"

namespace Game::Map::View {

ItemMovementComponent::ItemMovementComponent(engine::SignalBus& signalBus, engine::TweenManager& tweens,
                                             const IGridCoordinatesConverter& grid, const IFieldDataProvider& field,
                                             Parts parts)
    : signalBus_(signalBus), tweens_(tweens), grid_(grid), field_(field), parts_(parts) {}

// The plate and picture are gone by now: only the tweens and the model's events are let go.
ItemMovementComponent::~ItemMovementComponent() {
    highlightTween_.Kill();
    mergeTween_.Kill();
    moveTween_.Kill();
    Unsubscribe();
}

// Reset comes first so that a reused view drops the old model's subscriptions and tweens;
// otherwise that model would go on moving this view. The ids are kept because the callbacks hold a
// bare `this` and have to be removed before the component goes.
void ItemMovementComponent::Initialize(std::shared_ptr<MapItems::BaseMapItemModel> model, engine::Vector3Int cell) {
    Reset();
    model_ = std::move(model);
    movedId_ = model_->MovedToNewCell.Subscribe([this](CellCoordinates c) { OnModelMovedToNewCell(c); });
    mergedId_ = model_->Merged.Subscribe([this](CellCoordinates c) { PlayMergeTween(c); });
    interactableId_ = model_->BecameInteractable.Subscribe([this](bool value) { SetActiveUserInput(value); });
    movementActive_ = true;
    targetCell_ = cell;
    Object().SetPosition(grid_.CellToWorldPosition(cell));
    // Reset leaves the plate up when the old model was still marked as dragged, so the lift is
    // taken back here without asking.
    HighlightMovingItem(false);
    SetActiveUserInput(model_->Playable());
}

void ItemMovementComponent::Unsubscribe() {
    if (!model_) return;
    model_->MovedToNewCell.Unsubscribe(movedId_);
    model_->Merged.Unsubscribe(mergedId_);
    model_->BecameInteractable.Unsubscribe(interactableId_);
}

// The order matters: the two stop methods still ask model_ whether it is dragged or movable, and
// Unsubscribe needs it to remove the callbacks, so model_ is cleared after them.
void ItemMovementComponent::Reset() {
    StopHighlightTween();
    StopMergeTween();
    moveTween_.Kill();
    Unsubscribe();
    model_.reset();
    lifted_ = false;
}

bool ItemMovementComponent::ItemMovable() const { return model_ && model_->Movable() && movementActive_; }

void ItemMovementComponent::EnableMovement(bool enable) {
    if (model_ && model_->Movable()) movementActive_ = enable;
}

void ItemMovementComponent::SetActiveUserInput(bool value) {
    if (parts_.Collider != nullptr) parts_.Collider->SetEnabled(value);
}

void ItemMovementComponent::HighlightMovingItem(bool value) {
    lifted_ = value;
    if (parts_.Plate != nullptr) {
        parts_.Plate->SetEnabled(value);
        // The plate lies one step under the picture: 29 under 30 while lifted, 9 under 10 at rest
        // with the default order.
        parts_.Plate->sortingOrder = value ? SelectedItemSortingOrder - 1 : parts_.DefaultSortingOrder - 1;
    }
    if (parts_.ItemSprite != nullptr) {
        parts_.ItemSprite->sortingOrder = value ? SelectedItemSortingOrder : parts_.DefaultSortingOrder;
    }
}

void ItemMovementComponent::StartItemDrag() {
    if (!model_) return;
    dragStart_ = grid_.WorldToCellCoordinates(Object().Position());
    signalBus_.Fire(Signals::Map::MapItemDragSignal{model_->RuntimeId(), dragStart_, dragStart_});
    // Dragged() is read after the signal, so the lift follows what the handlers decided; while it
    // is false the view stays on the ground.
    if (model_ && model_->Dragged()) {
        HighlightMovingItem(true);
        plateAvailable_ = true;
        if (parts_.Plate != nullptr) parts_.Plate->spriteAsset = parts_.Plates.White;
        signalBus_.Fire(Signals::MapItems::ItemDragStartedSignal{model_->RuntimeId()});
    }
}

void ItemMovementComponent::DragItem(engine::Vector3 inputPosition) {
    if (!model_) return;
    const engine::Vector3 point{inputPosition.x, inputPosition.y, 0.0f};
    const engine::Vector3Int cell = grid_.WorldToCellPosition(point);
    // Signal, glide and plate check run once per cell entered, not once per finger move: moving
    // about inside cell (4, 2) ends here.
    if (cell == targetCell_) return;
    targetCell_ = cell;
    const CellCoordinates coordinates = grid_.WorldToCellCoordinates(point);
    signalBus_.Fire(Signals::Map::MapItemDragSignal{model_->RuntimeId(), dragStart_, coordinates});
    SnapItemToGridCell(cell, MoveItemDuration);
    if (!model_) return;
    plateAvailable_ = field_.AreaAvailable(coordinates.ArrayIndices, model_->Size(), model_->RuntimeId());
    if (parts_.Plate != nullptr) parts_.Plate->spriteAsset = plateAvailable_ ? parts_.Plates.White : parts_.Plates.Red;
}

void ItemMovementComponent::SnapItemToGridCell(engine::Vector3Int cell, float duration) {
    const engine::Vector3 target = grid_.CellToWorldPosition(cell);
    if (Object().Position() == target) return;
    moveTween_.Kill();
    moveTween_ = engine::tweens::Move(tweens_, Object(), target, duration);
}

void ItemMovementComponent::EndItemDrag() {
    if (!model_) return;
    // Kept alive through the drop: a merge destroys the model inside the fire.
    auto model = model_;
    const CellCoordinates end = grid_.WorldToCellCoordinates(Object().Position());
    signalBus_.Fire(Signals::Map::MapDragEndSignal{model->RuntimeId(), dragStart_, end});
    HighlightMovingItem(false);
    // Handlers may have changed targetCell_ during the fire, through SetTargetPosition or a move
    // event, so the glide goes to the settled cell and not to where the finger let go. A view
    // unbound meanwhile is left alone.
    if (model_) SnapItemToGridCell(targetCell_, MoveItemDuration);
    signalBus_.Fire(Signals::MapItems::ItemDragEndedSignal{});
}

void ItemMovementComponent::OnZoom() {
    if (model_ && model_->Dragged()) EndItemDrag();
}

void ItemMovementComponent::SetTargetPosition(const CellCoordinates& cell) {
    targetCell_ = cell.GridCoordinates;
    targetCell_.z = 0;
}

void ItemMovementComponent::GlideTo(engine::Vector3Int cell, float duration) {
    targetCell_ = cell;
    SnapItemToGridCell(cell, duration);
}

void ItemMovementComponent::OnModelMovedToNewCell(const CellCoordinates& cell) {
    targetCell_ = cell.GridCoordinates;
    targetCell_.z = 0;
    SnapItemToGridCell(targetCell_, SwapMoveItemDuration);
}

void ItemMovementComponent::PlayMergeTween(const CellCoordinates& target) {
    // StopMergeTween switches movement back on, so it has to run before the switch-off below; the
    // other way round the item could be dragged during its glide into the merge.
    StopMergeTween();
    EnableMovement(false);
    engine::Vector3Int cell = target.GridCoordinates;
    cell.z = 0;
    mergeTween_ = engine::tweens::Move(tweens_, Object(), grid_.CellToWorldPosition(cell), MergeTweenDuration,
                                       engine::Ease::InQuad);
}

void ItemMovementComponent::StopMergeTween() {
    if (mergeTween_) mergeTween_.Kill();
    mergeTween_ = {};
    EnableMovement(true);
}

void ItemMovementComponent::PlayHighlightAnimation() {
    StopHighlightTween();
    if (parts_.Plate == nullptr) return;
    parts_.Plate->SetEnabled(true);
    parts_.Plate->sortingOrder = parts_.DefaultSortingOrder - 1;
    parts_.Plate->spriteAsset = parts_.Plates.Green;
    parts_.Plate->color = engine::Color{1.0f, 1.0f, 1.0f, 0.0f};
    auto pulse = engine::tweens::Color(*parts_.Plate, engine::Color::White(), 1.0f, engine::Ease::OutQuad);
    pulse->SetLoops(-1, engine::LoopType::Yoyo);
    highlightTween_ = tweens_.Add(std::move(pulse));
}

void ItemMovementComponent::StopHighlightTween() {
    highlightTween_.Kill();
    highlightTween_ = {};
    if (parts_.Plate == nullptr) return;
    parts_.Plate->spriteAsset = parts_.Plates.White;
    parts_.Plate->color = engine::Color::White();
    // The plate of an item being dragged stays up; hiding it would also drop the item to its
    // resting sorting order.
    if (!model_ || !model_->Dragged()) HighlightMovingItem(false);
}

}  // namespace Game::Map::View
