/*
 * Counts the free playable cells and remembers each item's pivot, so that neither has to be
 * searched for on the grid. A full scan builds both at load; afterwards the three UpdateOn methods
 * adjust them by differences, so every change of the field must be reported exactly once or the
 * count drifts. A location purchase scans again, for the count alone.
 */
#include "field/FieldSearchHelper.hpp"

#include "app/signals/AppSignals.hpp"
#include "app/signals/LocationSignals.hpp"
#include "app/signals/MapSignals.hpp"
#include "engine/core/Log.hpp"
#include "engine/signals/SignalBus.hpp"

namespace Game::Map {

void FieldSearchHelper::Initialize() {
    if (subscribed_) return;
    signalBus_.Subscribe<Signals::LocalData::InitialLoadingFinishedSignal>(this, &FieldSearchHelper::OnInitialLoadingFinished);
    signalBus_.Subscribe<Signals::Location::LocationPurchasedSignal>(this, &FieldSearchHelper::OnLocationPurchased);
    subscribed_ = true;
}

void FieldSearchHelper::Dispose() {
    signalBus_.TryUnsubscribe<Signals::LocalData::InitialLoadingFinishedSignal>(this, &FieldSearchHelper::OnInitialLoadingFinished);
    signalBus_.TryUnsubscribe<Signals::Location::LocationPurchasedSignal>(this, &FieldSearchHelper::OnLocationPurchased);
    // Clearing the flag lets a later Initialize subscribe again.
    subscribed_ = false;
}

void FieldSearchHelper::OnInitialLoadingFinished() { CountOnLoad(); }
void FieldSearchHelper::OnLocationPurchased() { Recount(); }

void FieldSearchHelper::CountOnLoad() {
    freeCellsCount_ = 0;
    positions_.clear();
    for (int x = 0; x < field_.Width(); ++x) {
        for (int y = 0; y < field_.Height(); ++y) {
            const CellData* cell = field_.GetCell(x, y);
            if (cell->HasItem()) {
                // A multi-cell item repeats its id in each cell it covers. The scan meets the
                // lowest corner first: a 2x2 item at (3,4) is stored there, and its cells (3,5),
                // (4,4) and (4,5) change nothing.
                const auto it = positions_.find(cell->RuntimeId);
                if (it == positions_.end())
                    positions_.emplace(cell->RuntimeId, engine::Vector2Int{x, y});
                else if (x < it->second.x || y < it->second.y)
                    it->second = {x, y};
            } else if (cell->CellPlayable()) {
                ++freeCellsCount_;
            }
        }
    }
}

// Only the count is rebuilt; positions_ keeps what the incremental updates put there.
void FieldSearchHelper::Recount() {
    freeCellsCount_ = 0;
    for (int x = 0; x < field_.Width(); ++x)
        for (int y = 0; y < field_.Height(); ++y) {
            const CellData* cell = field_.GetCell(x, y);
            if (cell->CellPlayable() && !cell->HasItem()) ++freeCellsCount_;
        }
    FireChanged();
}

void FieldSearchHelper::FireChanged() { signalBus_.Fire(Signals::Map::FreeCellsCountChangedSignal(freeCellsCount_)); }

void FieldSearchHelper::UpdateOnItemAddedOnField(const std::string& itemRuntimeId, engine::Vector2Int fieldIndices,
                                                 engine::Vector2Int itemSize) {
    // Stored before the playable test, so an item on unplayable land can still be found although
    // it leaves the count alone.
    positions_.insert_or_assign(itemRuntimeId, fieldIndices);
    const CellData* cell = field_.GetCell(fieldIndices.x, fieldIndices.y);
    if (cell == nullptr || !cell->CellPlayable()) return;
    // The pivot cell speaks for the whole footprint: a 2x3 item takes 6 off the count.
    freeCellsCount_ -= itemSize.x * itemSize.y;
    FireChanged();
}

void FieldSearchHelper::UpdateOnItemRemovedFromField(const std::string& itemRuntimeId, engine::Vector2Int fieldIndices,
                                                     engine::Vector2Int itemSize) {
    positions_.erase(itemRuntimeId);
    const CellData* cell = field_.GetCell(fieldIndices.x, fieldIndices.y);
    if (cell == nullptr || !cell->CellPlayable()) return;
    // The size must be the one the item was added with, or the two changes do not cancel out.
    freeCellsCount_ += itemSize.x * itemSize.y;
    FireChanged();
}

void FieldSearchHelper::UpdateOnCellAvailabilityChanged(bool cellEmpty, bool cellBecameAvailable) {
    // An occupied cell is not counted as free whether it is available or not.
    if (!cellEmpty) return;
    freeCellsCount_ += cellBecameAvailable ? 1 : -1;
    FireChanged();
}

std::optional<engine::Vector2Int> FieldSearchHelper::FindItemFieldPosition(std::string_view itemRuntimeId) const {
    const auto it = positions_.find(std::string(itemRuntimeId));
    if (it == positions_.end()) return std::nullopt;
    return it->second;
}

CellCoordinates FieldSearchHelper::GetItemFieldPosition(std::string_view itemRuntimeId) const {
    if (const auto position = FindItemFieldPosition(itemRuntimeId)) return CellCoordinates::FromArrayIndices(*position);
    engine::log::Error("Item with RuntimeId: {} doesn't exist on Map", itemRuntimeId);
    return CellCoordinates::FromArrayIndices(-1, -1);
}

}  // namespace Game::Map
