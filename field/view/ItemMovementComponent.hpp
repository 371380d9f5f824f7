#pragma once
// The part of an item's view that the finger moves. The map input hands it the start, each move
// and the end of a drag; it makes the view follow the finger cell by cell, shows on the plate
// under the lifted item whether it could be put down there (white) or not (red), reports to the
// field service where the item is dragged and dropped, and glides the view to wherever the field
// service decided the item stands. It also plays the glide into a merge and the pulsing plate of
// items selected for a merge. The field service owns every decision about the drop.

#include "engine/core/Vector.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/view/Component.hpp"
#include "field/CellCoordinates.hpp"

#include <cstdint>
#include <memory>

namespace engine {
class SignalBus;
class SpriteRenderer;
class Sprite;
class HitArea;
}  // namespace engine

namespace Game::Map {
class IFieldDataProvider;
class IGridCoordinatesConverter;
namespace MapItems {
class BaseMapItemModel;
}
}  // namespace Game::Map

namespace Game::Map::View {

// The plates drawn under a lifted or highlighted item.
struct PlateSprites {
    std::shared_ptr<const engine::Sprite> White;
    std::shared_ptr<const engine::Sprite> Green;
    std::shared_ptr<const engine::Sprite> Red;
};

class ItemMovementComponent final : public engine::Component {
public:
    static constexpr int SelectedItemSortingOrder = 30;
    static constexpr float MoveItemDuration = 0.1f;
    static constexpr float SwapMoveItemDuration = 0.25f;
    static constexpr float MergeTweenDuration = 0.25f;
    // The glide of a new item from the cell it was spawned from to its own.
    static constexpr float FlyDuration = 0.4f;

    struct Parts {
        engine::SpriteRenderer* ItemSprite = nullptr;
        engine::SpriteRenderer* Plate = nullptr;
        engine::HitArea* Collider = nullptr;
        PlateSprites Plates;
        int DefaultSortingOrder = 10;
    };

    ItemMovementComponent(engine::SignalBus& signalBus, engine::TweenManager& tweens,
                          const IGridCoordinatesConverter& grid, const IFieldDataProvider& field, Parts parts);
    ~ItemMovementComponent() override;

    // Binds the model (subscribes its events) and places the view on its target cell.
    void Initialize(std::shared_ptr<MapItems::BaseMapItemModel> model, engine::Vector3Int cell);
    // Unbinds the model and stops every glide (the view goes back to the pool).
    void Reset();

    bool ItemMovable() const;
    void StartItemDrag();
    void DragItem(engine::Vector3 inputPosition);
    void EndItemDrag();
    void OnZoom();

    void EnableMovement(bool enable);
    void SetTargetPosition(const CellCoordinates& cell);
    void PlayHighlightAnimation();
    void StopHighlightTween();
    void PlayMergeTween(const CellCoordinates& target);
    void StopMergeTween();
    void SetActiveUserInput(bool value);
    // Sets the target cell and glides there.
    void GlideTo(engine::Vector3Int cell, float duration);

    engine::Vector3Int TargetCell() const { return targetCell_; }
    bool Lifted() const { return lifted_; }
    // The plate under the lifted item says it may land here.
    bool PlateShowsAvailable() const { return plateAvailable_; }
    const std::shared_ptr<MapItems::BaseMapItemModel>& Model() const { return model_; }

private:
    void HighlightMovingItem(bool value);
    void SnapItemToGridCell(engine::Vector3Int cell, float duration);
    void OnModelMovedToNewCell(const CellCoordinates& cell);
    void Unsubscribe();

    engine::SignalBus& signalBus_;
    engine::TweenManager& tweens_;
    const IGridCoordinatesConverter& grid_;
    const IFieldDataProvider& field_;
    Parts parts_;
    std::shared_ptr<MapItems::BaseMapItemModel> model_;
    std::uint64_t movedId_ = 0, mergedId_ = 0, interactableId_ = 0;
    engine::Vector3Int targetCell_{};
    CellCoordinates dragStart_;
    bool movementActive_ = true;
    bool lifted_ = false;
    bool plateAvailable_ = true;
    engine::TweenHandle moveTween_, mergeTween_, highlightTween_;
};

}  // namespace Game::Map::View
