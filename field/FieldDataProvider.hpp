#pragma once
// The read side of the field grid: bounds, playability, occupants, area tests, the pivot of an
// item and the free-place search. Every read by indices is bounds-checked: outside the field a
// runtime id or model is empty/null and a test is false.

#include "engine/core/Vector.hpp"
#include "field/CellCoordinates.hpp"
#include "field/FieldConfiguration.hpp"
#include "field/FieldDataModel.hpp"
#include "field/FieldSearchHelper.hpp"
#include "field/ItemsModelsCollection.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Game::Workers {
class IWorkerDataProvider;
}

namespace Game::Map {

class IFieldDataProvider {
public:
    using ItemPtr = std::shared_ptr<MapItems::BaseMapItemModel>;
    virtual ~IFieldDataProvider() = default;

    // (width, height) of the field array.
    virtual engine::Vector2Int FieldSize() const = 0;
    virtual int FreeCellsCount() const = 0;
    virtual bool IsCellPlayable(const CellCoordinates& cell) const = 0;
    virtual bool IsCellPlayable(int x, int y) const = 0;
    // The cached pivot of the item; (-1, -1) with an error for an item not on the field.
    virtual CellCoordinates GetItemFieldPosition(std::string_view runtimeId) const = 0;
    // Empty when the cell is free or outside the field.
    virtual std::string GetItemRuntimeIdAtCell(int x, int y) const = 0;
    virtual std::string GetItemRuntimeIdAtCell(const CellCoordinates& cell) const = 0;
    // The free place nearest to startPosition for an item of forItemSize, ring by ring around the
    // footprint fromItemSize that stands at the start; preferring a candidate next to a cell that
    // holds idToFind (empty: a free neighbour). The start itself when nothing was found.
    virtual engine::Vector2Int FindPosition(engine::Vector2Int startPosition, engine::Vector2Int forItemSize,
                                            std::string_view idToFind, engine::Vector2Int fromItemSize) const = 0;
    // FindPosition, but only an answer whose whole area is inside, playable and free; none
    // otherwise.
    virtual std::optional<engine::Vector2Int> FindFreePosition(engine::Vector2Int startPosition,
                                                               engine::Vector2Int forItemSize, std::string_view idToFind,
                                                               engine::Vector2Int fromItemSize) const = 0;
    // The pivot of the item on the cell; the cell itself when it is free.
    virtual engine::Vector2Int GetItemPivotPosition(engine::Vector2Int cellWithItem) const = 0;
    // May the dragged item be dropped on this area?
    virtual bool AreaAvailable(engine::Vector2Int indices, engine::Vector2Int areaSize,
                               std::string_view draggedItemRuntimeId) const = 0;
    // Inside the field and every cell playable.
    virtual bool AreaPlayable(engine::Vector2Int indices, engine::Vector2Int areaSize) const = 0;
    // Every cell free or holding the dragged item; neither bounds nor playability are tested.
    virtual bool AreaEmpty(engine::Vector2Int cellIndices, engine::Vector2Int areaSize,
                           std::string_view draggedItemRuntimeId) const = 0;
    virtual ItemPtr GetItemModelByFieldCoordinates(const CellCoordinates& cell) const = 0;
    virtual ItemPtr GetItemModelByFieldIndices(int x, int y) const = 0;
};

class FieldDataProvider final : public IFieldDataProvider {
public:
    FieldDataProvider(const FieldDataModel& field, const IItemsModelsCollection& items, const IFieldSearchHelper& search,
                      const Workers::IWorkerDataProvider& workers, const IFieldConfiguration& configs)
        : field_(field), items_(items), search_(search), workers_(workers), configs_(configs) {}

    engine::Vector2Int FieldSize() const override { return {field_.Width(), field_.Height()}; }
    int FreeCellsCount() const override { return search_.FreeCellsCount(); }
    bool IsCellPlayable(const CellCoordinates& cell) const override {
        return IsCellPlayable(cell.ArrayIndices.x, cell.ArrayIndices.y);
    }
    bool IsCellPlayable(int x, int y) const override;
    CellCoordinates GetItemFieldPosition(std::string_view runtimeId) const override {
        return search_.GetItemFieldPosition(runtimeId);
    }
    std::string GetItemRuntimeIdAtCell(int x, int y) const override;
    std::string GetItemRuntimeIdAtCell(const CellCoordinates& cell) const override {
        return GetItemRuntimeIdAtCell(cell.ArrayIndices.x, cell.ArrayIndices.y);
    }
    engine::Vector2Int FindPosition(engine::Vector2Int startPosition, engine::Vector2Int forItemSize,
                                    std::string_view idToFind, engine::Vector2Int fromItemSize) const override;
    std::optional<engine::Vector2Int> FindFreePosition(engine::Vector2Int startPosition, engine::Vector2Int forItemSize,
                                                       std::string_view idToFind,
                                                       engine::Vector2Int fromItemSize) const override;
    engine::Vector2Int GetItemPivotPosition(engine::Vector2Int cellWithItem) const override;
    bool AreaAvailable(engine::Vector2Int indices, engine::Vector2Int areaSize,
                       std::string_view draggedItemRuntimeId) const override;
    bool AreaPlayable(engine::Vector2Int indices, engine::Vector2Int areaSize) const override;
    bool AreaEmpty(engine::Vector2Int cellIndices, engine::Vector2Int areaSize,
                   std::string_view draggedItemRuntimeId) const override;
    ItemPtr GetItemModelByFieldCoordinates(const CellCoordinates& cell) const override {
        return GetItemModelByFieldIndices(cell.ArrayIndices.x, cell.ArrayIndices.y);
    }
    ItemPtr GetItemModelByFieldIndices(int x, int y) const override;

    bool CoordinatesInsideFieldBounds(int x, int y) const { return field_.Contains(x, y); }
    bool AreaInsideFieldBounds(int x, int y, engine::Vector2Int size) const;
    // Inside the field and every cell playable and free.
    bool AreaEmpty(int x, int y, engine::Vector2Int size) const;
    bool CellEmpty(int x, int y) const;

private:
    bool NeighbourHolds(int x, int y, std::string_view idToFind) const;

    const FieldDataModel& field_;
    const IItemsModelsCollection& items_;
    const IFieldSearchHelper& search_;
    const Workers::IWorkerDataProvider& workers_;
    const IFieldConfiguration& configs_;
};

}  // namespace Game::Map
