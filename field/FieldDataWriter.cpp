/*
 * Writes item ids and cell properties into the grid and keeps the search helper in step with it.
 * When initial loading finishes, the map's cell records are applied, placeholders get their sizes,
 * and a signal announces the cells; the grid must already be built by then, or the records find no
 * cell. Later placements test the whole area first, then write the cells, then tell the search
 * helper. The helper's cached pivot decides whether an item already stands on the field and where
 * removal starts.
 */
#include "field/FieldDataWriter.hpp"

#include "app/signals/AppSignals.hpp"
#include "app/signals/MapSignals.hpp"
#include "engine/core/Log.hpp"
#include "engine/signals/SignalBus.hpp"
#include "field/ItemPivot.hpp"
#include "field/MapItems/PlaceholderItemModel.hpp"

namespace Game::Map {

void FieldDataWriter::Initialize() {
    // Repeated calls must not subscribe the handler twice. Dispose resets the flag, so the writer
    // can be initialized again.
    if (subscribed_) return;
    signalBus_.Subscribe<Signals::LocalData::InitialLoadingFinishedSignal>(this, &FieldDataWriter::OnInitialLoadingFinished);
    subscribed_ = true;
}

void FieldDataWriter::Dispose() {
    signalBus_.TryUnsubscribe<Signals::LocalData::InitialLoadingFinishedSignal>(this, &FieldDataWriter::OnInitialLoadingFinished);
    subscribed_ = false;
}

void FieldDataWriter::OnInitialLoadingFinished() { ApplyMapCells(); }

void FieldDataWriter::ApplyMapCells() {
    if (const auto map = configs_.GetMapData()) {
        for (const ConfigsData::CellInfo& info : map->Cells) {
            // Map records use grid coordinates, while GetCell takes array indices, hence the
            // conversion.
            const auto cell = CellCoordinates::FromGridCoordinates(info.CellCoordinates.X, info.CellCoordinates.Y);
            CellData* data = field_.GetCell(cell.ArrayIndices.x, cell.ArrayIndices.y);
            if (data == nullptr) {
                engine::log::Error("FieldDataWriter: map cell ({}, {}) of location {} lies outside the field; skipped",
                                   info.CellCoordinates.X, info.CellCoordinates.Y, info.LocationId);
                continue;
            }
            data->SetCellProperties(info);
        }
    } else {
        engine::log::Error("FieldDataWriter: no map data; every cell stays unplayable");
    }
    // Measuring comes before the signal so that its listeners find placeholders with their final
    // sizes. Both steps also run when there is no map data.
    MeasurePlaceholders();
    signalBus_.Fire(Signals::Map::FieldCellsCreatedSignal(field_.FieldCells()));
}

void FieldDataWriter::MeasurePlaceholders() {
    for (int x = 0; x < field_.Width(); ++x) {
        for (int y = 0; y < field_.Height(); ++y) {
            const std::string& id = field_.GetCell(x, y)->RuntimeId;
            if (id.empty()) continue;
            // Only the pivot cell goes on, so an item covering several cells is measured once.
            if (!(ItemPivot(field_, {x, y}, id) == engine::Vector2Int{x, y})) continue;
            auto* placeholder = dynamic_cast<MapItems::PlaceholderItemModel*>(items_.GetItemModel(id).get());
            // Items of other types, and ids without a model, are left alone.
            if (placeholder == nullptr) continue;
            // Size is read along the pivot's row and column only, which relies on the saved cells
            // forming a full rectangle. An id at (3,4), (4,4), (3,5) and (4,5) gives width 2 and
            // height 2.
            int width = 1;
            while (field_.Contains(x + width, y) && field_.GetCell(x + width, y)->RuntimeId == id) ++width;
            int height = 1;
            while (field_.Contains(x, y + height) && field_.GetCell(x, y + height)->RuntimeId == id) ++height;
            placeholder->SetSize({width, height});
        }
    }
}

void FieldDataWriter::SetCellInteractable(int cellX, int cellY, bool interactable) {
    CellData* cell = field_.GetCell(cellX, cellY);
    if (cell == nullptr) {
        engine::log::Error("FieldDataWriter: cannot lock cell ({}, {}) outside the field", cellX, cellY);
        return;
    }
    const bool wasPlayable = cell->CellPlayable();
    cell->Locked = !interactable;
    // The flag goes to the whole item, even if it covers more cells than the one being locked.
    if (cell->HasItem())
        if (const auto item = items_.GetItemModel(cell->RuntimeId)) item->SetInteractable(interactable);
    // The helper is told only about a real change: locking a locked cell, or unlocking one that
    // remains unplayable for another reason, must not shift its counts. The first argument says
    // whether the cell is free of items.
    if (cell->CellPlayable() != wasPlayable) search_.UpdateOnCellAvailabilityChanged(!cell->HasItem(), cell->CellPlayable());
}

// Playability is not tested here; TryPlaceItemOnField adds that test.
bool FieldDataWriter::SetItemOnField(int xIndex, int yIndex, MapItems::BaseMapItemModel& itemModel) {
    const engine::Vector2Int size = itemModel.Size();
    const std::string& id = itemModel.RuntimeId();
    engine::log::Debug("Set item on cell: {}:{} - {}", xIndex, yIndex, itemModel.DesignId());
    if (size.x <= 0 || size.y <= 0) {
        engine::log::Error("Item at ({},{}) has incorrect size ({}, {})", xIndex, yIndex, size.x, size.y);
        return false;
    }
    if (id.empty()) {
        engine::log::Error("FieldDataWriter: item {} has no runtime id; not placed", itemModel.DesignId());
        return false;
    }
    // An item can have only one pivot, so moving it takes RemoveItemFromField first. A repeated
    // request for the same place succeeds without counting its cells again.
    if (const auto cached = search_.FindItemFieldPosition(id)) {
        if (!(*cached == engine::Vector2Int{xIndex, yIndex})) {
            engine::log::Error("FieldDataWriter: item {} already stands at ({}, {}); not placed at ({}, {})", id,
                               cached->x, cached->y, xIndex, yIndex);
            return false;
        }
        // Already standing there: its cells are written and counted once.
        return true;
    }
    // Test the whole area before writing anything.
    for (int i = xIndex; i < xIndex + size.x; ++i) {
        for (int j = yIndex; j < yIndex + size.y; ++j) {
            const CellData* cell = field_.GetCell(i, j);
            if (cell == nullptr) {
                engine::log::Error("FieldDataWriter: cell ({},{}) for item {} lies outside the field; not placed", i, j, id);
                return false;
            }
            // Cells that already carry this item's id are accepted, so an item whose id is in the
            // grid but not yet known to the search helper can be registered.
            if (cell->HasItem() && cell->RuntimeId != id) {
                engine::log::Error("Cell ({},{}) is not empty", i, j);
                return false;
            }
        }
    }
    // The test above has shown that each cell of the area exists, so the pointers need no check.
    for (int i = xIndex; i < xIndex + size.x; ++i)
        for (int j = yIndex; j < yIndex + size.y; ++j) field_.GetCell(i, j)->SetItemIds(id);
    search_.UpdateOnItemAddedOnField(id, {xIndex, yIndex}, size);
    return true;
}

bool FieldDataWriter::TryPlaceItemOnField(int xIndex, int yIndex, MapItems::BaseMapItemModel& itemModel) {
    const engine::Vector2Int size = itemModel.Size();
    // A size without a positive side skips this loop and is logged and refused by SetItemOnField.
    for (int i = xIndex; i < xIndex + std::max(size.x, 0); ++i) {
        for (int j = yIndex; j < yIndex + std::max(size.y, 0); ++j) {
            const CellData* cell = field_.GetCell(i, j);
            // The item's own cells do not count as occupied, in line with the test in
            // SetItemOnField.
            if (cell == nullptr || !cell->CellPlayable() || (cell->HasItem() && cell->RuntimeId != itemModel.RuntimeId())) {
                engine::log::Error("FieldDataWriter: no free playable area at ({}, {}) for item {} ({})", xIndex, yIndex,
                                   itemModel.RuntimeId(), itemModel.DesignId());
                return false;
            }
        }
    }
    return SetItemOnField(xIndex, yIndex, itemModel);
}

void FieldDataWriter::RemoveItemFromField(MapItems::BaseMapItemModel& itemModel) {
    const std::string& id = itemModel.RuntimeId();
    const auto position = search_.FindItemFieldPosition(id);
    if (!position) {
        // Logs the missing item; the grid stays as it is.
        search_.GetItemFieldPosition(id);
        return;
    }
    // The area is computed from the current size, so the size must not change while the item
    // stands on the field; after shrinking from 2 x 2 to 1 x 1, three cells would keep the id.
    const engine::Vector2Int size = itemModel.Size();
    engine::log::Debug("Clear cell: {}:{}", position->x, position->y);
    for (int i = position->x; i < position->x + size.x; ++i)
        for (int j = position->y; j < position->y + size.y; ++j)
            if (CellData* cell = field_.GetCell(i, j); cell != nullptr && cell->RuntimeId == id) cell->SetItemIds({});
    // Reported after the cells are cleared, with the same pivot and size, so that the helper can
    // undo what placement recorded.
    search_.UpdateOnItemRemovedFromField(id, *position, size);
}

}  // namespace Game::Map
