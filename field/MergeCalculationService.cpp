/*
 * Collects the group of like items around a cell as a list of pivots. A search resets the shared
 * list, ids and stamp, tries the start cell, then spreads by mutual recursion: a vertical run
 * starts horizontal runs from each cell it takes, and a horizontal run starts vertical ones. The
 * runs share positions_ and added_, so one search must end before another begins, and the returned
 * reference shows the next search's list once that has run.
 */
#include "field/MergeCalculationService.hpp"

#include "engine/core/Log.hpp"
#include "field/ItemPivot.hpp"
#include "items/workers/WorkerDataProvider.hpp"

#include <algorithm>

namespace Game::Map::Merge {

const std::vector<engine::Vector2Int>& MergeCalculationService::GetMergeableItemsCoordinates(
    engine::Vector2Int start, std::string_view itemDesignId, std::string_view itemRuntimeId) {
    positions_.clear();
    startItemDesignId_ = itemDesignId;
    startItemRuntimeId_ = itemRuntimeId;

    const engine::Vector2Int size{field_.Width(), field_.Height()};
    if (!(size == fieldSize_) || added_.empty()) {
        fieldSize_ = size;
        added_.assign(static_cast<std::size_t>(size.x) * static_cast<std::size_t>(size.y), 0);
        stamp_ = 0;
    }
    // Fresh cells hold 0, so 0 has to mean "not taken" and cannot be a live stamp. After a wrap,
    // stamps left by old searches could match again, hence the refill.
    if (++stamp_ == 0) {  // the stamps wrapped: start them again
        std::fill(added_.begin(), added_.end(), 0);
        stamp_ = 1;
    }

    if (field_.Contains(start.x, start.y)) {
        if (field_.GetCell(start.x, start.y)->HasItem() && IsMergeTarget(start.x, start.y)) AddPosition(start.x, start.y);
        // The neighbours are tried even when the start cell's own item is not taken, because the
        // left-out item may stand there itself with its group around it.
        CheckVertical(start.x, start.y);
        CheckHorizontal(start.x, start.y);
    } else {
        engine::log::Error("MergeCalculationService: start ({}, {}) lies outside the field", start.x, start.y);
    }

    if (const auto own = search_.FindItemFieldPosition(itemRuntimeId))
        positions_.push_back(*own);
    else
        engine::log::Error("Item with RuntimeId: {} doesn't exist on Map", itemRuntimeId);
    return positions_;
}

bool MergeCalculationService::IsMergeTarget(int x, int y) const {
    if (!field_.Contains(x, y)) return false;
    const CellData* cell = field_.GetCell(x, y);
    if (!cell->CellPlayable() || !cell->HasItem() || cell->RuntimeId == startItemRuntimeId_ || Added(x, y)) return false;
    const auto item = items_.GetItemModel(cell->RuntimeId);
    return item && item->DesignId() == startItemDesignId_ && item->Mergeable() && !workers_.IsWorkInProgress(cell->RuntimeId);
}

void MergeCalculationService::AddPosition(int x, int y) {
    const std::string& id = field_.GetCell(x, y)->RuntimeId;
    const engine::Vector2Int pivot = ItemPivot(field_, {x, y}, id);
    const int px = pivot.x;
    const int py = pivot.y;
    positions_.push_back(pivot);

    const auto item = items_.GetItemModel(id);
    const engine::Vector2Int size = item ? item->Size() : engine::Vector2Int{1, 1};
    // Every cell of the item is stamped, not just the pivot, so reaching a 2x2 item through
    // another of its four cells cannot list it twice.
    for (int i = px; i < px + std::max(size.x, 1); ++i)
        for (int j = py; j < py + std::max(size.y, 1); ++j)
            if (field_.Contains(i, j)) added_[Index(i, j)] = stamp_;
}

void MergeCalculationService::CheckVertical(int x, int y) {
    if (x > 0) GoUp(x - 1, y);
    if (x < fieldSize_.x) GoDown(x + 1, y);
}

void MergeCalculationService::CheckHorizontal(int x, int y) {
    if (y > 0) GoLeft(x, y - 1);
    if (y < fieldSize_.y) GoRight(x, y + 1);
}

void MergeCalculationService::GoUp(int x, int y) {
    for (int i = x; i >= 0; --i) {
        if (!IsMergeTarget(i, y)) return;
        // Taken before branching: the stamp is what keeps the recursion from coming back to this
        // cell.
        AddPosition(i, y);
        CheckHorizontal(i, y);
    }
}

void MergeCalculationService::GoDown(int x, int y) {
    for (int i = x; i < fieldSize_.x; ++i) {
        if (!IsMergeTarget(i, y)) return;
        AddPosition(i, y);
        CheckHorizontal(i, y);
    }
}

void MergeCalculationService::GoLeft(int x, int y) {
    for (int j = y; j >= 0; --j) {
        if (!IsMergeTarget(x, j)) return;
        AddPosition(x, j);
        CheckVertical(x, j);
    }
}

void MergeCalculationService::GoRight(int x, int y) {
    for (int j = y; j < fieldSize_.y; ++j) {
        if (!IsMergeTarget(x, j)) return;
        AddPosition(x, j);
        CheckVertical(x, j);
    }
}

}  // namespace Game::Map::Merge
