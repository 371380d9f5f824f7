#pragma once
// The write side of the field grid: placing and clearing items, locking cells and applying the
// map's cell properties at load. No write ever leaves the grid or covers another item: such a
// request is logged and refused with the grid unchanged.

#include "engine/di/Lifecycle.hpp"
#include "field/FieldConfiguration.hpp"
#include "field/FieldDataModel.hpp"
#include "field/FieldSearchHelper.hpp"
#include "field/ItemsModelsCollection.hpp"

namespace engine {
class SignalBus;
}

namespace Game::Map {

class IFieldDataWriter {
public:
    virtual ~IFieldDataWriter() = default;
    // Locks (false) or unlocks (true) one cell.
    virtual void SetCellInteractable(int cellX, int cellY, bool interactable) = 0;
    // Writes the item's runtime id into its W x H cells from (xIndex, yIndex), its new pivot.
    // Refused (false, logged, nothing written) when the size has a zero side, the area leaves the
    // field, a cell holds another item or the item already stands elsewhere.
    virtual bool SetItemOnField(int xIndex, int yIndex, MapItems::BaseMapItemModel& itemModel) = 0;
    // Clears the item's cells (from its cached pivot); an item not on the field changes nothing.
    virtual void RemoveItemFromField(MapItems::BaseMapItemModel& itemModel) = 0;
    // The guarded placement of new and moved items: writes only an area that is inside the field,
    // playable and free; otherwise logs and refuses (false).
    virtual bool TryPlaceItemOnField(int xIndex, int yIndex, MapItems::BaseMapItemModel& itemModel) = 0;
};

class FieldDataWriter final : public IFieldDataWriter, public engine::di::IInitializable, public engine::di::IDisposable {
public:
    FieldDataWriter(FieldDataModel& field, IFieldSearchHelper& search, const IItemsModelsCollection& items,
                    const IFieldConfiguration& configs, engine::SignalBus& signalBus)
        : field_(field), search_(search), items_(items), configs_(configs), signalBus_(signalBus) {}

    void Initialize() override;
    void Dispose() override;

    void SetCellInteractable(int cellX, int cellY, bool interactable) override;
    bool SetItemOnField(int xIndex, int yIndex, MapItems::BaseMapItemModel& itemModel) override;
    void RemoveItemFromField(MapItems::BaseMapItemModel& itemModel) override;
    bool TryPlaceItemOnField(int xIndex, int yIndex, MapItems::BaseMapItemModel& itemModel) override;

    // Applies the map's cell records to the grid and fires FieldCellsCreatedSignal (the handler of
    // InitialLoadingFinishedSignal). Records outside the grid are logged and skipped.
    void ApplyMapCells();

private:
    void OnInitialLoadingFinished();
    // Gives every placeholder its footprint from its saved cells.
    void MeasurePlaceholders();

    FieldDataModel& field_;
    IFieldSearchHelper& search_;
    const IItemsModelsCollection& items_;
    const IFieldConfiguration& configs_;
    engine::SignalBus& signalBus_;
    bool subscribed_ = false;
};

}  // namespace Game::Map
