#pragma once
// The model of an item standing on the merge field: identity (runtime id, design id), footprint,
// flags (playable, pending removal, dragged) and the events through which its views learn what
// happens to it. No view code. Made by MapModelConstructor, registered in the item registry and
// changed by the field, the merge and the behaviour components. Main thread only.

#include "app/time/ITimeProvider.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Vector.hpp"
#include "field/CellCoordinates.hpp"

#include <memory>
#include <string>

namespace engine {
class SignalBus;
}
namespace ConfigsData {
class BaseFieldObjectData;
}

namespace Game::Map::MapItems {

class BaseMapItemModel : public std::enable_shared_from_this<BaseMapItemModel> {
public:
    BaseMapItemModel(engine::SignalBus* signalBus, const Core::Services::ITimeProvider* timeProvider)
        : SignalBus(signalBus), TimeProvider(timeProvider) {}
    virtual ~BaseMapItemModel() = default;
    BaseMapItemModel(const BaseMapItemModel&) = delete;
    BaseMapItemModel& operator=(const BaseMapItemModel&) = delete;

    // --- the kind's answers ---------------------------------------------------------------------
    virtual int MergeXp() const = 0;
    virtual const std::string& DesignId() const = 0;
    // Width (x) and height (y) in cells.
    virtual engine::Vector2Int Size() const = 0;
    virtual bool ItemVisible() const { return playable_ && !pendingForRemove_; }
    virtual bool MergeAvailable() const = 0;
    virtual bool MoveAvailable() const = 0;
    // The bound design record; null while none is bound.
    virtual const ConfigsData::BaseFieldObjectData* BaseObjectData() const = 0;
    // False for an item that must never be selected (the placeholder of a lost design).
    virtual bool SelectAvailable() const { return true; }

    bool Mergeable() const { return !pendingForRemove_ && MergeAvailable(); }
    bool Movable() const { return !pendingForRemove_ && MoveAvailable(); }
    bool Playable() const { return playable_ && !pendingForRemove_; }
    bool PendingForRemove() const { return pendingForRemove_; }

    // --- identity and collaborators -------------------------------------------------------------
    const std::string& RuntimeId() const { return runtimeId_; }
    void SetRuntimeId(std::string runtimeId) { runtimeId_ = std::move(runtimeId); }
    void AddDependencies(const Core::Services::ITimeProvider* timeProvider, engine::SignalBus* signalBus) {
        TimeProvider = timeProvider;
        SignalBus = signalBus;
    }

    bool Dragged() const { return dragged_; }
    void SetDraggedFlag(bool dragged) { dragged_ = dragged; }

    // --- operations that raise the events -------------------------------------------------------
    void SetPlayable(bool playable);
    void SetInteractable(bool interactable);
    void Select(bool selected);
    void ItemDragDiscarded(const CellCoordinates& cell) { DragDiscarded.Raise(cell); }
    void ItemDraggedToNewCell(const CellCoordinates& cell) { MovedToNewCell.Raise(cell); }
    void SelectForMerge(bool selectForMerge, const CellCoordinates& targetCell, bool playAnimation) {
        SelectForMergeChanged.Raise(selectForMerge, targetCell, playAnimation);
    }
    void SelectForSale(bool selected) { SelectForSaleChanged.Raise(selected); }
    void Merge(const CellCoordinates& targetCell) { Merged.Raise(targetCell); }
    // A handler may release the last other hold on the model: it stays alive through its event.
    void SendItemDestroyed() {
        const auto self = weak_from_this().lock();
        Destroyed.Raise(*this);
    }
    void SetPendingForRemove(bool value);

    engine::Event<CellCoordinates> DragDiscarded;
    engine::Event<CellCoordinates> MovedToNewCell;
    engine::Event<bool> SelectionChanged;
    engine::Event<BaseMapItemModel&> Destroyed;
    engine::Event<bool, CellCoordinates, bool> SelectForMergeChanged;
    engine::Event<bool> SelectForSaleChanged;
    engine::Event<CellCoordinates> Merged;
    engine::Event<bool> BecameInteractable;
    engine::Event<bool> BecamePlayable;

protected:
    // "Now" for time-based state: the server-corrected time; the minimum date without a provider.
    Core::DateTime Now() const;

    engine::SignalBus* SignalBus;
    const Core::Services::ITimeProvider* TimeProvider;

private:
    std::string runtimeId_;
    bool dragged_ = false;
    bool playable_ = false;
    bool pendingForRemove_ = false;
};

}  // namespace Game::Map::MapItems
